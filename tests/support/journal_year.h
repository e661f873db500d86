#pragma once
// A journal at the largest history its files hold, for benchmarks: an indicator list of 40 and
// month files of six divisions with every day filled and a note on every day.
#include <string>

#include "toolkit/json.h"
#include "toolkit/json_codec.h"

namespace testsupport {

inline constexpr int kYearIndicators = 40;
inline const char* const kYearMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

inline qv::Json yearIndicators() {
    qv::Json list = qv::Json::array();
    for (int i = 0; i < kYearIndicators; ++i) {
        const bool yesno = i % 5 == 4;
        qv::Json d{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", yesno ? "yesno" : "numeric"}, {"round", i % 2 == 0}};
        if (!yesno) d.update(qv::Json{{"max", 10 + i}, {"baseVal", i % 3}});
        list.push_back(d);
    }
    return list;
}

inline qv::Json yearMonth(int days, int year) {
    const char* const divisions[] = {"R", "O", "Y", "G", "B", "V"};
    const char* const starts[] = {"00:00", "06:00", "09:00", "12:00", "17:00", "21:00"};
    qv::Json record = qv::Json::object();
    for (int d = 0; d < 6; ++d) {
        qv::Json division{{"startDiv", starts[d]}, {"timeDivName", std::string("Division ") + divisions[d]}};
        if (d == 0) division["datyear"] = year;
        for (int i = 0; i < kYearIndicators; ++i) {
            qv::Json list = qv::Json::array();
            for (int day = 1; day <= days; ++day) {
                if (i % 5 == 4)
                    list.push_back((day + i) % 3 == 0);
                else
                    list.push_back(qv::numberJson(i % 3 + ((day * 7 + i) % 10) + (i % 2 ? 0.5 : 0)));
            }
            division["Indicator " + std::to_string(i + 1)] = list;
        }
        qv::Json notes = qv::Json::array();
        for (int day = 1; day <= days; ++day) notes.push_back("Slept badly, walked " + std::to_string(day) + " km");
        division["notes"] = notes;
        record[divisions[d]] = division;
    }
    return record;
}

// The days of a month of a journal in use on 15 March 2027: March up to today, the rest full.
inline int yearMonthDays(int month) { return month == 2 ? 15 : (month == 1 ? 28 : 30 + (month % 2 == 0 || month == 7)); }
inline int yearMonthYear(int month) { return month <= 2 ? 2027 : 2026; }

}  // namespace testsupport
