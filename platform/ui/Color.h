#pragma once
// A colour as the screens give it: red, green and blue from 0 to 255 and an
// alpha from 0 to 1. Stored as fractions (component / 255) like the platform
// does; two colours are equal when their 8-bit RGBA values are equal, which
// is how tests compare them.

#include <string>

namespace platform::ui {

struct Color {
    double red = 0;    // 0..1
    double green = 0;  // 0..1
    double blue = 0;   // 0..1
    double alpha = 1;  // 0..1

    static constexpr Color rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    static Color white(double white, double a = 1.0) { return {white, white, white, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color red_() { return {1, 0, 0, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }

    int red255() const;
    int green255() const;
    int blue255() const;
    int alpha255() const;
    Color withAlpha(double a) const { return {red, green, blue, a}; }

    bool operator==(const Color& o) const;
    // "RGB(0,114,114)" or "RGBA(0,0,0,0.5)".
    std::string describe() const;
};

}  // namespace platform::ui
