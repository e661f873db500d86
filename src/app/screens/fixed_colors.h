#pragma once
// The screens' fixed colours of texts and of the grounds they stand on (the user's own colours
// are elsewhere: texts over them are chosen by contrast). Each text reaches 4.5:1 against its
// ground (WCAG's contrast ratio), which a test holds them to; where one did not, the ground was
// darkened, or the text lightened, as little as that took.
#include "engine/scene/geometry.h"

namespace app::colors {

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kBlack{0, 0, 0, 1};

// Settings: white rows on the panel, the buttons, the user's identifier and the version.
inline constexpr engine::Color kSettingsPanel{0.2, 0.2, 0.2, 1};
inline constexpr engine::Color kSettingsButton{70 / 255.0, 110 / 255.0, 150 / 255.0, 1};
inline constexpr engine::Color kSettingsUid{0.8, 0.8, 0.8, 1};
inline constexpr engine::Color kSettingsVersion{0.62, 0.62, 0.62, 1};

// The indicator editor: white labels on the sheet, white text in its name and base boxes, and
// the warning under them.
inline constexpr engine::Color kEditorSheet{0.3, 0.3, 0.3, 1};
inline constexpr engine::Color kEditorBox{0.46, 0.46, 0.46, 1};
inline constexpr engine::Color kEditorWarning{1, 0.65, 0.65, 1};

// The divisions screen, on black: white texts, divisions in use in green, the hint in grey, and
// the chosen count's white digit on its square.
inline constexpr engine::Color kInUse{0.2, 0.85, 0.3, 1};
inline constexpr engine::Color kDivisionsHint{0.65, 0.65, 0.65, 1};
inline constexpr engine::Color kCountSquare{0.13, 0.53, 0.19, 1};

// The full sheets (analysis results and a result's detail, the report screen): grey heads,
// counts and weak results, the section headings, the description of the report.
inline constexpr engine::Color kFullSheet{0.12, 0.12, 0.12, 1};
inline constexpr engine::Color kDetailSheet{0.1, 0.1, 0.1, 1};
inline constexpr engine::Color kSheetGrey{0.7, 0.7, 0.7, 1};
inline constexpr engine::Color kSectionHeading{0.62, 0.8, 1, 1};
inline constexpr engine::Color kReportAbout{0.8, 0.8, 0.8, 1};

// The report screen's buttons (white labels).
inline constexpr engine::Color kChosenPeriod{0.1, 0.45, 0.75, 1};
inline constexpr engine::Color kOtherPeriod{0.32, 0.32, 0.34, 1};
inline constexpr engine::Color kMakeReport{0, 0.52, 0.43, 1};
inline constexpr engine::Color kBusyButton{0.3, 0.3, 0.3, 1};

// The order panel: white names on the panel and on the items, and its Save button.
inline constexpr engine::Color kOrderPanel{0.08, 0.08, 0.11, 1};
inline constexpr engine::Color kOrderItem{0.05, 0.1, 0.38, 1};
inline constexpr engine::Color kOrderSave{0.1, 0.53, 0.24, 1};

// The walkthrough: white text in its box (nearly opaque, over the screen), its Skip button and
// the button that starts it (the help page has one too).
inline constexpr engine::Color kWalkBox{0.13, 0.11, 0.09, 0.96};
inline constexpr engine::Color kSkipButton{0.78, 0.16, 0.16, 1};
inline constexpr engine::Color kStartButton{0.16, 0.53, 0.22, 1};

// The help page, on black: white text and the feedback link.
inline constexpr engine::Color kHelpLink{0.45, 0.7, 1, 1};

// The lock: white title on the curtain, white digits on the keys.
inline constexpr engine::Color kLockCurtain{0.45, 0.45, 0.45, 1};
inline constexpr engine::Color kLockKey{0.3, 0.3, 0.3, 1};
// An error message in white on its dark red plate ("Invalid code", a row's "Data error"): it
// reads the same over any ground, the user's own colours too.
inline constexpr engine::Color kErrorPlate{0.55, 0.05, 0.05, 1};

// The analysis target list: white names on grey buttons; the question panel with the subject
// in yellow.
inline constexpr engine::Color kTargetButton{0.4, 0.4, 0.4, 1};
inline constexpr engine::Color kQuestionPanel{0.2, 0.2, 0.2, 1};
inline constexpr engine::Color kQuestionSubject{0.94, 0.94, 0, 1};

}  // namespace app::colors
