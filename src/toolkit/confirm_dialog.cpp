/*
 * Builds the yes/no question panel and hands the answer to one of two callbacks. The question is
 * measured first, because the panel's height, its centre and the room for the text all follow from
 * that. Both buttons share one handler, which empties the QVpauseGroup slot before calling back;
 * the same slot is emptied on entry and holds the new dialog at the end.
 */
#include <algorithm>
#include <memory>

#include "engine/render/text_layout.h"
#include "toolkit/display_ops.h"
#include "toolkit/text_button.h"
#include "toolkit/editor_panels.h"
#include "toolkit/palette.h"
#include "toolkit/toolkit.h"

namespace qv {
namespace {

constexpr double kQuestionSize = 60;

// The question fills the room above the buttons, centred; a question too long for it is cut.
void addQuestion(Toolkit& tk, engine::Group& group, const std::string& text, const engine::Bounds& room) {
    auto question = group.newText(text, room.center().x, room.center().y, tk.QVvars.labelFontR, kQuestionSize, room.width());
    question->name = "question";
    question->align = engine::TextAlign::Center;
    question->fill = palette::kWhite;
    const double natural =
        engine::measureText(text, tk.QVvars.labelFontR, kQuestionSize, room.width(), engine::TextAlign::Center).height;
    if (natural > room.height()) {
        // From here y names the text's top edge, not its middle, so the question's beginning stays
        // in the room.
        question->anchorY = 0;
        question->y = room.top;
        question->height = room.height();
    }
}

}  // namespace

engine::GroupPtr confirmDialog(Toolkit& tk, const std::string& asktext, std::function<void()> okfcn,
                               std::function<void()> nofcn) {
    OverlaySlots::close(tk.overlays.QVpauseGroup);
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    const std::string question = asktext + "\n\nAre you sure?";
    const double width = 0.75 * m.WIDTH, cx = m.halfW;
    // A third of the screen, or taller for a longer question (the room around it takes 200).
    const double natural =
        engine::measureText(question, tk.QVvars.labelFontR, kQuestionSize, width - 80, engine::TextAlign::Center).height;
    // With HEIGHT 1920, a natural height of 300 gives max(640, 500) = 640; one of 1600 gives 1800,
    // capped at 1536.
    const double height = std::min(std::max(m.HEIGHT / 3, natural + 200), 0.8 * m.HEIGHT);
    // Keeps the panel's top at 80 or lower down: a height of 1536 is centred at 848 and runs from
    // 80 to 1616.
    const double cy = std::max(m.HEIGHT / 3, height / 2 + 80);

    engine::GroupPtr dialog = defaultParent(tk).newGroup();
    dialog->name = "areYouSure";
    auto panel = dialog->newRoundedRect(cx, cy, width, height, 30);
    panel->fill = palette::kQuestionPanel;
    panel->stroke = engine::Color{1, 1, 1, 1};
    panel->strokeWidth = 6;
    // No cover lies behind the dialog, but the panel itself lets nothing through.
    panel->addTouchListener([](engine::TouchEvent&) { return true; });
    panel->addTapListener([](engine::TapEvent&) { return true; });

    const double top = cy - height / 2, bottom = cy + height / 2, buttonY = bottom - 95;
    // This room is width - 80 by height - 200, the same allowances as in the measurement above;
    // they must change together.
    addQuestion(tk, *dialog, question, {cx - width / 2 + 40, top + 30, cx + width / 2 - 40, buttonY - 75});

    // The callbacks are copied because the buttons outlive this call. The slot is closed first, so
    // a callback may open another confirmation without losing it.
    auto answer = [&tk, okfcn, nofcn](bool yes) {
        OverlaySlots::close(tk.overlays.QVpauseGroup);
        if (yes && okfcn) okfcn();
        if (!yes && nofcn) nofcn();
    };
    textButton(tk, *dialog, {.label = "No", .name = "no", .x = cx - width / 4, .y = buttonY,
                             .fill = palette::kNoButton, .outline = engine::Color{1, 1, 1, 1},
                             .onTap = [answer] { answer(false); }});
    textButton(tk, *dialog, {.label = "Yes", .name = "yes", .x = cx + width / 4, .y = buttonY,
                             .fill = palette::kYesButton, .outline = engine::Color{1, 1, 1, 1},
                             .onTap = [answer] { answer(true); }});
    tk.overlays.QVpauseGroup = dialog;
    return dialog;
}

}  // namespace qv
