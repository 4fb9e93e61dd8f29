/*
 * Lets the customer type a code received by SMS, sends it to the service and moves on according to
 * the reply and to the road in otpValidationScreen_. viewDidLoad builds the views through
 * designUI; from then on shouldChangeCharactersInRange decides whether Next can be pressed.
 * nextBtnAction and sendNewSmsCodeAction each start a service call, whose answer returns to the
 * matching handle method. A refused code empties the field, and one refusal starts a freeze that
 * removeScreen ends when the timer fires. The road must be set before the customer acts, since the
 * reply handler and Cancel both branch on it.
 */
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include <cmath>

#include "model/Look.h"
#include "onboarding/forms/ErrorCell.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/PasscodeNewViewController.h"

#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/session/GenerateOTPParser.h"
#include "backend/session/UtilityServiceAccess.h"
#include "backend/session/ValidateOTPParser.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include "platform/TextCompare.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// The reply code on which the validation answer starts the freeze; other refusals leave the field
// open to input.
constexpr int32_t kTooManyCodes = 2006;
constexpr int kForgotRoadReactivation = 1;
constexpr size_t kCodeLength = 4;

}  // namespace

VeriFyMobileNumberViewController::VeriFyMobileNumberViewController() {
    setStoryboardIdentifier(kVeriFyMobileNumberViewController);
}

// The freeze overlay hangs in the window, not in this screen's view, so a screen that goes away
// during a freeze has to take it down itself; otherwise it would stay over whatever comes next.
// The table is also cut loose from its data source and delegate.
VeriFyMobileNumberViewController::~VeriFyMobileNumberViewController() {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

// designUI has to run first, because it makes the Next item, errorLabel_ and sendNewCodeLabel_
// that the following lines use. The tap handler holds the screen weakly: the screen owns the label
// and the label its recognizer, so a strong pointer would close a circle and keep the screen
// alive.
void VeriFyMobileNumberViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    designUI();
    disableNextButton();
    errorLabel_->setHidden(true);
    std::weak_ptr<VeriFyMobileNumberViewController> weak = sharedAs<VeriFyMobileNumberViewController>();
    sendNewCodeLabel_->setUserInteractionEnabled(true);
    sendNewCodeLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->sendNewSmsCodeAction();
    }));
}

void VeriFyMobileNumberViewController::designUI() {
    auto self = sharedAs<VeriFyMobileNumberViewController>();
    navigationItem().setLeftBarButtonItem(
        forms::barButton(self, localized("CANCEL_BUTTON_TEXT"), &VeriFyMobileNumberViewController::cancelButtonClicked));
    navigationItem().setRightBarButtonItem(
        forms::barButton(self, localized("NEXT_BUTTON_TEXT"), &VeriFyMobileNumberViewController::nextBtnAction));
    showTitleoftheNavigationBarTitle(localized("OTP_TITLE"), true, true);
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    const double width = root->frame().size.width;

    otpTxtField_ = std::make_shared<UITextFieldDiabledCP>();
    otpTxtField_->setSecureTextEntry(true);
    otpTxtField_->setKeyboardType(ui::KeyboardType::NumberPad);
    otpTxtField_->setPlaceholder(localized("1234"));
    otpTxtField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    backgroundTableCell_ = forms::makeFormRow("SmsCodeCell", localized("SMS_CODE_TEXT"), otpTxtField_, width);

    // One header and one row are the whole content, so the table's height is their sum and it
    // needs no scrolling.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, {width, forms::kHeaderHeight + forms::kRowHeight}});
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setScrollEnabled(false);
    root->addSubview(tableView_);

    // The line and the resend label stand side by side, each as wide as its text.
    lblVerifyFooterTitle_ = std::make_shared<ui::Label>(ui::Rect{{15, 100}, {0, 25}});
    lblVerifyFooterTitle_->setText(localized("OTP_INFO_TEXT"));
    // The label starts with zero width and is measured once its text is set; rounding up keeps the
    // last letter from being cut. A text 120.3 points wide gives 121, so the resend label starts
    // at 15 + 121 + 3 = 139. That label gets 8 points more than its own text, which leaves room
    // inside its rounded background.
    const double infoWidth = std::ceil(lblVerifyFooterTitle_->sizeThatFits({}).width);
    lblVerifyFooterTitle_->setFrame(ui::Rect{{15, 100}, {infoWidth, 25}});
    root->addSubview(lblVerifyFooterTitle_);
    sendNewCodeLabel_ = std::make_shared<ui::Label>(ui::Rect{{15 + infoWidth + 3, 100}, {0, 25}});
    sendNewCodeLabel_->setText(localized("TRY_AGAIN_TEXT"));
    sendNewCodeLabel_->setFrame(
        ui::Rect{{15 + infoWidth + 3, 100}, {std::ceil(sendNewCodeLabel_->sizeThatFits({}).width) + 8, 25}});
    sendNewCodeLabel_->setBackgroundColor(ui::Color::whiteColor());
    sendNewCodeLabel_->setTextColor(look::kBrand);
    sendNewCodeLabel_->layer().cornerRadius = 5;
    root->addSubview(sendNewCodeLabel_);

    errorLabel_ = forms::makeMessageLine(root, ui::Color::rgb(254, 221, 229), keyboard_.height());
    // The focus is taken last, when the delegate, the row and the message line are all in place.
    tableView_->reloadData();
    otpTxtField_->becomeFirstResponder();
}

// ---------------------------------------------------------------- table

std::shared_ptr<ui::TableViewCell> VeriFyMobileNumberViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                          ui::IndexPath) {
    // The row is made once in designUI and handed out again on each request, so a reload keeps the
    // field and its digits.
    return backgroundTableCell_;
}

std::optional<double> VeriFyMobileNumberViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return forms::kRowHeight;
}

std::optional<double> VeriFyMobileNumberViewController::heightForHeaderInSection(ui::TableView&, int) {
    return forms::kHeaderHeight;
}

std::optional<std::string> VeriFyMobileNumberViewController::titleForHeaderInSection(ui::TableView&, int) {
    return platform::TextCompare::uppercased(localized("ENTER_CODE_FROM_SMS_TEXT"));
}

// ---------------------------------------------------------------- typing

bool VeriFyMobileNumberViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // The field comes in as a reference; its shared pointer is recovered so that hideKeyBoard can
    // later reach the field that was edited last.
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

bool VeriFyMobileNumberViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void VeriFyMobileNumberViewController::hideKeyBoard() {
    if (txtTemp_) txtTemp_->resignFirstResponder();
    otpTxtField_->resignFirstResponder();
}

bool VeriFyMobileNumberViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                    const std::string& text) {
    // Each change starts with Next disabled and the old message gone, and Next is enabled again
    // further down. field.text() is still the text before the change.
    disableNextButton();
    errorLabel_->setHidden(true);
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    ErrorCell::removeErrorView(backgroundTableCell_);
    const bool insertion = range.length == 0 && !text.empty();
    // The fourth character typed enables Next.
    if (range.length == 0 && range.location >= kCodeLength - 1) enableNextButton();
    // With "12" in the field a third digit is accepted and Next stays disabled. With "123" a digit
    // typed at location 3 has enabled Next and is accepted, as 3 < 4. With "1234" a fifth digit at
    // the end is refused and Next stays enabled. A deletion is accepted and leaves Next disabled.
    if (field.text().size() <= 2) {
        disableNextButton();
        return true;
    }
    if (!insertion) return true;
    return field.text().size() < kCodeLength;
}

// ---------------------------------------------------------------- the code

void VeriFyMobileNumberViewController::nextBtnAction() {
    // The alert only tells; the request goes out in any case and its failure
    // shows the server-error alert.
    Utils::checkNetworkConnection();
    auto service = std::make_shared<UtilityServiceAccess>();
    std::weak_ptr<VeriFyMobileNumberViewController> weak = sharedAs<VeriFyMobileNumberViewController>();
    // The code and the number are passed encrypted, the token as it is. A false result gets the
    // server-error alert at once, without waiting for an answer.
    const bool sent = service->validateOTPforTokenID(
        Utils::getTokenID(), Utils::encryptData(otpTxtField_->text()), Utils::encryptData(Utils::getMobileNumber()),
        [weak](const CallOutcome& answer) {
            if (auto self = weak.lock()) self->handleValidateOTPforTokenIDCompletionBlockWithResponse(answer);
        });
    if (!sent) showServerErrorMessage();
}

void VeriFyMobileNumberViewController::handleValidateOTPforTokenIDCompletionBlockWithResponse(
    const CallOutcome& answer) {
    // Such an answer is dropped without a message here, and the typed code stays in the field.
    if (!answer.reachesCaller() || answer.isReportedByRoad()) return;
    if (!answer.isReplied()) {
        otpTxtField_->setText("");
        showServerErrorMessage();
        return;
    }
    ValidateOTPParser parser;
    const int32_t code = parser.parseJSONResponse(answer.body());
    auto nav = navigationController();
    if (code == ReplyCode::success) {
        hideKeyBoard();
        trackWebTrendEventsWithEventDescription("Reg_sms", "Reg_sms_next", 11);
        if (otpValidationScreen_ == kRegistration) {
            if (nav) nav->pushViewController(Utils::getViewControllerObjectFromStoryBoard(kAccountNumberViewController), true);
        } else if (otpValidationScreen_ == kReactivation) {
            // The number goes into the keychain only once the service has accepted the code, and
            // before the passcode screen is pushed.
            Utils::setMobileNumberInKeychain(Utils::getMobileNumber());
            auto passcode = Utils::getViewControllerObjectFromStoryBoard(kPasscodeNewViewController);
            if (auto* screen = dynamic_cast<PasscodeNewViewController*>(passcode.get()))
                screen->setSelectScreen(PasscodeMode::logOn);
            if (nav) nav->pushViewController(passcode, true);
        }
        return;
    }
    // From here on the code was refused, so the next try starts from an empty field.
    otpTxtField_->setText("");
    if (code == ReplyCode::profileInactive) {
        Utils::setMobileNumberInKeychain(Utils::getMobileNumber());
        auto forgot = Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController);
        if (auto* screen = dynamic_cast<ForgotPinScreen*>(forgot.get())) screen->setForgotScreen(kForgotRoadReactivation);
        if (nav) nav->pushViewController(forgot, true);
    } else if (code == kTooManyCodes) {
        startFreeze();
    }
    // This runs for the two refusals handled above as well: code 2006 empties the field, starts
    // the freeze and then shows its own message.
    Utils::showErrorMessage(code);
}

void VeriFyMobileNumberViewController::sendNewSmsCodeAction() {
    auto service = std::make_shared<UtilityServiceAccess>();
    std::weak_ptr<VeriFyMobileNumberViewController> weak = sharedAs<VeriFyMobileNumberViewController>();
    const bool sent = service->generateOTPforTokenID(
        Utils::getTokenID(), Utils::encryptData(Utils::getMobileNumber()), isProfileReactive_,
        [weak](const CallOutcome& answer) {
            if (auto self = weak.lock()) self->handleGenerateOTPforTokenIDCompletionBlockWithResponse(answer);
        });
    if (!sent) showServerErrorMessage();
}

void VeriFyMobileNumberViewController::handleGenerateOTPforTokenIDCompletionBlockWithResponse(
    const CallOutcome& answer) {
    // The bank's reply is read whatever the HTTP status it came with: a
    // refusal sent with 503 shows its own message.
    if (forms::answerEndedWithoutAnyAnswer(answer, *this)) return;
    GenerateOTPParser parser;
    // Only a successful reply is tracked and confirmed with the alert; the code field is not
    // touched by a resend.
    if (!forms::succeeded(parser.parseJSONResponse(answer.body()))) return;
    trackWebTrendEventsWithEventDescription("Reg_sms", "Reg_new_sms", 11);
    ShowAlertView(localized("OTP_AGAIN_MESSAGE"), false, 0, "");
}

// ---------------------------------------------------------------- freeze

void VeriFyMobileNumberViewController::startFreeze() {
    auto window = AppDelegate::shared()->window();
    // A second freeze replaces the overlay of the first, so that two never lie on top of each
    // other with only one of them known to removeScreen.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::make_shared<ui::View>(window ? window->bounds() : view()->bounds());
    backgroundView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
    if (window) window->addSubview(backgroundView_);
    // The field refuses touches and also gives up the keyboard, so that no digit can be typed
    // until removeScreen gives both back.
    otpTxtField_->setUserInteractionEnabled(false);
    otpTxtField_->resignFirstResponder();
    std::weak_ptr<VeriFyMobileNumberViewController> weak = sharedAs<VeriFyMobileNumberViewController>();
    timer_ = platform::MainLoop::main().scheduleTimer(Utils::getOtpFreezeTime(), false, [weak] {
        if (auto self = weak.lock()) self->removeScreen();
    });
}

void VeriFyMobileNumberViewController::removeScreen() {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    // Dropping the pointer is what makes isFrozen() false again. The field must accept touches
    // before it is asked to take the focus.
    backgroundView_.reset();
    timer_.reset();
    otpTxtField_->setUserInteractionEnabled(true);
    otpTxtField_->becomeFirstResponder();
}

// ---------------------------------------------------------------- cancel

void VeriFyMobileNumberViewController::cancelButtonClicked() {
    // Both roads leave for the root, each by its own call; with another road value Cancel does
    // nothing.
    if (otpValidationScreen_ == kRegistration) {
        returnToRootView();
    } else if (otpValidationScreen_ == kReactivation) {
        if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    }
}

}  // namespace kesto
