/*
 * Opens alerts, description panels and the credits on a running engine and checks them from
 * outside, through the texts on screen, the bounds and fills of named objects, and the overlay
 * slots. The slots carry the state that matters here: an open alert makes later alerts refuse, and
 * its exit icon empties the slot so that a new one can open. Other tests cover scene changes, taps
 * that must not reach the scene, scrolling limits and awkward text. Since find() returns the
 * top-most match, the order in which panels are opened and closed decides which object a test
 * sees.
 */
#include "toolkit/dialogs.h"

#include "engine/widgets/scroll_view.h"
#include "engine/render/text_layout.h"
#include "support/widget_fixture.h"

namespace qv::testing {
namespace {

using DialogsTest = WidgetTest;

// Gives a default colour when the object or its fill is missing, so a failed find() ends in a
// colour comparison and not in a null dereference.
engine::Color fillOf(engine::DisplayObject* object) { return object && object->fill ? *object->fill : engine::Color{}; }

TEST_F(DialogsTest, OnlyOneAlertAtATimeAndANewOneAfterItIsClosed) {
    int closed = 0;
    ASSERT_TRUE(alert(tk, "First", "one", "OK", [&] { ++closed; }));
    // While the first alert is open, both kinds refuse with a false result and leave it as it was;
    // they do not queue up for later.
    EXPECT_FALSE(alert(tk, "Second", "two"));
    EXPECT_FALSE(alertBig(tk, "Third", "three"));
    EXPECT_EQ(countTexts("First\none"), 1);
    EXPECT_EQ(countTexts("Second"), 0);
    EXPECT_EQ(countTexts("Third"), 0);
    EXPECT_EQ(countTexts("OK"), 0) << "the button label is accepted and not shown";

    tap(*find("exit"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(countTexts("First"), 0);
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.alertGroup));
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.pauseGroup));

    ASSERT_TRUE(alert(tk, "Again", "shown"));
    EXPECT_EQ(countTexts("Again\nshown"), 1);
}

TEST_F(DialogsTest, TheToolkitsOwnMessagesOpenTheAlertOnAScreen) {
    // The toolkit's own alert member must end in the same panel and slot as the free function.
    tk.alert("Oops", "Filename missing for data file save");
    EXPECT_EQ(countTexts("Oops\nFilename missing for data file save"), 1);
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.alertGroup));
}

TEST_F(DialogsTest, AlertSurvivesTheReloadOfTheSceneAndAPlainPanelDoesNot) {
    alert(tk, "Saved", "Your data are safe");
    DescriptionParams plain;
    plain.text = "scene panel";
    plain.noquit = true;
    descriptionMessage(tk, plain);
    engine.scenes().gotoScene("other");
    wait(100);
    EXPECT_EQ(countTexts("Saved\nYour data are safe"), 1);
    EXPECT_EQ(countTexts("scene panel"), 0) << "a non-urgent panel hides with its scene";
    engine.scenes().gotoScene("indicators");
    wait(100);
    EXPECT_EQ(countTexts("Saved\nYour data are safe"), 1);
    EXPECT_EQ(countTexts("scene panel"), 1);
}

TEST_F(DialogsTest, AlertLayoutAndColours) {
    // Set before the alert opens, so the fill check below shows that the panel takes its colour
    // from here.
    tk.dialogs.ALERTBG = engine::Color::rgb255(193, 154, 107);
    alert(tk, "Head", "Message");
    auto* panel = find("panel");
    ASSERT_TRUE(panel);
    const engine::Bounds box = panel->contentBounds();
    EXPECT_NEAR(box.width(), 0.7 * metrics().WIDTH, 1);
    EXPECT_NEAR(box.height(), 0.6 * metrics().HEIGHT, 1);
    EXPECT_NEAR(box.center().x, metrics().halfW, 1);
    EXPECT_NEAR(box.center().y, metrics().halfH, 1);
    EXPECT_EQ(fillOf(panel), engine::Color::rgb255(193, 154, 107));
    EXPECT_EQ(fillOf(find("message")), engine::Color::grey(0.2));
    // Two levels above the exit icon is the stage itself. The alert's group therefore hangs
    // outside the scene's view, and a change of scene does not hide it.
    EXPECT_EQ(find("exit")->parent()->parent(), &engine.stage()) << "an alert is urgent";
}

TEST_F(DialogsTest, TextColourFollowsThePanelsRedComponent) {
    struct Case {
        engine::Color panel, text;
    };
    // The last two cases close in on the limit and show that red alone decides: 0.39 still gives
    // white text although green and blue are 0.9, while 0.4 gives black text although they are 0.
    for (const Case& c : {Case{engine::Color::grey(0.3), {1, 1, 1, 1}}, Case{kCream, {0, 0, 0, 1}},
                          Case{{0.39, 0.9, 0.9, 1}, {1, 1, 1, 1}}, Case{{0.4, 0, 0, 1}, {0, 0, 0, 1}}}) {
        DescriptionParams params;
        params.color = c.panel;
        params.text = "colour";
        DescriptionPanel panel = descriptionMessage(tk, params);
        EXPECT_EQ(fillOf(find("message")), c.text) << c.panel.r;
        // Takes the panel away so that the next round finds just its own message.
        panel.group->removeSelf();
    }
}

TEST_F(DialogsTest, ExitIconOfAPanelClearsTheAlertAndPauseSlotsAndAHelpPanelItsOwn) {
    int calls = 0;
    DescriptionParams help;
    help.text = "help";
    help.help = true;
    help.callBack = [&] { ++calls; };
    DescriptionPanel helpPanel = descriptionMessage(tk, help);
    EXPECT_EQ(tk.overlays.helpGroup, helpPanel.group);
    alert(tk, "Alert", "over help");
    tap(*find("exit"));  // the alert's icon is on top
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.alertGroup));
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.helpGroup));
    tap(*helpPanel.quit);
    // Closing the alert did not run the help panel's callback; its own icon ran it once.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.helpGroup));
    EXPECT_TRUE(helpPanel.group->removed());
}

TEST_F(DialogsTest, PanelSwallowsTapsMeantForTheSceneBeneath) {
    int sceneTaps = 0;
    // A large target centred on the screen, meant to lie under both places tapped below, so a
    // count of 0 means that the dialog took the taps.
    auto target = sceneView().newRect(metrics().halfW, metrics().halfH, 2000, 3000);
    target->addTapListener([&](engine::TapEvent&) { return ++sceneTaps, true; });
    DescriptionParams params;
    params.text = "modal";
    descriptionMessage(tk, params);
    tap(metrics().halfW, metrics().halfH);       // on the panel
    tap(20, metrics().TOPEDGE + 20);              // on the cover only
    EXPECT_EQ(sceneTaps, 0);
}

TEST_F(DialogsTest, LongTextScrollsWithinItsAreaAndStopsAtItsEnds) {
    std::string text;
    for (int line = 1; line <= 200; ++line) text += "Line " + std::to_string(line) + " of a long explanation\n";
    alertBig(tk, "Where are my time slots?", text);
    auto* message = find("message");
    auto* area = find("textArea");
    ASSERT_TRUE(message && area);
    const double top = message->contentBounds().top;
    const double x = metrics().halfW, y = metrics().halfH;
    drag(x, y + 300, x, y - 300);
    // The text follows the finger one to one: from y + 300 to y - 300 is 600 units up.
    EXPECT_NEAR(message->contentBounds().top, top - 600, 1);
    // Far more travel than the text needs, 30 times 600 or 18000 units, so the end must stop it.
    // The way back below is 40 times 600 or 24000, more than the 18600 dragged up in all, so the
    // top is reached too.
    for (int k = 0; k < 30; ++k) drag(x, y + 300, x, y - 300);
    // The area's y is its centre, so half the height below it is the lower edge of the frame.
    const double frameBottom = area->y + static_cast<engine::ScrollView*>(area)->height() / 2;
    EXPECT_NEAR(message->contentBounds().bottom, frameBottom, 2) << "the last line stops at the frame's bottom";
    for (int k = 0; k < 40; ++k) drag(x, y - 300, x, y + 300);
    EXPECT_NEAR(message->contentBounds().top, top, 0.5) << "the first line stops at the frame's top";
}

TEST_F(DialogsTest, AnyTextOpensWithoutHarm) {
    std::string huge;
    while (huge.size() < 10000) huge += "Symptom diary entry 😀 ";
    // No text, long text with emoji, right-to-left scripts, joined emoji, one word with no place
    // to break, and bytes that cannot occur in UTF-8. Each serves as both header and message.
    const std::string texts[] = {"", huge, "שלום עולם, מה שלומך היום?", "مرحبا بالعالم", "👩‍👩‍👧‍👦🏳️‍🌈🇫🇷", std::string(10000, 'W'),
                                 std::string("bad \xff\xfe utf8")};
    for (const std::string& text : texts) {
        ASSERT_TRUE(alertBig(tk, text, text));
        auto* message = find("message");
        ASSERT_TRUE(message);
        EXPECT_LE(message->contentBounds().width(), 0.85 * metrics().WIDTH) << "wraps inside the panel";
        // An alert left open would make the next round's alertBig refuse.
        tap(*find("exit"));
        EXPECT_FALSE(OverlaySlots::holds(tk.overlays.alertGroup));
    }
}

TEST_F(DialogsTest, CreditsReplaceTheMessagePanelAndCarryTheHeaderAndText) {
    DescriptionParams params;
    params.text = "an older message";
    descriptionMessage(tk, params);
    tk.dialogs.INFOHEADER = "Credits";
    tk.dialogs.creditsMessage = "\n\nBuilt with care.";
    showCredits(tk);
    EXPECT_EQ(countTexts("an older message"), 0);
    EXPECT_EQ(countTexts("Credits\n\nBuilt with care."), 1);
    EXPECT_TRUE(OverlaySlots::holds(tk.overlays.helpGroup));
    EXPECT_EQ(fillOf(find("panel")), engine::Color::grey(0.3));

    // With no header set, a default one stands in. It brings a line break of its own, so three
    // breaks come before the text where "Credits" had two.
    tk.dialogs.INFOHEADER.reset();
    showCredits(tk);
    EXPECT_EQ(countTexts("Sources and Further Reading\n\n\nBuilt with care."), 1);
    EXPECT_EQ(countTexts("Credits"), 0) << "one credits panel at a time";
}

}  // namespace
}  // namespace qv::testing
