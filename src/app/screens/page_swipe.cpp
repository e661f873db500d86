#include "app/screens/page_swipe.h"

#include "app/app.h"
#include "app/journal/home_rules.h"
#include "engine/engine.h"

namespace app {

void makeSwipeBand(App& app) {
    engine::Engine& engine = app.engine();
    const engine::ScreenMetrics& m = engine.metrics();
    if (app.APPswipeMask) app.APPswipeMask->removeSelf();
    engine::GroupPtr band = engine.stage().newGroup();
    band->name = "swipeBand";
    auto strip = band->newRect(m.halfW, m.BOTEDGE - 100, 1.2 * m.FULLWID, 300);
    strip->name = "APPswipeMask";
    strip->fill = engine::Color{1, 1, 1, 1};
    strip->alpha = 0.201;
    band->isVisible = false;
    app.APPswipeMask = band;

    // A panel closed by the back key or Escape leaves the home screen as it was before it: the
    // band shows again where the home screen shows it.
    app.QV.overlays.afterKeyClosed = [&app] {
        if (app.APPswipeMask && !app.QV.overlays.anyPanelOpen() &&
            app.engine().scenes().currentName() == screen::home)
            app.APPswipeMask->isVisible = app.NUMPAGES >= 2 && !app.GRAPHING;
    };
    app.delayReturn = [&app](int step) {
        app.PAGENUM = turnPage(app.PAGENUM, step, app.NUMPAGES, app.GRAPHING,
                               static_cast<int>(app.dailyIndicators.size()), app.QPERPAGE);
        app.nav.goHome();
    };
    engine::Rect* stripPtr = strip.get();
    // The band outlives no journal: its listener goes with the App.
    app.engineListeners.push_back(strip->addTouchListener([&app, stripPtr](engine::TouchEvent& event) {
        if (event.phase == engine::TouchPhase::Began) {
            app.engine().setFocus(stripPtr, event.id);
            return true;
        }
        if (event.phase != engine::TouchPhase::Ended) return true;
        if (qv::OverlaySlots::holds(app.QV.overlays.QVpauseGroup)) return true;
        const int step = swipeDirection(event.x - event.xStart, event.y - event.yStart);
        if (step != 0)
            app.after(5, [&app, step] {
                if (app.delayReturn) app.delayReturn(step);
            });
        return true;
    }));
}

}  // namespace app
