/*
 * Lays out a payment row once, with fixed frames worked out from the width and height passed to
 * make; nothing moves when the texts are filled in later.
 */
#include "p2p/PreviewMessageTableViewCell.h"

#include "model/Look.h"
#include "p2p/CodeBuiltCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<PreviewMessageTableViewCell> PreviewMessageTableViewCell::make(
    const std::string& reuseIdentifier, double width, double height) {
    return makeCodeBuiltCell<PreviewMessageTableViewCell>(reuseIdentifier, width, height);
}

PreviewMessageTableViewCell::PreviewMessageTableViewCell(const std::string& reuseIdentifier, double width,
                                                         double height)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame({0, 0, width, height});
}

void PreviewMessageTableViewCell::build(double width, double height) {
    contentView()->setFrame({0, 0, width, height});
    setBackgroundColor(ui::Color::clear());
    // The background stands 10 points in from each side. In a row 300 wide it is 280 wide, and the
    // amount and message run from 50 to 270 within it.
    const double inner = width - 20;
    viewBackground_ = std::make_shared<ui::View>(ui::Rect{10, 5, inner, height - 10});
    viewBackground_->setBackgroundColor(ui::Color::whiteColor());
    viewBackground_->layer().cornerRadius = 5;
    contentView()->addSubview(viewBackground_);

    imgPayment_ = createImage({10, 10, 30, 30});
    viewBackground_->addSubview(imgPayment_);
    const auto book = look::book(12);
    lblAmount_ =
        CreatAlableWithFrame({50, 10, inner - 60, 20}, "", ui::TextAlignment::Left, ui::Color::black(), book);
    viewBackground_->addSubview(lblAmount_);
    // The message takes what the amount above and the location line below leave. In a row 120 high
    // it spans 30 to 80 and the location line starts at 82, so a row must be more than 70 high to
    // show any message.
    lblMessage_ = CreatAlableWithFrame({50, 30, inner - 60, height - 70}, "", ui::TextAlignment::Left,
                                       ui::Color::black(), look::light(14));
    lblMessage_->setNumberOfLines(0);
    viewBackground_->addSubview(lblMessage_);
    imgLocation_ = createImage({50, height - 34, 12, 12});
    viewBackground_->addSubview(imgLocation_);
    lblLocation_ = CreatAlableWithFrame({66, height - 38, inner - 76, 20}, "", ui::TextAlignment::Left,
                                        ui::Color::gray(), look::light(11));
    viewBackground_->addSubview(lblLocation_);
}

}  // namespace kesto
