#pragma once
// The toolkit's fixed colours of texts and of the grounds they stand on (alerts, the question
// panel, the text panel, buttons). Each text reaches 4.5:1 against its ground (WCAG's contrast
// ratio), which a test holds them to; a darker ground than the look first had was the smallest
// change that got there.
#include "engine/scene/geometry.h"

namespace qv::palette {

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kBlack{0, 0, 0, 1};

// An alert's text, and its ground when the app sets none.
inline constexpr engine::Color kAlertText{0.2, 0.2, 0.2, 1};
inline constexpr engine::Color kAlertGround{0.75, 0.75, 0.75, 1};
// A dark message panel: the credits, a text editor's (white text).
inline constexpr engine::Color kDarkPanel{0.3, 0.3, 0.3, 1};

// The "Are you sure?" panel and its answers (white text on each).
inline constexpr engine::Color kQuestionPanel{0.5, 0, 0, 1};
inline constexpr engine::Color kNoButton{0.8, 0.1, 0.1, 1};
inline constexpr engine::Color kYesButton{0.09, 0.53, 0.22, 1};

// The panel around a text field, and its Save button (white text on both).
inline constexpr engine::Color kTextPanel{0.17, 0.17, 0.19, 1};
inline constexpr engine::Color kSaveButton{30 / 255.0, 127 / 255.0, 168 / 255.0, 1};

// A button's box when its caller gives none (white label).
inline constexpr engine::Color kButton{0.45, 0.45, 0.45, 1};

}  // namespace qv::palette
