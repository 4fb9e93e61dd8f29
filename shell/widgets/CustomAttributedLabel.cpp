/*
 * Replaces a label's text at nib load with a styled copy built from the label's own text, font
 * size and alignment.
 */
#include "model/Look.h"
#include "shell/widgets/CustomAttributedLabel.h"

namespace kesto {

namespace ui = platform::ui;

ui::AttributedString appLineHeightText(const std::string& text, double pointSize, ui::TextAlignment alignment) {
    ui::ParagraphStyle paragraph;
    paragraph.lineHeightMultiple = pointSize + 2;
    paragraph.maximumLineHeight = pointSize + 2;
    paragraph.minimumLineHeight = pointSize + 2;
    paragraph.alignment = alignment;
    ui::TextAttributes attributes;
    attributes.paragraphStyle = paragraph;
    attributes.font = look::light(pointSize);
    return ui::AttributedString(text, attributes);
}

void CustomAttributedLabel::awakeFromNib() {
    setAttributedText(appLineHeightText(text(), font().pointSize, textAlignment()));
}

}  // namespace kesto
