/*
 * Shows the settings table and routes each tapped row to a passcode screen, an information page or
 * a watch setup screen. The section list is built once at load from two facts, whether a
 * fingerprint sensor counts as present and whether the watch app is installed, and the table
 * methods then read it by section and row position. The fingerprint switch mirrors a flag held by
 * the screen, which in turn follows the token in the keychain. Turning it on runs a fingerprint
 * check, then opens the passcode verification, and a notification makes the screen read the
 * keychain again; turning it off needs a confirmation and a successful reply before the token is
 * removed.
 */
#include "profile/QEL_Setting_ViewController.h"

#include "model/Look.h"
#include "profile/TermConditonDetailViewController.h"
#include "profile/watch/WatchScreens.h"
#include "profile/watch/WatchSessionLink.h"

#include "onboarding/OnboardingNotifications.h"
#include "onboarding/TouchIdUnlock.h"
#include "onboarding/VerifyPasscodeViewController.h"
#include "backend/road/ErrorHandler.h"
#include "backend/road/Response.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "platform/LocalAuthentication.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakCallback.h"
#include "platform/Resources.h"
#include "platform/TextCompare.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// One identifier serves all rows, so a recycled cell may come from a row of another kind;
// cellForRowAtIndexPath resets what the special rows changed.
constexpr const char* kSettingCellIdentifier = "tableCellIndifier";
constexpr const char* kSettingHeaderIdentifier = "TableViewSectionHeaderViewIdentifier1";
// The phone has no fingerprint sensor at all.
constexpr int kTouchIdNotAvailable = -6;
// Used for the rows and also as the height a section header is built with.
constexpr double kRowHeight = 45;

// What a tapped information row needs: the localization key of the page title, the function that
// yields the address, and the text sent with the analytics event. The address is a function rather
// than a string, so it is looked up at the tap.
struct InformationPage {
    const char* titleKey;
    Text (*address)();
    const char* eventValue;
};

// The information pages of the help and the about sections, by section and row.
const InformationPage* informationPage(ui::IndexPath indexPath) {
    static const InformationPage help[] = {{"FAQ_TEXT", &Utils::getFaqURL, "FAQ"},
                                           {"CONTACT_TEXT", &Utils::getContactURL, "Contact"}};
    static const InformationPage about[] = {
        {"TERMS_OF_SERVICE_SCREEN_TITLE", &Utils::getTermsURL, "Terms of service"},
        {"COOKIE_PRIVACY_NAVIGATION", &Utils::getPrivacyURL, "Cookie & privacy"}};
    // Both tables have two entries, so this one check guards either index. It also turns away the
    // version row, which is row 2 of the about section and opens no page.
    if (indexPath.row < 0 || indexPath.row > 1) return nullptr;
    if (indexPath.section == QEL_Setting_ViewController::helpSection) return &help[indexPath.row];
    if (indexPath.section == QEL_Setting_ViewController::aboutSection) return &about[indexPath.row];
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- cell

SettingCustomTableCell::SettingCustomTableCell(const std::string& reuseIdentifier, double tableWidth, double rowHeight,
                                               bool isLastRow)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setFrame({0, 0, tableWidth, rowHeight});
    // The label and the detail text split the row without overlapping: at a table width of 320 the
    // label runs from 10 to 160 and the detail from 160 to 300.
    lblInfo_ = BaseViewViewController::createLable({10, 0, (tableWidth - 20) / 2, rowHeight}, "",
                                                  look::medium(15), ui::TextAlignment::Left,
                                                  ui::Color::black());
    lblInfo_->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(lblInfo_);
    lblInfoDetail_ = BaseViewViewController::createLable(
        {(tableWidth - 40) / 2 + 20, 0, (tableWidth - 40) / 2, rowHeight}, "",
        look::book(15), ui::TextAlignment::Right, ui::Color::rgb(146, 146, 146));
    contentView()->addSubview(lblInfoDetail_);
    // Placed from the right edge: at a width of 320 it spans 250 to 310. It starts hidden because
    // a single row shows it.
    switchStaus_ = std::make_shared<ui::Switch>(ui::Rect{tableWidth - 70, 7, 60, 40});
    switchStaus_->setOnTintColor(look::kBrand);
    switchStaus_->setHidden(true);
    contentView()->addSubview(switchStaus_);
    // Takes the switch's taps: the switch only shows the stored state.
    touchDisableButton_ = std::make_shared<ui::Button>(switchStaus_->frame());
    // Clear but still in front of the switch, having been added after it. A tap therefore starts
    // the enable or disable steps without flipping the switch, which moves when the row is
    // reloaded with a new state.
    touchDisableButton_->setBackgroundColor(ui::Color::clear());
    touchDisableButton_->setHidden(true);
    contentView()->addSubview(touchDisableButton_);
    if (isLastRow) {
        auto line = std::make_shared<ui::ImageView>(ui::Rect{0, rowHeight - 1, tableWidth, 1});
        line->setImage(ui::Image::named("Separator"));
        addSubview(line);
    }
}

// ---------------------------------------------------------------- screen

QEL_Setting_ViewController::QEL_Setting_ViewController() { setStoryboardIdentifier(kQEL_Setting_ViewController); }

QEL_Setting_ViewController::~QEL_Setting_ViewController() = default;

// Tells whether the fingerprint row is offered, not whether a check would succeed now. A refusal
// counts as "no sensor" for the code -6 alone; with any other code, say -7, the result is still
// true and the row stays. Without an authentication context it is false.
bool QEL_Setting_ViewController::canAuthenticateByTouchId() {
    auto context = platform::LocalAuthentication::shared();
    if (!context) return false;
    int errorCode = 0;
    if (context->canEvaluatePolicy(platform::LocalAuthentication::kPolicyBiometrics, errorCode)) return true;
    return errorCode != kTouchIdNotAvailable;
}

void QEL_Setting_ViewController::addValueTosetting() {
    // Stored because the section list, the footer height and the footer view must agree on whether
    // the fingerprint row exists.
    isTouchIdOn_ = canAuthenticateByTouchId();
    // The order of the pushes is the section numbering that the cell, tap and footer code compares
    // against, and the order of the texts is the row numbering. Moving an entry here means
    // changing those comparisons, informationPage and the screen list in navigateToNextScreen as
    // well.
    arrSettingValue_.clear();
    std::vector<std::string> security{localized("CHANGE_PIN_CODE_TEXT")};
    // Appended as row 1, after the passcode change. Without a sensor the section has one row, so
    // the branches for security row 1 are not reached from the table.
    if (isTouchIdOn_) security.push_back(localized("LOG_ON_WITH_TOUCH_ID_TEXT"));
    arrSettingValue_.push_back({localized("SECURITY_LABEL_TEXT"), security});
    arrSettingValue_.push_back({localized("HELP_AND_SUPPORT_TEXT"), {localized("FAQ_TEXT"), localized("CONTACT_TEXT")}});
    arrSettingValue_.push_back({localized("SETTINGS_SCREEN_ABOUT_TEXT"),
                                {localized("TERMS_OF_SERVICE_SCREEN_TITLE"), localized("COOKIE_PRIVACY_NAVIGATION"),
                                 localized("VERSION_TEXT")}});
    // The optional section comes last, so leaving it out shifts no other section's number.
    if (isWatchSupported_)
        arrSettingValue_.push_back({localized("IWATCH_CONFIGURATION_HEADER"),
                                    {localized("SET_FAVORITE_CONTACTS"), localized("SET_TRANSACTION_LIMIT"),
                                     localized("SET_MESSAGES")}});
}

void QEL_Setting_ViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // Read before the table is filled, since the fingerprint cell takes its switch state from this
    // flag.
    isTouchIdTokenExists_ = !Utils::getTouchIdTokenFromKeychain().empty();
    // The button and the observer below get a weak reference: the screen holds both, and a strong
    // one would keep it alive through its own members.
    std::weak_ptr<QEL_Setting_ViewController> weak = sharedAs<QEL_Setting_ViewController>();
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancelButtonClicked();
        }));
    showTitleoftheNavigationBarTitle(localized("SETTINGS_TEXT"), true, false);
    // Must be known before addValueTosetting, which decides on the watch section by it.
    isWatchSupported_ = WatchSessionLink::isWatchAppInstalled();
    addValueTosetting();
    // With no watch app installed, the watch data kept on the phone is cleared each time this
    // screen loads, not just hidden along with its section.
    if (!isWatchSupported_) clearAllDataFromPhone();
    settingTVC_ = std::make_shared<ui::TableView>(view()->bounds());
    settingTVC_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    settingTVC_->setTableFooterView(std::make_shared<ui::View>());
    settingTVC_->setDataSource(sharedAs<ui::TableViewDataSource>());
    settingTVC_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(settingTVC_);
    // The verification happens on another screen, so this one learns of a newly enabled
    // fingerprint through the notification. The subscription is kept in a member, and the callback
    // runs only while the screen is alive.
    touchEnabledObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kTouchEnabledNotification, platform::whileAlive(weak, &QEL_Setting_ViewController::touchIdEnabled));
    settingTVC_->reloadData();
}

void QEL_Setting_ViewController::clearAllDataFromPhone() { WatchSessionLink::shared()->clearAllDataFromPhone(); }

void QEL_Setting_ViewController::cancelButtonClicked() { dismissViewControllerAnimated(true); }

// ---------------------------------------------------------------- table

int QEL_Setting_ViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // A section outside the list has no rows: with three sections built, section 3 gives 0 instead
    // of reading past the end.
    if (section < 0 || section >= static_cast<int>(arrSettingValue_.size())) return 0;
    return static_cast<int>(arrSettingValue_[static_cast<size_t>(section)].second.size());
}

std::shared_ptr<ui::View> QEL_Setting_ViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    auto header = std::dynamic_pointer_cast<HeaderViewCustomView>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kSettingHeaderIdentifier));
    // Built only when the table has no header to reuse; the colour and the title are set below in
    // either case.
    if (!header) header = std::make_shared<HeaderViewCustomView>(kSettingHeaderIdentifier, table.frame().width(), kRowHeight);
    header->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    if (section >= 0 && section < static_cast<int>(arrSettingValue_.size()))
        header->lblHeaderView()->setText(
            platform::TextCompare::uppercased(arrSettingValue_[static_cast<size_t>(section)].first));
    return header;
}

std::optional<double> QEL_Setting_ViewController::heightForFooterInSection(ui::TableView&, int section) {
    // Same condition as viewForFooterInSection, so space is kept exactly where the hint about the
    // fingerprint is shown.
    return section == securitySection && isTouchIdOn_ ? 40 : 0;
}

std::shared_ptr<ui::View> QEL_Setting_ViewController::viewForFooterInSection(ui::TableView&, int section) {
    if (section != securitySection || !isTouchIdOn_) return nullptr;
    const double width = view()->frame().width();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 20});
    auto text = createLable({10, 0, width - 20, 20}, localized("UNLOCK_KESTO_USING_FINGER_TIPS_TEXT"),
                            look::book(12), ui::TextAlignment::Left,
                            ui::Color::rgb(146, 146, 146));
    text->setNumberOfLines(0);
    footer->addSubview(text);
    return footer;
}

std::shared_ptr<ui::TableViewCell> QEL_Setting_ViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     ui::IndexPath indexPath) {
    // The checked access throws on a section that is not in the list, and the row lookup below
    // does the same, so the indexes must match the counts the table was given.
    const auto& rows = arrSettingValue_.at(static_cast<size_t>(indexPath.section)).second;
    auto cell = std::dynamic_pointer_cast<SettingCustomTableCell>(table.dequeueReusableCellWithIdentifier(kSettingCellIdentifier));
    if (!cell)
        cell = std::make_shared<SettingCustomTableCell>(kSettingCellIdentifier, windowWidth(), kRowHeight,
                                                        indexPath.row == static_cast<int>(rows.size()) - 1);
    cell->lblInfo()->setText(rows.at(static_cast<size_t>(indexPath.row)));
    // From here to the target removal the cell returns to a plain row, because it may last have
    // been the fingerprint or the version row.
    cell->lblInfoDetail()->setText("");
    cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    cell->switchStaus()->setHidden(true);
    cell->touchDisableButton()->setHidden(true);
    // Without this, a reused fingerprint cell would collect a second target and one tap would run
    // switchStatusTouchId twice.
    cell->touchDisableButton()->removeTargets(ui::ControlEventTouchUpInside);
    if (indexPath.section == securitySection && indexPath.row == 1) {
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
        cell->switchStaus()->setHidden(false);
        // Shows the screen's flag, so whoever changes the flag must reload this row for the switch
        // to follow.
        cell->switchStaus()->setOn(isTouchIdTokenExists_);
        cell->touchDisableButton()->setHidden(false);
        cell->touchDisableButton()->addTarget(sharedAs<QEL_Setting_ViewController>(),
                                              &QEL_Setting_ViewController::switchStatusTouchId,
                                              ui::ControlEventTouchUpInside);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    } else if (indexPath.section == aboutSection && indexPath.row == 2) {
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
        cell->lblInfoDetail()->setText(platform::Resources::main().shortVersion());
    }
    return cell;
}

void QEL_Setting_ViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    // The version row only displays a value. It has to leave before the page lookup, as do the
    // security and watch sections, which have their own handlers.
    if (indexPath.section == aboutSection && indexPath.row == 2) return;
    if (indexPath.section == securitySection) {
        clickOnFirstTableSection(indexPath);
        return;
    }
    if (indexPath.section == watchSection) {
        navigateToNextScreen(indexPath);
        return;
    }
    const InformationPage* page = informationPage(indexPath);
    auto nav = navigationController();
    // Rows without a page end here, as does a tap when the screen is in no navigation stack.
    if (!page || !nav) return;
    auto screen = std::dynamic_pointer_cast<TermConditonDetailViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kTermConditonDetailViewController));
    if (!screen) return;
    screen->setTitle(localized(page->titleKey));
    // A missing address becomes an empty text; the page is still opened.
    screen->setStrMessage(page->address().value_or(""));
    // Sent after the checks above, so a tap that opens no page is not counted.
    trackWebTrendEventsWithEventDescription("Settings", page->eventValue, 11);
    nav->pushViewController(screen, true);
}

void QEL_Setting_ViewController::navigateToNextScreen(ui::IndexPath indexPath) {
    // Listed in the order of the watch rows in addValueTosetting: row 0 the favourite contacts,
    // row 1 the limit, row 2 the messages.
    static const char* const screens[] = {kFovoriteContactsViewController, kSetMaximumPriceViewController,
                                          kAddMessageTemplateViewController};
    auto nav = navigationController();
    if (!nav || indexPath.row < 0 || indexPath.row > 2) return;
    nav->pushViewController(Utils::getViewControllerObjectFromStoryBoard(screens[indexPath.row]), true);
}

void QEL_Setting_ViewController::clickOnFirstTableSection(ui::IndexPath indexPath) {
    // A tap on the fingerprint row can only turn the feature on. Once a token exists the tap does
    // nothing here, and turning it off goes through the button over the switch.
    if (indexPath.row == 0) {
        trackWebTrendEventsWithEventDescription("Settings", "Change pin code", 11);
        navigateToPinScreen(kChangePin);
    } else if (indexPath.row == 1 && !isTouchIdTokenExists_) {
        validateTouchId();
    }
}

void QEL_Setting_ViewController::navigateToPinScreen(int mode) {
    auto nav = navigationController();
    if (!nav) return;
    if (mode == kChangePin) {
        // The passcode screen serves several modes, so the mode is set before the push, while the
        // screen is not yet showing.
        auto screen = Utils::getViewControllerObjectFromStoryBoard(kPasscodeNewViewController);
        if (auto pin = std::dynamic_pointer_cast<PasscodeScreen>(screen))
            pin->setSelectScreen(PasscodeMode::changeCurrent);
        nav->pushViewController(screen, true);
    } else if (mode == kVerifyPin) {
        nav->pushViewController(Utils::getViewControllerObjectFromStoryBoard(kVerifyPasscodeViewController), true);
    }
}

// ---------------------------------------------------------------- fingerprint

void QEL_Setting_ViewController::switchStatusTouchId() {
    // The stored flag, not the switch's position, decides the direction: no token starts enabling,
    // an existing one asks for confirmation first. The answer arrives in clickedButtonAtIndex
    // under the alert's tag.
    if (!isTouchIdTokenExists_) {
        validateTouchId();
        return;
    }
    showSharedAlert(localized("ALERT_TITLE_TEXT"), localized("TOUCHID_DISABLE_MESSAGE_TEXT"),
                    localized("CANCEL_BUTTON_TEXT"), {localized("OK")}, kDisableTouchIdAlertTag);
}

void QEL_Setting_ViewController::validateTouchId() {
    // A passed fingerprint check does not enable anything by itself; it leads to the passcode
    // verification. A failed or cancelled check leaves the screen as it was.
    std::weak_ptr<QEL_Setting_ViewController> weak = sharedAs<QEL_Setting_ViewController>();
    TouchIdUnlock::shareInstance()->validateForTouchIdWithCompletionHandler([weak](bool success) {
        if (!success) return;
        // The answer may come on the check's own queue: the screen goes on on
        // the main loop a moment later, if it is still there.
        platform::MainLoop::main().postFromAnyThread([weak] {
            // The screen may be closed between the check and this turn of the main loop, and again
            // during the 0.1 second wait, so the weak reference is locked at both points.
            auto self = weak.lock();
            if (!self) return;
            self->afterFingerprint_ = platform::MainLoop::main().scheduleTimer(0.1, false, [weak] {
                if (auto screen = weak.lock()) screen->navigateToPinScreen(kVerifyPin);
            });
        });
    });
}

void QEL_Setting_ViewController::touchIdEnabled() {
    // Reads the keychain again instead of assuming success, so the flag shows what is actually
    // stored.
    isTouchIdTokenExists_ = !Utils::getTouchIdTokenFromKeychain().empty();
    reloadTouchIdRow();
}

void QEL_Setting_ViewController::reloadTouchIdRow() {
    // Reloads the one row rather than the table. The new state must already be in
    // isTouchIdTokenExists_, because the cell is refilled from it.
    if (settingTVC_) settingTVC_->reloadRowsAtIndexPaths({{securitySection, 1}});
}

void QEL_Setting_ViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Recognised by tag, since the base class handles its own alerts through the same method.
    // Button 0 is Cancel and button 1 the OK added in switchStatusTouchId; Cancel changes nothing.
    if (alert.tag() == kDisableTouchIdAlertTag) {
        if (buttonIndex == 1) disableTouchId();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void QEL_Setting_ViewController::disableTouchId() {
    std::weak_ptr<QEL_Setting_ViewController> weak = sharedAs<QEL_Setting_ViewController>();
    // Nothing is removed before the reply comes, so until then the switch keeps showing the
    // fingerprint as on. If the screen has gone by that time, the reply is not processed here.
    TouchIdUnlock::shareInstance()->disableTouchIdWithCompletionHandler([weak](const std::shared_ptr<Response>& reply) {
        if (auto self = weak.lock()) self->processDisableTokenIdResponse(reply);
    });
}

void QEL_Setting_ViewController::processDisableTokenIdResponse(const std::shared_ptr<Response>& reply) {
    if (reply && reply->isSuccess()) {
        // Cleared before the reload so that the row is redrawn with the switch off.
        isTouchIdTokenExists_ = false;
        Utils::resetTouchIdTokenInKeyChain();
        reloadTouchIdRow();
        return;
    }
    // On a failure the token and the flag both stay, so the switch remains on and she can try
    // again. A reply that is null is replaced by an empty ResponseInfo, so the error handler gets
    // an object either way.
    ErrorHandler::instance().handleError(reply ? reply->responseInfo() : std::make_shared<ResponseInfo>(), false,
                                         [](bool) {});
}

}  // namespace kesto
