/*
 * Lets the user edit one amount, sends it to the watch and saves it locally once the watch reports
 * success. The saved amount, read through getMaximumLimit, is the yardstick throughout: the sync
 * button, the sync itself and the back button all compare the field's text with it. Each edit
 * passes shouldChangeCharactersInRange, which enforces the ceiling, and then maximumpriceChange,
 * which sets the button. rightButtonClick adds the check against the profile's limits and allows
 * one sync at a time through syncInFlight_.
 */
#include "profile/watch/SetMaximumPriceViewController.h"

#include "foundation/ReplyText.h"
#include "model/Look.h"
#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchScreens.h"
#include "profile/watch/WatchSessionLink.h"

#include "model/AsyncImageView.h"
#include "model/CustomerProfile.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using platform::Value;

namespace {

// A text read as the platform reads an integer from text (leading blanks,
// a sign, then digits; 0 when there are none).
int64_t integerOf(const std::string& text) { return Value(text).integerValue(); }

}  // namespace

SetMaximumPriceViewController::SetMaximumPriceViewController() {
    setStoryboardIdentifier(kSetMaximumPriceViewController);
}

SetMaximumPriceViewController::~SetMaximumPriceViewController() = default;

void SetMaximumPriceViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    showTitleoftheNavigationBarTitle(localized("MAXIMUM_TEXT"), true, true);
    customBackButton(localized("BACK_BUTTON_TITLE"));
    createCustomNavigationBarWithBackButton(false, "", true, "sync");
    if (auto item = navigationItem().rightBarButtonItem())
        if (item->customView()) item->customView()->setAccessibilityLabel("sync");
    // The field opens with the saved amount, so there is nothing to sync until the text differs
    // from it.
    disableNextButton();
    // Must run before the name is set below, because it creates lblUserName_.
    selfDesignView();
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    // A missing profile or name part counts as empty, but the space between the parts stays: with
    // no profile the label holds a single space.
    lblUserName_->setText((profile ? profile->firstName().value_or("") : "") + " " +
                          (profile ? profile->lastName().value_or("") : ""));
    reloadObserver_ = platform::NotificationCenter::defaultCenter().observe(
        WatchSessionLink::kReloadWatchData,
        platform::whileAlive(sharedAs<SetMaximumPriceViewController>(),
                             &SetMaximumPriceViewController::reloadiWatchLimitConfigurationData));
}

void SetMaximumPriceViewController::selfDesignView() {
    const double width = windowWidth();
    // The ratio enlarges the picture but never shrinks it: 1.2 gives a side of 72, while 0.8 still
    // gives 60.
    const double r = std::max(1.0, static_cast<double>(AppDelegate::shared()->ratioHeight()));
    const double side = 60 * r;
    imgUser_ = std::make_shared<AsyncImageView>(ui::Rect{(width - side) / 2, 10, side, side});
    imgUser_->layer().cornerRadius = side / 2;
    imgUser_->layer().borderWidth = 3;
    imgUser_->setBackgroundColor(ui::Color::whiteColor());
    imgUser_->setClipsToBounds(true);
    view()->addSubview(imgUser_);
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    // Shows what is at hand at once, the loaded file or the default image. The request further
    // down may replace it later.
    if (profile && profile->isImageLoaded() && !profile->getProfileImage().empty()) {
        imgUser_->setImage(ui::Image::withContentsOfFile(profile->getProfileImage()));
    } else {
        imgUser_->setImage(ui::Image::named("kesto_homepage_default_image"));
    }
    if (profile && profile->isImageAvailable()) {
        // The callback holds the profile weakly, so a slow picture does not keep it alive. When a
        // path arrives, it is written back to the profile, whose image this method reads first.
        std::weak_ptr<CustomerProfile> weakProfile = profile;
        imgUser_->getProfileImagefromCache(profile->profilePhotoId(), 7, profile->ProfilePhotoUpdatedTime(),
                                           [weakProfile](const std::shared_ptr<AsyncImageView>&, const Text& loaded) {
                                               if (auto owner = weakProfile.lock(); owner && loaded)
                                                   owner->setProfileImage(*loaded);
                                           });
    }
    // The rows below follow the picture's size: a side of 60 puts the name at 80 and the amount at
    // 140, and a side of 72 moves them to 92 and 152.
    const double nameY = 10 + side + 10;
    lblUserName_ = createLable({10, nameY, width - 20, 30}, "", look::book(13),
                               ui::TextAlignment::Center, ui::Color::rgb(71, 71, 73));
    view()->addSubview(lblUserName_);
    textFieldView_ = std::make_shared<ui::View>(ui::Rect{0, nameY + 30 + 30, width, 50});
    textFieldView_->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(textFieldView_);
    textFieldLabel_ = createLable({0, 0, 30, 50}, "Kr", look::book(17),
                                  ui::TextAlignment::Right, ui::Color::black());
    textFieldView_->addSubview(textFieldLabel_);
    txtFiledPrice_ = std::make_shared<UITextFieldDiabledCP>(ui::Rect{50, 0, width - 50, 50});
    txtFiledPrice_->setFont(look::book(30));
    txtFiledPrice_->setKeyboardType(ui::KeyboardType::NumberPad);
    txtFiledPrice_->setDelegate(sharedAs<ui::TextFieldDelegate>());
    txtFiledPrice_->addTarget(sharedAs<SetMaximumPriceViewController>(),
                              &SetMaximumPriceViewController::maximumpriceChange, ui::ControlEventEditingChanged);
    // The text set here is the same string that later comparisons read from the store, so an
    // untouched field counts as unchanged.
    txtFiledPrice_->setText(getMaximumLimit());
    textFieldView_->addSubview(txtFiledPrice_);
    txtFiledPrice_->becomeFirstResponder();
}

// Reads the store on each call, so a newly saved amount counts at once. No result and an empty
// result both give an empty string, which then matches an empty field.
std::string SetMaximumPriceViewController::getMaximumLimit() {
    auto rows = CoredataConstant::sharedDBManager()->retriveMaximumprices();
    return rows && !rows->empty() ? rows->front()->priceMaximum : std::string();
}

bool SetMaximumPriceViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange,
                                                                  const std::string& replacement) {
    // The typed characters count as appended, wherever the caret stands; a
    // deletion is always within the ceiling.
    if (integerOf(field.text() + replacement) < kCeiling) {
        // The field still holds the text from before this edit, so the button set here is
        // provisional; maximumpriceChange compares again with the new text. With "5" saved and a 0
        // typed, "5" equals the saved text here and disables the button, then "50" enables it.
        enableAndDisableSyncButton();
        return true;
    }
    WatchScreens::informationAlert(localized("Alert !"), localized("MAXIMUM_AMOUNT_INFO_TEXT"));
    return false;
}

void SetMaximumPriceViewController::maximumpriceChange() {
    // An empty field and "0" both read as 0 and turn the button off, even though their text
    // differs from the saved amount.
    if (integerOf(txtFiledPrice_->text()) < 1) {
        disableNextButton();
        return;
    }
    enableAndDisableSyncButton();
}

void SetMaximumPriceViewController::enableAndDisableSyncButton() {
    // Compares text, not numbers: "050" counts as a change from "50".
    if (txtFiledPrice_->text() == getMaximumLimit()) {
        disableNextButton();
    } else {
        enableNextButton();
    }
}

void SetMaximumPriceViewController::rightButtonClick() {
    const std::string typed = txtFiledPrice_->text();
    // The checks run in a fixed order: an unchanged amount ends silently, then the watch must be
    // available, and the amount itself is examined last.
    if (typed == getMaximumLimit()) return;
    auto link = WatchSessionLink::shared();
    if (!link->isWatchKitSessionAvailable()) {
        WatchSessionLink::showConfigureWatchAlert();
        return;
    }
    if (typed.empty()) return;
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    // The lower of the two profile limits applies: with 10000 and 5000, an amount of 5000 passes
    // and 5001 is refused. A missing limit reads as 0, and so does a missing profile, so every
    // positive amount is then refused.
    const int64_t limit = profile ? std::min(integerOf(profile->senderbankIDAmountLimit().value_or("")),
                                             integerOf(profile->receiverbankIDAmountLimit().value_or("")))
                                  : 0;
    const int64_t amount = integerOf(typed);
    if (amount > limit) {
        WatchScreens::informationAlert(localized("Alert !"), localized("AMOUNT_TOO_HIGH_TEXT"));
        return;
    }
    // One sync at a time: a second tap before the watch answered would send
    // the amount again and show a second success.
    if (syncInFlight_) return;
    syncInFlight_ = true;
    link->sendSyncronousDatatoWatchWithCallback(
        Value::object({{"dataType", "FaveriteSendRequestLimit"}, {"FaveriteSendRequestLimit", typed}}),
        [self = sharedAs<SetMaximumPriceViewController>(), amount](const Value& reply) {
            // Cleared before the status is examined, so a failed sync can be tried again.
            self->syncInFlight_ = false;
            if (ReplyText::described.textOrEmpty(reply, "Status") != "Success") {
                WatchScreens::informationAlert(localized("Alert !"), localized("UNABLE_TO_SAVE_DATA_ON_IWATCH"));
                return;
            }
            // Reached after the watch reported success, so a failed sync leaves the old amount in
            // the store. What is saved is the number captured at the tap, not the field's present
            // text, which may have been edited while the watch was answering.
            if (!CoredataConstant::sharedDBManager()->saveMaximumPrice(platform::format("%ld", static_cast<long>(amount))))
                WatchScreens::informationAlert(localized("Alert !"), localized("UNABLE_TO_SAVE_DATA_ON_PHONE"));
            WatchScreens::informationAlert(localized("SUCCESS_TEXT"), localized("SYNCH_DATA_SUCCESSFULY_TEXT"));
        });
}

void SetMaximumPriceViewController::BackButtonClickForHome() {
    // Unchanged text leaves at once. Otherwise the alert asks first, and its answer is handled in
    // clickedButtonAtIndex.
    if (txtFiledPrice_->text() == getMaximumLimit()) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    showAlert(localized("Alert"), localized("MODIFIED_LIMIT_WITHOUT_SYNCH_ALERT_TEXT"), localized("CANCEL_BUTTON_TEXT"),
              localized("OK"), WatchScreens::kLeaveAlertTag);
}

void SetMaximumPriceViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == WatchScreens::kLeaveAlertTag) {
        // Button 1 leaves and gives up the typed amount; any other button keeps the screen and the
        // text.
        if (buttonIndex == 1)
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void SetMaximumPriceViewController::reloadiWatchLimitConfigurationData() {
    // Only the visible screen takes the new value. There the saved amount replaces whatever was
    // being typed.
    if (WatchScreens::visibleScreen().get() != this) return;
    txtFiledPrice_->setText(getMaximumLimit());
}

}  // namespace kesto
