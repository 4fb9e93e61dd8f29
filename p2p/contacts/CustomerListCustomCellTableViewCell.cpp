/*
 * Lays out a contact row by fixed arithmetic from the given width and height: a round picture on
 * the left, and two text lines to its right that meet at the row's middle.
 */
#include "p2p/contacts/CustomerListCustomCellTableViewCell.h"

#include "model/Look.h"
#include "p2p/CodeBuiltCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<CustomerListCustomCellTableViewCell> CustomerListCustomCellTableViewCell::make(
    const std::string& reuseIdentifier, double width, double height) {
    return makeCodeBuiltCell<CustomerListCustomCellTableViewCell>(reuseIdentifier, width, height);
}

CustomerListCustomCellTableViewCell::CustomerListCustomCellTableViewCell(const std::string& reuseIdentifier,
                                                                         double width, double height)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame({0, 0, width, height});
}

void CustomerListCustomCellTableViewCell::build(double width, double height) {
    contentView()->setFrame({0, 0, width, height});
    // Centred vertically: in a row 60 high the picture starts at 10.
    imgUser_ = createImage({10, (height - kPictureSide) / 2, kPictureSide, kPictureSide});
    imgUser_->setImage(ui::Image::named("user_small"));
    // Half the side, 20 of 40, makes the square a circle; the clipping below is what cuts the
    // picture to it.
    imgUser_->layer().cornerRadius = kPictureSide / 2;
    imgUser_->setClipsToBounds(true);
    contentView()->addSubview(imgUser_);

    // Margin, picture and gap give 60, so a row 320 wide leaves 250 for each label after the right
    // margin of 10.
    const double left = 10 + kPictureSide + 10;
    lblName_ =
        CreatAlableWithFrame({left, height / 2 - 20, width - left - 10, 20}, "", ui::TextAlignment::Left,
                             ui::Color::black(), look::stdBook(15));
    contentView()->addSubview(lblName_);
    lblMobileNumber_ =
        CreatAlableWithFrame({left, height / 2, width - left - 10, 20}, "", ui::TextAlignment::Left,
                             ui::Color::gray(), look::light(13));
    contentView()->addSubview(lblMobileNumber_);
}

}  // namespace kesto
