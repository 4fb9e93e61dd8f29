/*
 * Shows the payment or request about to be made and runs it when the button is pressed. The work
 * is done by objUserBo_, which must be set with its current transaction before the view loads and
 * which answers through the delegate methods here: success, a card issuer's page to pass first, or
 * an error. A run takes an outcome hold before it starts, and each of those answers releases it;
 * passing the issuer's page starts a second run with a hold of its own. The way out then depends
 * on the navigation kind and two flags.
 */
#include "p2p/PreviewViewController.h"

#include "p2p/conversation/RemoteNotificationP2p.h"

#include "model/Look.h"
#include "p2p/MessageViewController.h"
#include "p2p/PersonPicture.h"
#include "p2p/PreviewTableViewCell.h"

#include "backend/road/ReplyCodes.h"
#include "backend/Utils/ErrorMessages.h"
#include "foundation/Utils/Amounts.h"
#include "model/CustomerProfile.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

const ui::Color kPreviewGround = look::kBrand;


}  // namespace

// Works only while a shared_ptr owns the screen, so it can't be used in the constructor.
std::shared_ptr<PreviewViewController> PreviewViewController::self() {
    return std::static_pointer_cast<PreviewViewController>(shared_from_this());
}

// The person has a single callBackP2pUser, and the answers go to whoever is set there, so this
// runs right before each call that starts processing. The cast goes by way of
// SucessfulPaymentProcess to pick the delegate base reached through it.
void PreviewViewController::becomeCallback() {
    objUserBo_->callBackP2pUser =
        std::static_pointer_cast<P2pUser_Delegate>(std::static_pointer_cast<P2pUserCallback::SucessfulPaymentProcess>(self()));
}

void PreviewViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    designUI();
}

// The picture, name and bubble have fixed tops; what follows is placed from the bubble's lower
// edge. For a row 107 high that edge is at 112 + 107 = 219, which puts the fee at 219, the card
// line at 241 and the button at 289. The payment type is applied last, when the views it fills or
// hides exist.
void PreviewViewController::designUI() {
    auto root = view();
    const double width = root->frame().size.width;
    const ui::Color white = ui::Color::whiteColor();
    root->setBackgroundColor(kPreviewGround);
    showTitleoftheNavigationBarTitle(bridge::localized("PREVIEW_SCREEN_TITLE"), false, false);
    customBackButton(bridge::localized("EDIT_BUTTON_TEXT"));
    const std::string name = objUserBo_->strUserName.value_or("");
    imgUser_ = std::make_shared<ui::ImageView>(ui::Rect{{(width - 50) / 2, 20}, {50, 50}});
    imgUser_->setClipsToBounds(true);
    imgUser_->layer().cornerRadius = 25;
    imgUser_->layer().borderWidth = 1.5;
    imgUser_->layer().borderColor = white;
    root->addSubview(imgUser_);
    showPersonPicture(imgUser_, objUserBo_, "kesto_myprofile");
    // A person without a name is shown by mobile number.
    lblUsername_ = Utils::createLable(ui::Rect{{15, 78}, {width - 30, 24}},
                                      platform::format("%@: %@", bridge::localized("TO_TEXT"),
                                                       name.empty() ? objUserBo_->strMobileNumber.value_or("") : name),
                                      look::medium(18), ui::TextAlignment::Center, white);
    root->addSubview(lblUsername_);

    // The bubble: a one-row table as high as its row.
    const double rowHeight = PreviewTableViewCell::rowHeight(*objUserBo_, ui::Screen::mainBounds().size.width);
    tblPreview_ = std::make_shared<ui::TableView>(ui::Rect{{0, 112}, {width, rowHeight}});
    tblPreview_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblPreview_->setBackgroundColor(ui::Color::clear());
    tblPreview_->setSeparatorStyle(0);
    tblPreview_->setScrollEnabled(false);
    tblPreview_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblPreview_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(tblPreview_);

    const double below = 112 + rowHeight;
    const ui::Font lineFont = look::book(12);
    lblTransactionFee_ = Utils::createLable(ui::Rect{{15, below}, {width - 30, 18}}, "", lineFont,
                                            ui::TextAlignment::Center, white);
    root->addSubview(lblTransactionFee_);
    // The card line: the default card's small brand logo before its type and
    // number; for a request, the note on where the money goes (two lines).
    lblPaymentInfo_ = Utils::createLable(ui::Rect{{15, below + 22}, {width - 30, 32}}, "", lineFont,
                                         ui::TextAlignment::Center, white);
    lblPaymentInfo_->setNumberOfLines(2);
    root->addSubview(lblPaymentInfo_);
    // Gets its frame in placeCardImage, once the card text it stands beside is known.
    imgCard_ = std::make_shared<ui::ImageView>(ui::Rect{});
    imgCard_->setContentMode(ui::ContentMode::ScaleAspectFit);
    root->addSubview(imgCard_);

    btnMakePayment_ = std::make_shared<ui::Button>(ui::Rect{{15, below + 70}, {width - 30, 45}});
    btnMakePayment_->layer().cornerRadius = 3;
    btnMakePayment_->setBackgroundColor(white);
    btnMakePayment_->setTitleColor(kPreviewGround, ui::ControlStateNormal);
    btnMakePayment_->titleLabel()->setFont(look::light(18));
    root->addSubview(btnMakePayment_);
    // The screen owns the button and the button keeps this handler, so a strong pointer would hold
    // the screen in a cycle.
    std::weak_ptr<PreviewViewController> weak = self();
    btnMakePayment_->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->makePayment();
        },
        ui::ControlEventTouchUpInside);
    const int type = objUserBo_->paymentType;
    if (isPayingKind(type)) {
        btnMakePayment_->setTitle(bridge::localized("KESTO_IT_BUTTON_TEXT"), ui::ControlStateNormal);
        lblTransactionFee_->setText(platform::format("%@ kr %@", bridge::localized("INITIAL_TRANSACTION_FEE_TEXT"),
                                                     previewAmountText(objUserBo_->objP2pTransactionHistory->strTransactionFee)));
        // Without a profile the text is empty and the image null, and placeCardImage then hides
        // the image view.
        auto profile = CustomerProfile::customerProfileShareInsatnce();
        lblPaymentInfo_->setText(profile ? platform::format("%@ %@", profile->strCardType().value_or(""),
                                                            profile->strCardNumber().value_or(""))
                                         : "");
        // The label is brought down to one line before placeCardImage runs, because that measures
        // the text as a single line and centres the logo on the label's height.
        lblPaymentInfo_->setNumberOfLines(1);
        lblPaymentInfo_->setFrame(ui::Rect{{15, below + 22}, {width - 30, 18}});
        imgCard_->setImage(profile ? profile->getCardType() : nullptr);
        placeCardImage();
    } else if (isRequestingKind(type)) {
        btnMakePayment_->setTitle(bridge::localized("REQUEST_BUTTON_TEXT"), ui::ControlStateNormal);
        lblPaymentInfo_->setText(bridge::localized("MONEY_SENT_INFORMATION"));
        lblTransactionFee_->setHidden(true);
        imgCard_->setHidden(true);
        // In a settlement the note on where the money goes stays only when the request is made on
        // behalf of another.
        if (objUserBo_->enumAplicationNavigation == P2pNavigation::settlement && !isMakeRequestBehalfOfother_)
            lblPaymentInfo_->setHidden(true);
    }
}

void PreviewViewController::placeCardImage() {
    // The logo stands just before the centred card text, on its middle.
    const auto logo = imgCard_->image();
    if (!logo) return imgCard_->setHidden(true);
    const ui::Rect line = lblPaymentInfo_->frame();
    const double textWidth = ui::TextMeasure::singleLine(lblPaymentInfo_->text(), lblPaymentInfo_->font()).width;
    const ui::Size size = logo->size();
    const double left = line.origin.x + (line.size.width - textWidth) / 2 - 6 - size.width;
    imgCard_->setFrame(ui::Rect{{left, line.origin.y + (line.size.height - size.height) / 2}, size});
}

int PreviewViewController::numberOfRowsInSection(ui::TableView&, int) { return 1; }

std::optional<double> PreviewViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return PreviewTableViewCell::rowHeight(*objUserBo_, ui::Screen::mainBounds().size.width);
}

// A reused cell carries nothing over, since setTransactionInfo writes all its texts and frames
// again.
std::shared_ptr<ui::TableViewCell> PreviewViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<PreviewTableViewCell>(
        table.dequeueReusableCellWithIdentifier(PreviewTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<PreviewTableViewCell>();
    cell->setTransactionInfo(*objUserBo_, table.frame().size.width,
                             heightForRowAtIndexPath(table, indexPath).value_or(0));
    return cell;
}

// Pops one screen and leaves the person and the transaction as they are, so the entry can be
// edited.
void PreviewViewController::BackButtonClickForHome() {
    trackWebTrendEventsWithEventDescription("send_summary page", "Send_summary cancel", 11);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The hold, the callback and the loader all come before processPayment, because the methods that
// answer it count on them: each hides the loader and releases the hold.
void PreviewViewController::makePayment() {
    outcomeHold_ = OutcomeHold::shared().take();
    becomeCallback();
    showLoader();
    objUserBo_->processPayment();
}

// Reached from the first run when no issuer's page was asked for, and from the second run after
// one, so that page may still be on top of the stack here.
void PreviewViewController::sucessfulPaymentProcess() {
    hideLoader();
    // The conversation or the group shows what was sent; what came meanwhile follows.
    outcomeHold_.release();
    RemoteNotificationP2p::answerCarriedOut(objUserBo_);
    checkSettlementForNavigation();
}

// The page opens whichever value the flag has. The loader goes first so that it does not cover the
// page.
void PreviewViewController::is3dSecureAutheticateRequired(bool) {
    hideLoader();
    trackWebTrendEventsWithEventDescription("send_summary page", "Send_payment", 11);
    openSecurePage();
    // Her payment goes on at the card issuer's page, which holds until it ends.
    outcomeHold_.release();
}

void PreviewViewController::passCodeVerifiedWithObject(const std::shared_ptr<ui::ViewController>&,
                                                       const std::string&) {
    openSecurePage();
}

// The address is read from the current transaction, so it must be there by now. The page reports
// back through d3SecureValidationSucceed.
void PreviewViewController::openSecurePage() {
    auto page = ui::Storyboard::storyboardWithName(kMainStoryboard)
                    ->instantiate<D3SecureVerifyViewController>(kD3SecureVerifyViewController);
    page->setD3SecureUrl(objUserBo_->objP2pTransactionHistory->str3dUrl.value_or(""));
    page->setDelegate(std::static_pointer_cast<d3SecurevalidationDelegate>(self()));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void PreviewViewController::d3SecureValidationSucceed(bool success, const std::string&) {
    // No hold or loader has been taken at this point, so a failed check only has to remove the
    // page, which brings the preview back.
    if (!success) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    // The page stays on the stack until the answer moves on; the loader keeps
    // the customer from believing she can still cancel while the money moves.
    outcomeHold_ = OutcomeHold::shared().take();
    becomeCallback();
    showLoader();
    // The second run of the same payment; it answers through sucessfulPaymentProcess or
    // webServiceError like the first.
    objUserBo_->autheticatePayment(true);
}

void PreviewViewController::webServiceError(int32_t code, int32_t, const std::string&) {
    hideLoader();
    // A payment the bank may have made though no answer says so (time-out,
    // server error, lost connection, unreadable reply) is never presented as
    // one to try again: the customer is told its outcome is unknown.
    showPaymentFailure(*objUserBo_, code);
    // Told in an alert, which stays in front of whatever came meanwhile until she closes it.
    outcomeHold_.release();
    RemoteNotificationP2p::answerCarriedOut(objUserBo_);
    // With no network the process is closed and no conversation is opened. Other codes leave by
    // the same way as a success.
    if (code == ReplyCode::noNetwork) {
        if (isFromTransactionHistory_) checkTransactionHistory(); else dismissViewController(true);
        return;
    }
    checkSettlementForNavigation();
}

// A settlement closes the whole process, unless the request was made for another, which goes on to
// the conversation. Outside a settlement, a preview opened from the transaction history closes,
// and one opened elsewhere goes on to the conversation.
void PreviewViewController::checkSettlementForNavigation() {
    if (objUserBo_->enumAplicationNavigation == P2pNavigation::settlement) {
        if (isMakeRequestBehalfOfother_) return navigateToTransactionHistory();
        if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
        return;
    }
    if (isFromTransactionHistory_) return checkTransactionHistory();
    navigateToTransactionHistory();
}

void PreviewViewController::navigateToTransactionHistory() {
    // The scene is looked up before it is instantiated below; without it, or with this profile
    // status, the process is dismissed and no conversation is pushed.
    if (objUserBo_->profileStatus.value_or("") == "300" || !ui::Storyboard::hasScene(kMainStoryboard, kMessageViewController)) {
        if (isFromTransactionHistory_) checkTransactionHistory(); else dismissViewController(true);
        return;
    }
    if (isFromTransactionHistory_) return checkTransactionHistory();
    auto conversation = ui::Storyboard::storyboardWithName(kMainStoryboard)
                            ->instantiateViewControllerWithIdentifier(kMessageViewController);
    // The person is handed over before the push, so the conversation has it when its view loads.
    if (auto screen = std::dynamic_pointer_cast<ConversationScreen>(conversation))
        screen->setObjSelectedUserBo(objUserBo_);
    if (auto nav = navigationController()) nav->pushViewController(conversation, true);
}

// Dismisses the navigation controller and not just the top screen, so the preview and an issuer's
// page above it go together.
void PreviewViewController::checkTransactionHistory() {
    if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

// Tests the history flag itself, so a caller that has not done so still gets the right way out;
// otherwise the navigation kind decides how the process is closed.
void PreviewViewController::dismissViewController(bool animated) {
    if (isFromTransactionHistory_) return checkTransactionHistory();
    dismissTransactionProcess(objUserBo_->enumAplicationNavigation, animated);
}

}  // namespace kesto
