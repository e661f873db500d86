#pragma once
// The one-line text input: a framed native text field, optionally under a dark header panel
// over a touch cover. Submitting (return) or ending the edit calls rfcn once.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

struct TextInputParams {
    std::string text;                     // initial text
    std::optional<double> xloc;           // field centre x; default half the width
    // Panel centre y; default 0.17 x FULLHGT less the top letterbox band; a deeper value is
    // raised to 0.3 x FULLHGT. With a header the panel is then kept wholly on the screen.
    std::optional<double> yloc;
    double width = 200;                   // field width
    double fsize = 80;                    // field height and text size
    std::optional<double> height;         // header panel height; default 0.48 x FULLHGT
    std::optional<std::string> header;    // with a header: cover, dark panel and header text
    std::optional<double> forceX;         // panel centre x; default half the width
    // Called with the field's text and true on submission or end of editing (once per
    // submission: a 200 ms stall swallows the second notice).
    std::function<void(const std::string& text, bool submitted)> rfcn;
    std::optional<size_t> tmax;           // longest text in characters; longer edits are cut back
    bool clear = false;                   // empty the field after each call back
    bool selected = false;                // opens with its text selected: typing replaces it
    bool nokbset = false;                 // do not give the keyboard to the field at once
};

struct TextInput {
    engine::GroupPtr group;               // remove it to close the input (no call back)
    engine::ObjectPtr field;              // the native field (named "textField")
    engine::ObjectPtr panel;              // the header panel, or nullptr without a header
};

TextInput textInput(Toolkit& tk, TextInputParams params);

// The first max characters (code points) of a UTF-8 text, never cutting a character in two.
std::string firstCharacters(const std::string& text, size_t max);
size_t characterCount(const std::string& text);

}  // namespace qv
