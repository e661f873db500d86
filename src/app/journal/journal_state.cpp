/*
 * Builds the journal's shared state, with BB set to the wall clock's year and month.
 */
#include "app/journal/journal_state.h"

#include "app/journal/journal_defaults.h"

namespace app {

JournalState::JournalState(qv::ToolkitCore& toolkit, JournalHooks& journalHooks)
    : QV(toolkit),
      lobal(toolkit.lobal),
      hooks(journalHooks),
      BB(toolkit.wall.now().year, monthAbbreviation(toolkit.wall.now().month)) {
    // Set here because it reads BB, which must be built first.
    QV.globalist = makeGlobalist(BB.defaultColors, BB.MONTH);
}

std::string JournalState::currentMonth() const { return monthAbbreviation(now().month); }

}  // namespace app
