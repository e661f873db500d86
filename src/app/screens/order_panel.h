#pragma once
// The indicator order panel: two columns, "Current order" and "New order"; a touched item moves
// to the end of the other column, and "Save" writes the indicator list in the new order.
#include <functional>

#include "toolkit/json.h"

namespace app {

class App;

// Opens the panel over the current screen with outlist in "Current order" and the members of
// fulllist that are not in outlist in "New order"; rtnf runs once when the panel closes, saved
// or not. Does nothing when either list is no list. Returns true.
//
// Opening screen::order through the navigator does the same with the indicator list, an empty
// list and a completion that closes the settings panel and shows the current screen anew.
bool sortIndicators(App& app, const qv::Json& outlist, const qv::Json& fulllist, std::function<void()> rtnf);

}  // namespace app
