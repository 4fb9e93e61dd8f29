#pragma once
// A label whose text, once loaded from its nib, takes the app's line height (every
// line point size + 2 high) and the light font at the same size. Main thread only.

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <string>

namespace kesto {

// The styled text both custom-attributed views give their text: line-height
// multiple, minimum and maximum line height p + 2, the given alignment, and
// the light face (model/Look.h) at p.
platform::ui::AttributedString appLineHeightText(const std::string& text, double pointSize,
                                                 platform::ui::TextAlignment alignment);

class CustomAttributedLabel : public platform::ui::Label {
public:
    using Label::Label;
    void awakeFromNib();
};

}  // namespace kesto
