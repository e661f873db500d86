/*
 * Checks calendar arithmetic and a wall clock that can be set. Text is parsed into a date and
 * time, turned into epoch seconds and a weekday, and turned back again, so the two directions are
 * held against each other and against fixed numbers. The wall clock is driven by a virtual tick
 * source, so time moves only when a test advances it.
 */
#include "engine/scene/clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(LocalDateTime, ParsesOnlyRealDatesAndTimes) {
    struct Case {
        const char* text;
        std::optional<LocalDateTime> expected;
    };
    // Century years are leap years only when divisible by 400, so 29 February 2100 is refused.
    // Trailing text, a missing time and hour 24 are refused as well.
    const Case cases[] = {
        {"2024-02-29 13:05", LocalDateTime{2024, 2, 29, 13, 5, 0}},
        {"2024-03-01 09:00:30", LocalDateTime{2024, 3, 1, 9, 0, 30}},
        {"1999-12-31 23:59", LocalDateTime{1999, 12, 31, 23, 59, 0}},
        {"2023-02-29 10:00", std::nullopt},
        {"2100-02-29 10:00", std::nullopt},
        {"2024-13-01 00:00", std::nullopt},
        {"2024-04-31 00:00", std::nullopt},
        {"2024-03-01 24:00", std::nullopt},
        {"2024-03-01 12:60", std::nullopt},
        {"2024-03-01", std::nullopt},
        {"2024-03-01 09:00x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalDateTime::parse(c.text), c.expected) << c.text;
}

TEST(LocalDateTime, EpochSecondsAndWeekdays) {
    struct Case {
        const char* text;
        int64_t epoch;
        int weekday;  // 0 = Sunday
    };
    // One minute before the epoch is -60 and still a Wednesday, so days must be rounded down, not
    // toward zero.
    const Case cases[] = {
        {"1970-01-01 00:00", 0, 4},
        {"1969-12-31 23:59", -60, 3},
        {"2000-03-01 00:00", 951868800, 3},
        {"2024-02-29 13:05", 1709211900, 4},
        {"2100-03-01 00:00", 4107542400, 1},
    };
    for (const Case& c : cases) {
        const LocalDateTime t = *LocalDateTime::parse(c.text);
        EXPECT_EQ(t.toEpochSeconds(), c.epoch) << c.text;
        EXPECT_EQ(t.weekday(), c.weekday) << c.text;
        EXPECT_EQ(LocalDateTime::fromEpochSeconds(c.epoch), t) << c.text;
    }
    EXPECT_EQ(LocalDateTime::parse("2024-03-01 07:05")->hhmm(), "07:05");
}

TEST(SetWallClock, MovesWithTheMonotonicClockAndCanBeSet) {
    VirtualClock ticks;
    SetWallClock wall(ticks, *LocalDateTime::parse("2024-12-31 23:59"));
    ticks.advance(60'000);
    EXPECT_EQ(wall.now(), *LocalDateTime::parse("2025-01-01 00:00"));
    wall.set(*LocalDateTime::parse("2024-03-01 08:00"));
    // The 1500 ms count from the moment of setting, and the half second is dropped: 08:00:00
    // becomes 08:00:01.
    ticks.advance(1'500);
    EXPECT_EQ(wall.now(), *LocalDateTime::parse("2024-03-01 08:00:01"));
    EXPECT_EQ(wall.epochSeconds(), LocalDateTime::parse("2024-03-01 08:00:01")->toEpochSeconds());
}

}  // namespace
}  // namespace engine
