/*
 * Keeps a label's plain and attributed text in step and measures whichever one is set through
 * TextMeasure.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextMeasure.h"

#include <cmath>

namespace platform::ui {

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // Passing nullopt empties the plain text too.
    text_ = attributedText_ ? attributedText_->text() : std::string();
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
    // A label sizes itself to whole points, rounded up, as the platform's does.
    const double width = numberOfLines_ == 1 ? 0 : size.width;
    // A single-line label passes width 0 whatever size it is offered; only other line counts wrap
    // to size.width.
    const Size fit = attributedText_ ? TextMeasure::boundingSize(*attributedText_, font_, {width, 0}, numberOfLines_)
                                     : TextMeasure::boundingSize(text_, font_, {width, 0}, 0, numberOfLines_);
    // For example, 40.2 by 20 becomes 41 by 20.
    return {std::ceil(fit.width), std::ceil(fit.height)};
}

std::string Label::dumpLine() const {
    if (text_.empty()) return "";
    return "label " + quoteForDump(text_);
}

}  // namespace platform::ui
