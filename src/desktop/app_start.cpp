/*
 * Hides the app type behind a void handle; the casts back rely on it pointing at an app::App.
 */
#include "desktop/app_start.h"

#include "app/app.h"
#include "app/lifecycle/startup.h"

namespace desktop {

std::shared_ptr<void> startApplication(engine::Engine& engine, const nlohmann::json& buildSettings,
                                       engine::NativeServices& services) {
    return app::startJournal(engine, buildSettings, &services);
}

void endApplication(std::shared_ptr<void>& app) {
    // processEnds needs the app, so it runs before the handle is dropped.
    if (app) static_cast<app::App*>(app.get())->processEnds();
    app.reset();
}

bool anySaveFailed(const std::shared_ptr<void>& application) {
    // An empty handle counts as no failed save.
    return application && static_cast<const app::App*>(application.get())->QV.anySaveFailed();
}

}  // namespace desktop
