#pragma once
// A button whose title, once loaded from its nib, takes the app's line height and
// the light font (see CustomAttributedLabel). Main thread only.

#include "platform/ui/Button.h"

namespace kesto {

class CustomAttributedTextButton : public platform::ui::Button {
public:
    using Button::Button;
    void awakeFromNib();
};

}  // namespace kesto
