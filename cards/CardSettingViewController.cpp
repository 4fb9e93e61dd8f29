/*
 * Shows one card in a two-section table, lets its name be edited in place and starts its
 * replacement. Edit mode is a single flag: changing it reloads the table, and the rebuilt card row
 * picks field or label from it. Replace asks the profile to initialize the card processor, and the
 * answer comes back through webserviceResponce, which presents the processor page. When that page
 * has marked the profile as modified, viewWillAppear reads the profile again and the same
 * webserviceResponce swaps in the fresh card. The card must be set before the view loads, because
 * the name being edited is taken from it there.
 */
#include "cards/CardSettingViewController.h"

#include <algorithm>

#include "cards/CardDetailsViewController.h"
#include "cards/CardScreens.h"
#include "cards/views/CardSettingViews.h"
#include "cards/views/PaymentCardListTableCell.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "model/CustomerProfile.h"

#include "platform/MainLoop.h"
#include "platform/Unicode.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
// Scale factor for the card row and the panel; the plain rows and the first header keep fixed
// heights.
double ratioHeight() { return AppDelegate::shared()->ratioHeight(); }
}  // namespace

CardSettingViewController::CardSettingViewController() { setStoryboardIdentifier(kCardSettingViewController); }

// The table is handed out as a shared pointer and may outlive the screen, so it is cut loose from
// it here. It is null if the view never loaded.
CardSettingViewController::~CardSettingViewController() {
    if (tblCardSetting_) {
        tblCardSetting_->setDataSource({});
        tblCardSetting_->setDelegate({});
    }
}

void CardSettingViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isEditClick_ = false;
    // Starts out equal to the stored name, so that Return without any typing counts as unchanged
    // in checkShouldCallWebService.
    strCardName_ = objSetedCardInfo_ ? objSetedCardInfo_->strCardname.value_or("") : "";
    showTitleoftheNavigationBarTitle(bridge::localized("CARD_SETTING_TEXT"), true, true);
    createCustomNavigationBarWithBackButton(false, "", true, "icnEditCard");
    customBackButton(bridge::localized("Back"));
    auto root = view();
    tblCardSetting_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, root->frame().size});
    tblCardSetting_->setDataSource(sharedAs<CardSettingViewController>());
    tblCardSetting_->setDelegate(sharedAs<CardSettingViewController>());
    tblCardSetting_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    root->addSubview(tblCardSetting_);
}

// Runs at each appearance, but fetches only when the profile is marked modified; otherwise the
// card on screen stays as it is.
void CardSettingViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (!profile->isUserdetailmodified()) return;
    // The processor page replaced the card and marked the profile modified:
    // the card is read again instead of showing the one replaced.
    showLoader();
    // The reply may come after the customer has left the screen; the weak pointer then lets it
    // fall.
    std::weak_ptr<CardSettingViewController> weak = sharedAs<CardSettingViewController>();
    profile->getUserdetailfromWebservice([weak](const Answer& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    });
}

// Looks for the card in two passes, by id first and by default flag second. With a shown default
// card "7" and a profile holding "8" (default) and "9", no id matches and "8" is taken.
void CardSettingViewController::updateCardAfterUpdate() {
    if (!objSetedCardInfo_) return;
    const auto& cards = CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray();
    auto found = std::find_if(cards.begin(), cards.end(), [this](const std::shared_ptr<CardInfoBO>& card) {
        // The test for a present id matters: two cards that both lack one would otherwise compare
        // as equal.
        return card && card->strCardId && card->strCardId == objSetedCardInfo_->strCardId;
    });
    if (found == cards.end())
        found = std::find_if(cards.begin(), cards.end(), [this](const std::shared_ptr<CardInfoBO>& card) {
            return card && card->isDefaultCard == objSetedCardInfo_->isDefaultCard;
        });
    if (found == cards.end()) return;
    // Points to the profile's own object, not to a copy, so the next Replace passes the current id
    // and flags to the processor page.
    objSetedCardInfo_ = *found;
    if (tblCardSetting_) tblCardSetting_->reloadData();
}

void CardSettingViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- edit mode and the name

void CardSettingViewController::rightButtonClick() {
    // The same button enters and leaves edit mode. Leaving this way does not go through
    // checkShouldCallWebService.
    if (isEditClick_) {
        disableEditButton();
        return;
    }
    isEditClick_ = true;
    // The flag has to change before the reload, since the rebuilt card row reads it.
    tblCardSetting_->reloadData();
}

void CardSettingViewController::disableEditButton() {
    isEditClick_ = false;
    tblCardSetting_->reloadData();
}

// Runs at each edit of the field, so strCardName_ holds the typed text even after a reload has
// replaced the cell.
void CardSettingViewController::textFieldTextValueChange(ui::TextField& field) { strCardName_ = field.text(); }

bool CardSettingViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange,
                                                              const std::string& text) {
    // A deletion arrives as empty text and must pass, or a full field could no longer be
    // shortened.
    if (text.empty()) return true;
    // Measures the text before the change, in UTF-16 units: at 19 units an insertion is accepted,
    // at 20 it is refused. A character outside the basic plane, such as most emoji, counts as two.
    return platform::Unicode::utf16Length(field.text()) < kMaxCardNameLength;
}

bool CardSettingViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    checkShouldCallWebService();
    return true;
}

void CardSettingViewController::checkShouldCallWebService() {
    // A card without a name and no card at all both read as an empty name, and so does an emptied
    // field: each simply ends edit mode.
    const std::string stored = objSetedCardInfo_ ? objSetedCardInfo_->strCardname.value_or("") : "";
    if (strCardName_.empty() || strCardName_ == stored) {
        disableEditButton();
        return;
    }
    callWebserviceForAddCardname();
}

// ---------------------------------------------------------------- table

int CardSettingViewController::numberOfRowsInSection(ui::TableView&, int section) { return section == 0 ? 2 : 1; }

// Has to agree with the height given to the cell in cellForRowAtIndexPath: with a ratio of 1.5 the
// card row is 154 * 1.5 = 231 high in both places, the others stay at 45.
std::optional<double> CardSettingViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) return kCardRowHeight * ratioHeight();
    return kPlainRowHeight;
}

std::optional<double> CardSettingViewController::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? kHeaderHeight : kPanelHeight * ratioHeight();
}

std::shared_ptr<ui::View> CardSettingViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    const double width = table.frame().size.width;
    if (section == 0) {
        auto header = std::make_shared<HeaderViewCustomView>("TableViewSectionHeaderViewIdentifier1", width,
                                                             kHeaderHeight);
        header->contentView()->setBackgroundColor(view()->backgroundColor());
        return header;
    }
    auto panel = HeaderCardSetting::make("HeaderCardSettingvalue", width, kPanelHeight * ratioHeight());
    panel->contentView()->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    return panel;
}

// Builds a new cell at each call and reuses none, so no text, delegate or target is left over from
// another row.
std::shared_ptr<ui::TableViewCell> CardSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath indexPath) {
    const double width = table.frame().size.width;
    if (indexPath.section == 1) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "tableCellIndifierDefault");
        cell->textLabel()->setText(bridge::localized("REPLACE_CARD_TEXT"));
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        cell->textLabel()->setFont(ui::Font::systemFont(17));
        cell->textLabel()->setTextColor(ui::Color::rgb(225, 17, 17));
        cell->setSeparatorInset({});
        cell->setLayoutMargins({});
        return cell;
    }
    if (indexPath.row == 1) {
        auto cell = std::make_shared<CardSecureTableViewCell>("tableCellIndifierDefaultCard", width, kPlainRowHeight,
                                                              true);
        cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
        return cell;
    }
    auto cell = std::make_shared<PaymentCardListTableCell>("tableCellIndifierCard", width,
                                                           kCardRowHeight * ratioHeight(), false);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Fills the row from the stored card, not from strCardName_; a reload therefore starts again
    // from the card's name.
    cell->updateCard(objSetedCardInfo_);
    auto field = cell->txtCardName();
    // Two hooks on the field: the delegate limits the length and handles Return, the target below
    // keeps strCardName_ in step with the typing.
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(sharedAs<CardSettingViewController>()));
    field->addTarget(sharedAs<CardSettingViewController>(), &CardSettingViewController::textFieldTextValueChange,
                     ui::ControlEventEditingChanged);
    // The row shows the field or the label once the table has placed it.
    std::weak_ptr<CardSettingViewController> weak = sharedAs<CardSettingViewController>();
    std::weak_ptr<PaymentCardListTableCell> weakCell = cell;
    // The flag is read when the task runs, not when the cell is built, so the latest edit state
    // wins. The weak pointers let a task for a closed screen or a cell already dropped by another
    // reload do nothing.
    platform::MainLoop::main().post([weak, weakCell] {
        auto self = weak.lock();
        auto row = weakCell.lock();
        if (!self || !row) return;
        if (self->isEditClick_) {
            row->changeCardName();
            row->txtCardName()->becomeFirstResponder();
        } else {
            row->resetCardName();
            row->txtCardName()->resignFirstResponder();
        }
    });
    return cell;
}

void CardSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    // Only the Replace row acts; taps on the rows of section 0 are just deselected.
    if (indexPath.section == 1 && indexPath.row == 0) replaceCardClick();
}

// ---------------------------------------------------------------- replace

void CardSettingViewController::replaceCardClick() { callWebserviceForInitiatePSP(); }

// The loader shown here is taken down on success by presentCardProcessorPage, not by this class.
void CardSettingViewController::callWebserviceForInitiatePSP() {
    showLoader();
    std::weak_ptr<CardSettingViewController> weak = sharedAs<CardSettingViewController>();
    CustomerProfile::customerProfileShareInsatnce()->initiatePSPwithBLock(
        [weak](const Answer& answer, int32_t code, int32_t tag) {
            if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
        });
}

// Both calls of this screen answer here and are told apart by their tag. The profile reply hides
// the loader itself, while the processor reply leaves that to the function that presents the page.
void CardSettingViewController::webserviceResponce(const Answer& answer, int32_t tag) {
    if (tag == ServiceTag::initializePSP) navigateAddCardViewController(answer);
    if (tag == ServiceTag::userDetails) {
        hideLoader();
        updateCardAfterUpdate();
    }
}

void CardSettingViewController::navigateAddCardViewController(const Answer& answer) {
    // Hands over the shown card itself, as a shared object; the page reads its id, default flag
    // and expiry flag from it when it sends the replacement.
    presentCardProcessorPage(*this, CardDetailsViewController::replace, objSetedCardInfo_, answer);
}

}  // namespace kesto
