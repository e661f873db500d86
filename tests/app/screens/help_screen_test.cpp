// The help page over the real home screen: opened from the menu, its paragraphs in order with
// the pictures between them, scrolling under a fixed exit icon, the feedback link and the
// walkthrough button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/screens/help_page.h"
#include "app/screens/walkthrough.h"
#include "engine/services/native_services.h"
#include "engine/widgets/scroll_view.h"
#include "support/home_fixture.h"

namespace {

using app::Json;

// Takes the opener's place in the services, so tapping the feedback link starts no real browser;
// addresses are kept in call order for the test to compare.
class RecordingBrowser : public engine::UrlOpener {
public:
    std::vector<std::string> opened;
    engine::LaunchResult open(const std::string& address) override {
        opened.push_back(address);
        return {true, {}};
    }
};

class HelpScreenTest : public testsupport::HomeTest {
protected:
    // The callback runs after the home scene is registered but before it is first shown, so the
    // help page, the walkthrough and the recording browser are in place when the menu is tapped.
    // Null indicators give the starter list. The 400 wait lets the menu slide in before its help
    // entry is tapped.
    app::App& openHelp(const std::string& feedbackUrl, const Json& indicators = nullptr) {
        // Must precede start, which copies the screen size into the engine's configuration.
        screen = {1080, 1920};
        start("2027-03-10 12:00", indicators, [&](app::App& a) {
            a.build.feedbackUrl = feedbackUrl;
            auto recorder = std::make_unique<RecordingBrowser>();
            // The plain pointer is taken before the move empties recorder; services owns the
            // object, so browser is good only while services.browser still holds it.
            browser = recorder.get();
            services.browser = std::move(recorder);
            a.services = &services;
            app::registerHelpScreen(a);
            app::registerWalkthrough(a);
        });
        tap("menu");
        wait(400);
        tap("menu:help");
        wait(100);
        return *app;
    }
    engine::ScrollView* scroll() const { return dynamic_cast<engine::ScrollView*>(find("help:scroll")); }
    // The texts of the page's content from the top, as laid out.
    std::vector<std::string> paragraphs() const {
        std::vector<std::string> texts;
        for (const auto& child : scroll()->content().children())
            if (child->name.rfind("help:paragraph-", 0) == 0) texts.push_back(static_cast<engine::Text&>(*child).text());
        return texts;
    }
    engine::NativeServices services;
    RecordingBrowser* browser = nullptr;
};

// Fourteen items overflow a first page, which holds 13, or 12 where start lowers QPERPAGE, so the
// home screen gets a second page and with it the swipe band that these tests watch.
Json twoPages() {
    Json list = Json::array();
    for (int i = 1; i <= 14; ++i)
        list.push_back({{"name", "Item " + std::to_string(i)}, {"itype", "numeric"}, {"round", true}, {"max", 10}});
    return list;
}

TEST_F(HelpScreenTest, TheMenuOpensThePageWithItsParagraphsInOrderAndItsPicturesBetween) {
    openHelp("");
    ASSERT_TRUE(shown("help"));
    EXPECT_FALSE(shown("help:feedback")) << "no feedback address in the build";
    EXPECT_EQ(textOf("help:heading"), "How to use and customize Orvane Rozazed");
    EXPECT_TRUE(shown("help:walkthrough"));
    EXPECT_FALSE(app->QV.overlays.menuMask) << "the menu slid away";

    const std::vector<std::string>& help = app->BB.helpText;
    ASSERT_EQ(help.size(), 13u);
    // The thirteenth text leads the page, then items 2 to 12 follow from indexes 1 to 11; the text
    // at index 0 is not expected, which makes 12 paragraphs out of 13 texts.
    std::vector<std::string> expected{help[12]};
    for (size_t item = 2; item <= 12; ++item) expected.push_back(help[item - 1]);
    EXPECT_EQ(paragraphs(), expected);

    // Each picture sits below the paragraph it illustrates and above the next one.
    std::vector<std::string> order;
    for (const auto& child : scroll()->content().children()) {
        // Pictures are noted by asset and paragraphs by name without the five characters of
        // "help:", so help:paragraph-2 becomes paragraph-2; other children are left out.
        if (child->kind() == engine::Kind::Image) order.push_back(static_cast<engine::Image&>(*child).asset);
        else if (child->name.rfind("help:paragraph-", 0) == 0) order.push_back(child->name.substr(5));
    }
    const std::vector<std::string> layout{
        "paragraph-13", "paragraph-2", "paragraph-3", "pics/indicator_name.png", "common/pics/next_btn.png",
        "pics/indicedit_screen.png", "paragraph-4", "common/pics/menu_icon_bu2.png", "common/pics/next_btn.png",
        "common/pics/add.png", "paragraph-5", "paragraph-6", "pics/indicswipe_help.png", "paragraph-7",
        "common/pics/menu_icon_bu2.png", "common/pics/next_btn.png", "pics/graph_icon.png", "paragraph-8",
        "paragraph-9", "common/pics/menu_icon_bu2.png", "common/pics/next_btn.png", "pics/analytics.png",
        "paragraph-10", "paragraph-11", "paragraph-12"};
    EXPECT_EQ(order, layout);
    // Nothing overlaps what is above it; the icons of a menu row share their line.
    engine::Bounds above{0, -1e9, 0, -1e9};
    // The starting box at -1e9 lets the first child pass. A child is compared just with the one
    // before it, so the check relies on the children being stored from top to bottom.
    for (const auto& child : scroll()->content().children()) {
        const engine::Bounds box = child->contentBounds();
        // An image counts as beside its neighbour when their centres differ by less than 1 in
        // height; it then skips the check, which icons on one line would fail.
        const bool sameRow = child->kind() == engine::Kind::Image && std::abs(box.center().y - above.center().y) < 1;
        if (!sameRow) EXPECT_GE(box.top, above.bottom - 1) << child->name << " overlaps what is above it";
        above = box;
    }
}

TEST_F(HelpScreenTest, ThePageScrollsUnderAFixedExitIconThatClosesItAndShowsTheBandAgain) {
    openHelp("", twoPages());
    EXPECT_FALSE(app->APPswipeMask->isVisible) << "the band is hidden while the page is open";
    const engine::Bounds exitBefore = find("help:exit")->contentBounds();
    const double headingBefore = find("help:heading")->contentBounds().top;
    drag(540, 1500, 540, 500, 20);
    EXPECT_GT(scroll()->scrollY(), 900);
    EXPECT_LT(find("help:heading") ? find("help:heading")->contentBounds().top : -1e9, headingBefore - 900);
    const engine::Bounds exitAfter = find("help:exit")->contentBounds();
    EXPECT_EQ(exitAfter.left, exitBefore.left);
    EXPECT_EQ(exitAfter.top, exitBefore.top);
    // To the end and no further: the last paragraph shows above the bottom edge.
    for (int i = 0; i < 20; ++i) drag(540, 1700, 540, 200, 10);
    // Twenty drags of 1500 ask for as much as 30000 units, and equality fails both if the page
    // stops short and if it stays pulled past its end.
    EXPECT_EQ(scroll()->scrollY(), scroll()->maxScroll());
    EXPECT_LT(find("help:paragraph-12")->contentBounds().bottom, engine->metrics().BOTEDGE);

    tap("help:exit");
    EXPECT_FALSE(shown("help"));
    EXPECT_TRUE(app->APPswipeMask->isVisible);
    tap("label:Item 1");  // the home screen takes taps again
    EXPECT_TRUE(shown("itemEditor"));
}

TEST_F(HelpScreenTest, TheBackKeyClosesThePageAsItsExitIconDoes) {
    openHelp("", twoPages());
    engine->key({"back", true});
    engine->key({"back", false});
    EXPECT_FALSE(shown("help"));
    EXPECT_TRUE(app->APPswipeMask->isVisible);
    // The back key must end at the page and not go on to quit the app.
    EXPECT_FALSE(engine->exitRequested());
    EXPECT_FALSE(app->QV.overlays.anyPanelOpen());
}

TEST_F(HelpScreenTest, TheFeedbackLinkOpensTheBuildsFormAndTheButtonStartsTheWalkthrough) {
    openHelp("https://forms.example.org/rozazed");
    ASSERT_TRUE(shown("help:feedback"));
    EXPECT_EQ(textOf("help:feedback"), "feedback: Google Form");
    tap("help:feedback");
    // Comparing the whole list also catches a link that opens the address twice.
    EXPECT_EQ(browser->opened, std::vector<std::string>{"https://forms.example.org/rozazed"});
    EXPECT_TRUE(shown("help")) << "the page stays while the browser opens";

    tap("help:walkthrough");
    EXPECT_FALSE(shown("help"));
    EXPECT_TRUE(shown("walk"));
    EXPECT_TRUE(shown("walk:start"));
    tap("walk:skip");
    EXPECT_FALSE(shown("walk"));
    EXPECT_TRUE(shown("title"));
}

}  // namespace
