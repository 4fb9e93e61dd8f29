#include "platform/ui/Screen.h"

namespace platform::ui::Screen {

namespace {
struct State {
    Size size{320, 568};
    double scale = 2;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

Rect mainBounds() { return Rect{{0, 0}, state().size}; }
double scale() { return state().scale; }
Rect applicationFrame() {
    const Size s = state().size;
    return Rect{0, kStatusBarHeight, s.width, s.height - kStatusBarHeight};
}
void configure(Size size, double scale) { state() = State{size, scale}; }
void reset() { state() = State{}; }

}  // namespace platform::ui::Screen
