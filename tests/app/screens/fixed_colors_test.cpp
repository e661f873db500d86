// Every text drawn over a fixed ground (alerts, panels, buttons, rows, hints, the walkthrough,
// the analysis) reaches 4.5:1 against it, as WCAG counts contrast. The pairs are the constants
// the drawing takes, so a changed colour is measured here.
#include <gtest/gtest.h>

#include "app/journal/blackboard.h"
#include "app/journal/correlations.h"
#include "app/screens/fixed_colors.h"
#include "toolkit/colors.h"
#include "toolkit/dialogs.h"
#include "toolkit/palette.h"
#include "toolkit/text_button.h"

namespace {

// These overloads bring the different colour types of the constants to the one type the contrast
// is measured on. Channels are copied unscaled and alpha is set to 1, so an engine::Color loses
// its own transparency here: a see-through ground has to go through over() first, or it would be
// measured as if it were solid.
qv::RGBA rgba(const engine::Color& c) { return {c.r, c.g, c.b, 1}; }
qv::RGBA rgba(const std::array<double, 3>& c) { return {c[0], c[1], c[2], 1}; }
qv::RGBA rgba(const app::Rgb& c) { return {c.r, c.g, c.b, 1}; }

// A see-through ground as it shows over what lies beneath.
qv::RGBA over(const engine::Color& top, const qv::RGBA& beneath) {
    // Plain source-over mixing, with the alpha of the lower colour ignored: beneath must already
    // be opaque. Black at 0.45 over white gives 0 * 0.45 + 1 * 0.55 = 0.55 in each channel, which
    // is the grey the walkthrough row starts from.
    const double a = top.a;
    // The channels are mixed as stored, without converting them to linear light first. The result
    // is opaque, so it can serve as a ground, or as the lower colour of another mix.
    return {top.r * a + beneath.r * (1 - a), top.g * a + beneath.g * (1 - a), top.b * a + beneath.b * (1 - a), 1};
}

// Each row pairs one text colour with the ground it lies on, and a single loop measures them all.
// A text shown on two grounds needs two rows, and a new constant is measured only once it has a
// row here.
TEST(FixedColors, EveryTextReachesFourAndAHalfToOneAgainstItsGround) {
    namespace c = app::colors;
    namespace p = qv::palette;
    // Built only for the colours a new board starts with. The table reads "wood" from it while
    // being initialised, so the board has to come first.
    const app::Blackboard board(2027, "Mar");
    // A high coefficient from a count of only 5. The whole result is passed to correlColor for
    // this row, while the small and strong rows pass a bare coefficient.
    const app::CorrelResult weak{.name = "Coffee", .r = 0.9, .count = 5};
    // The walkthrough's box over the screen under its 45% black cover: a white screen is the worst.
    const qv::RGBA underTheCover{0.55, 0.55, 0.55, 1};
    // The label is what a failing row prints, so it should tell its row from the others.
    const struct {
        const char* what;
        // Both must be opaque by now. The ratio is (lighter + 0.05) / (darker + 0.05) in
        // luminance, so white on black gives 1.05 / 0.05 = 21, the highest possible.
        qv::RGBA text, ground;
    } pairs[] = {
        {"alert text on the journal's alert colour", rgba(p::kAlertText), rgba(board.appColors.at("wood"))},
        {"alert text on the default alert ground", rgba(p::kAlertText), rgba(p::kAlertGround)},
        {"credits and text editor panel", rgba(p::kWhite), rgba(p::kDarkPanel)},
        {"message panel's default text on cream", rgba(p::kBlack), rgba(qv::kCream)},
        {"Are you sure? question", rgba(p::kWhite), rgba(p::kQuestionPanel)},
        {"No", rgba(p::kWhite), rgba(p::kNoButton)},
        {"Yes", rgba(p::kWhite), rgba(p::kYesButton)},
        {"text field's header", rgba(p::kWhite), rgba(p::kTextPanel)},
        {"text editor's Save", rgba(p::kWhite), rgba(p::kSaveButton)},
        {"a button's default label and box", rgba(qv::TextButtonParams{}.labelColour), rgba(qv::TextButtonParams{}.fill)},
        {"settings rows", rgba(c::kWhite), rgba(c::kSettingsPanel)},
        {"settings buttons", rgba(c::kWhite), rgba(c::kSettingsButton)},
        {"settings: the user's identifier", rgba(c::kSettingsUid), rgba(c::kSettingsPanel)},
        {"settings: the version", rgba(c::kSettingsVersion), rgba(c::kSettingsPanel)},
        {"editor labels", rgba(c::kWhite), rgba(c::kEditorSheet)},
        {"editor name and base boxes", rgba(c::kWhite), rgba(c::kEditorBox)},
        {"Deleted data cannot be recovered", rgba(c::kEditorWarning), rgba(c::kEditorSheet)},
        {"divisions in use", rgba(c::kInUse), rgba(c::kBlack)},
        {"divisions hint", rgba(c::kDivisionsHint), rgba(c::kBlack)},
        {"the chosen count of divisions", rgba(c::kWhite), rgba(c::kCountSquare)},
        {"analysis heads and counts", rgba(c::kSheetGrey), rgba(c::kFullSheet)},
        {"weak result of the analysis", rgba(app::correlColor(weak)), rgba(c::kFullSheet)},
        {"small result of the analysis", rgba(app::correlColor(0.2)), rgba(c::kFullSheet)},
        {"strong result of the analysis", rgba(app::correlColor(0.8)), rgba(c::kFullSheet)},
        {"analysis section headings", rgba(c::kSectionHeading), rgba(c::kFullSheet)},
        {"a result's detail, grey lines", rgba(c::kSheetGrey), rgba(c::kDetailSheet)},
        {"report screen's description", rgba(c::kReportAbout), rgba(c::kFullSheet)},
        {"chosen report period", rgba(c::kWhite), rgba(c::kChosenPeriod)},
        {"other report periods", rgba(c::kWhite), rgba(c::kOtherPeriod)},
        {"Make report", rgba(c::kWhite), rgba(c::kMakeReport)},
        {"report button while busy", rgba(c::kWhite), rgba(c::kBusyButton)},
        {"order panel", rgba(c::kWhite), rgba(c::kOrderPanel)},
        {"order panel items", rgba(c::kWhite), rgba(c::kOrderItem)},
        {"order panel's Save", rgba(c::kWhite), rgba(c::kOrderSave)},
        {"walkthrough text", rgba(c::kWhite), over(c::kWalkBox, underTheCover)},
        {"walkthrough's Skip", rgba(c::kWhite), rgba(c::kSkipButton)},
        {"Walkthrough buttons", rgba(c::kWhite), rgba(c::kStartButton)},
        {"help link", rgba(c::kHelpLink), rgba(c::kBlack)},
        {"lock title on the curtain", rgba(c::kWhite), rgba(c::kLockCurtain)},
        {"lock keys", rgba(c::kWhite), rgba(c::kLockKey)},
        {"Invalid code and Data error on their plate", rgba(c::kWhite), rgba(c::kErrorPlate)},
        {"analysis targets", rgba(c::kWhite), rgba(c::kTargetButton)},
        {"analysis question", rgba(c::kWhite), rgba(c::kQuestionPanel)},
        {"analysis question's subject", rgba(c::kQuestionSubject), rgba(c::kQuestionPanel)},
    };
    // EXPECT rather than ASSERT, so one run reports every pair that falls short. Exactly 4.5
    // passes, and there is no tolerance below it: 4.49 fails.
    for (const auto& pair : pairs) EXPECT_GE(qv::contrastRatio(pair.text, pair.ground), 4.5) << pair.what;
}

}  // namespace
