/*
 * Draws the customer's cards straight from the customer profile's own array, with one more row for
 * adding a card, and sends its requests through that profile. Row counts, cells and taps all read
 * the one array, so a row number holds good only until the array is next filled. isEdit_ decides
 * how a card cell is laid out and whether a row tap counts. Answers come back through routed() to
 * webserviceResponce, where a delete goes on through the profile and the limits before the table
 * is drawn again and the loader goes.
 */
#include "cards/PaymentSourceCardViewController.h"

#include "cards/CardDetailsViewController.h"
#include "cards/CardScreens.h"
#include "cards/CardSettingViewController.h"
#include "cards/views/PaymentCardListTableCell.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "model/CustomerProfile.h"


#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
constexpr const char* kCardRowIdentifier = "tableCellIndifierCard";
constexpr const char* kAddCardRowIdentifier = "addNewCard";
constexpr const char* kHeaderIdentifier = "TableViewSectionHeaderViewIdentifier1";

// Gives the profile's array by reference, so a reload of the profile shows here without any
// copying. Callers must check a row number against the present size before they use it.
std::vector<std::shared_ptr<CardInfoBO>>& profileCards() {
    return CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray();
}

// The design height scaled to the device: with a ratio of 1.5 a row is 154 * 1.5 = 231 high. Table
// and cells both take it from here, so that they agree.
double rowHeight() { return PaymentSourceCardViewController::kRowHeight * AppDelegate::shared()->ratioHeight(); }
}  // namespace

PaymentSourceCardViewController::PaymentSourceCardViewController() {
    setStoryboardIdentifier(kPaymentSourceCardViewController);
}

// The table is made to forget the screen, so that a table still held elsewhere does not call back
// into it. There is no table if the view was not loaded, hence the check.
PaymentSourceCardViewController::~PaymentSourceCardViewController() {
    if (tblCardList_) {
        tblCardList_->setDataSource({});
        tblCardList_->setDelegate({});
    }
}

void PaymentSourceCardViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isEdit_ = false;
    intSelectPaymentCard_ = 0;
    customBackButton(bridge::localized("PROFILE_BUTTON_TITLE"));
    setRightButton("EDIT_BUTTON_TEXT", &PaymentSourceCardViewController::editCard);
    navigationItem().setTitle(bridge::localized("YOUR_PAYMENT_CARD"));
    auto root = view();
    tblCardList_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, root->frame().size});
    tblCardList_->setDataSource(sharedAs<PaymentSourceCardViewController>());
    tblCardList_->setDelegate(sharedAs<PaymentSourceCardViewController>());
    tblCardList_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblCardList_->setSeparatorStyle(ui::TableViewCellSeparatorStyleNone);  // the rows draw their own lines
    root->addSubview(tblCardList_);
}

void PaymentSourceCardViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // The cards already in the profile are drawn first, so the list is there while a reload is
    // under way.
    tblCardList_->reloadData();
    // A card added or replaced on the processor page left the profile marked
    // modified: the list reads it again, as after a delete, rather than show
    // the cards the bank no longer holds.
    if (CustomerProfile::customerProfileShareInsatnce()->isUserdetailmodified()) {
        // Stays up through both requests; the answer with the limits takes it down.
        showLoader();
        reloadProfileThenLimits();
    }
}

void PaymentSourceCardViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Edit and Done both come through here and differ only in title and action. enableNextButton is
// handed no item, so the new one must be on the bar before it is called.
void PaymentSourceCardViewController::setRightButton(const std::string& key,
                                                     void (PaymentSourceCardViewController::*action)()) {
    auto item = std::make_shared<ui::BarButtonItem>(bridge::localized(key), ui::BarButtonItemStyle::Plain);
    item->setTarget(sharedAs<PaymentSourceCardViewController>(), action);
    navigationItem().setRightBarButtonItem(item);
    // Drawn in white on the bar, like the other screens' right buttons (the
    // bar's own tint hardly shows on its teal).
    enableNextButton();
}

// With the left item gone, Done is the bar's only way out of editing. isEdit_ must be set before
// the reload, because cellForRowAtIndexPath reads it while it builds a cell.
void PaymentSourceCardViewController::editCard() {
    isEdit_ = true;
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
    setRightButton("DONE_BUTTON_TEXT", &PaymentSourceCardViewController::doneButtinClick);
    navigationItem().setTitle(bridge::localized("Edit"));
    tblCardList_->reloadData();
}

// Undoes editCard. The back button has to be made anew, since editCard took it off the bar.
void PaymentSourceCardViewController::doneButtinClick() {
    isEdit_ = false;
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
    setRightButton("EDIT_BUTTON_TEXT", &PaymentSourceCardViewController::editCard);
    navigationItem().setTitle(bridge::localized("Your payment cards"));
    customBackButton(bridge::localized("PROFILE_BUTTON_TITLE"));
    tblCardList_->reloadData();
}

// ---------------------------------------------------------------- table

int PaymentSourceCardViewController::numberOfRowsInSection(ui::TableView&, int) {
    // The extra row is the add-card row: three cards give four rows, 0 to 2 for the cards and 3
    // for adding. Without cards it stands alone.
    return static_cast<int>(profileCards().size()) + 1;
}

std::optional<double> PaymentSourceCardViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return rowHeight();
}

std::optional<double> PaymentSourceCardViewController::heightForHeaderInSection(ui::TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> PaymentSourceCardViewController::viewForHeaderInSection(ui::TableView& table, int) {
    auto header = std::make_shared<HeaderViewCustomView>(kHeaderIdentifier, table.frame().size.width, kHeaderHeight);
    header->contentView()->setBackgroundColor(view()->backgroundColor());
    return header;
}

std::shared_ptr<ui::TableViewCell> PaymentSourceCardViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath indexPath) {
    const auto& cards = profileCards();
    const double width = table.frame().size.width;
    const int row = indexPath.row;
    if (row >= static_cast<int>(cards.size())) {
        auto cell = std::make_shared<AddNewCardTableCell>(kAddCardRowIdentifier, width, rowHeight(), false);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    const bool isLast = row == static_cast<int>(cards.size()) - 1;
    auto cell = std::make_shared<PaymentCardListTableCell>(kCardRowIdentifier, width, rowHeight(), isLast);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto self = sharedAs<PaymentSourceCardViewController>();
    // The tag carries the row to the button's action: row 2 gets 1002, and btnDeleteTouchUpinsight
    // takes the 1000 off again. The four buttons of a row share the tag and are told apart by
    // their action.
    const int tag = kRowButtonTagOffset + row;
    const std::pair<const std::shared_ptr<ui::Button>&, void (PaymentSourceCardViewController::*)(ui::Button&)>
        wiring[] = {
            {cell->btnDelete(), &PaymentSourceCardViewController::btnDeleteTouchUpinsight},
            {cell->btnInstoreUserDefault(), &PaymentSourceCardViewController::btnInstoreUserDefaultTouchUpinsight},
            {cell->btnP2BUserDefault(), &PaymentSourceCardViewController::btnP2BUserDefaultTouchUpinsight},
            {cell->btnP2PUserDefault(), &PaymentSourceCardViewController::btnP2PUserDefaultTouchUpinsight},
        };
    for (const auto& [button, action] : wiring) {
        button->setTag(tag);
        button->addTarget(self, action, ui::ControlEventTouchUpInside);
    }
    cell->updateCard(cards[row]);
    if (isEdit_)
        cell->editTableCell();
    else
        cell->resetframeofTableCell();
    return cell;
}

// The add-card row is tested before the array is read, as its number lies one past the last card.
// With two cards, row 2 starts the processor while rows 0 and 1 open the settings of their card.
void PaymentSourceCardViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (isEdit_) return;
    const auto& cards = profileCards();
    if (indexPath.row >= static_cast<int>(cards.size())) {
        callWebserviceForInitiatePSP();
        return;
    }
    auto settings = std::dynamic_pointer_cast<CardSettingViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kCardSettingViewController));
    auto nav = navigationController();
    if (!settings || !nav) return;
    // The card is handed over before the push, so the settings screen has it by the time it
    // appears.
    settings->setObjSetedCardInfo(cards[indexPath.row]);
    nav->pushViewController(settings, true);
}

// ---------------------------------------------------------------- delete

void PaymentSourceCardViewController::btnDeleteTouchUpinsight(ui::Button& sender) {
    // Only the row number is kept while the alert is up; the card itself is looked up once she has
    // confirmed.
    intSelectPaymentCard_ = sender.tag() - kRowButtonTagOffset;
    showAlert(bridge::localized("DELETE_CARD"), bridge::localized("DELETE_CARD_MESSAGE"),
              bridge::localized("Cancel Button"), bridge::localized("OK Button"), kDeleteCardAlertTag);
}

void PaymentSourceCardViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kDeleteCardAlertTag) {
        // The alert is given Cancel first and OK second, so index 1 is OK.
        if (buttonIndex == 1) deletePaymentCard();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// With two cards only 0 and 1 pass the check. It comes before the loader is shown, because without
// a request no answer would come to take the loader down.
void PaymentSourceCardViewController::deletePaymentCard() {
    const auto& cards = profileCards();
    // The list may have been reloaded since the delete button was tapped.
    if (intSelectPaymentCard_ < 0 || intSelectPaymentCard_ >= static_cast<int>(cards.size())) return;
    showLoader();
    CustomerProfile::customerProfileShareInsatnce()->deletePaymentCardId(
        cards[intSelectPaymentCard_]->strCardId, routed());
}

// ---------------------------------------------------------------- add

void PaymentSourceCardViewController::callWebserviceForInitiatePSP() {
    showLoader();
    CustomerProfile::customerProfileShareInsatnce()->initiatePSPwithBLock(routed());
}

// The callback holds the screen weakly: a request under way does not keep a closed screen alive,
// and an answer that arrives after it has gone is dropped.
BaseBO::WebserviceCallback PaymentSourceCardViewController::routed() {
    std::weak_ptr<PaymentSourceCardViewController> weak = sharedAs<PaymentSourceCardViewController>();
    return [weak](const Answer& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    };
}

// The limits are asked for from within the profile's answer, so the two requests run one after the
// other. If the screen has gone by then, the limits are not requested at all.
void PaymentSourceCardViewController::reloadProfileThenLimits() {
    std::weak_ptr<PaymentSourceCardViewController> weak = sharedAs<PaymentSourceCardViewController>();
    // The limits follow the profile reload whatever its outcome.
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        [weak](const Answer&, int32_t, int32_t) {
            if (auto screen = weak.lock())
                CustomerProfile::customerProfileShareInsatnce()->getUserLimitsdetailfromWebservice(screen->routed());
        });
}

// A delete passes through here twice: its own answer starts the reload, and the limits' answer
// ends it. The profile's answer in between is taken by the callback in reloadProfileThenLimits.
// Loader and old rows stay until the last step, when the array has been read again.
void PaymentSourceCardViewController::webserviceResponce(const Answer& answer, int32_t tag) {
    switch (tag) {
        case ServiceTag::initializePSP:
            navigateAddCardViewController(answer);
            break;
        case ServiceTag::deletePaymentCard:
            reloadProfileThenLimits();
            break;
        case ServiceTag::fetchLimits:
            hideLoader();
            tblCardList_->reloadData();
            break;
        default:
            break;
    }
}

// No card goes along, since adding replaces none.
void PaymentSourceCardViewController::navigateAddCardViewController(const Answer& answer) {
    presentCardProcessorPage(*this, CardDetailsViewController::add, nullptr, answer);
}

}  // namespace kesto
