#pragma once
// A shape layer added over a view: a path (here an arc, the one shape the app
// draws this way) stroked over the view's content and its subviews. It
// stands in the view tree as a view without size that is added last, so it
// is drawn on top, in its superview's coordinates (a layer with a zero frame
// that does not clip draws its path there); having no area, it never takes a
// touch. Its fill is clear, as the app sets it. Main thread only.

#include <optional>

#include "platform/ui/View.h"

namespace platform::ui {

// An arc as a path: from `startAngle` clockwise to `endAngle` (radians, zero
// at three o'clock, growing clockwise on the screen) around `centre`.
struct ArcPath {
    Point centre;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;
};

class ShapeLayer : public View {
public:
    ShapeLayer() : View(Rect{}) { setUserInteractionEnabled(false); }

    const std::optional<ArcPath>& path() const { return path_; }
    void setPath(std::optional<ArcPath> path) {
        path_ = path;
        setNeedsDisplay();
    }
    // Nil draws no stroke.
    const std::optional<Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> c) {
        strokeColor_ = c;
        setNeedsDisplay();
    }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) {
        lineWidth_ = w;
        setNeedsDisplay();
    }

    void draw(Canvas& canvas) const override;

private:
    std::optional<ArcPath> path_;
    std::optional<Color> strokeColor_ = Color::black();
    double lineWidth_ = 1;
};

}  // namespace platform::ui
