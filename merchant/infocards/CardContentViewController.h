#pragma once
// One page of the older info-card pager: the page's title, text, picture and
// button. The button shows the next page, or closes the card on the last.
//
// Made by the pager for each page it shows; holds its InfoCard, refers back
// to the pager weakly. Main thread only.
#include <cstddef>
#include <memory>

#include "merchant/infocards/InfoCard.h"
#include "platform/UrlLoading.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace kesto {

class InfoCardViewController;

class CardContentViewController : public platform::ui::ViewController {
public:
    ~CardContentViewController() override;

    std::shared_ptr<InfoCard> infoCard;
    std::size_t pageIndex = 0;
    std::weak_ptr<InfoCardViewController> updateScreen;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // The page's button: the next page, or the end of the card.
    void cardButtonTapped();

    std::shared_ptr<platform::ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::ui::ImageView> cardImageView() const { return cardImageView_.lock(); }
    std::shared_ptr<platform::ui::Button> cardButton() const { return cardButton_.lock(); }

private:
    // The page's parts in the page's present size.
    void layoutPage();

    // The outlets belong to the page's view.
    std::weak_ptr<platform::ui::Label> titleLabel_;
    std::weak_ptr<platform::ui::Label> descriptionLabel_;
    std::weak_ptr<platform::ui::ImageView> cardImageView_;
    std::weak_ptr<platform::ui::Button> cardButton_;
    std::shared_ptr<platform::UrlTask> pictureTask_;
};

}  // namespace kesto
