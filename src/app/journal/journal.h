#pragma once
// A journal's data without a screen or an App: the state with the toolkit core and the hooks it
// refers to (model tests, the fuzz target).
#include "app/journal/journal_state.h"
#include "app/journal/journal_store.h"

namespace app {

// Made before the state, which refers to them.
struct JournalParts {
    explicit JournalParts(const qv::Platform& platform) : QV(platform) {}
    qv::ToolkitCore QV;
    JournalHooks hooks;
};

class Journal : private JournalParts, public JournalState {
public:
    explicit Journal(const qv::Platform& platform)
        : JournalParts(platform), JournalState(JournalParts::QV, JournalParts::hooks) {}
    using JournalParts::QV;
    using JournalParts::hooks;
    // The recorded days, read and written as the screens do.
    JournalStore store{*this};
};

}  // namespace app
