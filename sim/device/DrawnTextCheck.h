#pragma once
// The drawn-text check: every text a person is meant to read is drawn whole,
// and no other view's text or picture lies over it. It reads what the screen
// draws (platform/ui/DrawingRecord.h) and measures each text with the fonts
// it is drawn in (TextMeasure) against the box it is drawn in.
//
// A text is cut when
//   - on one line, it is wider than its box;
//   - it breaks into more lines than its number of lines allows, or, with
//     any number of lines, into more than its box holds whole (the last
//     line then ends in "…");
//   - its lines are higher than its box by more than a tenth of a line at
//     the top and at the bottom (a line's letters lie within its height
//     less that much);
//   - it runs past the edge of an ancestor that clips it, but a scroll view
//     (a list or a scrolled page shows part of its content by design).
// A text is covered when another view drawn in front of it lies over its
// letters: that view's text or picture, or its opaque background or fill
// (but over a text in a list or scrolled page, whose content passes under
// bars and section headers as it scrolls); what an opaque fill drawn in
// between hides does not count. Each covering view is told once a text.
// Not checked: a text wholly outside the screen or what clips it, or wholly
// under an opaque view drawn in front of it (it is not visible); a text
// view's text (it scrolls); and for the cut only, a text in a list row that
// is not one of the app's own texts (`isAppText`): a row's names, messages
// and amounts are her or the bank's data, and a row may end them with "…".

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
