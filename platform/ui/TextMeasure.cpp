/*
 * Turns text and a font into sizes and lines by laying the text out in Pango and reading the
 * layout back. Each measurement takes the text system's lock, makes a layout of its own, limits
 * its width and adds up line extents. Without fonts there is no layout, and each one answers with
 * a fallback. Shrinking sits on top: it takes no lock itself and calls the measurements again with
 * smaller fonts.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextSystem.h"

#include <pango/pangocairo.h>

#include "platform/ThreadSafety.h"

#include <algorithm>

namespace platform::ui::TextMeasure {

namespace {

double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// Owns a layout for the length of a measurement; made after the text lock
// is taken, it lets go of the layout before the lock.
struct Laid {
    // Null when the text system has no fonts; callers test it before use.
    PangoLayout* layout;
    explicit Laid(PangoLayout* l) : layout(l) {}
    ~Laid() {
        if (layout) g_object_unref(layout);
    }
    // A copy would release the same layout twice.
    Laid(const Laid&) = delete;
    Laid& operator=(const Laid&) = delete;
};

// Without a positive width the layout stays unlimited and breaks only at new lines. 200 points
// become 200 * PANGO_SCALE units.
void limitWidth(PangoLayout* layout, double maxWidth) KESTO_REQUIRES(TextSystem::mutex) {
    if (maxWidth <= 0) return;
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

// The size of the first `maxLines` lines (all when <= 0).
Size extent(PangoLayout* layout, int maxLines, double lineHeightOverride) KESTO_REQUIRES(TextSystem::mutex) {
    const int count = pango_layout_get_line_count(layout);
    const int lines = maxLines > 0 ? std::min(count, maxLines) : count;
    double width = 0;
    double height = 0;
    for (int i = 0; i < lines; ++i) {
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, i), nullptr, &logical);
        width = std::max(width, points(logical.width));
        // A fixed height replaces the line's own: 3 lines at 20 give 60, whatever fonts they hold.
        height += lineHeightOverride > 0 ? lineHeightOverride : points(logical.height);
    }
    return {width, height};
}

}  // namespace

double lineHeight(const Font& font) {
    MutexLock guard(TextSystem::mutex);
    // An empty text still has one line in Pango, as high as the font's.
    Laid laid(TextSystem::layout("", font));
    if (!laid.layout) return font.pointSize * 1.2;
    int height = 0;
    pango_layout_get_size(laid.layout, nullptr, &height);
    return points(height);
}

Size singleLine(const std::string& text, const Font& font) {
    MutexLock guard(TextSystem::mutex);
    Laid laid(TextSystem::layout(text, font));
    if (!laid.layout) return {0, 0};
    return extent(laid.layout, 0, 0);
}

std::vector<std::string> wrap(const std::string& text, const Font& font, double maxWidth) {
    MutexLock guard(TextSystem::mutex);
    Laid laid(TextSystem::layout(text, font));
    if (!laid.layout) return {text};
    limitWidth(laid.layout, maxWidth);
    std::vector<std::string> lines;
    const int count = pango_layout_get_line_count(laid.layout);
    for (int i = 0; i < count; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(laid.layout, i);
        // Pango's start and length are byte offsets into the UTF-8 text, as substr needs.
        std::string piece = text.substr(static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length));
        // The break itself belongs to no line.
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n')) piece.pop_back();
        lines.push_back(std::move(piece));
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

Size boundingSize(const std::string& text, const Font& font, Size maxSize, double lineHeightOverride, int maxLines) {
    // Pango would give an empty text one line's height; here it takes no room.
    if (text.empty()) return {0, 0};
    MutexLock guard(TextSystem::mutex);
    Laid laid(TextSystem::layout(text, font));
    if (!laid.layout) return {0, 0};
    limitWidth(laid.layout, maxSize.width);
    Size size = extent(laid.layout, maxLines, lineHeightOverride);
    // The limits cut the measured size, not the lines: 5 lines of 20 in a height of 50 answer 50.
    // A limit of zero or less cuts nothing.
    if (maxSize.height > 0) size.height = std::min(size.height, maxSize.height);
    if (maxSize.width > 0) size.width = std::min(size.width, maxSize.width);
    return size;
}

Size boundingSize(const AttributedString& text, const Font& font, Size maxSize, int maxLines) {
    if (text.text().empty()) return {0, 0};
    MutexLock guard(TextSystem::mutex);
    Laid laid(TextSystem::layout(text, font));
    if (!laid.layout) return {0, 0};
    limitWidth(laid.layout, maxSize.width);
    Size size = extent(laid.layout, maxLines, 0);
    if (maxSize.height > 0) size.height = std::min(size.height, maxSize.height);
    if (maxSize.width > 0) size.width = std::min(size.width, maxSize.width);
    return size;
}

double smallestScale(double minimumScaleFactor) { return minimumScaleFactor > 0 ? minimumScaleFactor : 0.5; }

Font shrunkToFit(const std::string& text, const Font& font, Size box, int numberOfLines, double smallestScale) {
    if (text.empty() || box.width <= 0 || font.pointSize <= 0) return font;
    // The clamp keeps the smallest size from passing the font's own, so the search below has its
    // ends in order.
    const double smallest = font.pointSize * std::clamp(smallestScale, 0.0, 1.0);
    if (numberOfLines == 1) {
        // One line grows with its font size: the width says the size at once.
        const double width = singleLine(text, font).width;
        if (width <= box.width) return font;
        // At 20 points and 200 wide, a box of 150 gives 15. A box of 80 would give 8, but a scale
        // of 0.5 holds it at 10 and the text stays too wide.
        return font.withSize(std::max(smallest, font.pointSize * box.width / width));
    }
    // All of the text within the box's width, in no more lines than allowed
    // and no higher than the box.
    const auto fits = [&](double size) {
        const Font f = font.withSize(size);
        if (numberOfLines > 1 && wrap(text, f, box.width).size() > static_cast<std::size_t>(numberOfLines)) return false;
        // The height is left unlimited here: cut to the box's height, any size would seem to fit.
        // The 0.01 forgives rounding.
        return boundingSize(text, f, {box.width, 0}).height <= box.height + 0.01;
    };
    if (box.height <= 0 || fits(font.pointSize)) return font;
    // Even the smallest size is too big: it is used all the same, and the text overflows the box.
    if (!fits(smallest)) return font.withSize(smallest);
    // The largest size that fits, to a tenth of a point.
    double low = smallest, high = font.pointSize;
    // `low` has been seen to fit and `high` not to, and each step halves the gap: from 10 and 20
    // it takes 7 steps. Ending on `low` gives a size that was tested.
    while (high - low > 0.1) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return font.withSize(low);
}

}  // namespace platform::ui::TextMeasure
