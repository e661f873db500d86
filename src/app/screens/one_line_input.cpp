/*
 * Opens a text input with an exit icon and gives the answer callback two closures, close and
 * sayInHeader, that act on it. They are built before the input exists, so they reach it through a
 * shared weak link that is filled once qv::textInput returns.
 */
#include "app/screens/one_line_input.h"

#include <algorithm>
#include <memory>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/widgets/text_field.h"
#include "toolkit/display_ops.h"

namespace app {

void openCustomInput(App& app, qv::TextInputParams params, const std::string& name,
                     std::function<void(const std::string& text, const CustomInput& input)> answer) {
    // The closures copy the shared box, not its content, so filling it later reaches them both.
    // The pointer inside is weak, so a closure kept by the caller does not keep the input alive.
    auto link = std::make_shared<std::weak_ptr<engine::Group>>();
    CustomInput control;
    control.close = [&app, link] {
        if (auto group = link->lock()) qv::remove(group.get());
        // The slot is emptied only while it still holds this input; another one placed there since
        // stays.
        if (app.QV.overlays.cleanup == link->lock()) app.QV.overlays.cleanup.reset();
    };
    control.sayInHeader = [link](const std::string& message) {
        auto group = link->lock();
        if (!group) return;
        for (const auto& child : group->children())
            if (child->name == "header" && child->kind() == engine::Kind::Text)
                static_cast<engine::Text&>(*child).setText(message);
            else if (auto field = std::dynamic_pointer_cast<engine::TextField>(child))
                field->takeKeyboard();  // so the next try can be typed at once
    };
    params.rfcn = [answer = std::move(answer), control](const std::string& text, bool) { answer(text, control); };
    qv::TextInput input = qv::textInput(app.QV, params);
    input.group->name = name;
    *link = input.group;
    app.QV.overlays.cleanup = input.group;
    // Without a panel there is no box to place the icon by, so the input stays open without one.
    if (!input.panel) return;
    const engine::ScreenMetrics& m = app.engine().metrics();
    const engine::Bounds box = input.panel->contentBounds();
    // The panel may reach above the visible screen; the icon stays where it can be tapped.
    const double top = std::max(box.top, m.TOPEDGE + m.modWid);
    auto exit = input.group->newImage("common/pics/exit.png", box.right - 60, top + 60, 80, 80);
    exit->name = "exit";
    exit->addTapListener([close = control.close](engine::TapEvent&) {
        close();
        return true;
    });
}

}  // namespace app
