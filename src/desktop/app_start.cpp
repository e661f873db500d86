#include "desktop/app_start.h"

#include "app/startup.h"

namespace desktop {

std::shared_ptr<void> startApplication(engine::Engine& engine, const nlohmann::json& buildSettings,
                                       engine::NativeServices& services) {
    return app::startJournal(engine, buildSettings, &services);
}

}  // namespace desktop
