#pragma once
// The passcode dots: one position per digit of the passcode, a filled dot for
// each digit typed so far and a short bar for each free position. The screen
// that owns it reads and edits the typed digits (`mutablePasscode`) directly
// and asks for a redraw. The digits are never written anywhere by the view;
// its text dump shows dots and bars only. Main thread only.

#include "model/Look.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace kesto {

class PasscodeField : public platform::ui::View {
public:
    explicit PasscodeField(platform::ui::Rect frame = {});

    // Puts back the look of a new field (four positions, 18 x 19 dots, 25 apart).
    void initialize();
    void setFrame(platform::ui::Rect frame) override;

    // One shape of the drawing, in the view's coordinates.
    struct Shape {
        bool dot = false;  // a filled ellipse; otherwise a bar
        platform::ui::Rect rect;
    };
    // What drawRect paints: a dot per typed digit, a bar per free position.
    std::vector<Shape> drawRect() const;
    void draw(platform::ui::Canvas& canvas) const override;

    // Nothing in the app calls it.
    void showRoundBorder();
    void hideRoundBorder();

    size_t maximumLength() const { return maximumLength_; }
    void setMaximumLength(size_t length) {
        maximumLength_ = length;
        setNeedsDisplay();
    }
    platform::ui::Size dotSize() const { return dotSize_; }
    double dotSpacing() const { return dotSpacing_; }
    double lineHeight() const { return lineHeight_; }
    const platform::ui::Color& dotColor() const { return dotColor_; }

    // The passcode to change: the dots follow it.
    std::string& mutablePasscode() {
        setNeedsDisplay();
        return mutablePasscode_;
    }
    const std::string& mutablePasscode() const { return mutablePasscode_; }
    void setMutablePasscode(std::string passcode) {
        mutablePasscode_ = std::move(passcode);
        setNeedsDisplay();
    }

    std::string dumpLine() const override;

private:
    size_t maximumLength_ = 4;
    platform::ui::Size dotSize_{18, 19};
    double dotSpacing_ = 25;
    double lineHeight_ = 3;
    platform::ui::Color dotColor_ = look::kBrand;
    std::string mutablePasscode_;
};

}  // namespace kesto
