/*
 * Keeps named scenes and moves between them one change at a time. gotoScene() puts names in a
 * queue and only the outermost call drains it, so a handler that asks for another scene never
 * nests one change inside another. change() then hides the old view, creates the new one if needed
 * and shows it. Handlers go through run(), and the maps and current_ are updated around those
 * calls so that handlers can call back in.
 */
#include "engine/scene/scenes.h"

#include <algorithm>

namespace engine {
namespace {

// A show handler that always goes to another scene would otherwise never let the loop go on.
constexpr int kMaxChainedChanges = 100;

}  // namespace

void SceneManager::add(const std::string& name, SceneHandlers handlers) {
    scenes_[name].handlers = std::move(handlers);
}

bool SceneManager::has(const std::string& name) const { return scenes_.count(name) > 0; }

Group* SceneManager::currentView() const {
    const auto it = scenes_.find(current_);
    return it == scenes_.end() ? nullptr : it->second.view.get();
}

GroupPtr SceneManager::view(const std::string& name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.view;
}

void SceneManager::gotoScene(const std::string& name) {
    if (!has(name)) {
        report("gotoScene: no scene named \"" + name + "\"; add it first with add()");
        return;
    }
    queued_.push_back(name);
    // The loop of the outer call picks the name up, so this call returns before its scene is
    // shown.
    if (changing_) return;  // runs when the change under way has finished
    changing_ = true;
    int changes = 0;
    while (!queued_.empty()) {
        const std::string next = queued_.front();
        queued_.erase(queued_.begin());
        // The count covers one drain of the queue: 100 changes run, and the 101st is reported and
        // dropped with whatever is still queued.
        if (++changes > kMaxChainedChanges) {
            report("gotoScene: scenes keep going to other scenes from their handlers; stopped at \"" + next + "\"");
            queued_.clear();
            break;
        }
        change(next);
    }
    changing_ = false;
}

void SceneManager::removeScene(const std::string& name) {
    const auto it = scenes_.find(name);
    if (it == scenes_.end() || !it->second.view) return;
    if (name == current_) {
        report("removeScene: \"" + name + "\" is the current scene; go to another scene first");
        return;
    }
    Entry& entry = it->second;
    // This copy keeps the group alive through destroy and removeSelf(); resetting the entry's view
    // afterwards makes the next change() create it again.
    const GroupPtr view = entry.view;
    if (const auto destroy = entry.handlers.destroy) run([&] { destroy(*view); });
    view->removeSelf();
    entry.view.reset();
}

void SceneManager::forget(const std::string& name) {
    const auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    const Entry entry = std::move(it->second);
    scenes_.erase(it);
    // change() looks names up with at(), which throws on an unknown one, so waiting go-tos to this
    // scene must leave the queue together with its entry.
    std::erase(queued_, name);
    if (current_ == name) current_.clear();
    if (!entry.view) return;
    if (const auto destroy = entry.handlers.destroy) run([&] { destroy(*entry.view); });
    entry.view->removeSelf();
}

void SceneManager::change(const std::string& name) {
    // References into a std::map survive insertions, so next stays valid when a handler adds
    // scenes.
    Entry& next = scenes_.at(name);
    if (name != current_) {
        if (auto it = scenes_.find(current_); it != scenes_.end() && it->second.view) {
            Entry& old = it->second;
            const GroupPtr oldView = old.view;
            callHide(old, *oldView, ScenePhase::Will);
            oldView->isVisible = false;
            callHide(old, *oldView, ScenePhase::Did);
        }
        // Set after the hide phases and before create: hide handlers still see the old scene as
        // current, while create and show see the new one, which removeScene() then refuses to
        // remove.
        current_ = name;
        // A view that was removed from outside counts as missing, so a fresh group is made and
        // create runs again.
        if (!next.view || next.view->removed()) {
            next.view = Group::make(&layer_);
            if (const auto create = next.handlers.create) {
                const GroupPtr view = next.view;
                run([&] { create(*view); });
            }
        }
    }
    const GroupPtr view = next.view;
    layer_.insert(view);  // on top of the other scenes' views
    view->isVisible = true;
    callShow(next, *view, ScenePhase::Will);
    callShow(next, *view, ScenePhase::Did);
}

// Handlers are copied before the call: a handler may register its scene again, replacing itself.
void SceneManager::callShow(Entry& entry, Group& view, ScenePhase phase) {
    if (const auto show = entry.handlers.show) run([&] { show(view, phase); });
}

void SceneManager::callHide(Entry& entry, Group& view, ScenePhase phase) {
    if (const auto hide = entry.handlers.hide) run([&] { hide(view, phase); });
}

void SceneManager::run(const std::function<void()>& handler) {
    if (runHandler)
        runHandler(handler);
    else
        handler();
}

void SceneManager::report(const std::string& message) {
    if (onError) onError(message);
}

}  // namespace engine
