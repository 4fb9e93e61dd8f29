/*
 * Keeps a spinner's hidden state in step with whether it animates, and asks for a redraw when its
 * style or colour changes. Starting shows it; stopping hides it if hidesWhenStopped is on.
 */
#pragma once
// A spinning activity indicator: style, colour, whether it animates, and
// whether it hides when stopped.

#include <optional>

#include "platform/ui/View.h"

namespace platform::ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    void draw(Canvas& canvas) const override;
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White)
        : View(Rect{0, 0, style == ActivityIndicatorViewStyle::WhiteLarge ? 37.0 : 20.0,
                    style == ActivityIndicatorViewStyle::WhiteLarge ? 37.0 : 20.0}),
          style_(style) {
        // A new spinner is not animating and hidesWhenStopped_ starts true, so it must begin
        // hidden to match.
        setHidden(true);
    }

    ActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(ActivityIndicatorViewStyle s) {
        style_ = s;
        setNeedsDisplay();
    }
    const std::optional<Color>& color() const { return color_; }
    void setColor(std::optional<Color> c) {
        color_ = c;
        setNeedsDisplay();
    }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h) {
        hidesWhenStopped_ = h;
        // While stopped, the new setting takes effect at once, so turning it off reveals the
        // resting spinner; while animating it waits for stopAnimating.
        if (!animating_) setHidden(h);
    }
    void startAnimating() {
        animating_ = true;
        setHidden(false);
    }
    void stopAnimating() {
        animating_ = false;
        if (hidesWhenStopped_) setHidden(true);
    }
    bool isAnimating() const { return animating_; }
    // Follows the animation, not the visibility: a stopped spinner left in sight gives an empty
    // line.
    std::string dumpLine() const override { return animating_ ? "spinner" : ""; }

private:
    ActivityIndicatorViewStyle style_;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace platform::ui
