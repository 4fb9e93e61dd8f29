/*
 * Builds one page's views from its InfoCard, places them by plain frames and passes the button tap
 * back to the pager. The card is read once, while the view loads, so infoCard has to be set before
 * then; pageIndex and updateScreen matter only at the tap. The root view owns the parts and the
 * class keeps weak pointers to them, so the accessors can return null. The picture is fetched
 * separately and filled in when it arrives.
 */
#include "merchant/infocards/CardContentViewController.h"

#include "backend/road/ConnectionUtility.h"
#include "merchant/infocards/InfoCardViewController.h"
#include "model/Look.h"
#include "platform/ui/Font.h"
#include "platform/ui/PictureDownload.h"

namespace kesto {

namespace ui = platform::ui;

CardContentViewController::~CardContentViewController() {
    // A download still running has no page left to fill, so it ends with the page.
    if (pictureTask_) pictureTask_->cancel();
}

void CardContentViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::clear());
    auto title = std::make_shared<ui::Label>();
    title->setFont(look::medium(22));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setNumberOfLines(0);
    auto description = std::make_shared<ui::Label>();
    description->setFont(look::light(16));
    description->setTextColor(ui::Color::whiteColor());
    description->setTextAlignment(ui::TextAlignment::Center);
    description->setNumberOfLines(0);
    auto picture = std::make_shared<ui::ImageView>();
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto button = std::make_shared<ui::Button>();
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitleColor(ui::Color::rgb(67, 176, 224), ui::ControlStateNormal);
    button->layer().cornerRadius = 5;
    button->setClipsToBounds(true);
    button->addTarget(std::static_pointer_cast<CardContentViewController>(shared_from_this()),
                      &CardContentViewController::cardButtonTapped, ui::ControlEventTouchUpInside);
    // Adding the parts to the root is what keeps them alive: the members below are weak and would
    // expire once the locals go out of scope.
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>>{title, description, picture, button})
        root->addSubview(part);
    titleLabel_ = title;
    descriptionLabel_ = description;
    cardImageView_ = picture;
    cardButton_ = button;

    if (!infoCard) return;
    title->setText(infoCard->titleText.value_or(""));
    description->setText(infoCard->descriptionText.value_or(""));
    button->setTitle(infoCard->buttonText, ui::ControlStateNormal);
    // The picture comes when it has arrived; the page shows meanwhile.
    const std::string address = infoCard->imageUrl.value_or("");
    if (address.empty()) return;
    // Held weakly, so a slow download doesn't keep the view alive; an answer without an image
    // leaves the view empty.
    std::weak_ptr<ui::ImageView> shown = picture;
    pictureTask_ = ui::PictureDownload::start(ConnectionUtility::transport(), address, [shown](ui::ImagePtr arrived) {
        if (auto view = shown.lock(); view && arrived) view->setImage(arrived);
    });
}

void CardContentViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    layoutPage();
}

void CardContentViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    layoutPage();
}

void CardContentViewController::layoutPage() {
    const ui::Size size = view()->bounds().size;
    const double inset = 20;
    const double width = size.width - 2 * inset;
    // 290 is everything but the picture: 66 above it, a 10 gap, 100 of description, a 20 gap and
    // 94 from the button's top to the bottom. At height 500 the picture is 210 high (66 to 276),
    // the description runs from 286 to 386 and the button from 406 to 450. Below 290 the picture
    // shrinks to nothing instead of getting a negative height.
    const double pictureHeight = std::max(0.0, size.height - 290);
    if (auto title = titleLabel()) title->setFrame({inset, 0, width, 56});
    if (auto picture = cardImageView()) picture->setFrame({inset, 66, width, pictureHeight});
    if (auto description = descriptionLabel()) description->setFrame({inset, 76 + pictureHeight, width, 100});
    if (auto button = cardButton()) button->setFrame({inset, size.height - 94, width, 44});
}

void CardContentViewController::cardButtonTapped() {
    // Without a pager the tap does nothing.
    if (auto pager = updateScreen.lock()) pager->showPageAfter(pageIndex);
}

}  // namespace kesto
