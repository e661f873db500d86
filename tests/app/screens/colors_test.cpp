// The colour screen, driven by touches: defaults filled per division, the palette, typed codes,
// the division arrows and the page swipe.
#include <gtest/gtest.h>

#include "app/app.h"
#include "support/custom_fixture.h"

namespace {

using qv::Json;
using testsupport::CustomTest;

class ColorTest : public CustomTest {
protected:
    // Three divisions (R from midnight, O from 08:00, Y from 16:00); the clock at 12:00 is in O.
    void openWithThree() {
        // Stored before the start, which reads the divisions from it. No colours are given, so
        // what the tests find there comes from the defaults or from their own taps.
        putDocument("wendleDat_Mar.json", R"({"R":{"startDiv":"00:00","timeDivName":"Night"},
            "O":{"startDiv":"08:00","timeDivName":"Day"},"Y":{"startDiv":"16:00","timeDivName":"Evening"}})");
        startCustom("2027-03-10 12:00");
        go("color_selection");
    }
    // A reference into the live settings, not a copy, so each call sees what the screen has just
    // stored. Looking up a missing key through it adds a null entry.
    Json& colors() { return app->lobal["colors"]; }
    engine::Color fillOf(const std::string& name) {
        const engine::DisplayObject* o = find(name);
        // Without the object or its fill the channels are -1, which no real colour comes near, so
        // a comparison fails instead of passing as black.
        return o && o->fill ? *o->fill : engine::Color{-1, -1, -1, -1};
    }
    // A negative dx moves the finger to the left. The wait gives a page turn time to finish before
    // anything is looked up.
    void swipe(double dx) {
        drag(540, 1500, 540 + dx, 1500, 10);
        wait(700);
    }
};

TEST_F(ColorTest, ADivisionWithoutColoursGetsAllTwelveDefaultsInTheSettings) {
    // One slot already has a colour for R, to show that filling in the defaults leaves an existing
    // choice alone.
    startCustom("2027-03-10 12:00", nullptr, [](app::App& a) { a.lobal["colors"] = {{"odd", {{"R", "123456"}}}}; });
    go("color_selection");
    for (const std::string& slot : app->BB.colorOrder) EXPECT_TRUE(colors()[slot].contains("R")) << slot;
    EXPECT_EQ(colors()["odd"]["R"], "123456");
    EXPECT_EQ(colors()["graphline"]["R"], "FFFF00");
    EXPECT_EQ(colors()["notesBG"]["R"], "555555");
    EXPECT_EQ(textOf("color:div-name"), "All day");
    EXPECT_FALSE(shown("color:div-prev"));
    EXPECT_FALSE(shown("color:div-next"));
}

TEST_F(ColorTest, APaletteColourIsStoredInUpperCaseForTheChosenDivisionOnly) {
    openWithThree();
    EXPECT_EQ(textOf("color:div-name"), "Day");
    tap("color:slot:odd");
    ASSERT_TRUE(shown("palette"));
    EXPECT_EQ(countShownTexts("Color for Odd numbered item"), 1);
    tap("palette:FFC0CB");
    EXPECT_FALSE(shown("palette"));
    EXPECT_EQ(colors()["odd"]["O"], "FFC0CB");
    EXPECT_EQ(colors()["odd"]["R"], "FFFFFF");
    // This lookup leaves a null behind for Y, so the step to that division further down has to
    // fill in the default over a null as well.
    EXPECT_EQ(colors()["odd"]["Y"], nullptr);  // not shown yet, so not filled yet
    const engine::Color swatch = fillOf("color:slot:odd");
    // The middle pair of FFC0CB is C0, which is 192 of 255.
    EXPECT_NEAR(swatch.g, 192 / 255.0, 1e-9);
    tap("color:div-next");
    EXPECT_EQ(colors()["odd"]["Y"], "FFFFFF");
    EXPECT_NEAR(fillOf("color:slot:odd").g, 1, 1e-9);
}

TEST_F(ColorTest, ATypedCodeIsReadWithOrWithoutHashAnythingElseKeptAsTypedAndBlack) {
    openWithThree();
    // What is typed, what the settings keep and what is painted. 00a591 has no red and a blue of
    // 0x91 / 255 = 0.57; "12" is too short to be a code and stays as typed.
    const struct {
        const char* typed;
        const char* stored;
        engine::Color painted;
    } cases[] = {{"#ff0000", "FF0000", {1, 0, 0, 1}},
                 {"00a591", "00A591", {0, 0, 0x91 / 255.0, 1}},
                 {"zz00ff", "zz00ff", {0, 0, 0, 1}},
                 {"hello", "hello", {0, 0, 0, 1}},
                 {"12", "12", {0, 0, 0, 1}}};
    // The cases build on each other: after 00a591 the unreadable zz00ff has to bring the blue down
    // to 0, so keeping the previous paint would fail.
    for (const auto& c : cases) {
        tap("color:slot:background");
        tap("palette:code");
        EXPECT_EQ(textOf("header"), "Indicator value");
        typeAndSubmit(c.typed);
        wait(250);
        EXPECT_FALSE(shown("palette")) << c.typed;
        EXPECT_EQ(colors()["background"]["O"], c.stored);
        // The colour must reach both the swatch on the button and the background of the screen
        // itself.
        const engine::Color swatch = fillOf("color:slot:background"), screen = fillOf("color:background");
        EXPECT_NEAR(swatch.r, c.painted.r, 1e-9) << c.typed;
        EXPECT_NEAR(swatch.b, c.painted.b, 1e-9) << c.typed;
        EXPECT_NEAR(screen.r, c.painted.r, 1e-9) << c.typed;
    }
    tap("color:slot:background");
    tap("palette:exit");
    EXPECT_FALSE(shown("palette"));
    // Leaving the palette by its exit keeps the last stored text.
    EXPECT_EQ(colors()["background"]["O"], "12");
}

TEST_F(ColorTest, TheArrowsStepThroughTheDivisionsAndHideAtTheEnds) {
    openWithThree();
    EXPECT_TRUE(shown("color:div-prev"));
    EXPECT_TRUE(shown("color:div-next"));
    tap("color:div-prev");
    EXPECT_EQ(textOf("color:div-name"), "Night");
    EXPECT_FALSE(shown("color:div-prev"));
    tap("color:div-next");
    tap("color:div-next");
    EXPECT_EQ(textOf("color:div-name"), "Evening");
    EXPECT_FALSE(shown("color:div-next"));
    EXPECT_TRUE(shown("color:div-prev"));
    // A long name stays between the arrows.
    app->BB.didata["Mar"]["Y"]["timeDivName"] = std::string(60, 'W') + " \xF0\x9F\x98\x80";
    // Stepping away and back makes the screen draw the name afresh, now with the long text put
    // into the month data.
    tap("color:div-prev");
    tap("color:div-next");
    EXPECT_GT(find("color:div-name")->contentBounds().left, find("color:div-prev")->contentBounds().right);
    // The height limit holds the name to a single line instead of letting it wrap.
    EXPECT_LT(find("color:div-name")->contentBounds().height(), 100);
    // Leaving and coming back starts again from the division in use.
    tap("color:back");
    EXPECT_EQ(engine->scenes().currentName(), "indicators");
    go("color_selection");
    EXPECT_EQ(textOf("color:div-name"), "Day");
}

TEST_F(ColorTest, ASwipeOfAtLeastFourPercentTurnsThePageAndAShortOneDoesNot) {
    openWithThree();
    // On a width of 1080 four percent is 43.2, so 40 falls just short of it and 60 is enough.
    swipe(-40);
    EXPECT_TRUE(shown("color:slot:background"));
    EXPECT_FALSE(shown("color:slot:graphline"));
    swipe(-60);
    EXPECT_TRUE(shown("color:slot:graphline"));
    EXPECT_FALSE(shown("color:slot:background"));
    EXPECT_TRUE(shown("color:div-name"));
    // The division in use is the middle one, so the arrows are hidden because of the page and not
    // because an end is reached.
    EXPECT_FALSE(shown("color:div-prev"));
    EXPECT_FALSE(shown("color:div-next"));
    EXPECT_GT(centre("color:slot:graphline").x, 540);
    EXPECT_LT(centre("color:slot:graphline").x, 1080);
    tap("color:slot:graphline");
    tap("palette:00FF00");
    // The second page writes to the division that the first one had chosen.
    EXPECT_EQ(colors()["graphline"]["O"], "00FF00");
    // The page stays as it was left.
    tap("color:back");
    go("color_selection");
    EXPECT_TRUE(shown("color:slot:graphline"));
    swipe(80);  // either direction turns it
    EXPECT_TRUE(shown("color:slot:background"));
    EXPECT_TRUE(shown("color:div-prev"));
}

TEST_F(ColorTest, DamagedColourTablesPaintWithoutLosingTheOthers) {
    startCustom("2027-03-10 12:00", nullptr, [](app::App& a) {
        // Three kinds of damage: a slot that is no table, a value that is no text, and a text that
        // is no colour code. The first two are replaced by defaults, while the third is kept as it
        // stands.
        a.lobal["colors"] = {{"background", "oops"}, {"odd", {{"R", 5}}}, {"even", {{"R", "ABCDEF0123"}}}};
    });
    go("color_selection");
    EXPECT_EQ(colors()["odd"]["R"], "FFFFFF");
    EXPECT_EQ(colors()["even"]["R"], "ABCDEF0123");
    EXPECT_NEAR(fillOf("color:slot:even").r, 0, 1e-9);  // no colour code: black, as the screen says
    EXPECT_EQ(colors()["background"]["R"], "000000");
}

}  // namespace
