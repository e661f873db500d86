#pragma once
// The busy indicator: an animated spinner at the centre of the screen, above everything, while
// something runs. While it shows, touches and taps are held off (as a phone's indicator does);
// keys still arrive, so the back key works.
#include <memory>

#include "engine/engine.h"

namespace engine {

class BusyIndicator {
public:
    explicit BusyIndicator(Engine& engine) : engine_(engine) {}
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    // On shows it (again on top if it was showing), off takes it away. Either may be repeated.
    void setActive(bool on);
    bool active() const { return group_ && !group_->removed(); }
    // The spinner's group while it shows (named "busyIndicator"), for tests and pictures.
    Group* group() const { return group_.get(); }

    static constexpr int kSpokes = 12;
    static constexpr int64_t kStepMs = 80;  // one spoke further every step

private:
    void turn();
    Engine& engine_;
    std::shared_ptr<Group> group_;
    std::shared_ptr<Group> wheel_;
    TimerId timer_ = 0;
    int step_ = 0;
};

}  // namespace engine
