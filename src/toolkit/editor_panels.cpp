#include "toolkit/editor_panels.h"

#include <memory>

#include "engine/widgets/text_field.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_ops.h"
#include "toolkit/palette.h"
#include "toolkit/text_button.h"
#include "toolkit/toolkit.h"

namespace qv {
namespace {

// Puts the scene's view back in place and takes the keyboard away.
void settleView(Toolkit& tk) {
    // Sets 0 outright instead of undoing the lift, so a second call, such as Save after the box's
    // Ended event, changes nothing.
    if (engine::Group* view = engineOf(tk).scenes().currentView()) view->y = 0;
}

// Lifts the current scene's view so that the box's top lies 0.12 x HEIGHT below the top of the
// screen, clear of the keyboard.
void liftViewFor(Toolkit& tk, const engine::DisplayObject& box) {
    engine::Group* view = engineOf(tk).scenes().currentView();
    if (!view) return;
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    // Adds the gap between the wanted and the present top: with TOPEDGE 0, HEIGHT 1000 and the
    // box's top at 190, y changes by 120 - 190 = -70.
    view->y += m.TOPEDGE + 0.12 * m.HEIGHT - box.contentBounds().top;
}

}  // namespace

TextEditor textEditor(Toolkit& tk, const std::string& header, const std::string& oldtext,
                      std::function<void(const std::string&)> retFcn, double extra, bool notext) {
    const engine::ScreenMetrics& m = engineOf(tk).metrics();
    const double width = 0.9 * m.WIDTH, height = m.HEIGHT / 2 + extra;
    const double cy = m.HEIGHT / 4 + extra / 2, top = cy - height / 2;

    DescriptionParams params;
    params.xloc = m.halfW;
    params.yloc = cy;
    params.width = width;
    params.height = height;
    params.text = header;
    params.color = palette::kDarkPanel;
    params.callBack = [&tk] {
        OverlaySlots::close(tk.overlays.APPeditGroup);
        settleView(tk);
    };
    TextEditor out;
    out.group = descriptionMessage(tk, params).group;
    out.group->name = "textEditor";
    tk.overlays.APPeditGroup = out.group;
    tk.overlays.setCloser(out.group, params.callBack);

    const double boxTop = top + 190, boxHeight = m.HEIGHT / 3.2;
    std::shared_ptr<engine::TextBox> box;
    if (!notext) {
        box = engine::TextBox::make(engineOf(tk), 0.75 * m.WIDTH, boxHeight);
        box->name = "textBox";
        box->x = m.halfW;
        box->y = boxTop + boxHeight / 2;
        box->setText(oldtext);
        out.group->insert(box);
        out.box = box;
        engine::TextBox* boxPtr = box.get();
        box->setListener([&tk, boxPtr](const engine::TextEditEvent& event) {
            if (boxPtr->removed()) return;
            if (event.phase == engine::EditPhase::Began) liftViewFor(tk, *boxPtr);
            if (event.phase == engine::EditPhase::Ended || event.phase == engine::EditPhase::Submitted) {
                boxPtr->dismissKeyboard();
                settleView(tk);
            }
        });
    }

    std::weak_ptr<engine::TextBox> boxLink = box;
    textButton(tk, *out.group,
               {.label = "Save", .name = "save", .x = m.halfW, .y = boxTop + boxHeight + 90, .width = 300,
                .fill = palette::kSaveButton, .outline = getAntiAlias(palette::kSaveButton, engine::Color::grey(0.2)),
                .onTap = [&tk, boxLink, oldtext, retFcn, notext] {
                    auto box = boxLink.lock();
                    const std::string text = notext || !box ? oldtext : box->text();
                    if (box) box->dismissKeyboard();
                    OverlaySlots::close(tk.overlays.APPeditGroup);
                    settleView(tk);
                    if (retFcn) retFcn(text);
                }});
    // The keyboard is the box's as the editor opens, so the first keys typed are not lost; the
    // view is lifted now, before anything is drawn, rather than under a later click.
    if (box) box->takeKeyboard();
    return out;
}

}  // namespace qv
