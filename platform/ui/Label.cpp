#include "platform/ui/Label.h"

#include "platform/ui/TextMeasure.h"

namespace platform::ui {

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->text() : std::string();
}

Size Label::sizeThatFits(Size size) const {
    const Font& f = attributedText_ && attributedText_->attributes().font ? *attributedText_->attributes().font : font_;
    if (numberOfLines_ == 1) return TextMeasure::singleLine(text_, f);
    return TextMeasure::boundingSize(text_, f, {size.width, 0}, 0, numberOfLines_);
}

std::string Label::dumpLine() const {
    if (text_.empty()) return "";
    return "label " + quoteForDump(text_);
}

}  // namespace platform::ui
