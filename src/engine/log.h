#pragma once
// The process log: lines to standard error, and the recent lines kept for tests and diagnostics.
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Safe from any thread.
    void line(std::string_view text);
    std::vector<std::string> recent() const;
    bool contains(std::string_view fragment) const;
    void setEcho(bool echo) { echo_ = echo; }

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    bool echo_ = true;
};

}  // namespace engine
