/*
 * Builds a section header from three layers laid out once, in the constructor, from the width and
 * height passed in. The title starts empty and is reached through lblHeaderView(). Nothing here
 * lays the parts out again, so a header of another size needs a new object.
 */
#include "shell/widgets/HeaderViewCustomView.h"

#include "model/Look.h"
#include "platform/ui/ImageView.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<ui::Label> CreatAlableWithFrame(ui::Rect frame, const std::string& title, ui::TextAlignment alignment,
                                                ui::Color textColor, ui::Font font) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(alignment);
    label->setFont(std::move(font));
    label->setText(title);
    label->setTextColor(textColor);
    return label;
}

HeaderViewCustomView::HeaderViewCustomView(const std::string& reuseIdentifier, double width, double height)
    : ui::TableViewHeaderFooterView(reuseIdentifier) {
    auto background = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, {width, height}});
    background->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    // Measured from the bottom edge: in a header 40 high the title spans y 15 to 35 and the
    // separator sits at 39.
    lblHeaderView_ = kesto::CreatAlableWithFrame(ui::Rect{{10, height - 25}, {width - 20, 20}}, "",
                                                 ui::TextAlignment::Left, ui::Color::rgb(146, 146, 146),
                                                 look::medium(12));
    auto separator = std::make_shared<ui::ImageView>(ui::Rect{{0, height - 1}, {width, 1}});
    separator->setImage(ui::Image::named("Separator"));
    separator->setBackgroundColor(ui::Color::clear());
    // The order of adding is the stacking order, so the opaque background must go in first or it
    // would cover the title.
    addSubview(background);
    addSubview(lblHeaderView_);
    addSubview(separator);
}

std::shared_ptr<ui::Label> HeaderViewCustomView::CreatAlableWithFrame(ui::Rect frame, const std::string& title,
                                                                      ui::TextAlignment alignment, ui::Color textColor,
                                                                      ui::Font font) const {
    // The kesto:: prefix is required: without it the name finds this member again and the call
    // recurses without end.
    return kesto::CreatAlableWithFrame(frame, title, alignment, textColor, std::move(font));
}

}  // namespace kesto
