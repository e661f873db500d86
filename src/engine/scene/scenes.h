#pragma once
// Scenes by name. Each has a view group under the scene layer; only the current scene's view is
// shown. Going to another scene hides the current one (will, did), creates the new one the first
// time (create), then shows it (will, did). Going to the current scene again re-runs both show
// phases. A call made while a change is under way runs right after it, in order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/display.h"

namespace engine {

enum class ScenePhase { Will, Did };

struct SceneHandlers {
    std::function<void(Group& view)> create;
    std::function<void(Group& view, ScenePhase)> show;
    std::function<void(Group& view, ScenePhase)> hide;
    std::function<void(Group& view)> destroy;
};

class SceneManager {
public:
    // layer: the group under which scene views live (the engine's scene layer).
    explicit SceneManager(Group& layer) : layer_(layer) {}

    // Registering a name again replaces its handlers (the view, if created, is kept).
    void add(const std::string& name, SceneHandlers handlers);
    bool has(const std::string& name) const;
    // Unknown names are logged through onError and change nothing.
    void gotoScene(const std::string& name);
    // Calls destroy and removes the view; the next go-to creates it again. Not the current scene.
    void removeScene(const std::string& name);
    // Drops the scene altogether, the current one too (then no scene is current): its view and
    // handlers go, and a later go-to to the name is an unknown name. For the owner of handlers
    // that are about to become invalid; not from one of the scene's own handlers.
    void forget(const std::string& name);

    const std::string& currentName() const { return current_; }
    // The current scene's view, or nullptr before the first go-to.
    Group* currentView() const;
    GroupPtr view(const std::string& name) const;

    std::function<void(const std::string&)> onError;
    // Runs each scene handler; the engine sets it so that an exception goes to its error hook.
    std::function<void(const std::function<void()>&)> runHandler;

private:
    struct Entry {
        SceneHandlers handlers;
        GroupPtr view;
    };
    void change(const std::string& name);
    void callShow(Entry& entry, Group& view, ScenePhase phase);
    void callHide(Entry& entry, Group& view, ScenePhase phase);
    void run(const std::function<void()>& handler);
    void report(const std::string& message);
    Group& layer_;
    std::map<std::string, Entry> scenes_;
    std::string current_;
    bool changing_ = false;
    std::vector<std::string> queued_;
};

}  // namespace engine
