/*
 * Turns calendar dates into counts of days and seconds and back, and builds three time sources on
 * that arithmetic. Both directions meet in one day number with 0 at 1970-01-01, which weekday also
 * uses. Conversions ignore time zones: a local time is counted as if it were UTC. SetWallClock
 * keeps a pair, a start moment in seconds and the tick reading taken with it, and derives the
 * present from the ticks elapsed since.
 */
#include "engine/scene/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the year's end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Traced for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to round down; doe then
    // stays within 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

bool isValidDate(int year, int month, int day) {
    // The month must be checked before it indexes the table below.
    if (month < 1 || month > 12 || day < 1) return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
    LocalDateTime t;
    char extra = 0;
    const std::string s(text);
    // The trailing %c catches leftover text: a seventh match means something follows the seconds,
    // and the text is refused.
    int n = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                        &t.minute, &t.second, &extra);
    if (n == 5) {
        t.second = 0;
        // Five matches can also mean a bad tail, so the short form is scanned again: "12:30:" now
        // yields six matches and is refused.
        n = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                        &extra);
        if (n != 5) return std::nullopt;
    } else if (n != 6) {
        return std::nullopt;
    }
    if (!isValidDate(t.year, t.month, t.day) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    return t;
}

int64_t LocalDateTime::toEpochSeconds() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::fromEpochSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Keeps the time of day non-negative before 1970: -1 becomes day -1 with 86399 left,
    // 1969-12-31 23:59:59.
    if (rest < 0) { rest += 86400; --days; }
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int LocalDateTime::weekday() const {
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

std::string LocalDateTime::hhmm() const {
    char buf[8];
    // The remainders keep the text within the buffer even when the fields are out of range.
    std::snprintf(buf, sizeof buf, "%02d:%02d", hour % 100, minute % 100);
    return buf;
}

int64_t SteadyClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemWallClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec};
}

int64_t SystemWallClock::epochSeconds() const { return static_cast<int64_t>(std::time(nullptr)); }

SetWallClock::SetWallClock(const Clock& ticks, LocalDateTime start)
    : ticks_(ticks), startEpoch_(start.toEpochSeconds()), startTicksMs_(ticks.nowMs()) {}

// Both halves of the pair must change together, or time elapsed before the call would be added to
// the new moment.
void SetWallClock::set(LocalDateTime moment) {
    startEpoch_ = moment.toEpochSeconds();
    startTicksMs_ = ticks_.nowMs();
}

// Whole seconds only: 1999 ms after the start adds 1.
int64_t SetWallClock::epochSeconds() const { return startEpoch_ + (ticks_.nowMs() - startTicksMs_) / 1000; }

LocalDateTime SetWallClock::now() const { return LocalDateTime::fromEpochSeconds(epochSeconds()); }

}  // namespace engine
