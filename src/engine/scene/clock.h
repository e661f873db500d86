#pragma once
// Clocks: a monotonic clock for timers and animated moves, and a wall clock for every "today".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time of day. month 1..12, day 1..31, hour 0..23.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "YYYY-MM-DD HH:MM" (seconds optional); nothing when the text is not such a date.
    static std::optional<LocalDateTime> parse(std::string_view text);
    // Seconds since 1970-01-01 00:00, counting this local time as if it were UTC.
    int64_t toEpochSeconds() const;
    static LocalDateTime fromEpochSeconds(int64_t seconds);
    // 0 = Sunday .. 6 = Saturday.
    int weekday() const;
    // "HH:MM", two digits each.
    std::string hhmm() const;
    bool operator==(const LocalDateTime&) const = default;
};

bool isValidDate(int year, int month, int day);

// Monotonic time in milliseconds since some fixed start; never goes back.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;
};

// The real monotonic clock of the machine.
class SteadyClock final : public Clock {
public:
    int64_t nowMs() const override;
};

// Time that moves only when told to: headless runs and tests.
class VirtualClock final : public Clock {
public:
    int64_t nowMs() const override { return now_; }
    void advance(int64_t ms) { if (ms > 0) now_ += ms; }
private:
    int64_t now_ = 0;
};

// Local date and time, plus seconds since the epoch.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalDateTime now() const = 0;
    virtual int64_t epochSeconds() const = 0;
};

// The machine's local time.
class SystemWallClock final : public WallClock {
public:
    LocalDateTime now() const override;
    int64_t epochSeconds() const override;
};

// A wall clock set to a given moment that then moves with a monotonic clock (virtual or real).
class SetWallClock final : public WallClock {
public:
    SetWallClock(const Clock& ticks, LocalDateTime start);
    void set(LocalDateTime moment);
    LocalDateTime now() const override;
    int64_t epochSeconds() const override;
private:
    const Clock& ticks_;
    int64_t startEpoch_;
    int64_t startTicksMs_;
};

}  // namespace engine
