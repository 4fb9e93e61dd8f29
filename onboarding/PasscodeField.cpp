/*
 * Draws the passcode as a row of dots and bars and holds the typed digits. drawRect() works out
 * the shapes from the number of digits alone, and both draw() and the text dump go through it, so
 * the two agree and neither shows a digit.
 */
#include "onboarding/PasscodeField.h"

#include "model/Look.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace kesto {

namespace ui = platform::ui;

PasscodeField::PasscodeField(ui::Rect frame) : View(frame) { initialize(); }

void PasscodeField::initialize() {
    maximumLength_ = 4;
    dotSize_ = {18, 19};
    dotSpacing_ = 25;
    lineHeight_ = 3;
    dotColor_ = look::kBrand;
    mutablePasscode_.clear();
    mutablePasscode_.reserve(4);
}

void PasscodeField::setFrame(ui::Rect frame) {
    View::setFrame(frame);
    setNeedsDisplay();
}

std::vector<PasscodeField::Shape> PasscodeField::drawRect() const {
    std::vector<Shape> shapes;
    // In a view 50 high with dots 19 high, y is 15.5. The four positions start at x 25, 68, 111
    // and 154, each 18 wide, so the row with its outer spaces takes 197 points.
    const double y = frame().size.height / 2 - dotSize_.height / 2;
    double x = dotSpacing_;
    for (size_t i = 0; i < maximumLength_; ++i) {
        if (i < mutablePasscode_.size()) {
            shapes.push_back({true, ui::Rect{{x, y}, dotSize_}});
        } else {
            // Puts the bar at the dot's middle: (19 - 3) / 2 is 8, so it stands at 23.5 when y is
            // 15.5.
            const double barY = y + std::floor((dotSize_.height - lineHeight_) / 2);
            shapes.push_back({false, ui::Rect{{x, barY}, {dotSize_.width, lineHeight_}}});
        }
        x += dotSize_.width + dotSpacing_;
    }
    return shapes;
}

void PasscodeField::draw(ui::Canvas& canvas) const {
    for (const auto& shape : drawRect()) {
        if (shape.dot) canvas.fillEllipse(shape.rect, dotColor_);
        else canvas.fillRect(shape.rect, dotColor_);
    }
}

void PasscodeField::showRoundBorder() {
    setBackgroundColor(ui::Color::whiteColor());
    layer().borderColor = ui::Color::whiteColor();
    layer().borderWidth = 2;
}

void PasscodeField::hideRoundBorder() {
    setBackgroundColor(ui::Color::clear());
    layer().borderColor = ui::Color::clear();
    // The width stays as it is; the clear colour makes the border invisible.
    layer().borderWidth = 2;
}

std::string PasscodeField::dumpLine() const {
    std::string line = "passcode";
    for (const auto& shape : drawRect()) line += shape.dot ? " \u25CF" : " _";
    return line;
}

}  // namespace kesto
