#pragma once
// A full journal of numbers for the backup and mail benchmarks: 40 numeric indicators (0 to 20)
// and month files of six divisions with a value and a note on every day given.
#include <string>

#include "support/journal_year.h"
#include "toolkit/json.h"

namespace testsupport {

inline qv::Json numericIndicators() {
    qv::Json list = qv::Json::array();
    for (int i = 0; i < 40; ++i)
        list.push_back(qv::Json{{"name", "Indicator " + std::to_string(i + 1)}, {"itype", "numeric"}, {"round", 1}, {"max", 20}, {"baseVal", 0}});
    return list;
}

// Days 1..days of every indicator in every division, stamped 2027.
inline qv::Json numericMonth(int days) {
    const char* const divisions[] = {"R", "O", "Y", "G", "B", "V"};
    qv::Json record = qv::Json::object();
    for (int d = 0; d < 6; ++d) {
        qv::Json division{{"startDiv", std::to_string(10 + d * 2) + ":00"}, {"timeDivName", std::string("Division ") + divisions[d]}};
        if (d == 0) division["datyear"] = 2027;
        for (int i = 0; i < 40; ++i) {
            qv::Json list = qv::Json::array();
            for (int day = 1; day <= days; ++day) list.push_back((day * 7 + i) % 20);
            division["Indicator " + std::to_string(i + 1)] = list;
        }
        qv::Json notes = qv::Json::array();
        for (int day = 1; day <= days; ++day) notes.push_back("Walked " + std::to_string(day) + " km");
        division["notes"] = notes;
        record[divisions[d]] = division;
    }
    return record;
}

}  // namespace testsupport
