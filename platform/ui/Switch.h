/*
 * Keeps one on/off flag that both touches and code write, each asking for a redraw; only the touch
 * path goes on to notify targets.
 */
#pragma once
// An on/off switch. A touch flips it and sends value-changed; setting it by
// code sends nothing.

#include <optional>

#include "platform/ui/Control.h"

namespace platform::ui {

class Switch : public Control {
public:
    void draw(Canvas& canvas) const override;
    using Control::Control;

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) {
        (void)animated;
        on_ = on;
        setNeedsDisplay();
    }
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) {
        onTint_ = c;
        setNeedsDisplay();
    }

    // The flag flips before the base class and the value-changed targets run, so a handler for a
    // switch that was off reads isOn() as true. A disabled switch returns first, and the touch
    // does not reach Control either.
    void touchesEnded(const Touch& touch) override {
        if (!isEnabled()) return;
        on_ = !on_;
        setNeedsDisplay();
        Control::touchesEnded(touch);
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    std::string dumpLine() const override {
        return std::string("switch ") + (on_ ? "on" : "off") + (isEnabled() ? "" : " (disabled)");
    }

private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

}  // namespace platform::ui
