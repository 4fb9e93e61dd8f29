/*
 * Reads DeviceInfo anew on each call, so configure() and reset() show in the next read; a 320 x
 * 568 screen gives a 320 x 548 application frame at y = 20.
 */
#include "platform/ui/Screen.h"

#include "platform/DeviceInfo.h"

namespace platform::ui::Screen {

Rect mainBounds() {
    const auto s = DeviceInfo::current().screen();
    return Rect{0, 0, s.width, s.height};
}

double scale() { return DeviceInfo::current().screen().scale; }

Rect applicationFrame() {
    const Rect b = mainBounds();
    return Rect{0, kStatusBarHeight, b.width(), b.height() - kStatusBarHeight};
}

void configure(Size size, double scale) { DeviceInfo::current().setScreen({size.width, size.height, scale}); }

void reset() { DeviceInfo::current().setScreen({}); }

}  // namespace platform::ui::Screen
