#pragma once
// What a view draws itself on: a surface in the view's own coordinates
// (points), already clipped to what its ancestors clip and faded by its and
// their alpha. The renderer paints each view's background, corners and
// border itself; a view kind draws only its content (View::draw), as a
// custom view's drawRect does. Text is laid out with the fonts of the
// measurement (TextMeasure), so what was measured is what is drawn.

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Image;

// How text sits in its box.
struct TextBox {
    TextAlignment alignment = TextAlignment::Natural;
    // 0: as many lines as fit.
    int numberOfLines = 1;
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    // Centred vertically in the box (labels, buttons, fields) or from its top (text views).
    bool centredVertically = true;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fillRect(Rect rect, const Color& color) = 0;
    virtual void fillRoundedRect(Rect rect, double radius, const Color& color) = 0;
    virtual void strokeRoundedRect(Rect rect, double radius, double lineWidth, const Color& color) = 0;
    virtual void fillEllipse(Rect rect, const Color& color) = 0;
    virtual void strokeEllipse(Rect rect, double lineWidth, const Color& color) = 0;
    // An arc from `startAngle` to `endAngle` (radians, clockwise from three o'clock).
    virtual void strokeArc(Point centre, double radius, double startAngle, double endAngle, double lineWidth,
                           const Color& color) = 0;
    virtual void strokeLine(Point from, Point to, double lineWidth, const Color& color) = 0;
    virtual void drawText(const std::string& text, const Font& font, const Color& color, Rect box,
                          const TextBox& style) = 0;
    virtual void drawText(const AttributedString& text, const Font& font, const Color& color, Rect box,
                          const TextBox& style) = 0;
    // A symbol (an icon font's glyph, a short mark) centred in `box` by what
    // it inks, not by its line's height, as an icon sits in its box.
    virtual void drawSymbol(const std::string& text, const Font& font, const Color& color, Rect box) = 0;
    // A picture's pixels scaled into `rect`, or a picture of the app's drawn
    // by its drawing at the size it covers, in `tint` where the screen tints
    // it (bars, tabs); a named image without either draws as a light
    // placeholder of that rectangle. `alpha` below 1 draws it fainter (a
    // disabled button's picture).
    virtual void drawImage(const Image& image, Rect rect, const std::optional<Color>& tint = std::nullopt,
                           double alpha = 1) = 0;
};

}  // namespace platform::ui
