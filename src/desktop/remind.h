#pragma once
// `rozazed --remind`: run by the user's systemd timer while the journal may be closed. Shows the
// daily reminder when the reminder is on and today holds no entry, then exits. Reads the
// documents folder only.
#include "desktop/options.h"

namespace desktop {

int runRemind(const Options& options);

}  // namespace desktop
