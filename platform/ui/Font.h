#pragma once
// A font named by its family name and point size ("FedraSansStd-Light", 15).
// Fonts are identifiers only: no glyphs are shipped, so looking one up never
// fails. Text sizes come from TextMeasure's fixed model.

#include <string>

namespace platform::ui {

struct Font {
    std::string name = "System";
    double pointSize = 17;

    static Font named(std::string name, double size) { return {std::move(name), size}; }
    static Font systemFont(double size) { return {"System", size}; }
    static Font boldSystemFont(double size) { return {"System-Bold", size}; }

    Font withSize(double size) const { return {name, size}; }
    bool operator==(const Font&) const = default;
    std::string describe() const;
};

}  // namespace platform::ui
