/*
 * Lays out one menu row at construction from the size it is given; the title and icon start empty
 * and are filled through the accessors. Frames are not recomputed here later, so a reused cell
 * keeps its first layout.
 */
#include "shell/widgets/PopoverTableViewCell.h"

#include "model/Look.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

PopoverTableViewCell::PopoverTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                           double width, double height, int /*screen*/)
    : TableViewCell(style, reuseIdentifier) {
    setFrame({0, 0, width, height});
    // In a row 320 x 50 the icon spans x 272 to 302 and y 10 to 40, and the title ends at 262, ten
    // points before it.
    imgPopList_ = std::make_shared<ui::ImageView>(ui::Rect{width - 48, (height - 30) / 2, 30, 30});
    lblPopOverList_ =
        CreatAlableWithFrame({10, 0, width - 68, height}, "", ui::TextAlignment::Right,
                             ui::Color::rgb(50, 94, 93), look::book(20));
    contentView()->addSubview(imgPopList_);
    contentView()->addSubview(lblPopOverList_);
    setSeparatorInset({});
    setLayoutMargins({});
}

std::shared_ptr<ui::Label> PopoverTableViewCell::CreatAlableWithFrame(ui::Rect frame, const std::string& text,
                                                                      ui::TextAlignment alignment,
                                                                      ui::Color textColor,
                                                                      const ui::Font& font) {
    // The helper takes the font before the alignment, the reverse of this signature.
    return Utils::createLable(frame, text, font, alignment, textColor);
}

}  // namespace kesto
