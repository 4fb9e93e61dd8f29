#pragma once
// What a label shows of its text as the kit draws it: the font it is drawn
// in (its own, or the size it shrinks to when it may), and whether the whole
// text fits its frame in that font, so a test can tell a text the customer
// reads whole from one cut with "…" or clipped at the frame's edge.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

namespace kesto::testing {

inline platform::ui::Font drawnFont(const platform::ui::Label& label) {
    if (!label.adjustsFontSizeToFitWidth()) return label.font();
    // The kit shrinks down to the label's smallest scale, or to half when none is given.
    const double smallest = label.minimumScaleFactor() > 0 ? label.minimumScaleFactor() : 0.5;
    return platform::ui::TextMeasure::shrunkToFit(label.text(), label.font(), label.bounds().size,
                                                  label.numberOfLines(), smallest);
}

inline ::testing::AssertionResult drawnWhole(const platform::ui::Label& label) {
    namespace ui = platform::ui;
    const std::string& text = label.text();
    const ui::Font font = drawnFont(label);
    const ui::Size box = label.bounds().size;
    if (label.numberOfLines() == 1) {
        const double width = ui::TextMeasure::singleLine(text, font).width;
        if (width > box.width + 0.5)
            return ::testing::AssertionFailure()
                   << "\"" << text << "\" needs " << width << " points on one line, has " << box.width;
        return ::testing::AssertionSuccess();
    }
    const auto lines = ui::TextMeasure::wrap(text, font, box.width);
    if (label.numberOfLines() > 0 && lines.size() > static_cast<std::size_t>(label.numberOfLines()))
        return ::testing::AssertionFailure() << "\"" << text << "\" takes " << lines.size() << " lines, has "
                                             << label.numberOfLines();
    const double height = ui::TextMeasure::boundingSize(text, font, {box.width, 0}).height;
    if (height > box.height + 0.5)
        return ::testing::AssertionFailure() << "\"" << text << "\" needs " << height << " points high in "
                                             << font.pointSize << "-point type, has " << box.height;
    return ::testing::AssertionSuccess();
}

}  // namespace kesto::testing
