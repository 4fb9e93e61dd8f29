#pragma once
// How a text is set into the box it is drawn in: the layout gets the box's
// width, wrapping, the ellipsis its line break asks for and the lines it may
// have, and is placed by its alignment and, centred or from the top, in the
// box's height. The renderer draws the layout from that place (cut at the
// box); the drawing record reads the same layout to tell what shows of it.

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/TextSystem.h"

namespace platform::ui {

// Sets `layout` (made for the text, caller holds the text system's lock)
// into `box` and answers where its top left is drawn.
Point placeLayout(PangoLayout* layout, Rect box, const TextBox& style) KESTO_REQUIRES(TextSystem::mutex);

// The style styled text is set in: its paragraph's alignment where the box
// leaves it natural.
TextBox styleFor(const AttributedString& text, TextBox style);

}  // namespace platform::ui
