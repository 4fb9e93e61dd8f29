#pragma once
// The full-screen pager that shows an info card once after a log-on: one
// page per screen width, swiped sideways or advanced with each page's button,
// picture dots for the pages, a close button, and each page's picture fetched
// in the background. Closing it (from any page) or finishing it (the last
// page's button) records the card as seen on this phone and hands control
// back to the tab screen that presented it.
//
// Owned by its presenter while shown; holds its card and the block to run
// after it closes. Picture loads hold nothing of the screen: a picture that
// arrives for a cell now showing another page is dropped. Main thread only.
#include <functional>
#include <memory>

#include "merchant/infocards/CardPagerViewController.h"
#include "merchant/infocards/P2BInfoCardBMO.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FeatureScreens.h"

namespace kesto {

// One page of the card.
class P2BInfocardCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "infocardCell";

    P2BInfocardCollectionViewCell();
    // Places the outlets for a cell of `size`.
    void layoutForSize(platform::ui::Size size);

    std::shared_ptr<platform::ui::Label> infocardTitleLabel;
    std::shared_ptr<platform::ui::Label> infocardDescriptionLabel;
    std::shared_ptr<platform::ui::ImageView> infocardImageView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> infoImageLoaderIndicator;
    std::shared_ptr<platform::ui::Button> infocardCloseOrAcceptButton;
};

class P2BInfoCardViewController : public CardPagerViewController, public InfoCardScreen {
public:
    // The number of empty pages a card without pages shows.
    static constexpr int kPagesOfACardWithoutPages = 3;

    void viewDidLoad() override;

    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                                            platform::ui::IndexPath indexPath) override;

    void infocardCloseButtonTapped();
    void infocardNextOrFinishButtonTapped();
    // Records the card as seen, then runs the block.
    void navigateToMainPageFromInfoCards();
    void showActiveInfoCardDetailsOnViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                                   std::function<void()> completion) override;
    // Takes the card when `result` is one.
    void setMainBusinessCumDataModel(std::shared_ptr<iSerializableProtocol> result) override;

    const std::shared_ptr<P2BInfoCardBMO>& mainBusinessCumDataModel() const { return mainBusinessCumDataModel_; }
    // Nothing in the app calls them.
    const std::shared_ptr<P2BCustomPageControl>& infocardPageControl() const { return dots(); }
    const std::shared_ptr<platform::ui::CollectionView>& infocardCollectionView() const { return grid(); }
    const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
    // The cell showing page `row`, or nil when none does.
    std::shared_ptr<P2BInfocardCollectionViewCell> cellForPage(int row) const;

private:
    std::shared_ptr<P2BInfoCardPageModel> pageAt(int row) const;
    // Starts the picture of `page` for `cell`, shown only while the cell still
    // shows page `row`.
    void loadPicture(const std::shared_ptr<P2BInfocardCollectionViewCell>& cell,
                     const std::shared_ptr<P2BInfoCardPageModel>& page, int row);
    void dismissThenNavigate();

    std::shared_ptr<P2BInfoCardBMO> mainBusinessCumDataModel_;
    std::shared_ptr<platform::ui::Button> closeButton_;
    bool closing_ = false;
};

}  // namespace kesto
