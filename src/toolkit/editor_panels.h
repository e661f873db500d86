#pragma once
// The multi-line text editor (the journal's APPgetText) and the yes/no confirmation (its
// areYouSure). They live in the toolkit because they fill the toolkit's overlay slots; the
// journal reaches them through thin wrappers of its app_utils.
#include <functional>
#include <string>

#include "engine/scene/display.h"

namespace qv {

class Toolkit;

struct TextEditor {
    engine::GroupPtr group;   // the panel, held in APPeditGroup while open
    engine::ObjectPtr box;    // the multi-line text box (named "textBox"), nullptr with notext
};

// A dark grey panel 0.9 x WIDTH by HEIGHT/2 (+ extra), centred a quarter of the way down (+
// extra/2), showing header; unless notext, a text box holding oldtext; under it "Save" (named
// "save"), which closes the panel and calls retFcn with the box's text. The exit icon closes it
// without calling retFcn. While the box is edited the scene's view is lifted so the box's top
// lies 0.12 x HEIGHT below the top of the screen.
TextEditor textEditor(Toolkit& tk, const std::string& header, const std::string& oldtext,
                      std::function<void(const std::string&)> retFcn, double extra = 0, bool notext = false);

// Closes a previous confirmation, then shows a dark red panel with asktext + "\n\nAre you
// sure?" and the buttons "No" (named "no") and "Yes" ("yes"); held in QVpauseGroup. Either
// button closes it; "Yes" then calls okfcn, "No" nofcn when given. The back key closing it counts
// as "No" (without nofcn).
engine::GroupPtr confirmDialog(Toolkit& tk, const std::string& asktext, std::function<void()> okfcn,
                               std::function<void()> nofcn = {});

}  // namespace qv
