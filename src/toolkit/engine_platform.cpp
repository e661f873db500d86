/*
 * Connects the toolkit to an engine: platformOf gathers the engine's services and facts into a
 * Platform, from which the Toolkit constructor derives its screen variables and event hooks.
 */
#include "engine/engine.h"
#include "toolkit/toolkit.h"

namespace qv {

ScreenVars screenVarsFrom(const engine::ScreenMetrics& metrics, bool openSans) {
    ScreenVars vars;
    // Assigns only the metrics base; the fonts keep their defaults unless openSans replaces them.
    static_cast<engine::ScreenMetrics&>(vars) = metrics;
    if (openSans) {
        vars.labelFontR = vars.newFontR = "OpenSans-Regular";
        vars.labelFontB = vars.newFontB = "OpenSans-Bold";
        vars.newFontI = "OpenSans-Italic";
    }
    return vars;
}

Toolkit::Toolkit(const Platform& platform)
    : ToolkitCore(platform), engine(platform.engine), QVvars(screenVarsFrom(platform.metrics, false)) {
    // Without an engine the two hooks below, which need a screen, are not set here.
    if (!engine) return;
    // On a screen a failed save is told after the present event, and not over another alert.
    hooks.afterEvent = [this](std::function<void()> fn) { engine->performWithDelay(0, std::move(fn)); };
    hooks.alertShowing = [this] { return OverlaySlots::holds(overlays.alertGroup); };
}

Platform platformOf(engine::Engine& engine) {
    const engine::DeviceFacts& facts = engine.config().device;
    // Filled by position, so this order must match DeviceInfo's fields; two swapped strings would
    // still compile.
    DeviceInfo device{facts.environment, facts.platformName,   facts.model,       facts.architecture,
                      facts.deviceId,    facts.saltUnreadable, facts.pixelWidth,  facts.pixelHeight,
                      facts.appName,     facts.appVersion};
    return Platform{engine.files(), engine.log(), engine.wallClock(), device, engine.metrics(), &engine};
}

}  // namespace qv
