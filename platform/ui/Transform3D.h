#pragma once
// A 3-D layer transform: a 4 x 4 matrix applied to row vectors (x, y, z, 1),
// as the platform's layer transforms are, with the perspective term m34.
// Operations that build on a transform (translated, rotated) put the new step
// in front of it, so a chain reads in the order the steps are written. A value;
// nobody owns anything here.

#include <optional>

#include "platform/ui/Geometry.h"

namespace platform::ui {

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static Transform3D identity() { return {}; }
    static Transform3D makeTranslation(double tx, double ty, double tz);
    // A rotation by `angle` (radians) about the axis (x, y, z); an axis of
    // length 0 gives the identity.
    static Transform3D makeRotation(double angle, double x, double y, double z);

    // `this` followed by `next`.
    Transform3D concat(const Transform3D& next) const;
    // The translation, then this transform.
    Transform3D translated(double tx, double ty, double tz) const;
    // The rotation, then this transform.
    Transform3D rotated(double angle, double x, double y, double z) const;

    bool isIdentity() const { return *this == Transform3D{}; }
    bool operator==(const Transform3D&) const = default;

    // Where the point (x, y) of the plane z = 0 lands on the screen plane, with
    // the perspective divide; nullopt when it lies behind the eye (w <= 0).
    std::optional<Point> project(Point p) const;
    // The point of the plane z = 0 that projects onto `p`; nullopt when the
    // plane is seen edge on.
    std::optional<Point> unproject(Point p) const;
};

}  // namespace platform::ui
