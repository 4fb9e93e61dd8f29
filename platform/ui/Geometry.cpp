/*
 * Writes points, sizes and rectangles as text in braces; Rect{1, 2, 30, 40} comes out as {{1, 2},
 * {30, 40}}, and default stream precision rounds to six significant digits.
 */
#include "platform/ui/Geometry.h"

#include <sstream>

namespace platform::ui {

std::string describe(const Point& p) {
    std::ostringstream out;
    out << "{" << p.x << ", " << p.y << "}";
    return out.str();
}

std::string describe(const Size& s) {
    std::ostringstream out;
    out << "{" << s.width << ", " << s.height << "}";
    return out.str();
}

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << "{" << describe(r.origin) << ", " << describe(r.size) << "}";
    return out.str();
}

}  // namespace platform::ui
