/*
 * Drives confirmDialog with taps and the back key on a running engine and checks what is left on
 * screen and how often okfcn ran. No, yes and the back key all close the dialog, but yes alone
 * raises the counter. The fixture installs the back key handler first, and a test reads the
 * outcome from that counter, from objects found by name and from the overlay slots.
 */
#include "toolkit/back_button.h"
#include "toolkit/editor_panels.h"
#include "support/widget_fixture.h"

namespace qv::testing {
namespace {

class ConfirmTest : public WidgetTest {
protected:
    ConfirmTest() { installBackKey(tk, [] { return std::string("indicators"); }); }
    int confirmed = 0;
    std::function<void()> okfcn = [this] { ++confirmed; };
};

TEST_F(ConfirmTest, NoOrTheBackKeyNeverConfirmAndYesConfirmsOnce) {
    confirmDialog(tk, "Delete the division?", okfcn);
    EXPECT_EQ(countTexts("Delete the division?\n\nAre you sure?"), 1);
    tap(*find("no"));
    EXPECT_FALSE(shown("areYouSure"));
    EXPECT_FALSE(OverlaySlots::holds(tk.overlays.QVpauseGroup));

    confirmDialog(tk, "Delete the division?", okfcn);
    pressBack();
    EXPECT_FALSE(shown("areYouSure"));
    EXPECT_FALSE(engine.exitRequested()) << "the back key only closed the dialog";
    // Still 0 after a no and a back key. The counter is not reset, so the yes below must bring it
    // to exactly 1.
    EXPECT_EQ(confirmed, 0);

    confirmDialog(tk, "Delete the division?", okfcn);
    tap(*find("yes"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(shown("areYouSure"));
}

TEST_F(ConfirmTest, ANewDialogReplacesTheOpenOne) {
    engine::GroupPtr first = confirmDialog(tk, "First?", okfcn);
    confirmDialog(tk, "Second?", okfcn);
    // The pointer kept from the first call lets the test ask the replaced dialog itself.
    EXPECT_TRUE(first->removed());
    EXPECT_EQ(countTexts("First?"), 0);
    EXPECT_EQ(countTexts("Second?"), 1);
}

TEST_F(ConfirmTest, AQuestionOfAnyLengthStaysInsideThePanelAboveTheButtons) {
    std::string huge;
    while (huge.size() < 10000) huge += "مرحبا 👩‍👩‍👧 long question ";
    // The two extremes, no text and at least 10000 bytes; yes is tapped once for each, which gives
    // the 2 below.
    for (const std::string& text : {std::string(), huge}) {
        confirmDialog(tk, text, okfcn);
        const engine::Bounds question = find("question")->contentBounds();
        const engine::Bounds panel = find("areYouSure")->contentBounds();
        EXPECT_GE(question.top, panel.top);
        EXPECT_LT(question.bottom, find("yes")->contentBounds().top);
        EXPECT_LE(question.width(), panel.width());
        tap(*find("yes"));
    }
    EXPECT_EQ(confirmed, 2);
}

}  // namespace
}  // namespace qv::testing
