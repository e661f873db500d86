/*
 * Bundles an engine's services, metrics and device facts into the Platform value that the toolkit
 * takes.
 */
#include "engine/engine.h"
#include "toolkit/toolkit.h"

namespace qv {

Platform platformOf(engine::Engine& engine) {
    const engine::DeviceFacts& facts = engine.config().device;
    // Filled by position, so the order must follow DeviceInfo's members.
    DeviceInfo device{facts.environment, facts.platformName, facts.model,    facts.architecture,
                      facts.deviceId,    facts.pixelWidth,   facts.pixelHeight, facts.appName,
                      facts.appVersion};
    return Platform{engine.files(), engine.log(), engine.wallClock(), device, engine.metrics(), &engine};
}

}  // namespace qv
