#pragma once
// The one-line input the customisation screens open: a headed text input with an exit icon,
// held in cleanup so the back key closes it.
#include <functional>
#include <string>

#include "toolkit/text_input.h"

namespace app {

class App;

// What an answer can do with the open input.
struct CustomInput {
    std::function<void()> close;                           // takes the input and its cover away
    std::function<void(const std::string&)> sayInHeader;  // replaces the header line, input stays open
};

// Opens params (header and text set by the caller) as an input named `name`. answer gets each
// submitted text; the exit icon closes the input without an answer.
void openCustomInput(App& app, qv::TextInputParams params, const std::string& name,
                     std::function<void(const std::string& text, const CustomInput& input)> answer);

}  // namespace app
