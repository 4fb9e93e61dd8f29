/*
 * Sets a Pango layout's width, wrapping, ellipsis and height from a box and a style, then measures
 * it to find its top left corner. The limits go in before the measuring, since they change the
 * size. Horizontal alignment is done once: by Pango when the layout has a width, by shifting x
 * when it has none. Styled text can first have its style completed from its paragraph.
 */
#include "platform/ui/TextPlacement.h"

#include <pango/pangocairo.h>

namespace platform::ui {

Point placeLayout(PangoLayout* layout, Rect box, const TextBox& style) {
    const bool oneLine = style.numberOfLines == 1;
    PangoEllipsizeMode ellipsis = PANGO_ELLIPSIZE_NONE;
    switch (style.lineBreak) {
        case LineBreakMode::TruncateHead: ellipsis = PANGO_ELLIPSIZE_START; break;
        case LineBreakMode::TruncateMiddle: ellipsis = PANGO_ELLIPSIZE_MIDDLE; break;
        case LineBreakMode::TruncateTail: ellipsis = PANGO_ELLIPSIZE_END; break;
        default: break;
    }
    // With a limit of several lines the cut is at the end, whatever the line break asks for.
    if (!oneLine && style.numberOfLines > 1) ellipsis = PANGO_ELLIPSIZE_END;
    // A single line without an ellipsis gets no width, so it stays whole and may run past the box.
    const bool wraps = !oneLine || ellipsis != PANGO_ELLIPSIZE_NONE;
    if (wraps && box.size.width > 0) {
        pango_layout_set_width(layout, static_cast<int>(box.size.width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(layout, ellipsis);
        // A negative height counts lines in Pango, a positive one is a size: -3 allows three lines
        // per paragraph.
        if (oneLine) pango_layout_set_height(layout, -1);
        else if (style.numberOfLines > 1) pango_layout_set_height(layout, -style.numberOfLines);
        // As many lines as the box holds, the last one cut when text is
        // left over (Pango's own default would ellipsize to one line).
        else if (ellipsis != PANGO_ELLIPSIZE_NONE)
            pango_layout_set_height(layout, box.size.height > 0 && box.size.height * PANGO_SCALE < G_MAXINT
                                                ? static_cast<int>(box.size.height * PANGO_SCALE)
                                                : G_MAXINT);
        switch (style.alignment) {
            case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
            case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
            case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
            default: break;
        }
    }
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    const double width = static_cast<double>(w) / PANGO_SCALE;
    const double height = static_cast<double>(h) / PANGO_SCALE;
    double x = box.origin.x;
    // No width was set, so Pango had nothing to align in. In a box at 10, 100 wide, text of 60
    // starts at 30 centred and at 50 on the right; centred text of 140 starts at -10.
    if (!wraps || box.size.width <= 0) {
        if (style.alignment == TextAlignment::Center) x += (box.size.width - width) / 2;
        else if (style.alignment == TextAlignment::Right) x += box.size.width - width;
    }
    // Centred text higher than its box starts above it.
    const double y = style.centredVertically ? box.origin.y + (box.size.height - height) / 2 : box.origin.y;
    return Point{x, y};
}

TextBox styleFor(const AttributedString& text, TextBox style) {
    // An alignment the box has chosen wins over the paragraph's.
    if (const auto& p = text.attributes().paragraphStyle; p && style.alignment == TextAlignment::Natural)
        style.alignment = p->alignment;
    return style;
}

}  // namespace platform::ui
