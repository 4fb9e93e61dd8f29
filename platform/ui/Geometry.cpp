#include "platform/ui/Geometry.h"

#include <sstream>

namespace platform::ui {

namespace {
std::string num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

std::string describe(const Point& p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string describe(const Size& s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
std::string describe(const Rect& r) { return "{" + describe(r.origin) + ", " + describe(r.size) + "}"; }

}  // namespace platform::ui
