/*
 * Turns the stored fractions into 8-bit components, on which equality and the printed form both
 * rest.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform::ui {

namespace {
// Clamping first keeps out-of-range fractions within 0 to 255. Rounding to nearest undoes the
// division in Color::rgb, so 114 / 255.0 comes back as 114.
int to255(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }
}  // namespace

int Color::red255() const { return to255(red); }
int Color::green255() const { return to255(green); }
int Color::blue255() const { return to255(blue); }
int Color::alpha255() const { return to255(alpha); }

bool Color::operator==(const Color& o) const {
    return red255() == o.red255() && green255() == o.green255() && blue255() == o.blue255() &&
           alpha255() == o.alpha255();
}

std::string Color::describe() const {
    std::ostringstream out;
    // Decided on the rounded value: an alpha of 0.999 gives 255 and prints as RGB.
    if (alpha255() == 255) {
        out << "RGB(" << red255() << "," << green255() << "," << blue255() << ")";
    } else {
        out << "RGBA(" << red255() << "," << green255() << "," << blue255() << "," << alpha << ")";
    }
    return out.str();
}

}  // namespace platform::ui
