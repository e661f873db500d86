// Pictures of the home screen and the item editor for a person to look at (written to the
// folder in ROZAZED_GALLERY, skipped when it is not set).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/renderer.h"
#include "support/home_fixture.h"

namespace {

using testsupport::HomeTest;

class HomeGallery : public HomeTest {
protected:
    void shot(const std::string& name) {
        const char* folder = std::getenv("ROZAZED_GALLERY");
        if (!folder) return;
        engine::Renderer renderer(engine->config().assetsFolder, log);
        EXPECT_TRUE(renderer.captureScreen(engine->root(), engine->metrics(), std::string(folder) + "/" + name + ".png"));
    }
};

TEST_F(HomeGallery, HomeAndEditor) {
    if (!std::getenv("ROZAZED_GALLERY")) GTEST_SKIP() << "set ROZAZED_GALLERY to a folder for the pictures";
    start("2027-03-10 12:00");
    tap("dash:Heartburn");
    shot("home_page1");
    tap("menu");
    wait(400);
    shot("home_menu");
    tap(100, 1000);
    wait(600);
    tap("label:Itch");
    shot("editor_itch");
    tap("edit:name");
    shot("editor_name_input");
    tap("exit");
    tap("edit:yesno");
    shot("editor_yesno");
    tap("edit:exit");
    wait(100);
    tap("value:Blood glucose");
    shot("home_typed_entry");
    tap("exit");
    tap("notes");
    shot("home_note_editor");
}

}  // namespace
