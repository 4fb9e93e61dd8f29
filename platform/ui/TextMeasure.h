#pragma once
// Deterministic text measurement. There are no glyph metrics on this
// platform, so text is measured with a fixed model that layout code and tests
// can both rely on:
//   - every character (UTF-16 unit) advances 0.5 x the point size;
//   - a line is 1.2 x the point size high (or the paragraph's fixed line
//     height when one is given);
//   - wrapped text breaks at spaces where it can, else inside a word.
// Absolute numbers differ from a real device; relations between sizes hold.

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

namespace TextMeasure {

double characterAdvance(const Font& font);
double lineHeight(const Font& font);
// Size of the text on one line (new lines start new lines).
Size singleLine(const std::string& text, const Font& font);
// The lines the text breaks into within `maxWidth` (<= 0: no limit).
std::vector<std::string> wrap(const std::string& text, const Font& font, double maxWidth);
// The bounding box of the wrapped text within `maxSize`; `lineHeightOverride`
// > 0 fixes the line height. At most `maxLines` lines when > 0.
Size boundingSize(const std::string& text, const Font& font, Size maxSize, double lineHeightOverride = 0,
                  int maxLines = 0);

}  // namespace TextMeasure

}  // namespace platform::ui
