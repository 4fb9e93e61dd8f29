#pragma once
// Text measurement with the fonts the kit draws with (TextSystem): Pango
// lays the text out and the sizes are its logical extents, in points.
//   - a line is as high as the font's line (or the paragraph's fixed line
//     height when one is given);
//   - wrapped text breaks between words where it can, else inside a word.
// Sizes are not rounded: views that size themselves round up.

#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

namespace TextMeasure {

// The height of one line of `font`.
double lineHeight(const Font& font);
// Size of the text on one line (new lines start new lines).
Size singleLine(const std::string& text, const Font& font);
// The lines the text breaks into within `maxWidth` (<= 0: no limit).
std::vector<std::string> wrap(const std::string& text, const Font& font, double maxWidth);
// The bounding box of the wrapped text within `maxSize`; `lineHeightOverride`
// > 0 fixes the line height. At most `maxLines` lines when > 0.
Size boundingSize(const std::string& text, const Font& font, Size maxSize, double lineHeightOverride = 0,
                  int maxLines = 0);
// The same for styled text: runs measure in their own fonts.
Size boundingSize(const AttributedString& text, const Font& font, Size maxSize, int maxLines = 0);

// The font `text` is drawn in when it shrinks to fit `box`, as a label that
// adjusts its font size to fit does: on one line (`numberOfLines` 1) until
// it is no wider than the box; on more lines until its wrapped lines (at
// most `numberOfLines` when > 0) are no higher than the box. Never below
// `smallestScale` of the font's size; text that fits keeps the font.
Font shrunkToFit(const std::string& text, const Font& font, Size box, int numberOfLines, double smallestScale);

// The smallest share of its size a label's text shrinks to: the label's
// `minimumScaleFactor`, or half when none is set.
double smallestScale(double minimumScaleFactor);

}  // namespace TextMeasure

}  // namespace platform::ui
