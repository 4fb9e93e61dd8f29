#include "onboarding/forms/TextFieldCustomCell.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<TextFieldCustomCell> TextFieldCustomCell::make(ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier, double width,
                                                               double height) {
    auto cell = std::make_shared<TextFieldCustomCell>(Made{}, style, reuseIdentifier, width, height);
    cell->addSubview(cell->txtInputFields_);
    cell->addSubview(cell->imgViewCard_);
    return cell;
}

TextFieldCustomCell::TextFieldCustomCell(Made, ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                         double width, double height)
    : ui::TableViewCell(style, reuseIdentifier) {
    txtInputFields_ = std::make_shared<UITextFieldDiabledCP>(ui::Rect{{15, 0}, {width - 20, height}});
    txtInputFields_->setBackgroundColor(ui::Color::clear());
    txtInputFields_->setTextAlignment(0);
    txtInputFields_->setTextColor(ui::Color::black());
    txtInputFields_->setFont(ui::Font::named("FedraSansAltPro-Book", 15));
    txtInputFields_->setKeyboardType(ui::KeyboardType::EmailAddress);
    txtInputFields_->setAutocorrectionType(1);

    lblterm_ = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {width / 2 - 40, height}});
    lblterm_->setBackgroundColor(ui::Color::clear());
    lblterm_->setTextAlignment(ui::TextAlignment::Left);
    lblterm_->setFont(ui::Font::named("FedraSansStd-Medium", 15));
    txtInputFields_->setLeftView(lblterm_);
    txtInputFields_->setLeftViewMode(ui::TextFieldViewMode::Always);

    imgViewCard_ = std::make_shared<ui::ImageView>(ui::Rect{{txtInputFields_->frame().size.width - 25, 15}, {27, 15}});
}

}  // namespace kesto
