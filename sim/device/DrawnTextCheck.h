#pragma once
// The drawn-text check: every text a person is meant to read is drawn whole,
// and no other view's text or picture lies over it. It reads what the screen
// draws (platform/ui/DrawingRecord.h): each text laid into its box as the
// renderer lays it, with the ink of its letters.
//
// A text is cut when the drawing leaves part of it out for an "…" (a line
// wider than its box, more lines than it may have or than its box holds),
// when its letters run past its box (the drawing cuts them at the box), or
// when they run past the edge of an ancestor that clips them, but a scroll
// view's or a carousel's (a list, a scrolled page or a row of pages on the move
// shows part of its content by design).
// Half a point either way is drawing, not a cut.
// A text is covered when another view's text, or another view's picture
// drawn in front of it, lies over its letters where no opaque fill drawn in
// between hides them. Another view's picture drawn behind a text is its
// ground when it lies under all its letters, and runs into the text when it
// lies under only some of them. Each view is told once a text.
// Not checked: a text whose letters show nowhere on the screen or in what
// clips them, or lie wholly under one opaque fill drawn in front of them (a
// view's opaque background, a blur panel, a dim over the whole screen) or
// under opaque pixels of one picture drawn in front; a text view's text (it scrolls); and for the cut only, a text in a
// list row that is not, whole, one of the app's own texts (`isAppText`): a
// row's names, messages and amounts are her or the bank's data, and a row
// may end them with "…".

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DrawingRecord.h"

namespace kesto::sim {

// Each problem of the drawn pieces on `screen` (window coordinates), told
// with the views (kind and frame) and the text.
std::vector<std::string> drawnTextProblems(const std::vector<platform::ui::DrawnPiece>& pieces,
                                           platform::ui::Rect screen,
                                           const std::function<bool(const std::string&)>& isAppText);

}  // namespace kesto::sim
