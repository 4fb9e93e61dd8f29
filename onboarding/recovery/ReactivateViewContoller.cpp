/*
 * Builds a one-row form for a mobile number and turns the number typed there into a request for an
 * SMS code. viewDidLoad makes the row, the message line and the bar buttons, with Next disabled.
 * Each edit passes through shouldChangeCharactersInRange, which keeps the number in
 * mutableStringMobile_ and is the one place that enables Next. From there control runs from
 * btnNextClick through the request token to verifyMobileAndGenerateOTP, and the answer arrives in
 * handleGenerateOTPWithResponse. That same mutableStringMobile_ is validated, enciphered, sent
 * and, on success, stored as the phone's number.
 */
#include "onboarding/recovery/ReactivateViewContoller.h"

#include "onboarding/RequestTokenRule.h"
#include "onboarding/forms/ErrorCell.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/registration/RegistrationText.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/session/GenerateOTPParser.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "foundation/ValidationClass.h"

#include "platform/TextCompare.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

ui::Color headerGrey() { return ui::Color::rgb(146, 146, 146); }

}  // namespace

ReactivateViewContoller::ReactivateViewContoller() { setStoryboardIdentifier(kReactivateViewContoller); }

ReactivateViewContoller::~ReactivateViewContoller() {
    // The table is made in viewDidLoad, so a screen destroyed before its view loaded has nothing
    // to detach.
    if (informationTableView_) {
        informationTableView_->setDataSource({});
        informationTableView_->setDelegate({});
        // This is a copy of the list, so removing a subview from the table cannot disturb the loop
        // over it.
        const auto subviews = informationTableView_->subviews();
        for (const auto& subview : subviews) subview->removeFromSuperview();
    }
}

void ReactivateViewContoller::customBackButton(const std::string& title) {
    // The title is kept here because viewDidLoad puts the cancel button in the left place;
    // openerBackTitle() can still return it afterwards.
    openerBackTitle_ = title;
    BaseViewViewController::customBackButton(title);
}

void ReactivateViewContoller::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto self = sharedAs<ReactivateViewContoller>();
    navigationItem().setLeftBarButtonItem(forms::barButton(self, localized("CANCEL_BUTTON_TEXT"),
                                                           &ReactivateViewContoller::reactivateCancelButtonClicked));
    navigationItem().setRightBarButtonItem(
        forms::barButton(self, localized("NEXT_BUTTON_TEXT"), &ReactivateViewContoller::btnNextClick));
    showTitleoftheNavigationBarTitle(localized("RE-ACTIVATE_SCREEN_TITLE"), true, true);
    disableNextButton();
    backGroudColorForCreateProfile();
    auto root = view();
    const double width = root->frame().size.width;

    // The height is one header, one row and 10 points to spare, which is why scrolling can be
    // turned off.
    informationTableView_ = std::make_shared<ui::TableView>(
        ui::Rect{{0, 0}, {width, forms::kHeaderHeight + forms::kRowHeight + 10}});
    informationTableView_->setBackgroundColor(ui::Color::clear());
    informationTableView_->setScrollEnabled(false);
    // The screen owns the table, so the table gets weak references back; strong ones would form a
    // cycle and keep both alive.
    informationTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    informationTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    root->addSubview(informationTableView_);

    errorLabel_ = forms::makeMessageLine(root, std::nullopt, AppDelegate::shared()->sizeKeyboard().height);

    mobileNumTextField_ = std::make_shared<UITextFieldDiabledCP>();
    mobileNumTextField_->setPlaceholder("99 88 77 66");
    mobileNumTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
    mobileNumTextField_->setAutocorrectionType(1);
    mobileNumTextField_->setBackgroundColor(ui::Color::clear());
    mobileNumTextField_->setTag(0);
    mobileNumTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    row_ = forms::makeFormRow("tableCellIndifier", localized("MOBILE_NUMBER"), mobileNumTextField_, width);
    // The label spans 42 points and ends 20 left of the middle: at width 320 it runs from 98 to
    // 140. The country code is only shown here; it never enters mutableStringMobile_, so the
    // number is sent without it.
    lblCountryCode_ = std::make_shared<ui::Label>(ui::Rect{{width / 2 - 62, 0}, {42, forms::kRowHeight}});
    lblCountryCode_->setText("(+47)");
    row_->addSubview(lblCountryCode_);

    // The reload must come after row_ is built, since cellForRowAtIndexPath hands out that pointer
    // as it is.
    informationTableView_->reloadData();
    mobileNumTextField_->becomeFirstResponder();
}

// ---------------------------------------------------------------- table

std::shared_ptr<ui::TableViewCell> ReactivateViewContoller::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    // The same cell is returned on every call, so the typed number and an error mark on the row
    // outlast a reload.
    return row_;
}

std::optional<double> ReactivateViewContoller::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return forms::kRowHeight;
}

std::optional<double> ReactivateViewContoller::heightForHeaderInSection(ui::TableView&, int) {
    return forms::kHeaderHeight;
}

std::shared_ptr<ui::View> ReactivateViewContoller::viewForHeaderInSection(ui::TableView& table, int) {
    const double width = table.frame().size.width;
    auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, forms::kHeaderHeight}});
    auto label = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {width - 30, forms::kHeaderHeight}});
    label->setText(platform::TextCompare::uppercased(localized("RE-ACTIVATE_SCREEN_TEXT")));
    label->setTextColor(headerGrey());
    label->setAdjustsFontSizeToFitWidth(true);
    header->addSubview(label);
    // A hairline half a point high, its lower edge on the header's lower edge.
    auto rule = std::make_shared<ui::View>(ui::Rect{{0, forms::kHeaderHeight - 0.5}, {width, 0.5}});
    rule->setBackgroundColor(headerGrey());
    header->addSubview(rule);
    return header;
}

// ---------------------------------------------------------------- typing

bool ReactivateViewContoller::textFieldShouldReturn(ui::TextField&) {
    hideKeyBoard();
    return true;
}

bool ReactivateViewContoller::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                            const std::string& replacement) {
    // Every edit first clears the last error and disables Next, so a number is judged afresh and
    // Next cannot stay enabled for one that has become too short.
    backgroundTableCell_ = row_;
    errorLabel_->setHidden(true);
    // Right above the keyboard last shown.
    forms::moveAboveKeyboard(*errorLabel_, *view(), AppDelegate::shared()->sizeKeyboard().height);
    disableNextButton();
    ErrorCell::removeErrorView(backgroundTableCell_);

    // The field still holds its old text during this call, so the edit is applied to
    // mutableStringMobile_ by hand. An empty replacement means a deletion.
    const bool deletion = replacement.empty();
    if (deletion) {
        if (!mutableStringMobile_.empty()) registration::eraseAt(mutableStringMobile_, range.location);
    } else if (mutableStringMobile_.empty()) {
        mutableStringMobile_ = replacement;
    } else if (mutableStringMobile_.size() <= kMobileLength - 1) {
        registration::insertAt(mutableStringMobile_, range.location, replacement);
    }
    maxRange_ = kMobileLength - 1;

    // A shorter number gets neither an error nor Next; the check waits for the eighth digit.
    if (mutableStringMobile_.size() == kMobileLength) {
        if (ValidationClass::validateMobileNumber(mutableStringMobile_)) {
            if (!deletion) enableNextButton();
        } else {
            forms::showMessage(*errorLabel_, localized("ERROR_MOBILE_NUMBER_VALID"));
            ErrorCell::errorCellView(backgroundTableCell_);
        }
    }
    // field.text() is the text before the edit. With 7 digits in the field, 7 > 7 is false and the
    // eighth is accepted; with 8, a further digit is refused, and the insertion above has skipped
    // it too, so field and copy stay equal. Deletions are always let through.
    return !(registration::trimmed(field.text()).size() > maxRange_ && !deletion);
}

// ---------------------------------------------------------------- the SMS code

void ReactivateViewContoller::btnNextClick() {
    // The callbacks hold the screen weakly, so a customer who cancels while a request is running
    // does not keep it alive, and a late answer is dropped.
    std::weak_ptr<ReactivateViewContoller> weak = sharedAs<ReactivateViewContoller>();
    withRequestToken(
        true,
        [weak] {
            if (auto self = weak.lock()) self->verifyMobileAndGenerateOTP();
        },
        {});
}

void ReactivateViewContoller::verifyMobileAndGenerateOTP() {
    auto service = std::make_shared<UtilityServiceAccess>();
    std::weak_ptr<ReactivateViewContoller> weak = sharedAs<ReactivateViewContoller>();
    const bool sent = service->generateOTPforTokenID(Utils::getTokenID(), Utils::encryptData(mutableStringMobile_),
                                                     true, [weak](const CallOutcome& answer) {
                                                         if (auto self = weak.lock())
                                                             self->handleGenerateOTPWithResponse(answer);
                                                     });
    // A request that could not be sent is reported here at once.
    if (!sent) showServerErrorMessage();
}

void ReactivateViewContoller::handleGenerateOTPWithResponse(const CallOutcome& answer) {
    // The bank's reply is read whatever the HTTP status it came with: a
    // refusal sent with 503 shows its own message.
    if (forms::answerEndedWithoutAnyAnswer(answer, *this)) return;
    // An answer that does not count as a success ends here, leaving the stored number unchanged
    // and this screen in place.
    if (!forms::succeeded(GenerateOTPParser().parseJSONResponse(answer.body()))) return;
    // The number becomes the phone's before any code is checked.
    Utils::setMobileNumber(mutableStringMobile_);
    auto next = Utils::getViewControllerObjectFromStoryBoard(kVeriFyMobileNumberViewController);
    // The settings are made before the push, so the SMS screen has them by the time it is shown.
    // If no screen was found, the cast gives null and the push below is skipped as well.
    if (auto* sms = dynamic_cast<VerifyMobileNumberScreen*>(next.get())) {
        sms->setIsProfileReactive(true);
        sms->setOtpValidationScreen(0);
    }
    if (auto nav = navigationController(); nav && next) nav->pushViewController(next, true);
}

// ---------------------------------------------------------------- cancel

void ReactivateViewContoller::reactivateCancelButtonClicked() {
    // Cancelling leaves every screen above the root, not just this one.
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

}  // namespace kesto
