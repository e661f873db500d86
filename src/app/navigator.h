#pragma once
// The one way to reach a screen or a panel. Scenes are registered here (they go with the App,
// view and all); panels and flows that lay themselves over the current scene register an opener
// under a name. Every menu button, settings button and walkthrough step opens what it wants by
// name, and asking for something that is not built yet gives one log line, here.
//
// The overlay slots keep their names (APPsettingsGroup, APPdetailsGroup, cleanup, ...) as the
// names of what is open, so the back key still closes them; placing a panel in a slot, closing
// it and tearing everything down with the App goes through the navigator.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/display.h"
#include "engine/scene/scenes.h"
#include "toolkit/json.h"

namespace engine {
class Engine;
}
namespace qv {
class Toolkit;
}

namespace app {

using qv::Json;

// The names screens are reached by. Scenes carry the names the engine knows them by.
namespace screen {
inline const std::string home = "indicators";            // scene: the home screen
inline const std::string analysis = "correl_scene";      // scene: the analysis target list
inline const std::string resultDetail = "result_detail";  // panel: one analysis result, {selected, direction, other, offset}
inline const std::string colors = "color_selection";     // scene: the colour screen
inline const std::string divisions = "time_divisions";   // scene: the day-divisions screen
inline const std::string help = "help";                  // panel: the help page
inline const std::string settings = "settings";          // panel: the settings panel
inline const std::string order = "order";                // panel: the indicator order panel
inline const std::string graphs = "graphs";              // panel: {division, background, exitButton}
inline const std::string email = "email";                // flow: the mail export
inline const std::string report = "report";              // panel: the PDF report, {period}
inline const std::string backup = "backup";              // flow: the Dropbox backup
inline const std::string monthEndBackup = "saveOn30";    // flow: the month-end automatic backup check
inline const std::string walkthrough = "walkthrough";    // panel: {scope}
inline const std::string lock = "lock";                  // panel: the PIN prompt, {scope}
inline const std::string reload = "reload";              // flow: reload the list and data from Dropbox
}  // namespace screen

class Navigator {
public:
    using Opener = std::function<void(const Json& args)>;

    // On the toolkit's engine (none in model tests) and overlay slots; swipeBand is the App's
    // page swipe band, taken off with everything else.
    Navigator(qv::Toolkit& toolkit, engine::GroupPtr& swipeBand) : tk_(toolkit), swipeBand_(swipeBand) {}
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // Registers a scene on the engine; nothing happens without one.
    void addScene(const std::string& name, engine::SceneHandlers handlers);
    // Makes a panel or flow reachable by name; a later registration replaces an earlier one.
    void addPanel(const std::string& name, Opener open);

    // True when name is a registered panel or scene.
    bool has(const std::string& name) const;
    // Opens the panel called name with args, or goes to the scene called name. When neither is
    // built, logs "<from>: <name> is not built yet" and returns false.
    bool open(const std::string& name, const Json& args = Json::object(), const std::string& from = "navigator");
    // Goes to the home screen.
    void goHome();
    // Re-enters the current scene, which re-runs its show phases.
    void reenterScene();

    // Puts panel into slot, closing the panel the slot held before.
    static void place(engine::GroupPtr& slot, engine::GroupPtr panel);
    // Removes the slot's panel, if any, and clears the slot.
    static void close(engine::GroupPtr& slot);

    // Takes off the engine everything of the journal: every panel and cover, the swipe band,
    // the scenes and their views, the keyboard target. Called when the App goes.
    void tearDown();

private:
    engine::Engine* engine() const;
    qv::Toolkit& tk_;
    engine::GroupPtr& swipeBand_;
    std::map<std::string, Opener> panels_;
    std::vector<std::string> scenes_;
};

}  // namespace app
