#pragma once
// Text layout with Pango, shared by Text's bounds and the renderer so both agree to the unit.
#include <string>

#include "engine/render/pango_layouts.h"
#include "engine/scene/display.h"

namespace engine {

// Wrapped texts longer than this many bytes are laid out line by line (TextLines), in time that
// grows with their length; shorter ones in one layout.
inline constexpr size_t kLongTextBytes = 2048;

// Lays out text as Text objects draw it; cached, so repeated calls are cheap. A wrapped text of
// any length costs time in proportion to its length.
TextExtent measureText(const std::string& text, const std::string& font, double size, double wrapWidth,
                       TextAlign align = TextAlign::Left);

// measureText of what a box shownHeight tall shows of a wrapped text: its lines are laid out
// only as far as they reach into the box (with a line or two more), so a text that fills the box
// many times over costs what the box shows. The height is that of the lines laid out.
TextExtent measureShownText(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align, double shownHeight);

// Whether text's first strong letter is of a right-to-left script, as the layout decides a
// paragraph's direction.
bool readsRightToLeft(const std::string& text);

}  // namespace engine
