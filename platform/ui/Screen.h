#pragma once
// The main screen as the UI kit sees it: its bounds in points and its scale,
// read from the device facts (DeviceInfo), so a test or the simulator that
// picks a screen sees every new window and screen use it.

#include "platform/ui/Geometry.h"

namespace platform::ui::Screen {

Rect mainBounds();
double scale();
// The application frame: the screen below the 20-point status bar.
Rect applicationFrame();
inline constexpr double kStatusBarHeight = 20;

}  // namespace platform::ui::Screen

namespace platform::ui::Screen {
// Chooses the screen in the device facts; reset() restores the default
// 320 x 568 points at scale 2.
void configure(Size size, double scale);
void reset();
}  // namespace platform::ui::Screen
