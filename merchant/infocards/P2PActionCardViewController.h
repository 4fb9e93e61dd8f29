#pragma once
// The invoice action card: two full-screen pages that ask the customer once
// whether she wants to receive invoices in the app. The first page explains;
// the second holds the two choices (receive, do not receive) and a submit
// button that stays off until she has chosen. Submitting sends the choice,
// closes the card at once and hands control back to the tab screen; when the
// back end takes the choice the customer profile is fetched again, so that
// the card is not offered again.
//
// Owned by its presenter while shown; the request's block holds the screen
// until the answer, so the loader is hidden even after the card is gone.
// Main thread only.
#include <functional>
#include <memory>

#include "merchant/infocards/CardPagerViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FeatureScreens.h"

namespace kesto {

// What the second page tells its screen when the customer picks a choice.
class UserSelectiveOptedInvoiceProtocol {
public:
    virtual ~UserSelectiveOptedInvoiceProtocol() = default;
    // YES: she wants to receive invoices in the app.
    virtual void userOptedForReceivingInvoiceInKesto(bool optedIn) = 0;
};

// The choice: 3 nothing chosen yet, 1 receive invoices, 2 do not receive.
namespace InvoiceOptStatus {
inline constexpr int receive = 1;
inline constexpr int doNotReceive = 2;
inline constexpr int notChosen = 3;
}  // namespace InvoiceOptStatus

// The first page: what the card is about, and a button to the second page.
class P2PActionCardCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "actionCellInfo";
    P2PActionCardCollectionViewCell();
    void layoutForSize(platform::ui::Size size);

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Label> descriptionLabel;
    std::shared_ptr<platform::ui::Button> actionCardNextOrSubmitButton;
};

// The second page: the two choices and the submit button.
class P2PActionCardCollectionViewCellAction : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "actionCellAction";
    static constexpr int kOptInTag = 699;
    static constexpr int kOptOutTag = 698;

    P2PActionCardCollectionViewCellAction();
    void layoutForSize(platform::ui::Size size);
    // The action of both choice buttons: the tapped one shows the check, the
    // delegate hears the choice. A button of another tag does nothing.
    void selectectiveInvoiceOptButtonsTapped(platform::ui::Button& sender);

    std::shared_ptr<platform::ui::Label> actionCardTitleLabel;
    std::shared_ptr<platform::ui::Label> actionCardDescriptionLabel;
    std::shared_ptr<platform::ui::Button> actionCardNextOrSubmitButton;
    std::shared_ptr<platform::ui::ImageView> actionCardImageView;
    std::shared_ptr<platform::ui::Button> invoiceOptInButton;
    std::shared_ptr<platform::ui::Button> invoiceOptOutButton;
    std::shared_ptr<platform::ui::View> selectiveInvoiceOptInOutBaseView;
    std::weak_ptr<UserSelectiveOptedInvoiceProtocol> delegateForSelectiveInvoice;

private:
    std::shared_ptr<platform::ui::Label> optInLabel_;
    std::shared_ptr<platform::ui::Label> optOutLabel_;
};

class P2PActionCardViewController : public CardPagerViewController,
                                    public ActionCardScreen,
                                    public UserSelectiveOptedInvoiceProtocol {
public:
    // The service tag of the user details fetched after the choice.
    static constexpr int32_t kUserDetailTag = 1538;

    void viewDidLoad() override;

    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                                            platform::ui::IndexPath indexPath) override;

    // The page buttons: to the second page, or submit there.
    void infocardNextOrFinishButtonTapped();
    void navigateToMainPageFromInfoCards();
    void showActiveActionCardDetailsOnViewController(const std::shared_ptr<platform::ui::ViewController>& presenter,
                                                     std::function<void()> completion) override;
    void userOptedForReceivingInvoiceInKesto(bool optedIn) override;
    // Sends the choice (receive when 1, else do not); on success the profile
    // is fetched again, on failure the error handler speaks.
    void updateUserDecisionOnOptInvoiceToServer();
    void callUserDetail();

    // The picture of the second page for the app's language and the screen.
    static std::string invoicePictureName(const std::string& preferredLocalisation, double screenHeight);

    int optedInOutStatus() const { return optedInOutStatus_; }
    // Nothing in the app calls them.
    const std::shared_ptr<P2BCustomPageControl>& actionCardPageControl() const { return dots(); }
    const std::shared_ptr<platform::ui::CollectionView>& actionCardCollectionView() const { return grid(); }

private:
    // The submit button on or off by the choice, and the choice buttons' pictures.
    void showChoice(P2PActionCardCollectionViewCellAction& cell) const;

    int optedInOutStatus_ = InvoiceOptStatus::notChosen;
    bool submitted_ = false;
};

}  // namespace kesto
