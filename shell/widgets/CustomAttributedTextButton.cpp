/*
 * Styles the title label directly at nib load through the shared appLineHeightText; a button
 * without a title label is left alone.
 */
#include "shell/widgets/CustomAttributedTextButton.h"

#include "shell/widgets/CustomAttributedLabel.h"

#include "platform/ui/Label.h"

namespace kesto {

void CustomAttributedTextButton::awakeFromNib() {
    const auto& label = titleLabel();
    if (!label) return;
    label->setAttributedText(appLineHeightText(label->text(), label->font().pointSize, label->textAlignment()));
}

}  // namespace kesto
