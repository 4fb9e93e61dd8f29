/*
 * Runs a two-page card on which the customer chooses whether to receive invoices in the app. A tap
 * on a choice goes from the second page's cell through its delegate to the screen, which keeps it
 * in optedInOutStatus_; showChoice paints that state back whenever the cell is filled. Submitting
 * sends the choice and dismisses the card without waiting for the reply. When the back end accepts
 * it, the customer's details are fetched again.
 */
#include "merchant/infocards/P2PActionCardViewController.h"

#include "backend/road/ErrorHandler.h"
#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "platform/DeviceInfo.h"
#include "platform/Resources.h"
#include "platform/ui/Font.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Text is centred here; the two choice labels set left alignment afterwards, since they stand
// beside their buttons.
std::shared_ptr<ui::Label> whiteLabel(double size, const char* font) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::named(font, size));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<ui::Button> pageButton(const std::string& title) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitleColor(CardPagerViewController::backgroundColor(), ui::ControlStateNormal);
    CardPagerViewController::roundButton(*button);
    return button;
}

// The submit button takes touches only once a choice is made.
void setSubmitEnabled(ui::Button& button, bool enabled) {
    // Touches are switched off on the view itself, and the dimming to 0.4 is what shows the
    // customer that the button is not ready.
    button.setUserInteractionEnabled(enabled);
    button.setAlpha(enabled ? 1.0 : 0.4);
}

}  // namespace

// ---------------------------------------------------------------- first page

P2PActionCardCollectionViewCell::P2PActionCardCollectionViewCell() : ui::CollectionViewCell(kReuseIdentifier) {
    // The texts of this page do not depend on any state, so they are set once here and filling the
    // cell later comes down to layout.
    titleLabel = whiteLabel(22, look::kMedium);
    titleLabel->setText(localized("ACTION_CARD_INFO_TITLE"));
    descriptionLabel = whiteLabel(16, look::kLight);
    descriptionLabel->setText(localized("ACTION_CARD_INFO_TEXT"));
    actionCardNextOrSubmitButton = pageButton(localized("NEXT_BUTTON_TEXT"));
    for (const std::shared_ptr<ui::View>& outlet :
         std::initializer_list<std::shared_ptr<ui::View>>{titleLabel, descriptionLabel, actionCardNextOrSubmitButton})
        contentView()->addSubview(outlet);
}

void P2PActionCardCollectionViewCell::layoutForSize(ui::Size size) {
    const double width = size.width - 40;
    titleLabel->setFrame({20, 90, width, 60});
    descriptionLabel->setFrame({20, 160, width, 120});
    actionCardNextOrSubmitButton->setFrame({20, size.height - 110, width, 44});
}

// ---------------------------------------------------------------- second page

P2PActionCardCollectionViewCellAction::P2PActionCardCollectionViewCellAction()
    : ui::CollectionViewCell(kReuseIdentifier) {
    actionCardTitleLabel = whiteLabel(20, look::kMedium);
    actionCardTitleLabel->setText(localized("ACTION_CARD_CHOICE_TITLE"));
    actionCardDescriptionLabel = whiteLabel(15, look::kLight);
    actionCardDescriptionLabel->setText(localized("ACTION_CARD_CHOICE_TEXT"));
    actionCardImageView = std::make_shared<ui::ImageView>();
    actionCardNextOrSubmitButton = pageButton(localized("ACTION_CARD_SUBMIT_TEXT"));
    selectiveInvoiceOptInOutBaseView = std::make_shared<ui::View>();
    invoiceOptInButton = std::make_shared<ui::Button>();
    // One handler serves both choice buttons and tells them apart by these tags alone, so the two
    // values must differ.
    invoiceOptInButton->setTag(kOptInTag);
    invoiceOptOutButton = std::make_shared<ui::Button>();
    invoiceOptOutButton->setTag(kOptOutTag);
    optInLabel_ = whiteLabel(15, look::kBook);
    optInLabel_->setTextAlignment(ui::TextAlignment::Left);
    optInLabel_->setText(localized("ACTION_CARD_OPT_IN_TEXT"));
    optOutLabel_ = whiteLabel(15, look::kBook);
    optOutLabel_->setTextAlignment(ui::TextAlignment::Left);
    optOutLabel_->setText(localized("ACTION_CARD_OPT_OUT_TEXT"));
    // The buttons live only as long as this cell, so they may call it directly.
    for (const auto& button : {invoiceOptInButton, invoiceOptOutButton})
        button->addTarget(
            [this](ui::Control& sender) { selectectiveInvoiceOptButtonsTapped(dynamic_cast<ui::Button&>(sender)); },
            ui::ControlEventTouchUpInside);
    // The buttons and labels go into the base view, not the content view, so the whole block of
    // choices moves with a single frame.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{
             invoiceOptInButton, optInLabel_, invoiceOptOutButton, optOutLabel_})
        selectiveInvoiceOptInOutBaseView->addSubview(part);
    for (const std::shared_ptr<ui::View>& outlet : std::initializer_list<std::shared_ptr<ui::View>>{
             actionCardImageView, actionCardTitleLabel, actionCardDescriptionLabel, selectiveInvoiceOptInOutBaseView,
             actionCardNextOrSubmitButton})
        contentView()->addSubview(outlet);
}

void P2PActionCardCollectionViewCellAction::layoutForSize(ui::Size size) {
    const double width = size.width - 40;
    // The 3.5-inch phone's picture is 30 points lower, and the page starts 20
    // points higher, so that the two choices stand above the button.
    const bool smallPhone = size.height <= 480;
    actionCardImageView->setFrame({20, smallPhone ? 40.0 : 60.0, width, smallPhone ? 90.0 : 120.0});
    // The picture's lower edge places all that follows down to the choices. At height 667 it is
    // 180, the choices take 300 to 400 and the button starts at 557. At 480 it is 130, so the
    // choices end at 350, above the button at 370; with the larger layout they would run to 400
    // and overlap it.
    const double y = actionCardImageView->frame().maxY();
    actionCardTitleLabel->setFrame({20, y + 10, width, 56});
    actionCardDescriptionLabel->setFrame({20, y + 70, width, 44});
    selectiveInvoiceOptInOutBaseView->setFrame({20, y + 120, width, 100});
    // These four frames are relative to the base view: two rows of 40 points, at 5 and 55, inside
    // its height of 100. Each label starts 8 points after its button.
    invoiceOptInButton->setFrame({0, 5, 40, 40});
    optInLabel_->setFrame({48, 5, width - 48, 40});
    invoiceOptOutButton->setFrame({0, 55, 40, 40});
    optOutLabel_->setFrame({48, 55, width - 48, 40});
    actionCardNextOrSubmitButton->setFrame({20, size.height - 110, width, 44});
}

// Swaps the pictures at once and then reports the choice. The cell keeps no choice of its own, so
// a state that should survive reuse has to reach the delegate.
void P2PActionCardCollectionViewCellAction::selectectiveInvoiceOptButtonsTapped(ui::Button& sender) {
    bool optedIn = false;
    if (sender.tag() == kOptInTag) {
        invoiceOptInButton->setImage(ui::Image::named("checked-black"), ui::ControlStateNormal);
        // The two buttons have different unticked pictures, "uncheckBold" for opting in and
        // "uncheckNormal" for opting out. showChoice uses the same pairs, and both places must be
        // changed together.
        invoiceOptOutButton->setImage(ui::Image::named("uncheckNormal"), ui::ControlStateNormal);
        optedIn = true;
    } else if (sender.tag() == kOptOutTag) {
        invoiceOptInButton->setImage(ui::Image::named("uncheckBold"), ui::ControlStateNormal);
        invoiceOptOutButton->setImage(ui::Image::named("checked-black"), ui::ControlStateNormal);
    } else {
        // A sender with another tag changes no picture and reports nothing.
        return;
    }
    // The delegate is held weakly; if the screen is gone, the tap changes just the pictures.
    if (auto delegate = delegateForSelectiveInvoice.lock()) delegate->userOptedForReceivingInvoiceInKesto(optedIn);
}

// ---------------------------------------------------------------- the screen

void P2PActionCardViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    std::weak_ptr<P2PActionCardViewController> weak = sharedAs<P2PActionCardViewController>();
    // Both pages share this handler, which goes by the page being shown and not by the button that
    // was tapped. The weak pointer avoids a cycle through the grid's cells.
    auto pageButtonTapped = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->infocardNextOrFinishButtonTapped();
    };
    auto firstPage = [pageButtonTapped](const std::string&) -> std::shared_ptr<ui::CollectionViewCell> {
        auto cell = std::make_shared<P2PActionCardCollectionViewCell>();
        cell->actionCardNextOrSubmitButton->addTarget(pageButtonTapped, ui::ControlEventTouchUpInside);
        return cell;
    };
    auto choicePage = [pageButtonTapped](const std::string&) -> std::shared_ptr<ui::CollectionViewCell> {
        auto cell = std::make_shared<P2PActionCardCollectionViewCellAction>();
        cell->actionCardNextOrSubmitButton->addTarget(pageButtonTapped, ui::ControlEventTouchUpInside);
        return cell;
    };
    // Reset before the pager is set up, because filling the second page reads it to draw the ticks
    // and the submit button.
    optedInOutStatus_ = InvoiceOptStatus::notChosen;
    // The count of 2 goes with the row tests in cellForItemAtIndexPath and with cellForPage(1); a
    // further page needs changes there too.
    setUpPager(2, {{P2PActionCardCollectionViewCell::kReuseIdentifier, firstPage},
                   {P2PActionCardCollectionViewCellAction::kReuseIdentifier, choicePage}});
}

// "en-GB" on a screen 667 high gives "infocard_Invoice_EN"; "nb" at 480 gives
// "infocard_Invoice_NO_4s". A language without "en" in it, or none at all, gets the NO picture.
std::string P2PActionCardViewController::invoicePictureName(const std::string& preferredLocalisation,
                                                             double screenHeight) {
    const bool english = preferredLocalisation.find("en") != std::string::npos;
    std::string name = english ? "infocard_Invoice_EN" : "infocard_Invoice_NO";
    // This goes by the height of the screen, while layoutForSize goes by the height of the cell.
    if (screenHeight == 480) name += "_4s";
    return name;
}

std::shared_ptr<ui::CollectionViewCell> P2PActionCardViewController::cellForItemAtIndexPath(ui::CollectionView& grid,
                                                                                           ui::IndexPath indexPath) {
    const ui::Size size = grid.bounds().size;
    if (indexPath.row == 0) {
        // Each row asks for its own identifier, and the static casts hold only while viewDidLoad
        // registers the matching factory for each.
        auto cell = std::static_pointer_cast<P2PActionCardCollectionViewCell>(
            grid.dequeueReusableCellWithReuseIdentifier(P2PActionCardCollectionViewCell::kReuseIdentifier, indexPath));
        cell->layoutForSize(size);
        CardPagerViewController::roundButton(*cell->actionCardNextOrSubmitButton);
        return cell;
    }
    if (indexPath.row != 1) return nullptr;
    auto cell = std::static_pointer_cast<P2PActionCardCollectionViewCellAction>(
        grid.dequeueReusableCellWithReuseIdentifier(P2PActionCardCollectionViewCellAction::kReuseIdentifier, indexPath));
    cell->layoutForSize(size);
    // The app's own language: the first of its localisations the phone
    // prefers, not the phone's first language.
    const auto localisations = platform::Resources::main().preferredLocalizations(
        platform::DeviceInfo::current().preferredLanguages());
    cell->actionCardImageView->setImage(ui::Image::named(invoicePictureName(
        localisations.empty() ? "" : localisations.front(), platform::DeviceInfo::current().screen().height)));
    // Set on each fill, since the factory does not know the screen as delegate; without it a tap
    // would never enable the submit button.
    cell->delegateForSelectiveInvoice = sharedAs<UserSelectiveOptedInvoiceProtocol>();
    // Restores the ticks after reuse: a customer who chooses, swipes back to the first page and
    // returns finds her choice and an enabled button.
    showChoice(*cell);
    CardPagerViewController::roundButton(*cell->actionCardNextOrSubmitButton);
    return cell;
}

// Starts from both choices unticked and ticks at most one. With notChosen neither is ticked and
// the submit button is dimmed.
void P2PActionCardViewController::showChoice(P2PActionCardCollectionViewCellAction& cell) const {
    const char* receive = "uncheckBold";
    const char* doNotReceive = "uncheckNormal";
    if (optedInOutStatus_ == InvoiceOptStatus::receive) receive = "checked-black";
    if (optedInOutStatus_ == InvoiceOptStatus::doNotReceive) doNotReceive = "checked-black";
    cell.invoiceOptInButton->setImage(ui::Image::named(receive), ui::ControlStateNormal);
    cell.invoiceOptOutButton->setImage(ui::Image::named(doNotReceive), ui::ControlStateNormal);
    setSubmitEnabled(*cell.actionCardNextOrSubmitButton, optedInOutStatus_ != InvoiceOptStatus::notChosen);
}

void P2PActionCardViewController::userOptedForReceivingInvoiceInKesto(bool optedIn) {
    // Stored before the cell is looked for: if page 1 has no cell at the moment, showChoice
    // enables the button from this value at the next fill. The button is only ever switched on
    // here, because a choice can be changed but not taken back.
    optedInOutStatus_ = optedIn ? InvoiceOptStatus::receive : InvoiceOptStatus::doNotReceive;
    if (auto cell = std::dynamic_pointer_cast<P2PActionCardCollectionViewCellAction>(cellForPage(1)))
        setSubmitEnabled(*cell->actionCardNextOrSubmitButton, true);
}

void P2PActionCardViewController::infocardNextOrFinishButtonTapped() {
    if (newPage_ == 0) {
        showPage(1);
        return;
    }
    // The card is submitted once; without a choice the button takes no touches.
    if (submitted_ || optedInOutStatus_ == InvoiceOptStatus::notChosen) return;
    // Set before the request goes out, so a second tap during the dismissal sends nothing. It
    // stays set if the request fails, as the card is already going away by then.
    submitted_ = true;
    updateUserDecisionOnOptInvoiceToServer();
    auto self = sharedAs<P2PActionCardViewController>();
    dismissViewControllerAnimated(false, [self] { self->navigateToMainPageFromInfoCards(); });
}

void P2PActionCardViewController::navigateToMainPageFromInfoCards() {
    // Unlike the info card, this one records nothing on the phone before it hands control back.
    runBlock();
}

void P2PActionCardViewController::showActiveActionCardDetailsOnViewController(
    const std::shared_ptr<ui::ViewController>& presenter, std::function<void()> completion) {
    presentOver(presenter, std::move(completion));
}

void P2PActionCardViewController::updateUserDecisionOnOptInvoiceToServer() {
    auto calls = AppDelegate::shared()->applicationBMO();
    // Returns before the loader is shown, since no reply would come to hide it. The caller still
    // dismisses the card.
    if (!calls) return;
    showLoader();
    // The reply may arrive after the dismissal, so the block keeps the screen alive to hide the
    // loader and carry on.
    auto self = sharedAs<P2PActionCardViewController>();
    // Sends true for receive and false for doNotReceive. The button handler has turned notChosen
    // away before this point, so it is not sent as a refusal.
    calls->updateReceiveInvoiceStatus(optedInOutStatus_ == InvoiceOptStatus::receive,
                                      [self](const std::shared_ptr<ResponseInfo>& info) {
                                          // Hidden first, so that neither the second request nor
                                          // the error handling starts with the loader still up.
                                          self->hideLoader();
                                          if (info && info->isSuccess()) {
                                              self->callUserDetail();
                                              return;
                                          }
                                          // The callback is empty because nothing on this card
                                          // follows an error.
                                          ErrorHandler::instance().handleError(info, [](bool) {});
                                      });
}

void P2PActionCardViewController::callUserDetail() {
    auto self = sharedAs<P2PActionCardViewController>();
    // Runs only after an accepted update, so the details fetched come from after the change. The
    // block holds the screen, which by then may be off the display.
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        [self](const Answer& answer, int32_t code, int32_t) {
            self->checkWebservicewithResponce(answer, code, kUserDetailTag);
            self->hideLoader();
        });
}

}  // namespace kesto
