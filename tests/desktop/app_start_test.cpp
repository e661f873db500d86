/*
 * Builds an engine with the shell's native services, starts the journal on both, and checks that
 * the journal uses those services instead of making its own. Device facts go into the engine's
 * configuration, the services are made on the engine, and startApplication gets both. The results
 * are read from the App, the scene tree and the log.
 */
#include "desktop/app_start.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "desktop/screen_query.h"
#include "engine/services/device_facts.h"
#include "support/engine_config.h"
#include "support/temp_folders.h"
#include "toolkit/display_ops.h"

namespace desktop {
namespace {

// The journal started as the headless shell starts it: native services made on the engine first,
// then the journal on them.
class AppStartTest : public ::testing::Test {
protected:
    // Runs as the initializer of config, so the folders, files, clocks and log it uses must stay
    // declared above that member.
    engine::EngineConfig makeConfig() {
        log.setEcho(false);
        engine::EngineConfig c = testsupport::engineConfig(clock, wall, files, log);
        c.device = engine::readDeviceFacts(files, log, "simulator", c.screen);
        return c;
    }
    // The App keeps a pointer to services, so it has to go before them and the engine.
    ~AppStartTest() override { journal.reset(); }

    // Returns the objects themselves, so one comparison checks both how many there are and which.
    std::vector<const engine::DisplayObject*> namedOnScreen(const std::string& name) {
        std::vector<const engine::DisplayObject*> named;
        for (const VisibleObject& seen : visibleObjects(engine.root(), engine.metrics()))
            if (seen.object->name == name) named.push_back(seen.object);
        return named;
    }

    testsupport::TempFolders folders;
    engine::Files files{folders.documents(), folders.temporary()};
    engine::VirtualClock clock;
    engine::SetWallClock wall{clock, engine::LocalDateTime{2024, 3, 1, 8, 30, 0}};
    engine::Log log;
    engine::EngineConfig config = makeConfig();
    engine::Engine engine{config};
    engine::NativeServices services = engine::makeNativeServices(engine, true);
    // Held without its type, as startApplication returns it; the shared pointer still destroys it
    // as an App.
    std::shared_ptr<void> journal;
};

TEST_F(AppStartTest, JournalUsesTheShellsServices) {
    journal = startApplication(engine, nlohmann::json::object(), services);
    auto& app = *std::static_pointer_cast<app::App>(journal);
    EXPECT_EQ(app.services, &services);
    EXPECT_TRUE(app.QV.device.isSimulator) << "the environment reaches the device facts";
    EXPECT_TRUE(log.contains("device: hide the status bar (a desktop window has none)"));
    EXPECT_TRUE(log.contains("device: hide the home indicator (a desktop window has none)"))
        << "a 1080 x 2340 screen has a band, so the start-up hides the home indicator";

    qv::spinner(app.QV, true);
    EXPECT_TRUE(services.busy->active()) << "the spinner shows the shell's indicator, not one of its own";
    using Shown = std::vector<const engine::DisplayObject*>;
    EXPECT_EQ(namedOnScreen("busyIndicator"), Shown{services.busy->group()});
    // Switching on twice adds no second indicator, and the single switch-off below ends both: the
    // calls are not counted.
    qv::spinner(app.QV, true);
    EXPECT_EQ(namedOnScreen("busyIndicator"), Shown{services.busy->group()});
    qv::spinner(app.QV, false);
    EXPECT_FALSE(services.busy->active());
    EXPECT_EQ(namedOnScreen("busyIndicator"), Shown{});

    // Headless, the browser is handed over in the log, and secrets stay in the private file.
    EXPECT_TRUE(services.browser->open("https://example.org/a%20page").ok);
    EXPECT_TRUE(log.contains("headless: would run [xdg-open] [https://example.org/a%20page]"));
    EXPECT_NE(services.credentials->description().find(".credentials"), std::string::npos);
}

}  // namespace
}  // namespace desktop
