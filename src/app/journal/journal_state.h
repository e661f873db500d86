#pragma once
// What the journal's data and rules work on: the toolkit's core (files, log, wall clock, the
// settings record lobal and the record of damaged and unsaved files), the shared state BB with the
// data tree, the indicator list, the day shown and the save state. No screen, no App: the App
// derives from it, and a journal without a screen (journal.h) owns what it refers to. The store
// (journal_store.h) is the way screens read and write it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/journal/blackboard.h"
#include "engine/scene/clock.h"
#include "toolkit/toolkit_core.h"

namespace app {

// The one connection the journal's data make to the outside: empty until the network module
// connects it; an empty hook is simply not called.
struct JournalHooks {
    // Sends a text message to the log service.
    std::function<void(const std::string& message)> logglyLog;
};

struct JournalState {
    // QV and hooks must outlive the state (the App and Journal own them).
    JournalState(qv::ToolkitCore& QV, JournalHooks& hooks);
    JournalState(const JournalState&) = delete;
    JournalState& operator=(const JournalState&) = delete;

    qv::ToolkitCore& QV;
    Json& lobal;  // the settings record, kept by the toolkit
    JournalHooks& hooks;
    Blackboard BB;
    // The indicator definitions in row order: always a list of objects that each hold a text
    // "name" (other members as stored: itype, round, max, baseVal, skipZero).
    Json dailyIndicators = Json::array();
    int NUMDAY = 1;  // day of month shown on the home screen

    // The date of the last year check of the current month (the year it stamps).
    std::optional<engine::LocalDateTime> yearCheckDate;
    // False while the last suspend or exit could not write everything it saves.
    bool savedOnSuspend = true;
    // The months that save was for, written again before anything reloads them.
    std::vector<std::string> unsavedMonths;

    // Local date and time now, from the wall clock.
    engine::LocalDateTime now() const { return QV.wall.now(); }
    int today() const { return now().day; }
    // The month of the wall clock as an abbreviation ("Jan" .. "Dec").
    std::string currentMonth() const;
};

}  // namespace app
