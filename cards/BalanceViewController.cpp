/*
 * Shows the yearly sent and received amounts against their limits in a three-section table whose
 * figures come from the shared customer profile. Loading the view builds the table hidden and
 * sends the limits request; webserviceResponce then has updateTableView copy the two limits,
 * reload the table and reveal it. The table callbacks read the profile afresh on each call, so
 * height, header, footer and cell code must agree on the same conditions and sizes. Tapping the
 * request row leads through an action sheet to the BankID check, and a passed check sends the
 * limits request again, which brings the table up to date by the same path.
 */
#include "cards/BalanceViewController.h"

#include "cards/views/BalanceRows.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

#include "model/CustomerProfile.h"

#include "backend/Utils/NetworkStatus.h"
#include "backend/road/LoaderToken.h"

#include "platform/Format.h"
#include "platform/TextCompare.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using platform::Decimal;

namespace {

constexpr const char* kStatusRowIdentifier = "BalanceStatusTableViewCellIdentifier";
constexpr const char* kTransferLimitRowIdentifier = "TransferLimitCellIdentifierww";
// The height callbacks and the code that builds the views share these values, so a row or band is
// as tall as the space reserved for it. kLimitTextFont is used only for measuring:
// cellForRowAtIndexPath sets no font on the limit label, so the font that label has must match it
// for the measured height to fit.
constexpr double kStatusRowHeight = 100;
constexpr double kStatusHeaderHeight = 45;
constexpr double kRequestHeaderHeight = 25;
constexpr double kRequestRowHeight = 45;
constexpr double kRequestFooterHeight = 30;
constexpr double kLimitTextHeaderHeight = 50;
constexpr double kLimitTextFont = 12;

const ui::Color kTeal = ui::Color::rgb(41, 133, 141);
const ui::Color kOrange = ui::Color::rgb(224, 84, 13);
const ui::Color kHeaderGrey = ui::Color::rgb(109, 109, 114);
const ui::Color kHairLine = ui::Color::rgb(200, 199, 204);

// Absent text gives no value rather than zero, so a limit the profile does not have stays distinct
// from a limit of 0.
std::optional<Decimal> decimalOfText(const Text& text) {
    if (!text) return std::nullopt;
    return Decimal::fromString(*text);
}

// A header band with one upper-cased caption near its bottom.
std::shared_ptr<ui::View> captionHeader(double width, double height, const std::string& caption) {
    auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, height}});
    // The label starts 30 points above the bottom and is 25 high, which leaves 5 points below it:
    // in a 45-point header it runs from 15 to 40.
    auto label = BaseViewViewController::createLable({{15, height - 30}, {width - 30, 25}},
                                                     platform::TextCompare::uppercased(caption), ui::Font::systemFont(13),
                                                     ui::TextAlignment::Left, kHeaderGrey);
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::View> hairLine(double y, double width) {
    auto line = std::make_shared<ui::View>(ui::Rect{{0, y}, {width, 0.5}});
    line->setBackgroundColor(kHairLine);
    return line;
}

}  // namespace

BalanceViewController::BalanceViewController() { setStoryboardIdentifier(kBalanceViewController); }

BalanceViewController::~BalanceViewController() {
    // The table exists only once viewDidLoad has run. The view tree and users of statusTable()
    // share it and may keep it longer than this screen, so it is detached here.
    if (statusTable_) {
        statusTable_->setDataSource({});
        statusTable_->setDelegate({});
    }
}

void BalanceViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The title in white at 20 points on the bar.
    showTitleoftheNavigationBarTitle(bridge::localized("BALANCE_VIEW_CONTROLLER_TITLE"), false, false);
    // The caption is chosen once, here, so setSelectScreen must be called before the view loads;
    // the default 0 gives the "SEND_TEXT" caption.
    customBackButton(bridge::localized(selectScreen_ == kOpenedFromProfile ? "PROFILE_BUTTON_TEXT" : "SEND_TEXT"));

    auto root = view();
    root->setBackgroundColor(screenBackgroundColor());
    auto window = AppDelegate::shared()->window();
    // The window's size is preferred; the root view's own frame serves only when there is no
    // window.
    const ui::Size area = window ? window->frame().size : root->frame().size;
    statusTable_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, {area.width, area.height - 64}});
    statusTable_->setBackgroundColor(screenBackgroundColor());
    statusTable_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    // sharedAs needs the screen to be owned by a shared_ptr already, so this wiring cannot move
    // into the constructor.
    statusTable_->setDataSource(sharedAs<BalanceViewController>());
    statusTable_->setDelegate(sharedAs<BalanceViewController>());
    // No limits have been copied yet; updateTableView reveals the table once they have.
    statusTable_->setHidden(true);
    root->addSubview(statusTable_);

    getUserLimits();
}

void BalanceViewController::getUserLimits() { requestLimits(); }

void BalanceViewController::requestLimits() {
    // The block owns the loader: handled or given up unrun, the loader goes with it.
    auto loader = std::make_shared<LoaderToken>(LoaderToken::show());
    // A pending request must not keep a closed screen alive, so the block locks this pointer when
    // the answer comes and skips the handling if the screen is gone.
    std::weak_ptr<BalanceViewController> weak = sharedAs<BalanceViewController>();
    CustomerProfile::customerProfileShareInsatnce()->getUserLimitsdetailfromWebservice(
        [weak, loader](const Answer& answer, int32_t code, int32_t tag) {
            if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
            // Outside the check above, so the loader is released even when the screen no longer
            // exists.
            loader->release();
        });
}

// The answer itself is not read: the figures are taken from the shared profile, which must
// therefore be updated before this is called. Tags other than these two only hide the loader.
void BalanceViewController::webserviceResponce(const Answer&, int32_t tag) {
    hideLoader();
    if (tag == ServiceTag::fetchLimits || tag == ServiceTag::userDetails) updateTableView();
}

void BalanceViewController::updateTableView() {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    // Despite their names, these two members hold the sender and receiver limits, not the amounts
    // moved. The amounts are read from the profile when the status cells are built.
    totalSentAmount_ = decimalOfText(profile->senderbankIDAmountLimit());
    totalReceivedAmount_ = decimalOfText(profile->receiverbankIDAmountLimit());
    // Reloading before revealing keeps rows built from older figures from showing first.
    statusTable_->reloadData();
    statusTable_->setHidden(false);
}

void BalanceViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void BalanceViewController::moveToNextScreen() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void BalanceViewController::getBalanceDetails() {
    if (!Utils::isReachableOnNetWork()) showInternetConnectionError();
}

// The one condition behind the request section's heights, views, cell and tap handling. The
// section is always present with one row and is collapsed to zero height when this is false, so
// section numbers never shift. The profile is asked each time, so a change shows at the next
// reload.
bool BalanceViewController::showsRequestRow() const {
    return !CustomerProfile::customerProfileShareInsatnce()->isBankIDAuthenticated();
}

// ---------------------------------------------------------------- table

int BalanceViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // Status row 0 is the sent amount and row 1 the received amount; cellForRowAtIndexPath relies
    // on this order.
    return section == statusSection ? 2 : 1;
}

std::optional<double> BalanceViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case statusSection: return kStatusRowHeight;
        case requestSection: return showsRequestRow() ? kRequestRowHeight : 0;
        // The 60 points added to the text must equal those in cellForRowAtIndexPath: a text 40
        // points high gives a row of 100 in both places.
        default: return transferLimitTextHeight(table.frame().size.width) + 60;
    }
}

std::optional<double> BalanceViewController::heightForHeaderInSection(ui::TableView&, int section) {
    switch (section) {
        case statusSection: return kStatusHeaderHeight;
        case requestSection: return showsRequestRow() ? kRequestHeaderHeight : 0;
        default: return kLimitTextHeaderHeight;
    }
}

std::optional<double> BalanceViewController::heightForFooterInSection(ui::TableView&, int section) {
    // The && binds tighter than the ?:, so the footer height applies only to a visible request
    // section and everything else gets 0.
    return section == requestSection && showsRequestRow() ? kRequestFooterHeight : 0;
}

std::shared_ptr<ui::View> BalanceViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    const double width = table.frame().size.width;
    switch (section) {
        case statusSection:
            // The localized label is a format pattern that takes the year; an unknown year is
            // filled in as empty text.
            return captionHeader(width, kStatusHeaderHeight,
                                 platform::format(bridge::localized("STATUS_LABEL"),
                                                  CustomerProfile::customerProfileShareInsatnce()->currentYear().value_or("")));
        case requestSection: {
            if (!showsRequestRow()) return nullptr;
            auto band = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kRequestHeaderHeight}});
            band->addSubview(hairLine(0, width));
            // Raised by the line's own thickness, so it runs from 24.5 to 25 and stays inside the
            // band.
            band->addSubview(hairLine(kRequestHeaderHeight - 0.5, width));
            return band;
        }
        default:
            return captionHeader(width, kLimitTextHeaderHeight, bridge::localized("TRANSFER_LIMIT_LABEL"));
    }
}

std::shared_ptr<ui::View> BalanceViewController::viewForFooterInSection(ui::TableView& table, int section) {
    if (section != requestSection || !showsRequestRow()) return nullptr;
    const double width = table.frame().size.width;
    auto footer = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kRequestFooterHeight}});
    footer->addSubview(createLable({{10, 0}, {width - 20, kRequestFooterHeight}},
                                   bridge::localized("BANK_ID_AUTHENTICATION_REQUIRED_TEXT"), ui::Font::systemFont(12),
                                   ui::TextAlignment::Center, kHeaderGrey));
    return footer;
}

double BalanceViewController::transferLimitTextHeight(double width) {
    // The text the row shows is measured, so a long service text is never cut.
    const Text& shown = CustomerProfile::customerProfileShareInsatnce()->transferLimitText();
    // The width leaves out the label's 10-point margin on each side, so a 320-point table measures
    // at 300. The height of 100000 is a bound no ordinary text reaches, which lets it wrap freely.
    // The fallback text must be the same one the cell shows.
    return Utils::getSizeOftheString(shown ? shown : Text(bridge::localized("TRANSFER_LIMIT_INFO_TEXT")),
                                     ui::Font::systemFont(kLimitTextFont), {width - 20, 100000})
        .height;
}

std::shared_ptr<ui::TableViewCell> BalanceViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath indexPath) {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    const double width = table.frame().size.width;
    if (indexPath.section == statusSection) {
        const bool sent = indexPath.row == 0;
        const ui::Rect frame{{0, 0}, {width, kStatusRowHeight}};
        // Row 0 takes the sent figures and colours, any other row the received ones. The limit
        // passed may be empty if the profile had none.
        return std::make_shared<BalanceStatusTableViewCell>(
            kStatusRowIdentifier, frame, ui::Image::named(sent ? "chat_send" : "chat_receive"),
            sent ? "SENT_LABEL" : "RECEIVED_LABEL", sent ? profile->yearlySentAmount() : profile->yearlyReceiveAmount(),
            Decimal(), sent ? totalSentAmount_ : totalReceivedAmount_, sent ? kTeal : kOrange,
            bridge::localized(sent ? "SENT_LABEL" : "BALANCE_SCREEN_RECEIVED_LABEL"),
            sent ? ui::Color::rgb(194, 215, 223) : ui::Color::rgb(233, 203, 186), ui::Color::rgb(236, 236, 241));
    }
    if (indexPath.section == requestSection) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
        cell->setFrame({{0, 0}, {width, showsRequestRow() ? kRequestRowHeight : 0}});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Hidden as well as zero high, so the label cannot show outside a collapsed row.
        cell->setHidden(!showsRequestRow());
        auto label = cell->textLabel();
        label->setText(bridge::localized("REQUEST_MAX_TRANSFER_LIMIT_TEXT"));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::systemFont(16));
        label->setTextColor(kTeal);
        return cell;
    }
    const double textHeight = transferLimitTextHeight(width);
    auto cell = std::make_shared<TransferLimitCell>(kTransferLimitRowIdentifier,
                                                    ui::Rect{{0, 0}, {width, textHeight + 60}});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto label = cell->txtViewTransferLimit();
    label->setFrame({{10, 10}, {width - 20, textHeight + 10}});
    label->setText(profile->transferLimitText() ? *profile->transferLimitText()
                                                : bridge::localized("TRANSFER_LIMIT_INFO_TEXT"));
    cell->setBackgroundColor(ui::Color::white(1));
    cell->imgBackGround()->setBackgroundColor(ui::Color::white(1));
    // Placed from the label's frame, so the label must be laid out first: with a text height of 40
    // the label ends at 60 and this band starts at 75.
    cell->imgBackGround()->setFrame({{0, label->frame().maxY() + 15}, {width, 37}});
    return cell;
}

void BalanceViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The request row still exists when collapsed, so the condition is checked again before BankID
    // is offered.
    if (indexPath.section != requestSection || indexPath.row != 0 || !showsRequestRow()) return;
    offerBankId();
}

// ---------------------------------------------------------------- BankID

void BalanceViewController::offerBankId() {
    trackWebTrendEventsWithEventDescription("Balance and limits", "Request max limit", 11);
    // The order of the two titles matters: clickedButtonAtIndex takes index 0 as BankID on mobile
    // and index 1 as the other kind.
    auto sheet = std::make_shared<ui::ActionSheet>(
        "", std::weak_ptr<ui::ActionSheetDelegate>(sharedAs<BalanceViewController>()),
        bridge::localized("CANCEL_BUTTON_TEXT"), std::nullopt,
        std::vector<std::string>{bridge::localized("BANKID_MOBILE_SCREEN_TITLE"),
                                 bridge::localized("BANKID_SCREEN_TITLE")});
    AppDelegate::shared()->setSharedActionSheet(sheet);
    sheet->showInView(view());
}

void BalanceViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // Cancel and any index outside the two BankID choices end here, without starting a check.
    if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0 || buttonIndex > 1) return;
    AppDelegate::shared()->setupBankIDForMobile(buttonIndex == 0, shared_from_this(), kBankIdScreenDetails,
                                                sharedAs<BalanceViewController>());
}

// Only the success flag decides; the cancel flag is ignored, so a cancelled check reported as
// unsuccessful also shows the failure alert.
void BalanceViewController::bankIDValidationCompletedWithSuccess(bool success, bool) {
    if (!success) {
        AppDelegate::shared()->customAlert("", bridge::localized("BANK_ID_AUTHENTICATION_FAILED"),
                                           bridge::localized("OK_BUTTON_TEXT"));
        return;
    }
    // Nothing on screen changes yet: the request row and limits follow when the answer reloads the
    // table.
    requestLimits();
}

}  // namespace kesto
