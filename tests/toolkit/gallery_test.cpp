// Pictures of every widget and dialog over a screen like the home screen, with pixel checks of
// what each must show. With ROZAZED_SHOTS set, the pictures are also written there as PNGs.
#include <cstdlib>
#include <string>

#include "engine/pixel_checks.h"
#include "engine/render/renderer.h"
#include "toolkit/dialogs.h"
#include "toolkit/menu_bar.h"
#include "toolkit/page_dots.h"
#include "toolkit/slider.h"
#include "toolkit/switch_control.h"
#include "toolkit/text_input.h"
#include "toolkit/editor_panels.h"
#include "support/widget_fixture.h"

namespace qv::testing {
namespace {

using engine::testing::colourNear;
using engine::testing::Rgba;

// Each test puts widgets over the shared backdrop, takes a picture with shot() and compares single
// pixels. The points are in the content coordinates the widgets are placed with, so the edges from
// contentBounds() go straight into picture.at().
class GalleryTest : public WidgetTest {
protected:
    GalleryTest() {
        // A fixed panel colour, set before a test opens an alert, because the alert tests look for
        // exactly this 193, 154, 107.
        tk.dialogs.ALERTBG = engine::Color::rgb255(193, 154, 107);
        buildBackdrop();
    }

    // A black screen with a title and a few indicator rows.
    void buildBackdrop() {
        engine::Group& view = sceneView();
        // A fifth larger than the full screen in both directions, so that points near an edge,
        // such as (40, 60), still fall on black.
        auto background = view.newRect(540, 960, 1.2 * metrics().FULLWID, 1.2 * metrics().FULLHGT);
        background->fill = engine::Color{0, 0, 0, 1};
        auto title = view.newText("Mar 7", 540, 120, tk.QVvars.labelFontB, 80);
        title->fill = engine::Color::grey(0.5);
        const char* names[] = {"Blood glucose", "Queasy", "Heartburn", "Out of breath", "Itch"};
        for (int row = 0; row < 5; ++row) {
            // Rows stand at 400, 540, 680, 820 and 960, and their sliders start at 0, 0.2, 0.4,
            // 0.6 and 0.8, so each shows another position.
            const double y = 400 + 140 * row;
            auto name = view.newText(names[row], 40, y, tk.QVvars.labelFontR, 48);
            name->anchorX = 0;
            SliderParams params;
            params.width = 570;
            params.xloc = 700;
            params.yloc = y;
            params.start = 0.2 * row;
            slider(tk, params);
        }
    }

    // Returns the rendered screen for the pixel checks and, if a folder is set, renders once more
    // into a PNG there. A failed write fails the test but does not stop it, so the pixels are
    // still checked. Names must differ between calls, or one picture overwrites another.
    engine::testing::ScreenPicture shot(const std::string& name) {
        auto picture = engine::testing::renderScreen(renderer, engine.root(), screenSize);
        if (const char* dir = std::getenv("ROZAZED_SHOTS")) {
            EXPECT_TRUE(renderer.captureScreen(engine.root(), engine.metrics(), std::string(dir) + "/" + name + ".png"));
        }
        return picture;
    }

    // The renderer takes log from the base class, which is built first; both members are ready
    // before the constructor body draws the backdrop.
    engine::ScreenSpec screenSize{1080, 2340};
    engine::Renderer renderer{ROZAZED_SOURCE_DIR "/assets", log};
};

TEST_F(GalleryTest, AlertOverTheScreen) {
    alert(tk, "Change the name", "That name is already used, please choose another.");
    auto picture = shot("alert");
    EXPECT_TRUE(colourNear(picture.at(540, 1300), {193, 154, 107}));
    // The cover dims what lies around the alert to half.
    EXPECT_TRUE(colourNear(picture.at(40, 60), {0, 0, 0}));
}

TEST_F(GalleryTest, LongAlertBigScrolled) {
    std::string text;
    // Sixty lines make the text taller than its area, otherwise the drag below would have nothing
    // to scroll.
    for (int k = 1; k <= 60; ++k) text += "Paragraph " + std::to_string(k) + ": you cannot enter data in the future.\n";
    alertBig(tk, "Where are my time slots?", text);
    shot("alertBig-top");
    // The finger moves up by 800 units, which brings later paragraphs into view and pushes the
    // first ones against the upper rim.
    drag(540, 1300, 540, 500);
    auto picture = shot("alertBig-scrolled");
    // The text stays inside its frame: the panel's rim above the area shows no text.
    EXPECT_TRUE(colourNear(picture.at(540, 960 - 0.375 * 1920 + 30), {193, 154, 107}));
}

TEST_F(GalleryTest, AlertWithRightToLeftEmojiAndAnUnbrokenWord) {
    // The 3000 letters offer no place to break a line, so wrapping has to cut inside the word.
    alert(tk, "שלום 👩‍👩‍👧 مرحبا", "בדיקה של טקסט מימין לשמאל 🏳️‍🌈 " + std::string(3000, 'W'));
    auto picture = shot("alert-bad-input");
    // The unbroken word wraps inside the panel: the cover beside it is untouched.
    EXPECT_TRUE(colourNear(picture.at(60, 1170), {0, 0, 0}));
    EXPECT_TRUE(colourNear(picture.at(1020, 1170), {0, 0, 0}));
}

TEST_F(GalleryTest, ConfirmationDialog) {
    // The routine for "yes" is empty because the test only looks at the dialog and taps neither
    // button.
    confirmDialog(tk, "Move the data of Early AM into AM?", [] {});
    auto picture = shot("areYouSure");
    EXPECT_TRUE(colourNear(picture.at(540, 640 - 300), {128, 0, 0}));
    // Sampled 10 units inside the button's left edge at half its height, to meet the fill and not
    // the label. The bounds are looked up by name, so the check follows the button if the layout
    // moves.
    EXPECT_TRUE(colourNear(picture.at(find("no")->contentBounds().left + 10, find("no")->contentBounds().center().y),
                           {204, 26, 26}));
    EXPECT_TRUE(colourNear(picture.at(find("yes")->contentBounds().left + 10, find("yes")->contentBounds().center().y),
                           {23, 135, 56}));
}

TEST_F(GalleryTest, SwitchOnAndOffSliderAndDots) {
    SwitchParams on;
    on.xloc = 300;
    on.yloc = 1300;
    // A quarter of 274 is 68.5, so the samples 68 to either side of a switch's centre land in the
    // middle of its two halves.
    on.width = 274;
    on.state = true;
    SwitchControl a = switchControl(tk, on);
    // Copied from the first so that the two switches differ only in place and state.
    SwitchParams off = on;
    off.xloc = 780;
    off.state = false;
    switchControl(tk, off);
    makeDots(tk, 3, 1800, 2);
    auto picture = shot("switches-slider-dots");
    // On: green shows on the left, the pale knob on the right; off: the other way round.
    EXPECT_TRUE(colourNear(picture.at(300 - 68, 1300), {38, 166, 64}));
    EXPECT_TRUE(colourNear(picture.at(300 + 68, 1300), {237, 237, 230}));
    EXPECT_TRUE(colourNear(picture.at(780 - 68, 1300), {237, 237, 230}));
    EXPECT_TRUE(colourNear(picture.at(780 + 68, 1300), {204, 38, 38}));
    EXPECT_TRUE(colourNear(picture.at(540, 1800), {255, 255, 255})) << "the middle dot is solid";
    // 102 is 0.4 of 255: white at that strength over the black backdrop.
    EXPECT_TRUE(colourNear(picture.at(501, 1800), {102, 102, 102})) << "the others faint";
}

TEST_F(GalleryTest, MenuBarSlidIn) {
    engine::GroupPtr menu = addMenuBar(tk, {.settings = true});
    // The bar is created already slid in, so it is first sent away; only then does bringBackMenu()
    // have a slide to make.
    hideMenuBar(tk, menu);
    wait(600);
    bringBackMenu(tk, menu);
    // Longer than the slide of 300 ms, so the picture shows the bar at rest.
    wait(400);
    auto picture = shot("menu");
    EXPECT_TRUE(colourNear(picture.at(100, 1500), {255, 255, 255})) << "the white column";
    EXPECT_TRUE(colourNear(picture.at(600, 60), {0, 0, 0})) << "the scene beside it, under a clear mask";
}

TEST_F(GalleryTest, TextInputWithHeaderAndKeyboard) {
    TextInputParams params;
    params.header = "Indicator text\n(max 25 characters)";
    params.text = "Blood glucose";
    params.width = 0.6 * 1080;
    params.fsize = 84;
    params.tmax = 25;
    textInput(tk, params);
    // The typed text goes to whatever holds the keyboard, so textInput() must have given it to the
    // field by now. The 13 characters of the text and the 2 typed ones stay below the limit of 25.
    engine.keyboardTarget()->typeText(" 😀");
    auto picture = shot("textInput");
    const engine::Bounds field = find("textField")->contentBounds();
    // One unit inside the right edge, on the narrow frame, where blending with its surroundings
    // shifts the colour; hence the wider tolerance of 40.
    EXPECT_TRUE(colourNear(picture.at(field.right - 1, field.center().y), {41, 128, 230}, 40)) << "focus frame";
    EXPECT_TRUE(colourNear(picture.at(540, field.bottom + 60), {43, 43, 48})) << "the dark panel under it";
}

TEST_F(GalleryTest, NoteEditorLiftedWhileEditing) {
    TextEditor editor = textEditor(tk, "Notes", "Slept badly, woke at 4.\nHeadache after lunch 😣", {});
    // The tap starts the editing, which lifts the editor: its box then begins 12% of the height
    // below the top edge.
    tap(*editor.box);
    auto picture = shot("noteEditor");
    EXPECT_NEAR(editor.box->contentBounds().top, metrics().TOPEDGE + 0.12 * metrics().HEIGHT, 1);
    const engine::Bounds save = find("save")->contentBounds();
    EXPECT_TRUE(colourNear(picture.at(save.left + 20, save.center().y), {30, 127, 168})) << "the blue Save";
}

TEST_F(GalleryTest, Credits) {
    // showCredits() is passed only tk, so heading and message have to be in place before the call.
    tk.dialogs.INFOHEADER = "Credits";
    tk.dialogs.creditsMessage = "\n\nOrvane Rozazed 2.21 keeps your health journal on your phone.";
    showCredits(tk);
    auto picture = shot("credits");
    EXPECT_TRUE(colourNear(picture.at(540, 1700), {77, 77, 77}));
}

}  // namespace
}  // namespace qv::testing
