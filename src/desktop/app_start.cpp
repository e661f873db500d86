#include "desktop/app_start.h"

namespace desktop {

std::shared_ptr<void> startApplication(engine::Engine& engine, const nlohmann::json& buildSettings) {
    (void)engine;
    (void)buildSettings;
    return nullptr;
}

}  // namespace desktop
