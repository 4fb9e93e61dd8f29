/*
 * Lists the customer's payment cards, or the one current card, and lets her tick a card to delete
 * it, replace it or make it the default, or add another. selectScreen_ picks the bar buttons, the
 * rows and the way out. Ticking a row sets checkedButtonTag_, and isCardSelected_ and isMoreCards_
 * decide what the toolbar offers. Building a card cell overwrites objCard_ and ends the selection,
 * so delete and set-as-default look their card up again from the tag. A change made at the bank is
 * followed by a new fetch of the list, which fills the profile's array too.
 */
#include "cards/PaymentSourceViewController.h"

#include <algorithm>
#include <cctype>

#include "cards/CardDetailsViewController.h"
#include "cards/CardNotifications.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"
#include "model/GetAllPaymentSourceParser.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/profile/InitializePSPParser.h"
#include "backend/profile/MultiplePaymentCardParser.h"
#include "backend/profile/ProfileServiceAccess.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
// Keeps the last expiry-alert setting the bank accepted. The switch is set from it when the screen
// appears and after a failed change.
constexpr const char* kCardExpiryState = "cardExpiryState";
constexpr const char* kUpdateExistingCardClicked = "updateExistingCardClicked";
const ui::Color kSourceTeal = look::kBrand;

std::string upper(std::string text) {
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values, which a plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Whether the bank changed the card (a deleted card, a new default): 9000.
// Otherwise she is told the code, a failed call as a reply that cannot be
// read, except for what the road has told her already.
bool cardChangeSucceeded(const CallOutcome& outcome) {
    // The message is shown in here, so a caller that gets false has nothing left to do but return.
    if (outcome.isReportedByRoad()) return false;
    // After a transport failure there is no body worth parsing, so the code is set without the
    // parser.
    const int32_t code = outcome.isTransportLevelFailure()
                             ? ReplyCode::unreadableReply
                             : MultiplePaymentCardParser().parseJSONResponse(outcome.body());
    if (code == ReplyCode::success) return true;
    Utils::showErrorMessage(code);
    return false;
}
}  // namespace

PaymentSourceViewController::PaymentSourceViewController() { setStoryboardIdentifier(kPaymentSourceViewController); }

// The table is made to forget the screen before it goes. The check covers a screen whose view was
// not loaded.
PaymentSourceViewController::~PaymentSourceViewController() {
    if (addCardTable_) {
        addCardTable_->setDataSource({});
        addCardTable_->setDelegate({});
    }
}

// ---------------------------------------------------------------- loading and appearing

void PaymentSourceViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    navigationItem().setTitle(bridge::localized("PAYMENT_SOURCE_SCREEN_TITLE"));
    navigationItem().setHidesBackButton(true);
    isEditingMode_ = isCardSelected_ = false;
    paymentSourceDetailsArray_.clear();
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    addCardTable_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, root->frame().size});
    addCardTable_->setBackgroundColor(ui::Color::clear());
    addCardTable_->setDataSource(sharedAs<PaymentSourceViewController>());
    addCardTable_->setDelegate(sharedAs<PaymentSourceViewController>());
    root->addSubview(addCardTable_);

    // The left button is Cancel in three modes, but not the same one: in registration it goes to
    // cancelBtnAction, in the other two to doneBtnAction, which may hand a card back. Only the
    // profile's card list has a back button instead.
    switch (selectScreen_) {
        case PaymentSourceMode::registration:
            setLeftButton("CANCEL_BUTTON_TEXT", &PaymentSourceViewController::cancelBtnAction);
            setRightButton("NEXT_BUTTON_TEXT", &PaymentSourceViewController::nextBtnClicked);
            break;
        case PaymentSourceMode::oneCard:
        case PaymentSourceMode::duringPayment:
            setLeftButton("CANCEL_BUTTON_TEXT", &PaymentSourceViewController::doneBtnAction);
            setRightButton("EDIT_BUTTON_TEXT", &PaymentSourceViewController::editBtnClicked);
            break;
        case PaymentSourceMode::profileCards:
            customBackButton(bridge::localized("PROFILE_BUTTON_TEXT"));
            setRightButton("EDIT_BUTTON_TEXT", &PaymentSourceViewController::editBtnClicked);
            break;
        default:
            return;
    }
    enableNextButton();
    // Registration shows a single card and a footer sized to the view, so there is nothing to
    // scroll to.
    addCardTable_->setScrollEnabled(selectScreen_ != PaymentSourceMode::registration);
}

// Each appearance starts outside editing with the profile's current card. Registration stops there
// and sends no request. The other modes fetch the list again and meanwhile show the one they
// already have; the fetch reloads the table a second time when its answer arrives.
void PaymentSourceViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    isEditingMode_ = false;
    objCard_ = CustomerProfile::customerProfileShareInsatnce()->creditCard();
    if (selectScreen_ == PaymentSourceMode::registration) {
        addCardTable_->reloadData();
        return;
    }
    callGetAllPaymentSourceService();
    setRightButton("EDIT_BUTTON_TEXT", &PaymentSourceViewController::editBtnClicked);
    if (selectScreen_ == PaymentSourceMode::profileCards)
        customBackButton(bridge::localized("PROFILE_BUTTON_TEXT"));
    enableNextButton();
    // Worked out from the list in hand, so that the toolbar is right until the fetched list sets
    // it again.
    isMoreCards_ = paymentSourceDetailsArray_.size() > 1;
    addCardTable_->reloadData();
    // Made anew on each appearance outside registration and null before the first one, which is
    // why its users check the pointer. The table's second section shows this same object as its
    // accessory.
    switchViewCardExpiry_ = std::make_shared<ui::Switch>(ui::Rect{{0, 0}, {51, 31}});
    switchViewCardExpiry_->setOnTintColor(kSourceTeal);
    switchViewCardExpiry_->addTarget(sharedAs<PaymentSourceViewController>(),
                                     &PaymentSourceViewController::setCardExpirySwitchViewState,
                                     ui::ControlEventValueChanged);
    switchViewCardExpiry_->setOn(platform::UserDefaults::standard()->boolForKey(kCardExpiryState), true);
}

void PaymentSourceViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller, not to this screen, so it would stay up
    // over the next screen if she left while editing.
    if (auto nav = navigationController()) nav->setToolbarHidden(true, true);
}

void PaymentSourceViewController::setRightButton(const std::string& key,
                                                 void (PaymentSourceViewController::*action)()) {
    auto item = std::make_shared<ui::BarButtonItem>(bridge::localized(key), ui::BarButtonItemStyle::Plain);
    item->setTarget(sharedAs<PaymentSourceViewController>(), action);
    navigationItem().setRightBarButtonItem(item);
}

void PaymentSourceViewController::setLeftButton(const std::string& key,
                                                void (PaymentSourceViewController::*action)()) {
    auto item = std::make_shared<ui::BarButtonItem>(bridge::localized(key), ui::BarButtonItemStyle::Plain);
    item->setTarget(sharedAs<PaymentSourceViewController>(), action);
    // Cancel reads white on the teal bar, as every other screen's Cancel;
    // left in the bar's default tint it was blue on teal.
    ui::TextAttributes white;
    white.font = look::book(15);
    white.foregroundColor = ui::Color::whiteColor();
    item->setTitleTextAttributes(white, ui::ControlStateNormal);
    navigationItem().setLeftBarButtonItem(item);
}

// ---------------------------------------------------------------- bar actions

void PaymentSourceViewController::cancelBtnAction() { cancelButtonClickToRoot(); }

// The passcode screen is told its mode before it is pushed. If it cannot be made, or there is no
// navigation controller, nothing is pushed.
void PaymentSourceViewController::nextBtnClicked() {
    auto passcode = Utils::getViewControllerObjectFromStoryBoard(kPasscodeNewViewController);
    if (auto screen = std::dynamic_pointer_cast<PasscodeScreen>(passcode))
        screen->setSelectScreen(PasscodeMode::chooseFirst);
    if (auto nav = navigationController(); nav && passcode) nav->pushViewController(passcode, true);
}

// In a payment the chosen card goes to the delegate first and the screen is dismissed after. The
// delegate is held weakly: if it has gone, the screen still closes. In the other modes the profile
// screen is pushed.
void PaymentSourceViewController::doneBtnAction() {
    if (selectScreen_ == PaymentSourceMode::duringPayment ||
        selectScreen_ == PaymentSourceMode::duringPaymentToo) {
        if (auto delegate = delegate_.lock()) delegate->paymentSourceCompleted(true, objCard_);
        dismissViewControllerAnimated(true);
        return;
    }
    auto profile = Utils::getViewControllerObjectFromStoryBoard(kMyProfileVC);
    if (auto nav = navigationController(); nav && profile) nav->pushViewController(profile, true);
}

void PaymentSourceViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// With the left item gone, Done is the bar's only way out of editing. isEditingMode_ is set before
// the reload because the cells read it to show their check buttons and move the card picture
// aside.
void PaymentSourceViewController::editBtnClicked() {
    isEditingMode_ = true;
    setRightButton("DONE_BUTTON_TEXT", &PaymentSourceViewController::editingDoneBtnClicked);
    enableNextButton();
    if (auto nav = navigationController()) nav->setToolbarHidden(false, true);
    navigationItem().setLeftBarButtonItem(nullptr);
    setToolbar();
    addCardTable_->reloadData();
}

// The left button that editBtnClicked removed is put back by mode: the back button for the
// profile's card list, Cancel for a payment. The reload then draws the rows without check buttons.
void PaymentSourceViewController::editingDoneBtnClicked() {
    isEditingMode_ = false;
    setRightButton("EDIT_BUTTON_TEXT", &PaymentSourceViewController::editBtnClicked);
    enableNextButton();
    if (auto nav = navigationController()) nav->setToolbarHidden(true, true);
    if (selectScreen_ == PaymentSourceMode::profileCards)
        customBackButton(bridge::localized("PROFILE_BUTTON_TEXT"));
    if (selectScreen_ == PaymentSourceMode::duringPayment)
        setLeftButton("CANCEL_BUTTON_TEXT", &PaymentSourceViewController::doneBtnAction);
    addCardTable_->reloadData();
}

// ---------------------------------------------------------------- toolbar and selection

void PaymentSourceViewController::setToolbar() {
    auto self = sharedAs<PaymentSourceViewController>();
    auto deleteItem = std::make_shared<ui::BarButtonItem>(bridge::localized("DELETE_BUTTON_TEXT"),
                                                          ui::BarButtonItemStyle::Bordered);
    deleteItem->setTarget(self, &PaymentSourceViewController::deleteCardClicked);
    std::shared_ptr<ui::BarButtonItem> middle;
    if (isMoreCards_) {
        middle = std::make_shared<ui::BarButtonItem>(bridge::localized("SET_AS_DEFAULT_TEXT"),
                                                     ui::BarButtonItemStyle::Bordered);
        middle->setTarget(self, &PaymentSourceViewController::setCardAsDefaultClicked);
    } else {
        middle = std::make_shared<ui::BarButtonItem>(bridge::localized("ADD_TEXT"), ui::BarButtonItemStyle::Bordered);
        middle->setTarget(self, &PaymentSourceViewController::addCard);
    }
    auto replaceItem =
        std::make_shared<ui::BarButtonItem>(bridge::localized("REPLACE_TEXT"), ui::BarButtonItemStyle::Bordered);
    replaceItem->setTarget(self, &PaymentSourceViewController::btnReplaceCard);

    // The only card cannot be deleted; Add is offered while at most one card is registered.
    const bool canDelete = isCardSelected_ && isMoreCards_;
    deleteItem->setEnabled(canDelete);
    deleteItem->setTintColor(canDelete ? ui::Color::rgb(255, 128, 0) : ui::Color::gray());
    // Set-as-default needs a ticked card; Add, which takes its place with a single card, does not.
    middle->setEnabled(isMoreCards_ ? isCardSelected_ : true);
    replaceItem->setEnabled(isCardSelected_);
    // The bar's teal tint: the middle button and Replace take it (Delete keeps its orange).
    middle->setTintColor(kSourceTeal);
    replaceItem->setTintColor(kSourceTeal);

    toolbarButtons_ = {deleteItem, std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
                       middle, std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
                       replaceItem};
    setToolbarItems(toolbarButtons_);
    if (auto nav = navigationController()) {
        nav->toolbar()->setBarTintColor(ui::Color::clear());
        nav->toolbar()->setTintColor(kSourceTeal);
        nav->toolbar()->setItems(toolbarButtons_);
    }
}

// Falls back to objCard_ when the screen shows one card, when the list is still empty and when the
// row is out of range. With two cards, rows 0 and 1 give the list's entries, while row 2 or -1
// gives the card in hand. The result may be null if objCard_ is.
std::shared_ptr<CardInfoBO> PaymentSourceViewController::cardAtRow(int row) const {
    if (!listsAllCards() || paymentSourceDetailsArray_.empty() || row < 0 ||
        row >= static_cast<int>(paymentSourceDetailsArray_.size()))
        return objCard_;
    return paymentSourceDetailsArray_[static_cast<size_t>(row)];
}

// Moves the tick by changing the two buttons directly. A table reload would not do, because
// building a card cell clears isCardSelected_ and the selection would be lost at once.
void PaymentSourceViewController::btnSelectCardClick(ui::Button& sender) {
    const int tag = sender.tag();
    checkedButtonTag_ = tag;
    objCard_ = cardAtRow(tag - kCheckButtonTagOffset);
    // Only the first two rows are ever reset, as the list holds two cards at most.
    int otherRow = -1;
    // A tap on row 0 clears row 1, if there is one; a tap on row 1 clears row 0. With a single
    // card otherRow stays -1 and nothing is cleared.
    if (tag == kCheckButtonTagOffset) {
        if (selectScreen_ != PaymentSourceMode::registration && isMoreCards_) otherRow = 1;
    } else {
        otherRow = 0;
    }
    if (otherRow >= 0) {
        // The table may have no cell for that row, or a cell without a check button, so both are
        // checked before the button is used.
        if (auto row = std::dynamic_pointer_cast<AddedPaymentSourceTableViewCell>(
                addCardTable_->cellForRowAtIndexPath({0, otherRow}));
            row && row->btnCheckCard()) {
            row->btnCheckCard()->setImage(ui::Image::named("unchecked.png"), ui::ControlStateNormal);
            row->btnCheckCard()->setSelected(false);
        }
    }
    sender.setImage(ui::Image::named("checked_orange.png"), ui::ControlStateNormal);
    sender.setSelected(true);
    isCardSelected_ = true;
    if (paymentSourceDetailsArray_.size() > 1) isMoreCards_ = true;
    // Comes last, since the toolbar is built from the flags set just above.
    setToolbar();
}

// ---------------------------------------------------------------- card actions

void PaymentSourceViewController::deleteCardClicked() {
    showAlert(bridge::localized("DELETE_CARD_TITLE"), bridge::localized("DELETE_CARD_TEXT"),
              bridge::localized("OK_BUTTON_TEXT"), bridge::localized("CANCEL_BUTTON_TEXT"), kDeleteCardAlertTag);
}

void PaymentSourceViewController::setCardAsDefaultClicked() {
    showAlert(bridge::localized("SET_AS_DEFAULT_CARD_TITLE"), bridge::localized("SET_AS_DEFAULT_CARD_TEXT"),
              bridge::localized("OK_BUTTON_TEXT"), bridge::localized("CANCEL_BUTTON_TEXT"), kDefaultCardAlertTag);
}

void PaymentSourceViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kDeleteCardAlertTag) {
        // Both alerts of this screen are given OK first and Cancel second, so index 0 is OK.
        if (buttonIndex == 0) deleteChosenCard();
        return;
    }
    if (alert.tag() == kDefaultCardAlertTag) {
        if (buttonIndex == 0) makeChosenCardDefault();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Tells her about the missing network itself, so callers just return on false.
bool PaymentSourceViewController::networkAvailable() {
    if (Utils::isReachableOnNetWork()) return true;
    showInternetConnectionError();
    return false;
}

void PaymentSourceViewController::deleteChosenCard() {
    // A tag of 0 stands for no card ticked yet, and there is nothing to delete.
    if (checkedButtonTag_ == 0) return;
    // Looked up again from the tag, because each card cell built since the tick has put its own
    // card into objCard_.
    objCard_ = cardAtRow(checkedButtonTag_ - kCheckButtonTagOffset);
    if (!networkAvailable()) return;
    auto self = sharedAs<PaymentSourceViewController>();
    // The callback holds the screen strongly, so the screen lives until the answer is in and the
    // callback may use it without a check.
    std::make_shared<ProfileServiceAccess>()->deletePaymentCardId(
        objCard_ ? objCard_->strCardId : Text{}, [self](const CallOutcome& outcome) {
            if (!cardChangeSucceeded(outcome)) return;
            self->callGetAllPaymentSourceService();
            // The mark makes a screen that checks it, such as the card list with edit, read the
            // profile again when it next appears.
            CustomerProfile::customerProfileShareInsatnce()->setIsUserdetailmodified(true);
            // A deleted default card leaves the back end another default: the
            // payment under this list must not keep showing the deleted one.
            if (auto delegate = self->delegate_.lock()) delegate->paymentSourceUpdated();
            // Nothing is ticked any more, and the list is taken to hold one card until the fetch
            // counts it again. The toolbar thus offers neither Delete nor Set-as-default for the
            // card just removed.
            self->isCardSelected_ = false;
            self->isMoreCards_ = false;
            self->setToolbar();
        });
}

// Follows the steps of deleteChosenCard, but the number of cards does not change, so isMoreCards_
// is left alone. On success the notification and the delegate both tell of the new default; on
// failure neither does.
void PaymentSourceViewController::makeChosenCardDefault() {
    if (checkedButtonTag_ == 0) return;
    objCard_ = cardAtRow(checkedButtonTag_ - kCheckButtonTagOffset);
    if (!networkAvailable()) return;
    auto self = sharedAs<PaymentSourceViewController>();
    std::make_shared<ProfileServiceAccess>()->makePaymentCardDefaultForTokenId(
        Utils::getTokenID(), objCard_ ? objCard_->strCardId : Text{}, [self](const CallOutcome& outcome) {
            if (!cardChangeSucceeded(outcome)) return;
            self->callGetAllPaymentSourceService();
            platform::NotificationCenter::defaultCenter().post(kUpdateCardNotification);
            if (auto delegate = self->delegate_.lock()) delegate->paymentSourceUpdated();
            CustomerProfile::customerProfileShareInsatnce()->setIsUserdetailmodified(true);
        });
    // Runs as soon as the request has been handed over and does not wait for the answer.
    setToolbar();
}

void PaymentSourceViewController::addCard() {
    setToolbar();
    if (!networkAvailable()) return;
    callInitializePsp(false);
    // Building the cells again ends any selection, so no tick is left over from before the add.
    addCardTable_->reloadData();
}

void PaymentSourceViewController::btnReplaceCard() {
    // With a tick, the ticked card is the one to replace; without one, objCard_ stays as it is.
    if (checkedButtonTag_ != 0) objCard_ = cardAtRow(checkedButtonTag_ - kCheckButtonTagOffset);
    // Counted before the network check, so a tap made without network is counted as well.
    trackWebTrendEventsWithEventDescription("Your card", "Replace card", 11);
    if (!networkAvailable()) return;
    callInitializePsp(true);
}

// Asks for a processor session and opens its page only when the reply carries the success code.
// The choice between replacing and adding travels in the callback, as it is needed again only when
// the answer is in.
void PaymentSourceViewController::callInitializePsp(bool replacing) {
    // A second tap while the processor is being started would open two pages.
    if (isPspRequestInFlight_) return;
    isPspRequestInFlight_ = true;
    auto self = sharedAs<PaymentSourceViewController>();
    std::make_shared<ProfileServiceAccess>()->initializePSPForTokenId(
        Utils::getTokenID(), [self, replacing](const CallOutcome& outcome) {
            // Cleared before any of the returns below, so that she can try again after a failure
            // of whatever kind.
            self->isPspRequestInFlight_ = false;
            if (outcome.isReportedByRoad()) return;
            if (!outcome.isReplied()) {
                AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"),
                                                   bridge::localized("SERVER_PROCESSING_ERROR"),
                                                   bridge::localized("OK_BUTTON_TEXT"));
                return;
            }
            InitializePSPParser parser;
            parser.parseJSONResponse(outcome.body());
            if (parser.statusCode() != ReplyCode::success) {
                Utils::showErrorMessage(parser.statusCode());
                return;
            }
            // A missing id or address is passed on as an empty string.
            self->openCardProcessor(replacing, parser.strPspTransactionId().value_or(""),
                                    parser.strTerminalURL().value_or(""));
        });
}

void PaymentSourceViewController::openCardProcessor(bool replacing, const std::string& transactionId,
                                                    const std::string& terminalURL) {
    // The customer may have left the screen while the processor was started.
    auto nav = navigationController();
    if (!nav) return;
    // Only a replacement sets this mark and hands over a card; adding does neither.
    if (replacing) {
        platform::UserDefaults::standard()->setBool(true, kUpdateExistingCardClicked);
    }
    auto page = std::dynamic_pointer_cast<CardDetailsViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kCardDetailsViewController));
    if (!page) return;
    page->setCardDetailScreenName(replacing ? CardDetailsViewController::replace : CardDetailsViewController::add);
    if (replacing) page->setObjCard(objCard_);
    page->setStrPspTransactionId(transactionId);
    page->setStrPspTransactUrlForPayment(terminalURL);
    // Where all cards are listed, the page is presented in a navigation controller of its own;
    // otherwise it is pushed onto this screen's.
    if (listsAllCards()) {
        auto pageNav = ui::NavigationController::withRoot(page);
        removeNavigationBarDefaultLine(pageNav);
        presentViewController(pageNav, true);
    } else {
        nav->pushViewController(page, true);
    }
}

// ---------------------------------------------------------------- list and expiry alert

void PaymentSourceViewController::callGetAllPaymentSourceService() {
    // As every request of this screen: told at once, nothing sent, without network.
    if (!networkAvailable()) return;
    auto self = sharedAs<PaymentSourceViewController>();
    std::make_shared<ProfileServiceAccess>()->getPaymentSourcesForTokenId(
        Utils::getTokenID(), [self](const CallOutcome& outcome) {
            if (outcome.isReportedByRoad()) return;
            GetAllPaymentSourceParser parser;
            int32_t code = ReplyCode::unreadableReply;
            if (!outcome.isTransportLevelFailure()) {
                parser.parseJSONResponse(outcome.body());
                code = parser.statusCode();
            }
            if (code != ReplyCode::success) {
                Utils::showErrorMessage(code);
                return;
            }
            self->paymentSourceDetailsArray_ = parser.cardDetailsArray();
            auto profile = CustomerProfile::customerProfileShareInsatnce();
            // Assigned through the reference the profile gives out, so every screen that reads the
            // profile's array sees the new cards.
            profile->paymentCardInfoArray() = parser.cardDetailsArray();
            profile->setIsUserdetailmodified(true);
            // Must come before the reload: each card cell built calls setToolbar, which picks Add
            // or Set-as-default by this flag.
            self->isMoreCards_ = self->paymentSourceDetailsArray_.size() > 1;
            self->addCardTable_->reloadData();
        });
}

// The switch has already moved when this runs, so it is put back if the change cannot be sent or
// the bank does not accept it. The new setting is stored only on success.
void PaymentSourceViewController::setCardExpirySwitchViewState(ui::Switch& sender) {
    cardExpirySwitchState_ = sender.isOn();
    if (!networkAvailable()) {
        restoreStoredExpirySwitch();
        return;
    }
    auto self = sharedAs<PaymentSourceViewController>();
    // A copy for the callback: the member changes if she flips the switch again before the answer,
    // and what is stored must be the value this request sent.
    const bool wanted = cardExpirySwitchState_;
    std::make_shared<ProfileServiceAccess>()->updateCardExpirationForTokenId(
        Utils::getTokenID(), wanted, [self, wanted](const CallOutcome& outcome) {
            GetAllPaymentSourceParser parser;
            int32_t code = ReplyCode::unreadableReply;
            if (!outcome.isTransportLevelFailure()) {
                parser.parseJSONResponse(outcome.body());
                code = parser.statusCode();
            }
            if (code != ReplyCode::success) {
                // The switch shows only a setting that is in effect.
                self->restoreStoredExpirySwitch();
                // There is no early return for a failure she has been told of already, because the
                // switch must be put back then too; only the second message is left out.
                if (!outcome.isReportedByRoad()) Utils::showErrorMessage(code);
                return;
            }
            auto defaults = platform::UserDefaults::standard();
            defaults->setBool(wanted, kCardExpiryState);
            defaults->synchronize();
        });
}

// The store is written only after the bank has accepted a change, so this shows the setting last
// known to be in effect.
void PaymentSourceViewController::restoreStoredExpirySwitch() {
    if (switchViewCardExpiry_)
        switchViewCardExpiry_->setOn(platform::UserDefaults::standard()->boolForKey(kCardExpiryState), true);
}

// ---------------------------------------------------------------- table

int PaymentSourceViewController::numberOfSectionsInTableView(ui::TableView&) { return listsAllCards() ? 2 : 1; }

// Section 1 is the expiry switch and has one row. With all cards listed, an empty list gives no
// card rows; the single-card form has its one row even when there is no card, and the cell is then
// filled with blanks.
int PaymentSourceViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (section == 1) return 1;
    return listsAllCards() ? static_cast<int>(paymentSourceDetailsArray_.size()) : 1;
}

// Makes a new cell on each call and, for a card row, also changes the screen's state: objCard_,
// the selection and the toolbar. Any table reload therefore has these effects as well.
std::shared_ptr<ui::TableViewCell> PaymentSourceViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath indexPath) {
    const double width = table.frame().size.width;
    if (indexPath.section == 1) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
        cell->setFrame({{0, 0}, {width, kSwitchRowHeight}});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(bridge::localized("ALERT_WHEN_CARD_EXPIRE_TEXT"));
        if (switchViewCardExpiry_) cell->setAccessoryView(switchViewCardExpiry_);
        return cell;
    }
    auto card = cardAtRow(indexPath.row);
    const ui::Rect frame{{0, 0}, {width, kCardRowHeight}};
    // A card shown on its own counts as the default; in the full list the card's own mark decides,
    // and a null card is not the default.
    const bool isDefault = listsAllCards() ? (card && card->isDefaultCard) : true;
    auto cell = std::make_shared<AddedPaymentSourceTableViewCell>(
        "", frame, card ? card->strExpMonth.value_or("") : "", card ? card->strExpYear.value_or("") : "",
        card ? card->strCardType.value_or("") : "", card ? card->strCardNumber.value_or("") : "", isEditingMode_,
        card && card->isCardExpired, card && card->isCardDeleted, isDefault);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    objCard_ = card;
    if (isEditingMode_ && cell->btnCheckCard()) {
        auto button = cell->btnCheckCard();
        // The tag carries the row: btnSelectCardClick takes the offset off again to find the card.
        button->setTag(kCheckButtonTagOffset + indexPath.row);
        button->setFrame({{10, kCardRowHeight / 2 - 10}, {30, 30}});
        button->addTarget(sharedAs<PaymentSourceViewController>(), &PaymentSourceViewController::btnSelectCardClick,
                          ui::ControlEventTouchUpInside);
        // Makes room for the check button at the left: in a table 320 wide the card starts at x =
        // 50 and is 280 wide.
        const ui::Rect moved{{frame.origin.x + 50, 10}, {frame.size.width - 40, 170}};
        // The move is animated only while no card is ticked; with a tick the card is put in its
        // place at once.
        if (isCardSelected_) {
            cell->cardView()->setFrame(moved);
        } else {
            ui::View::animateWithDuration(0.3, [&] { cell->cardView()->setFrame(moved); });
        }
    }
    // Any reload ends a selection.
    isCardSelected_ = false;
    // After the flag is cleared, so that the toolbar turns off the buttons that need a ticked
    // card.
    setToolbar();
    return cell;
}

std::optional<std::string> PaymentSourceViewController::titleForHeaderInSection(ui::TableView&, int section) {
    if (section != 0) return std::nullopt;
    return selectScreen_ == PaymentSourceMode::registration
               ? std::string()
               : upper(bridge::localized("DEFAULT_PAYMENT_CARD_TEXT"));
}

std::optional<double> PaymentSourceViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return indexPath.section == 1 ? kSwitchRowHeight : kCardRowHeight;
}

std::optional<double> PaymentSourceViewController::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? 45.0 : 0.0;
}

// In registration the footer takes what the view has left after 250 points: a view 667 high gives
// 417.
std::optional<double> PaymentSourceViewController::heightForFooterInSection(ui::TableView&, int section) {
    if (section == 1) return 60.0;
    if (selectScreen_ == PaymentSourceMode::registration) return view()->frame().size.height - 250;
    return 0.0;
}

std::shared_ptr<ui::View> PaymentSourceViewController::viewForFooterInSection(ui::TableView& table, int section) {
    if (section == 1) return instructionFooter(60);
    if (selectScreen_ == PaymentSourceMode::registration)
        return instructionFooter(*heightForFooterInSection(table, 0));
    return nullptr;
}

// The label is inset by 15 at the sides and 5 above and below: a footer of 320 by 60 holds a label
// of 290 by 50. Zero lines means that the text may wrap onto as many as it needs.
std::shared_ptr<ui::View> PaymentSourceViewController::instructionFooter(double height) {
    const double width = view()->frame().size.width;
    auto footer = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, height}});
    auto label = std::make_shared<ui::Label>(ui::Rect{{15, 5}, {width - 30, height - 10}});
    label->setNumberOfLines(0);
    label->setText(bridge::localized("PAYMENT_SOURCE_INSTRUCTION_TEXT"));
    footer->addSubview(label);
    return footer;
}

// Returning no path refuses the selection, so a tap on a row does nothing; cards are chosen with
// their check buttons.
std::optional<ui::IndexPath> PaymentSourceViewController::willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return std::nullopt;
}

}  // namespace kesto
