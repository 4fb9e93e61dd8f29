/*
 * Checks who the customer is by card digits or by BankID, for a forgotten passcode, a
 * re-activation or a change of payout account, as ForgotScreen_ says. That mode must be set before
 * the view loads, since the title and the action of the Next button are chosen there. Outside the
 * payout road the card is fetched first, and its arrival builds the card row. A complete card
 * entry enables Next; card check and BankID both lead to the new passcode screen or, for a payout
 * change, to the account update. Answers hold the screen weakly and are dropped once it is gone.
 */
#include "onboarding/recovery/ForGotPinViewController.h"

#include <algorithm>
#include <cmath>

#include "model/Look.h"
#include "onboarding/OnboardingNotifications.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/RequestTokenRule.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/forms/TextFieldCustomCell.h"
#include "onboarding/recovery/CardDigitsEntry.h"

#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/GetCardInfoParser.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/profile/GetBankNameParser.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "backend/profile/ValidateCardParser.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Format.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCompare.h"
#include "platform/Value.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Used for the table's row height, the card row's views and the place of the line under the BankID
// row, so a change here moves them together.
constexpr double kRowHeight = 45;
constexpr double kCardHeaderHeight = 50;
constexpr double kBankIdHeaderHeight = 55;
// The card heading's type: the heading has 50 points for the whole text,
// however many lines the card's brand and ending make it.
constexpr double kCardHeadingFontSize = 13;
constexpr double kCardHeadingSmallestScale = 0.6;

ui::Color brandColor() { return look::kBrand; }

}  // namespace

ForGotPinViewController::ForGotPinViewController() { setStoryboardIdentifier(kForGotPinViewController); }

ForGotPinViewController::~ForGotPinViewController() {
    // The table is made in viewDidLoad, so a screen destroyed before its view loaded has none to
    // detach.
    if (tblForgotlist_) {
        tblForgotlist_->setDataSource({});
        tblForgotlist_->setDelegate({});
    }
}

// ---------------------------------------------------------------- loading

void ForGotPinViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The bar buttons, the table and the token callback below need a shared pointer to this
    // screen, which a constructor could not give yet. The screen must therefore be owned by a
    // shared pointer before its view loads.
    auto self = sharedAs<ForGotPinViewController>();
    navigationItem().setRightBarButtonItem(forms::barButton(
        self, localized("NEXT_BUTTON_TEXT"),
        ForgotScreen_ == changePayoutAccount ? &ForGotPinViewController::updateAccountNumber
                                             : &ForGotPinViewController::nextButtonClick));
    navigationItem().setLeftBarButtonItem(
        forms::barButton(self, localized("CANCEL_BUTTON_TEXT"), &ForGotPinViewController::forGotPincancelButtonClick));
    // The last branch takes whatever is neither a payout change nor a forgotten passcode, so a
    // newly added mode would get the re-activation title until it has a case of its own.
    const char* title = ForgotScreen_ == changePayoutAccount ? "CONFIRM_IDENTITY"
                        : ForgotScreen_ == forgottenPasscode  ? "FORGOT_PIN_SCREEN_TITLE"
                                                              : "RE-ACTIVATE_SCREEN_TITLE";
    showTitleoftheNavigationBarTitle(localized(title), true, true);
    // Next stays off until shouldChangeCharactersInRange sees a complete entry. BankID does not
    // depend on it, as its row is selected in the table.
    disableNextButton();
    backGroudColorForCreateProfile();

    tblForgotlist_ = std::make_shared<ui::TableView>(view()->bounds());
    // The screen owns the table, so the table refers back weakly; a strong link would make the two
    // keep each other alive.
    tblForgotlist_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tblForgotlist_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tblForgotlist_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblForgotlist_->setScrollEnabled(false);
    tblForgotlist_->setBackgroundColor(ui::Color::clear());
    tblForgotlist_->setSeparatorColor(ui::Color::clear());
    view()->addSubview(tblForgotlist_);
    // A card set before loading gets its row before the first reload. Without one,
    // cellForRowAtIndexPath gives an empty row until cardFetched has built the real one.
    if (objCard_) cardRow_ = makeCardRow();
    tblForgotlist_->reloadData();

    // The payout-account road got its card from the opener.
    if (ForgotScreen_ == changePayoutAccount) return;
    std::weak_ptr<ForGotPinViewController> weak = self;
    // The card is asked for only after the token callback and a further kFetchDelay. The screen is
    // locked anew when the timer fires, because it may have gone away in between, and holding it
    // strongly would keep it alive for the wait.
    withRequestToken(
        true,
        [weak] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->fetchTimer_ = platform::MainLoop::main().scheduleTimer(kFetchDelay, false, [weak] {
                if (auto later = weak.lock()) later->callWebserviceForGetCardNumber();
            });
        },
        {});
}

// Used by both the card fetch and the card check, so the two calls send the number in the same
// form.
Text ForGotPinViewController::encipheredMobileNumber() {
    return Utils::encryptData(Utils::getMobileNumberFromKeychain());
}

void ForGotPinViewController::callWebserviceForGetCardNumber() {
    fetchTimer_.reset();
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<ForGotPinViewController> weak = sharedAs<ForGotPinViewController>();
    service->getCardInfoForTokenId(Utils::getTokenID(), encipheredMobileNumber(), [weak](const CallOutcome& answer) {
        if (auto self = weak.lock()) self->cardFetched(answer);
    });
}

void ForGotPinViewController::cardFetched(const CallOutcome& answer) {
    // The two helpers do whatever reporting an ended or refused call needs, so this method just
    // returns and leaves the card and its row as they were.
    if (forms::answerEndedAtTransport(answer, *this)) return;
    GetCardInfoParser parser;
    if (!forms::succeeded(parser.parseJSONResponse(answer.body()))) return;
    objCard_ = parser.objCardDetail();
    // objCard_ has to be set first, since makeCardRow reads it. The row is built once for the card
    // and kept; a reply without a card drops the earlier row. The reload that follows also renews
    // the heading, which names the card's brand and ending.
    cardRow_ = objCard_ ? makeCardRow() : nullptr;
    tblForgotlist_->reloadData();
}

// ---------------------------------------------------------------- table

std::string ForGotPinViewController::headerText(int section) const {
    if (section == bankIdSection) return platform::TextCompare::uppercased(localized("OR_TEXT"));
    // Only the template is uppercased, before it is filled, so the brand keeps the letter case it
    // came with.
    const std::string format = platform::TextCompare::uppercased(
        localized(ForgotScreen_ == forgottenPasscode ? "FORGOT_PIN_SCREEN_INFO" : "RE-ACTIVATE_SCREEN_INFO"));
    // Before the card is known both values are empty text, so the heading can already be drawn;
    // cardFetched reloads the table to fill them in.
    const std::string type = objCard_ ? objCard_->strCardType.value_or("") : "";
    const std::string number = objCard_ ? objCard_->strCardNumber.value_or("") : "";
    return platform::format(format, type, cardDigits::headerTail(number));
}

std::optional<double> ForGotPinViewController::heightForHeaderInSection(ui::TableView&, int section) {
    return section == cardSection ? kCardHeaderHeight : kBankIdHeaderHeight;
}

std::optional<double> ForGotPinViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::View> ForGotPinViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    // The same choice as in heightForHeaderInSection. Change both together, or the label will no
    // longer match the space the table gives the header.
    const double height = section == cardSection ? kCardHeaderHeight : kBankIdHeaderHeight;
    // The label keeps 15 points free on each side: in a table 320 points wide it starts at 15 and
    // is 290 wide.
    auto label = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {table.frame().size.width - 30, height}});
    label->setText(headerText(section));
    label->setNumberOfLines(0);
    label->setFont(look::medium(kCardHeadingFontSize));
    label->setTextColor(ui::Color::rgb(109, 109, 114));
    label->setAdjustsFontSizeToFitWidth(true);
    // The text may shrink to 13 * 0.6 = 7.8 points to stay within the header's fixed height.
    label->setMinimumScaleFactor(kCardHeadingSmallestScale);
    label->setTextAlignment(section == cardSection ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {table.frame().size.width, height}});
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> ForGotPinViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                 ui::IndexPath indexPath) {
    // The BankID row holds nothing the customer enters, so it can be made afresh for each request.
    if (indexPath.section == bankIdSection) return makeBankIdRow();
    // Until the card is known the row stays empty.
    if (!cardRow_) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "tableCellIndifier");
    // The same row is handed out each time, so a reload does not replace the field the customer is
    // typing in.
    return cardRow_;
}

// objCard_ must not be null here; both callers test it first.
std::shared_ptr<TextFieldCustomCell> ForGotPinViewController::makeCardRow() {
    const double width = view()->frame().size.width;
    auto row = TextFieldCustomCell::make(ui::TableViewCellStyle::Default, "tableCellIndifier", width, kRowHeight);
    row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    row->lblterm()->setText(localized("NUMBER_TEXT"));
    auto field = row->txtInputFields();
    // Grouped like the entry itself, so the typed digits take the same layout as the number they
    // replace.
    field->setPlaceholder(cardDigits::groupedInFours(objCard_->strCardNumber.value_or("")));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setTextContentType(ui::TextContentType::CardNumber);
    field->setAutocorrectionType(1);
    field->setTag(kCardFieldTag);
    field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<ForGotPinViewController>()));
    // The entry lives in strAccountNumber_ and not in the field, so a row built again shows the
    // digits already typed.
    field->setText(strAccountNumber_);

    // The small brand logo, Visa or Mastercard in any letter case; none for
    // others. It keeps the row's place for it (45 points from the right
    // edge, centred in the row), and the digits she types stop before it.
    row->setCardImage(objCard_->getCardSmallTypeImage(objCard_->strCardType));
    // Comes last because it measures with the placeholder, the font and the right view that
    // setCardImage puts in place. It starts from the new cell's font, so repeated row building
    // does not shrink the text further and further.
    fitCardNumber(*field);
    return row;
}

void ForGotPinViewController::fitCardNumber(ui::TextField& field) {
    // The room the field draws its text in: after the title, before the logo.
    field.layoutIfNeeded();
    const double left = field.leftView() ? field.leftView()->frame().maxX() : 0;
    const double right = field.rightView() ? field.rightView()->frame().minX() : field.bounds().width();
    const double room = right - left;
    // The widest the row shows: the placeholder, or a whole entry of wide digits.
    const std::string whole = "8888 88** **** 8888";
    const ui::Font font = field.font();
    const double widest = std::max(ui::TextMeasure::singleLine(whole, font).width,
                                   ui::TextMeasure::singleLine(field.placeholder(), font).width);
    // Text that fits keeps its font, as this only ever shrinks. The second test also keeps a zero
    // width out of the division below, even when the room is negative.
    if (widest <= room || widest <= 0) return;
    // Scales the size by room over width and rounds down to a tenth, so rounding cannot make the
    // text too wide again: 15 points with 170 of room for a width of 200 gives 12.75, set as 12.7.
    field.setFont(font.withSize(std::floor(font.pointSize * room / widest * 10) / 10));
}

std::shared_ptr<ui::TableViewCell> ForGotPinViewController::makeBankIdRow() {
    auto row = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "CellReactivate");
    const double width = view()->frame().size.width;
    row->setBackgroundColor(ui::Color::whiteColor());
    auto label = row->textLabel();
    // A forgotten passcode and a payout change share the verifying text; only re-activation has
    // its own.
    label->setText(localized(ForgotScreen_ == reactivateProfile ? "REACTIVATE_USING_BANKID_BUTTON_TITLE"
                                                                : "VERIFY_USING_BANKID"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(brandColor());
    label->setFont(ui::Font::systemFont(16));
    // The table's separators are clear, so the row draws its own line inside its bottom edge, from
    // 45 - 0.7 = 44.3 down to 45.
    auto rule = std::make_shared<ui::View>(ui::Rect{{0, kRowHeight - 0.7}, {width, 0.7}});
    rule->setBackgroundColor(ui::Color::lightGray());
    row->addSubview(rule);
    return row;
}

std::shared_ptr<ui::TextField> ForGotPinViewController::cardField() {
    // Null until a card row exists, so callers must test the answer.
    return cardRow_ ? std::static_pointer_cast<ui::TextField>(cardRow_->txtInputFields()) : nullptr;
}

// ---------------------------------------------------------------- card entry

bool ForGotPinViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange,
                                                            const std::string& replacement) {
    // The field never edits itself: the entry is changed here and shown.
    if (!cardDigits::applyEdit(strAccountNumber_, replacement)) return false;
    // Edits apply at the end of the entry wherever the cursor stands, as the range is not used.
    // This copy is the one nextButtonClick and updateAccountNumber send, so it has to follow each
    // change.
    strCardNumber_ = strAccountNumber_;
    textFieldTextValue(strAccountNumber_, field);
    // Complete means 19 characters, spaces and stars included. Deleting one from a full entry
    // leaves 18 and turns Next off again.
    if (strAccountNumber_.size() == cardDigits::kCompleteLength) enableNextButton();
    else disableNextButton();
    return false;
}

void ForGotPinViewController::textFieldTextValue(const std::string& text, ui::TextField& field) {
    field.setText(text.empty() ? "" : text);
}

std::string ForGotPinViewController::getLastDigitsOfCardNumber() const {
    std::shared_ptr<CardInfoBO> card = objCard_;
    // On the payout road the digits come from the card of the profile account, not from objCard_;
    // without that account there is no card and the answer is empty.
    if (ForgotScreen_ == changePayoutAccount)
        card = objCustProfileMyProfileAccount_ ? objCustProfileMyProfileAccount_->creditCard() : nullptr;
    const std::string number = card ? card->strCardNumber.value_or("") : "";
    // A number ending in "7890" gives "90"; one shorter than two characters is given whole, which
    // also keeps the subtraction from running below zero.
    return number.size() < 2 ? number : number.substr(number.size() - 2);
}

// ---------------------------------------------------------------- card check

void ForGotPinViewController::nextButtonClick() {
    // The call below needs the id of the fetched card, so without a card nothing is sent.
    if (!objCard_) return;
    // Masked once and carried along with the call, so the passcode screen gets the number that was
    // checked even if the field is edited before the answer comes. "1234 56** **** 7890" is sent
    // as "123456******7890", enciphered.
    const std::string masked = cardDigits::maskedCardNumber(strCardNumber_);
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<ForGotPinViewController> weak = sharedAs<ForGotPinViewController>();
    service->validateCardForTokenId(Utils::getTokenID(), Utils::encryptData(masked), encipheredMobileNumber(),
                                    objCard_->strCardId, [weak, masked](const CallOutcome& answer) {
                                        if (auto self = weak.lock()) self->cardChecked(answer, masked);
                                    });
}

void ForGotPinViewController::cardChecked(const CallOutcome& answer, const std::string& maskedCardNo) {
    if (forms::answerEndedAtTransport(answer, *this)) return;
    if (!forms::succeeded(ValidateCardParser().parseJSONResponse(answer.body()))) return;
    trackWebTrendEventsWithEventDescription("Forgot pin", "Forgot pin_enter_card", 11);
    // Stored before the passcode screen is made and pushed, so the id is already there when that
    // screen starts its work.
    Utils::setMaskedCardID(objCard_ ? objCard_->strCardId : Text());
    auto screen = Utils::getViewControllerObjectFromStoryBoard(kPasscodeNewViewController);
    // Casting a null pointer gives null, so a screen that could not be made skips the setup and is
    // caught by the test before the push. The mode and number are set before the push, ahead of
    // the screen being shown.
    if (auto* passcode = dynamic_cast<PasscodeNewViewController*>(screen.get())) {
        passcode->setSelectScreen(PasscodeMode::chooseNew);
        passcode->setMaskedCardNo(maskedCardNo);
    }
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

// ---------------------------------------------------------------- BankID

void ForGotPinViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // A tap on the card row ends here, with the row deselected and the keyboard left as it is.
    if (indexPath.section != bankIdSection) return;
    // Puts the keyboard away before the sheet comes up. The field is missing as long as no card
    // row has been built.
    if (auto field = cardField(); field && field->isFirstResponder()) field->resignFirstResponder();
    // The order of the two titles matters: clickedButtonAtIndex takes index 0 as BankID on mobile
    // and 1 as the other BankID.
    auto sheet = std::make_shared<ui::ActionSheet>(
        "", std::weak_ptr<ui::ActionSheetDelegate>(sharedAs<ForGotPinViewController>()),
        localized("CANCEL_BUTTON_TEXT"), std::nullopt,
        std::vector<std::string>{localized("BANKID_MOBILE_SCREEN_TITLE"), localized("BANKID_SCREEN_TITLE")});
    AppDelegate::shared()->setSharedActionSheet(sheet);
    sheet->showInView(view());
}

void ForGotPinViewController::clickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    // Whatever is not one of the two BankID buttons counts as cancelling: it is tracked and
    // nothing else happens.
    if (buttonIndex != 0 && buttonIndex != 1) {
        trackWebTrendEventsWithEventDescription("Forgot pin", "Forgot pin_bankid_cancel", 11);
        return;
    }
    const bool mobile = buttonIndex == 0;
    trackWebTrendEventsWithEventDescription("Forgot pin", mobile ? "Forgot pin_bankidm" : "Forgot pin_bankid", 11);
    // Remembered because the choice is needed again after validation, when
    // bankIDValidationCompletedWithSuccess passes it on to the passcode screen.
    isBankIdMobileSelected_ = mobile;
    AppDelegate::shared()->setupBankIDForMobile(mobile, shared_from_this(), kBankIdScreenDetails,
                                                sharedAs<ForGotPinViewController>());
}

void ForGotPinViewController::bankIDValidationCompletedWithSuccess(bool success, bool) {
    isBankIdAuthenticated_ = success;
    // A failed validation shows an alert and stays on this screen, where the customer can choose
    // BankID again or enter the card digits.
    if (!success) {
        AppDelegate::shared()->customAlert("", localized("BANK_ID_AUTHENTICATION_FAILED"), localized("OK_BUTTON_TEXT"));
        return;
    }
    CustomerProfile::customerProfileShareInsatnce()->setIsBankIDAuthenticated(true);
    if (ForgotScreen_ == changePayoutAccount) {
        // Must be set before the call, since updateAccountNumber reads it to decide whether to
        // send the BankID status.
        isFromBankId_ = true;
        updateAccountNumber();
        return;
    }
    Utils::setBankidAuthReqFor1026(true);
    loadPasscodeNewViewController(isBankIdMobileSelected_);
}

// The BankID counterpart of the push in cardChecked: the same screen in the same mode, but told
// which BankID was used instead of being given a masked card number.
void ForGotPinViewController::loadPasscodeNewViewController(bool bankIdMobile) {
    hideLoader();
    auto screen = Utils::getViewControllerObjectFromStoryBoard(kPasscodeNewViewController);
    if (auto* passcode = dynamic_cast<PasscodeNewViewController*>(screen.get())) {
        passcode->setSelectScreen(PasscodeMode::chooseNew);
        passcode->setIsForBankIDMobile(bankIdMobile);
        passcode->setIsForBankID(true);
    }
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

// ---------------------------------------------------------------- payout account

void ForGotPinViewController::updateAccountNumber() {
    // Both ways into the account update, Next and a completed BankID, pass through this test, so
    // neither starts a call without a network.
    if (!Utils::isReachableOnNetWork()) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("NETWORK_NOT_AVAILABLE"),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    const std::string account = objMyProfileAccountScreen_ ? objMyProfileAccountScreen_->strChangedAccountNumber() : "";
    // Left empty when the customer proved identity by card digits, so the status goes along only
    // after BankID.
    const std::string bankIdStatus = isFromBankId_ ? std::to_string(Utils::getBankIDStatus()) : "";
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<ForGotPinViewController> weak = sharedAs<ForGotPinViewController>();
    service->updateBankDetailsForTokenID(Utils::getTokenID(), Utils::encryptData(account), bankIdStatus,
                                         objCard_ ? objCard_->strCardId : Text(),
                                         cardDigits::maskedCardNumber(strCardNumber_),
                                         [weak](const CallOutcome& answer) {
                                             if (auto self = weak.lock()) self->accountUpdated(answer);
                                         });
}

void ForGotPinViewController::accountUpdated(const CallOutcome& answer) {
    if (forms::answerEndedAtTransport(answer, *this)) return;
    GetBankNameParser parser;
    parser.parseJSONResponse(answer.body());
    // The code is taken from the parser's status text rather than from what parsing returns, and
    // made a number so that succeeded can compare it.
    const int32_t code = platform::Value(parser.statusCode().value_or("")).intValue();
    if (!forms::succeeded(code)) return;
    // The notification carries the account number from the reply, while the profile below takes
    // the number entered on the account screen.
    auto info = std::make_shared<platform::Value>(
        platform::Value::object({{"AccountNumber", parser.bankAccountNumber().value_or("")}}));
    // Posted before the profile changes, so observers should take the new number from the
    // notification and not from CustomerProfile.
    platform::NotificationCenter::defaultCenter().post(kChangeAccountNumberNotification, nullptr, info);
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    profile->setIsUserdetailmodified(true);
    profile->setAccountNumber(objMyProfileAccountScreen_ ? objMyProfileAccountScreen_->strChangedAccountNumber()
                                                         : std::string());
    // Leaves only after the notification and the profile update, so the screen returned to finds
    // the new values in place.
    returnToAccountOwner();
}

void ForGotPinViewController::returnToAccountOwner() {
    auto nav = navigationController();
    if (!nav) return;
    // The profile screen and the amount entry belong to later parts of the
    // app: they are known here by their storyboard identifiers.
    for (const auto& screen : nav->viewControllers()) {
        const std::string& id = screen->storyboardIdentifier();
        // The first match in the list decides. The method returns straight after the pop, because
        // the pop changes the stack being walked.
        if (id == kMyProfileVC || id == kInitiatePaymentViewController) {
            nav->popToViewController(screen, true);
            return;
        }
    }
    // Opened from elsewhere: back to the screen that opened it.
    nav->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- cancel

void ForGotPinViewController::forGotPincancelButtonClick() {
    trackWebTrendEventsWithEventDescription("Forgot pin", "Forgot pin_cancel", 11);
    // Cancelling only leaves the screen. A call still under way is not stopped here; once the
    // screen has been freed, its answer finds the weak pointer empty and does nothing.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kesto
