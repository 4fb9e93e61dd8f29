#pragma once
// A blur panel; its style is recorded (nothing is blurred here).

#include "platform/ui/View.h"

namespace platform::ui {

enum class BlurEffectStyle { ExtraLight, Light, Dark };

class VisualEffectView : public View {
public:
    explicit VisualEffectView(BlurEffectStyle style, Rect frame = {}) : View(frame), style_(style) {}
    BlurEffectStyle style() const { return style_; }
    // Where subviews of the panel go.
    std::shared_ptr<View> contentView() {
        if (!content_) {
            content_ = std::make_shared<View>(Rect{{0, 0}, frame().size});
            addSubview(content_);
        }
        return content_;
    }

private:
    BlurEffectStyle style_;
    std::shared_ptr<View> content_;
};

}  // namespace platform::ui
