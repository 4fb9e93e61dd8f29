/*
 * Holds the layout arithmetic that views, touches and drawing share. A Rect derives its edges and
 * centre from origin and size on each call, so nothing has to be kept in step when either changes.
 * A Transform moves points with apply and is chained with concat. Equality throughout is exact
 * comparison of doubles, with no tolerance.
 */
#pragma once
// Plain geometry values of the headless UI: points, sizes, rectangles, edge
// insets and 2-D affine transforms. Values only; nobody owns anything here.
// Coordinates are points, as the screens lay them out.

#include <cmath>
#include <string>

namespace platform::ui {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Left and top edges are inside, right and bottom are outside: with x 0 and width 10, 0 is in
    // and 10 is not. Rectangles side by side therefore never both claim a point on their shared
    // edge.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Touching edges do not count: one rectangle ending at x 10 and another starting there give 10
    // < 10, so false.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
               o.minY() < maxY();
    }
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// The affine transform [a b; c d] plus translation (tx, ty).
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform rotation(double angle) {
        return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
    }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    // this followed by `next`.
    Transform concat(const Transform& next) const {
        // Order matters. Translation by (10, 0) followed by scale 2 has tx 20 and sends (1, 0) to
        // (22, 0); the scale first sends it to (12, 0).
        return {a * next.a + b * next.c,       a * next.b + b * next.d,        c * next.a + d * next.c,
                c * next.b + d * next.d,       tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Reads the angle back from sine and cosine, in radians from -pi to pi, so a rotation by
    // 3*pi/2 returns as about -pi/2.
    double rotationAngle() const { return std::atan2(b, a); }
    bool isIdentity() const { return *this == Transform{}; }
    bool operator==(const Transform&) const = default;
};

std::string describe(const Rect& r);
std::string describe(const Point& p);
std::string describe(const Size& s);

}  // namespace platform::ui
