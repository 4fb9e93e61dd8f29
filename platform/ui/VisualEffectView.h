#pragma once
// A blur panel: the renderer blurs what lies behind it, and the panel frosts
// that with its style's tint, dense enough that text behind it no longer
// reads while the panel's own alpha still lets the screen behind shimmer
// through.

#include "platform/ui/Canvas.h"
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

    // How far (points) what lies behind is smeared each way.
    static constexpr double kBlurRadius = 8;
    // The frost of each style.
    static Color tint(BlurEffectStyle style) {
        switch (style) {
            case BlurEffectStyle::ExtraLight: return Color::rgb(250, 250, 250, 0.97);
            case BlurEffectStyle::Light: return Color::rgb(240, 240, 240, 0.9);
            case BlurEffectStyle::Dark: return Color::rgb(30, 30, 30, 0.85);
        }
        return Color::clear();
    }

    void draw(Canvas& canvas) const override {
        canvas.fillRoundedRect(bounds(), layer().cornerRadius, tint(style_));
    }

private:
    BlurEffectStyle style_;
    std::shared_ptr<View> content_;
};

}  // namespace platform::ui
