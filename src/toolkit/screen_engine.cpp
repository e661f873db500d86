/*
 * Finds the engine and the default parent through tk.engine, which is null without a screen and
 * must be set here.
 */
#include "toolkit/screen_engine.h"

#include <cassert>

#include "toolkit/toolkit.h"

namespace qv {

engine::Engine& engineOf(Toolkit& tk) {
    assert(tk.engine && "the widgets need a toolkit made on a running engine");
    return *tk.engine;
}

engine::Group& defaultParent(Toolkit& tk) {
    if (engine::Group* view = engineOf(tk).scenes().currentView()) return *view;
    return engineOf(tk).stage();
}

}  // namespace qv
