/*
 * Builds 4 x 4 transforms, chains them and maps points between the plane z = 0 and the screen.
 * Because points are row vectors, translation sits in the bottom row and the left factor of a
 * product acts first. project and unproject use only the rows and columns that matter when z is 0
 * and the resulting depth is dropped.
 */
#include "platform/ui/Transform3D.h"

#include <cmath>

namespace platform::ui {

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz) {
    Transform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

// Rodrigues' formula, transposed for row vectors, on an axis first scaled to length 1. A quarter
// turn about (0, 0, 1) gives m12 = 1 and m21 = -1, so (1, 0) lands on (0, 1).
Transform3D Transform3D::makeRotation(double angle, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length also gives the identity.
    if (!(length > 0)) return {};
    x /= length;
    y /= length;
    z /= length;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1 - c;
    Transform3D t;
    t.m11 = x * x * k + c;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = x * y * k - z * s;
    t.m22 = y * y * k + c;
    t.m23 = y * z * k + x * s;
    t.m31 = x * z * k + y * s;
    t.m32 = y * z * k - x * s;
    t.m33 = z * z * k + c;
    return t;
}

Transform3D Transform3D::concat(const Transform3D& b) const {
    const Transform3D& a = *this;
    Transform3D r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31 + a.m14 * b.m41;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32 + a.m14 * b.m42;
    r.m13 = a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33 + a.m14 * b.m43;
    r.m14 = a.m11 * b.m14 + a.m12 * b.m24 + a.m13 * b.m34 + a.m14 * b.m44;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31 + a.m24 * b.m41;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32 + a.m24 * b.m42;
    r.m23 = a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33 + a.m24 * b.m43;
    r.m24 = a.m21 * b.m14 + a.m22 * b.m24 + a.m23 * b.m34 + a.m24 * b.m44;
    r.m31 = a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31 + a.m34 * b.m41;
    r.m32 = a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32 + a.m34 * b.m42;
    r.m33 = a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33 + a.m34 * b.m43;
    r.m34 = a.m31 * b.m14 + a.m32 * b.m24 + a.m33 * b.m34 + a.m34 * b.m44;
    r.m41 = a.m41 * b.m11 + a.m42 * b.m21 + a.m43 * b.m31 + a.m44 * b.m41;
    r.m42 = a.m41 * b.m12 + a.m42 * b.m22 + a.m43 * b.m32 + a.m44 * b.m42;
    r.m43 = a.m41 * b.m13 + a.m42 * b.m23 + a.m43 * b.m33 + a.m44 * b.m43;
    r.m44 = a.m41 * b.m14 + a.m42 * b.m24 + a.m43 * b.m34 + a.m44 * b.m44;
    return r;
}

// The new step is the left factor, so it passes through this transform: moving by 10 in front of a
// doubling shifts the result by 20.
Transform3D Transform3D::translated(double tx, double ty, double tz) const {
    return makeTranslation(tx, ty, tz).concat(*this);
}

Transform3D Transform3D::rotated(double angle, double x, double y, double z) const {
    return makeRotation(angle, x, y, z).concat(*this);
}

// With m14 = 0.001 and the rest identity, x = 1000 gives w = 2 and lands at 500.
std::optional<Point> Transform3D::project(Point p) const {
    const double w = p.x * m14 + p.y * m24 + m44;
    if (!(w > 0)) return std::nullopt;
    return Point{(p.x * m11 + p.y * m21 + m41) / w, (p.x * m12 + p.y * m22 + m42) / w};
}

std::optional<Point> Transform3D::unproject(Point p) const {
    // On the plane z = 0 the transform is the homography H = [m11 m12 m14;
    // m21 m22 m24; m41 m42 m44] (row vectors); its inverse maps back.
    const double a = m11, b = m12, c = m14, d = m21, e = m22, f = m24, g = m41, h = m42, i = m44;
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A determinant near 0 means the plane collapses to a line or point, so no unique inverse
    // exists; NaN is refused too.
    if (!(std::abs(det) > 1e-12)) return std::nullopt;
    // Row vector (px, py, 1) times the adjugate of H.
    const double A = e * i - f * h, B = -(b * i - c * h), C = b * f - c * e;
    const double D = -(d * i - f * g), E = a * i - c * g, F = -(a * f - c * d);
    const double G = d * h - e * g, H = -(a * h - b * g), I = a * e - b * d;
    // The adjugate is not divided by det, since that factor cancels in x / w and y / w. For a
    // doubling, (6, 4) gives x = 12, y = 8, w = 4, hence (3, 2).
    const double x = p.x * A + p.y * D + G;
    const double y = p.x * B + p.y * E + H;
    const double w = p.x * C + p.y * F + I;
    // Here the screen point matches no finite point of the plane.
    if (!(std::abs(w) > 1e-12)) return std::nullopt;
    return Point{x / w, y / w};
}

}  // namespace platform::ui
