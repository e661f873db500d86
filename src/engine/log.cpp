/*
 * Keeps the latest 2000 lines under one mutex, which also puts echoed and stored lines in the same
 * order.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

void Log::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    // A string_view need not end in a zero byte, so its length is passed along.
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    lines_.emplace_back(text);
    if (lines_.size() > 2000) lines_.pop_front();
}

std::vector<std::string> Log::recent() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
