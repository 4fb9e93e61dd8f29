/*
 * Runs the amount step of a payment, request or settlement, for either a person (objSeletedUser_)
 * or a merchant (transactionProcess_), the merchant taking precedence. viewDidLoad settles the
 * transaction record and then builds and fills the views. Each valid edit is stored in the
 * transaction and starts a delayed fee request. Next checks the stored amount against the customer
 * profile's limits, registers the payment and opens the preview or the merchant's confirm screen.
 * Answers come back through callbacks set before their requests. keyBoardShowType_,
 * messageAreaBottom_ and isNextButtonClick_ together decide the focus and how the layout follows
 * the keyboard.
 */
#include "model/Look.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/PayoutAccountScreen.h"

#include "p2p/conversation/RemoteNotificationP2p.h"

#include "foundation/Utils/Amounts.h"
#include "cards/PaymentSourceViewController.h"
#include "p2p/PersonPicture.h"
#include "p2p/PreviewViewController.h"
#include "p2p/amount/AmountEntryRules.h"
#include "p2p/amount/MerchantPaymentScreens.h"
#include "backend/p2p/P2pPaymentType.h"
#include "backend/road/BaseBO.h"
#include "backend/road/ReplyCodes.h"
#include "backend/road/ErrorHandler.h"
#include "shell/MerchantServices.h"
#include "platform/Format.h"
#include "platform/MainLoop.h"
#include "platform/TextCompare.h"
#include "platform/WeakCallback.h"
#include "platform/Unicode.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellScreens.h"
#include "shell/ViewUtilities.h"
#include "shell/widgets/SZTextView.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// The amount area: the picture, name, number and amount field.
constexpr double kAmountAreaHeight = 190;
// The message area, from its top: the box, the fee under it, the card or
// account line at its foot.
constexpr double kMessageBoxTop = 10;
// A starting height only: updateFrameOfMessage makes the box as high as its text needs, and
// layoutMessageArea places the rest by the box's actual frame.
constexpr double kMessageBoxHeight = 40;
constexpr double kBelowMessageBox = 10;
constexpr double kAboveCardLine = 8;
constexpr double kBelowCardLine = 10;

// Cuts the characters listed in what from both ends and leaves those inside the text. With a space
// as what, "  hi there " has its first other character at 2 and its last at 9, so 8 characters
// remain: "hi there". A text made up only of such characters has no first position and must return
// early, before the subtraction.
std::string stripped(const std::string& text, const char* what) {
    const auto first = text.find_first_not_of(what);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(what) - first + 1);
}

// Left 15 and width 290 leave equal margins in an area 320 points wide, the width the fixed
// positions in designScreen are also centred on: the picture at 135 with width 50 has its middle
// at 160.
std::shared_ptr<ui::Label> line(double y, double height) {
    auto label = std::make_shared<ui::Label>(ui::Rect{{15, y}, {290, height}});
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

}  // namespace

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from the constructor
// or the destructor.
std::shared_ptr<InitiatePaymentViewController> InitiatePaymentViewController::self() {
    return std::static_pointer_cast<InitiatePaymentViewController>(shared_from_this());
}

// Makes the record on first use, so callers can read and write it without a test of their own. The
// person itself is not tested: call this only where objSeletedUser_ is known to be set.
P2pTransactionHistory& InitiatePaymentViewController::transaction() {
    if (!objSeletedUser_->objP2pTransactionHistory)
        objSeletedUser_->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    return *objSeletedUser_->objP2pTransactionHistory;
}

// Gives 0 when there is no person, so callers can ask for the kind without testing objSeletedUser_
// first.
int InitiatePaymentViewController::paymentType() const { return objSeletedUser_ ? objSeletedUser_->paymentType : 0; }

// Decides between the card line and the payout account line, both for what is shown and for what a
// tap on it opens. A merchant payment is always by card, whatever paymentType() says.
bool InitiatePaymentViewController::showsPayingCard() const {
    return transactionProcess_ != nullptr || isPayingKind(paymentType());
}

// The order matters: the transaction record is settled before designScreen, which reads the
// opener's amount and message from it, and the bar buttons exist before Next is switched on or
// off.
void InitiatePaymentViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isNextButtonClick_ = false;
    keyBoardShowType_ = kKeyboardOnNone;
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        bridge::localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain));
    navigationItem().leftBarButtonItem()->setTarget(self(), &InitiatePaymentViewController::cancelButtonClicked);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        bridge::localized("NEXT_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain));
    navigationItem().rightBarButtonItem()->setTarget(self(), &InitiatePaymentViewController::nextButtonClick);

    std::string title;
    if (transactionProcess_) {
        title = "SEND_MONEY_TEXT";
    } else if (objSeletedUser_) {
        switch (objSeletedUser_->paymentType) {
            case P2pPaymentType::sendMoney:
            case P2pPaymentType::requestMoney:
                // Nothing an opener preset survives for a new payment or request.
                objSeletedUser_->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
                title = objSeletedUser_->paymentType == P2pPaymentType::sendMoney ? "SEND_MONEY_TEXT" : "REQUEST_MONEY_TEXT";
                break;
            case P2pPaymentType::settlementSend: title = "SEND_MONEY_TEXT"; break;
            case P2pPaymentType::settlementRequest: title = "REQUEST_MONEY_TEXT"; break;
            case P2pPaymentType::payRequest: title = "ACCEPT_AND_SEND_TITLE"; break;
            default: break;
        }
        // The kinds that did not get a fresh record above keep the one their opener filled; an
        // empty one is made only where there is none.
        transaction();
    }
    // A kind the switch does not know, or a screen with neither person nor merchant, leaves the
    // key empty and gets an empty title without a text lookup.
    showTitleoftheNavigationBarTitle(title.empty() ? "" : bridge::localized(title), true, true);
    isBankIdAuthenticated_ = false;
    designScreen();
    updateCardandAccountInfo();
    // Comes last because designScreen switches Next off while it builds. An opener's valid amount
    // therefore has Next enabled from the start, with nothing typed.
    if ((objSeletedUser_ || transactionProcess_) && validateAmount()) enableNextButton(); else disableNextButton();
}

// Builds every view first, lays the message area out once, and only then fills in the merchant or
// the person. The filling steps may ask for a fee or give an input the focus, and both rely on the
// views being there.
void InitiatePaymentViewController::designScreen() {
    auto root = view();
    // One scroll view holds both areas, so she can drag what the keyboard
    // covers into sight.
    scrollView_ = std::make_shared<ui::ScrollView>(root->bounds());
    scrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(scrollView_);
    const double width = root->bounds().width();
    viewAmount_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kAmountAreaHeight}});
    viewAmount_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    scrollView_->addSubview(viewAmount_);
    // The height of 0 is provisional; layoutMessageArea works it out from the box, the fee line
    // and the card line.
    viewMessage_ = std::make_shared<ui::View>(ui::Rect{{0, kAmountAreaHeight}, {width, 0}});
    viewMessage_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    scrollView_->addSubview(viewMessage_);

    imgUser_ = std::make_shared<AsyncImageView>(ui::Rect{{135, 20}, {50, 50}});
    imgUser_->setClipsToBounds(true);
    // Half of the picture's 50 points, which makes the square frame a circle.
    imgUser_->layer().cornerRadius = 25;
    imgUser_->layer().borderWidth = 1.5;
    imgUser_->layer().borderColor = ui::Color::lightGray();
    // The screen's texts in the faces the app's other screens give the same
    // texts: the name in the medium face, the number and her message in the
    // light one (as the conversation's header and the preview's bubble), the
    // fee and the card line in the book face (as the preview's lines).
    lblName_ = line(80, 22);
    lblName_->setFont(look::medium(18));
    lblMobileNumber_ = line(104, 18);
    lblMobileNumber_->setFont(look::light(14));
    txtFiledPrice_ = std::make_shared<UITextFieldDiabledCP>(ui::Rect{{60, 140}, {200, 40}});
    txtFiledPrice_->setKeyboardType(ui::KeyboardType::NumberPad);
    txtFiledPrice_->setFont(look::light(25));
    txtFiledPrice_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    txtFiledPrice_->addTarget(self(), &InitiatePaymentViewController::textFieldChangeValue,
                              ui::ControlEventEditingChanged);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imgUser_, lblName_, lblMobileNumber_,
                                                                             txtFiledPrice_})
        viewAmount_->addSubview(view);

    // The message area: the box, the fee under it and the card or account
    // line at its foot (layoutMessageArea places them under the box).
    auto message = SZTextView::make(ui::Rect{{15, kMessageBoxTop}, {290, kMessageBoxHeight}});
    message->setPlaceholder(bridge::localized("ADD_MESSAGE_TEXT"));
    message->setFont(look::light(14));
    textviewMessage_ = message;
    // The box shows where her message goes: a thin frame with rounded corners
    // (a layer's border is black unless the screen gives it a colour).
    textviewMessage_->layer().borderWidth = 1;
    textviewMessage_->layer().cornerRadius = 4;
    textviewMessage_->layer().borderColor = ui::Color::black();
    textviewMessage_->setTextAlignment(ui::TextAlignment::Center);
    textviewMessage_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
    // The y of 0 is provisional, as it is for the card line below: layoutMessageArea keeps the x
    // and the size of these views and sets only their y.
    lblSurchargefee_ = line(0, 18);
    lblSurchargefee_->setFont(look::book(12));
    lblSurchargefee_->setHidden(true);
    baseViewForAccountLabel_ = std::make_shared<ui::Button>(ui::Rect{{15, 0}, {290, 28}});
    baseViewForAccountLabel_->addTarget(self(), &InitiatePaymentViewController::btnChooseCardClickTouchUpInsight,
                                        ui::ControlEventTouchUpInside);
    cardimageView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 4}, {0, 0}});
    baseViewForAccountLabel_->addSubview(cardimageView_);
    // The arrow at the line's right end shows that the line opens the cards
    // (or the payout account).
    imgArrow_ = std::make_shared<ui::ImageView>(ui::Rect{{290 - 8 - 4, (28 - 13) / 2.0}, {8, 13}});
    imgArrow_->setImage(ui::Image::named("arrow"));
    baseViewForAccountLabel_->addSubview(imgArrow_);
    accountCardInfo_ = line(0, 20);
    accountCardInfo_->setFont(look::book(12));
    // The label is not inside the button but lies over it as a later sibling. With interaction on
    // it would take the taps meant for the button.
    accountCardInfo_->setUserInteractionEnabled(false);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             textviewMessage_, lblSurchargefee_, baseViewForAccountLabel_, accountCardInfo_})
        viewMessage_->addSubview(view);
    layoutMessageArea();
    keyboardObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardDidChangeFrameNotification,
        platform::whileAlive(self(), &InitiatePaymentViewController::keyboardDidChangeFrameNotification));
    // Next stays off until viewDidLoad has shown the card line and tested the amount.
    disableNextButton();
    // The merchant road ends with its own return, so none of the person's steps below run for it,
    // even if a person is set as well.
    if (transactionProcess_) {
        const auto& merchant = *transactionProcess_->merchant;
        lblName_->setText(merchant.saleUnitName);
        lblMobileNumber_->setText(merchant.numberedName());
        // The business's logo (picture type 2), or the business picture without one.
        if (merchant.merchantImage.logoId != 0)
            imgUser_->getImagefromCache(merchant.merchantImage.logoUrl, 2);
        else
            imgUser_->setImage(ui::Image::named("icnbusinessmain"));
        takeKeyboard(kKeyboardOnAmount);
        return;
    }
    if (!objSeletedUser_) return;
    updateUserInfo();
    if (isSettlement()) {
        // A settlement comes with its amount and its message; the member is
        // looked up before the customer goes on.
        textviewMessage_->setText(transaction().strMessage.value_or(""));
        updateTransactionAmount();
        // Only the paying side of a settlement has a fee to ask for; a settlement request shows
        // none.
        if (objSeletedUser_->paymentType == P2pPaymentType::settlementSend) getSurchargeFeeBeforePayment();
        isLookingUpMember_ = true;
        showLoader();
        // The inner cast names the callback base through which the P2pUser_Delegate pointer is
        // taken. The person has one callback slot, which initiatePaymentForP2pUser fills again for
        // the registration, so lookup and registration must not overlap. The slot is set before
        // the lookup starts so that the answer finds it.
        objSeletedUser_->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
            std::static_pointer_cast<P2pUserCallback::CompletionValidateKestoUser>(self()));
        objSeletedUser_->validateKestoUser();
    } else if (hasOpenersAmount(paymentType())) {
        // The amount is the opener's: shown, locked, and its fee asked for at once.
        updateTransactionAmount();
        if (isPayingKind(paymentType())) getSurchargeFeeBeforePayment();
        takeKeyboard(kKeyboardOnMessage);
    } else {
        takeKeyboard(kKeyboardOnAmount);
    }
}

// A settlement is told by where the customer came from, not by paymentType. The two are separate
// fields of the person, and callers that need both test both.
bool InitiatePaymentViewController::isSettlement() const {
    return objSeletedUser_ && objSeletedUser_->enumAplicationNavigation == P2pNavigation::settlement;
}

// Ends the wait that designScreen began for a settlement. The flag is cleared first, so a later
// viewWillAppear does not bring the loader back; the callback slot is freed for the registration;
// and the name and picture are drawn again from objSeletedUser_, as the lookup may have filled
// them in.
void InitiatePaymentViewController::completionValidateKestoUser(const std::shared_ptr<P2pUser>&) {
    isLookingUpMember_ = false;
    hideLoader();
    objSeletedUser_->callBackP2pUser.reset();
    takeKeyboard(kKeyboardOnMessage);
    updateUserInfo();
}

// Runs once when the screen is built and again after a settlement's lookup. A missing or empty
// name shows the unknown-contact text, while a missing number leaves just the country prefix.
void InitiatePaymentViewController::updateUserInfo() {
    showPersonPicture(imgUser_, objSeletedUser_);
    const std::string name = objSeletedUser_->strUserName.value_or("");
    lblName_->setText(name.empty() ? bridge::localized("UNKNOWN_CONTACT_TEXT") : name);
    lblMobileNumber_->setText(platform::format("%@%@", bridge::localized("+47 "), objSeletedUser_->strMobileNumber.value_or("")));
}

// Shows the stored amount in its local form and locks the field. The record keeps the exact value,
// which is what the fee request, the validation and Next use. A stored text that is no number
// leaves the field empty.
void InitiatePaymentViewController::updateTransactionAmount() {
    const auto amount = platform::Decimal::fromString(transaction().strTransactionAmount.value_or(""));
    txtFiledPrice_->setText(amount.isNaN() ? "" : Utils::convertCurrencyToLocale(amount));
    txtFiledPrice_->setEnabled(false);
}

void InitiatePaymentViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // The screen that opened this one may take the loader away as it goes
    // (the group screen does). While the member is looked up the loader
    // stays over Next: a registration would take the person's one request
    // over, the lookup's answer would never come and her message would never
    // get the keyboard.
    if (isLookingUpMember_) showLoader();
    // Asked for at every appearance, so coming back from the preview or the card list refreshes
    // the limits before the next try.
    getUserLimitsDetail();
    layoutMessageArea();
    showKeyBoard();
}

// The message area is placed against the scroll view's height, so it has to be placed again
// whenever a layout pass may have changed that height.
void InitiatePaymentViewController::viewDidLayoutSubviews() {
    BaseViewViewController::viewDidLayoutSubviews();
    layoutMessageArea();
}

// ---------------------------------------------------------------- keyboard and layout

void InitiatePaymentViewController::takeKeyboard(int type) {
    // Named first: an input that cannot take the focus yet (the screen is
    // still on its way into the window) gets it when the screen shows.
    keyBoardShowType_ = type;
    showKeyBoard();
}

// Gives the focus to whichever input keyBoardShowType_ names, and to neither while it is
// kKeyboardOnNone. It can be called repeatedly: viewWillAppear uses it to bring the keyboard back
// when the customer returns.
void InitiatePaymentViewController::showKeyBoard() {
    if (keyBoardShowType_ == kKeyboardOnAmount && txtFiledPrice_) txtFiledPrice_->becomeFirstResponder();
    if (keyBoardShowType_ == kKeyboardOnMessage && textviewMessage_) textviewMessage_->becomeFirstResponder();
}

// Releases only the input named by keyBoardShowType_ and leaves that name in place, so
// viewWillAppear can give the same input the focus again.
void InitiatePaymentViewController::hideKeyBoard() {
    if (keyBoardShowType_ == kKeyboardOnAmount && txtFiledPrice_) txtFiledPrice_->resignFirstResponder();
    if (keyBoardShowType_ == kKeyboardOnMessage && textviewMessage_) textviewMessage_->resignFirstResponder();
    movetoOrigin();
}

// The spacing is cleared here and not left to the keyboard notification, because nextButtonClick
// has that handler ignore notifications. It must be 0 before the layout runs, as the layout reads
// it.
void InitiatePaymentViewController::movetoOrigin() {
    if (!scrollView_) return;
    messageAreaBottom_.setConstant(0);
    layoutMessageArea();
    scrollView_->setContentOffset({0, 0});
}

// Stacks the fee and the card line under the box and derives the area's height. With the starting
// box (top 10, height 40) the fee runs from 60 to 78, the card line from 86 to 114, and the area
// is 124 high. The fee's space is kept while it is hidden, so its arrival moves nothing.
void InitiatePaymentViewController::layoutMessageArea() {
    if (!scrollView_) return;
    const ui::Rect box = textviewMessage_->frame();
    double y = box.maxY() + kBelowMessageBox;
    lblSurchargefee_->setFrame({{lblSurchargefee_->frame().x(), y}, lblSurchargefee_->frame().size});
    y = lblSurchargefee_->frame().maxY() + kAboveCardLine;
    baseViewForAccountLabel_->setFrame({{baseViewForAccountLabel_->frame().x(), y}, baseViewForAccountLabel_->frame().size});
    accountCardInfo_->setFrame({{accountCardInfo_->frame().x(), y + 4}, accountCardInfo_->frame().size});
    const double messageHeight = baseViewForAccountLabel_->frame().maxY() + kBelowCardLine;
    // The area stands on its bottom spacing, but never higher than the
    // amount area's foot: there the content grows and scrolls instead.
    const ui::Rect shown = scrollView_->bounds();
    const double bottom = messageAreaBottom_.constant();
    // Example with 504 points shown and a message area of 124. Without a keyboard the top is 504 -
    // 124 = 380. With 216 points of keyboard it would be 164, above the amount area's foot at 190,
    // so 190 holds and the content becomes 190 + 124 + 216 = 530 high.
    const double top = std::max(viewAmount_->frame().maxY(), shown.height() - bottom - messageHeight);
    viewMessage_->setFrame({{0, top}, {shown.width(), messageHeight}});
    scrollView_->setContentSize({shown.width(), std::max(shown.height(), top + messageHeight + bottom)});
}

void InitiatePaymentViewController::checkScrollSendAndrequestMoney() {
    if (!scrollView_) return;
    // Where the bottom spacing puts the message area's top, against the
    // amount area's foot: to the top when the amount ends above it, else
    // down by the overlap, so both stay in sight.
    const double messageTop =
        scrollView_->bounds().height() - messageAreaBottom_.constant() - viewMessage_->frame().height();
    // In the example of 504 points shown, 216 of keyboard and an area of 124, the area's top would
    // be 164 against a foot at 190. The content scrolls by 26, which brings the message area's
    // foot exactly to the keyboard's edge. The area's height is read from its frame, so
    // layoutMessageArea has to run first.
    const double overlap = viewAmount_->frame().maxY() - messageTop;
    scrollView_->setContentOffset({0, overlap > 0 ? overlap : 0});
}

void InitiatePaymentViewController::keyboardDidChangeFrameNotification(const platform::Notification& note) {
    // After Next the keyboard's leaving is ignored, since hideKeyBoard has already reset the
    // spacing and the offset. The flag is cleared when an input starts editing again or the
    // preview opens.
    if (isNextButtonClick_ || !scrollView_) return;
    // The keyboard's height while it is on the screen; a keyboard whose end
    // frame lies below the screen has gone and leaves no spacing.
    const auto end = ui::Keyboard::frameFromUserInfo(note.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
    const bool onScreen = end && end->y() < ui::Screen::mainBounds().height();
    messageAreaBottom_.setConstant(onScreen ? end->height() : 0);
    // The block holds the screen weakly and does nothing if the screen has gone by the time it
    // runs.
    std::weak_ptr<InitiatePaymentViewController> weak = self();
    ui::View::animateWithDuration(kKeyboardAnimation, [weak] {
        if (auto screen = weak.lock()) {
            screen->layoutMessageArea();
            screen->checkScrollSendAndrequestMoney();
        }
    });
}

// The box gets its text's height plus 10. A content height of 50 gives a box of 60, 20 more than
// at the start, and the message area grows from 124 to 144. The layout runs before the scroll
// check, which reads the new height.
void InitiatePaymentViewController::updateFrameOfMessage(ui::TextView& box) {
    const double content = Utils::contentHeightOfTextView(box);
    // From 80 points on the box keeps the height it reached and scrolls its
    // text to the line she types on.
    if (content < kMaxMessageContent) {
        box.setFrame({box.frame().origin, {box.frame().width(), content + 10}});
        layoutMessageArea();
        checkScrollSendAndrequestMoney();
    }
    // Done at every height, also once the box has stopped growing, because from then on the
    // caret's line can lie outside the box.
    Utils::scrollToCaretLine(box);
}

void InitiatePaymentViewController::textViewDidChange(ui::TextView& box) { updateFrameOfMessage(box); }

// The profile is shared and its request can outlast this screen, so the answer is dropped when the
// screen has gone. Without a profile nothing is asked.
void InitiatePaymentViewController::getUserLimitsDetail() {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (!profile) return;
    std::weak_ptr<InitiatePaymentViewController> weak = self();
    profile->getUserLimitsdetailfromWebservice([weak](const Answer& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    });
}

// ---------------------------------------------------------------- input

bool InitiatePaymentViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                  const std::string& text) {
    // Judged from the text before the change, the range and the new characters, so a refused key
    // never reaches the field or textFieldChangeValue.
    return AmountEntryRules::shouldChangeAmount(field.text(), range, text);
}

// Also clears the mark Next left, so the layout follows the keyboard again after a refused Next.
void InitiatePaymentViewController::textFieldDidBeginEditing(ui::TextField&) {
    keyBoardShowType_ = kKeyboardOnAmount;
    isNextButtonClick_ = false;
}

bool InitiatePaymentViewController::validateAmount() const {
    // A locked amount is the opener's exact value; the field shows only its
    // display form ("1 200,00"), which is no amount the test can read.
    if (hasOpenersAmount(paymentType()) && objSeletedUser_->objP2pTransactionHistory)
        return AmountEntryRules::validateAmount(objSeletedUser_->objP2pTransactionHistory->strTransactionAmount.value_or(""));
    // For typed amounts the field itself is the source; a field not yet built counts as an empty
    // text.
    return AmountEntryRules::validateAmount(txtFiledPrice_ ? txtFiledPrice_->text() : "");
}

// Only a valid text is stored. An invalid one leaves the last valid amount in the transaction but
// turns Next off and hides the fee, so it cannot be sent on from here. A fee request already on
// its way is not stopped; getSurchargeFee drops its answer while the field is invalid.
void InitiatePaymentViewController::textFieldChangeValue() {
    if (transactionProcess_) {
        if (validateAmount()) {
            transactionProcess_->transaction->amount = txtFiledPrice_->text();
            calltimerForSurchareFee();
            enableNextButton();
        } else {
            disableNextButton();
            lblSurchargefee_->setHidden(true);
        }
        return;
    }
    if (!objSeletedUser_) return;
    if (validateAmount()) {
        // Kept exactly as typed: leading zeros and the separator stay.
        transaction().strTransactionAmount = txtFiledPrice_->text();
        // A money request costs the requester no fee lookup, so only the paying kinds start the
        // timer.
        if (isPayingKind(paymentType())) calltimerForSurchareFee();
        enableNextButton();
    } else {
        disableNextButton();
        lblSurchargefee_->setHidden(true);
    }
}

// Without a valid amount the message box refuses to open for editing. Once it opens, the text
// moves from centred to left-aligned, and the keyboard's name and the Next mark are updated for
// the layout.
bool InitiatePaymentViewController::textViewShouldBeginEditing(ui::TextView&) {
    if (!validateAmount()) return false;
    textviewMessage_->setTextAlignment(ui::TextAlignment::Left);
    keyBoardShowType_ = kKeyboardOnMessage;
    isNextButtonClick_ = false;
    return true;
}

bool InitiatePaymentViewController::shouldChangeTextInRange(ui::TextView& box, ui::TextRange,
                                                            const std::string& text) {
    // Deletions come in as an empty text and must pass, or a full box could never be shortened.
    // Below the limit any insertion passes, even one that overshoots it. Lengths count UTF-16
    // units, so an emoji of two units is treated as several characters and is left to the check in
    // Next.
    if (platform::Unicode::utf16Length(box.text()) < kMaxMessageLength || text.empty()) return true;
    if (platform::Unicode::utf16Length(text) == 1) {
        AppDelegate::shared()->customAlert("", bridge::localized("MAX_LENGTH_OF_MESSAGE"),
                                           bridge::localized("OK_BUTTON_TEXT"));
        return false;
    }
    return true;  // several characters at once: Next refuses the result
}

void InitiatePaymentViewController::textViewDidEndEditing(ui::TextView& box) { box.setText(stripped(box.text(), " ")); }

// ---------------------------------------------------------------- fee

void InitiatePaymentViewController::calltimerForSurchareFee() {
    // The fee is asked for kFeeDelay after a valid edit and not at the edit itself. idleTimer_
    // holds only the latest timer, which getSurchargeFeeBeforePayment and closing the screen let
    // go.
    std::weak_ptr<InitiatePaymentViewController> weak = self();
    idleTimer_ = platform::MainLoop::main().scheduleTimer(kFeeDelay, false, [weak] {
        if (auto screen = weak.lock()) screen->getSurchargeFeeBeforePayment();
    });
}

// Reached from the timer after typing, or directly for an opener's amount. The amount is read from
// the transaction when the request is made, so the fee belongs to what is stored then and not to
// what was stored when the timer started.
void InitiatePaymentViewController::getSurchargeFeeBeforePayment() {
    if (transactionProcess_) {
        const std::string& amount = transactionProcess_->transaction->amount;
        if (!AmountEntryRules::checkIntegerAmount(amount)) return;
        idleTimer_.reset();
        if (!AmountEntryRules::validateAmount(amount)) return;
        // One fee object is made on first need and kept for later requests, so its callback is set
        // only once.
        if (!objSurchargeFee_) {
            objSurchargeFee_ = std::make_shared<GetSurChargeFeeBO>();
            objSurchargeFee_->callBackSurchageFee = std::static_pointer_cast<GetSurChargeFeeBO_delegate>(self());
        }
        const auto& merchant = *transactionProcess_->merchant;
        objSurchargeFee_->getSurChargeFeeBeforeinitiatePayment(
            P2BSurchargeFields{amount, merchant.serialNumber, merchant.saleUnitId});
        return;
    }
    if (!objSeletedUser_) return;
    // The integer test applies only to amounts the customer types; an opener's amount skips it
    // here and in nextButtonClick, and has to pass only validateAmount.
    if (hasTypedAmount(objSeletedUser_->paymentType) && !AmountEntryRules::checkIntegerAmount(transaction().strTransactionAmount))
        return;
    idleTimer_.reset();
    if (!AmountEntryRules::validateAmount(transaction().strTransactionAmount.value_or(""))) return;
    if (!objSurchargeFee_) {
        objSurchargeFee_ = std::make_shared<GetSurChargeFeeBO>();
        objSurchargeFee_->callBackSurchageFee = std::static_pointer_cast<GetSurChargeFeeBO_delegate>(self());
    }
    objSurchargeFee_->getSurChargeFeeBeforeinitiatePayment(objSeletedUser_->requestFields());
}

void InitiatePaymentViewController::getSurchargeFee(const std::string& fee) {
    // A fee that arrives after the field was cleared is not shown.
    if (!validateAmount()) return;
    lblSurchargefee_->setText(platform::format("%@ kr %@", bridge::localized("INITIAL_TRANSACTION_FEE_TEXT"), fee));
    lblSurchargefee_->setHidden(false);
}

// ---------------------------------------------------------------- card or account line

void InitiatePaymentViewController::updateCardandAccountInfo() {
    // Runs when the screen loads and again when the reloaded profile arrives, so each branch sets
    // both the picture and the text and nothing of an earlier state stays.
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (!profile || (!objSeletedUser_ && !transactionProcess_)) return;
    if (showsPayingCard()) {
        // The brand's picture at its own size beside the masked default card.
        auto brand = profile->getCardType();
        cardimageView_->setImage(brand);
        // The origin stays and the size follows the picture; without a brand picture the view
        // shrinks to nothing instead of keeping an old size.
        cardimageView_->setFrame({cardimageView_->frame().origin, brand ? brand->size() : ui::Size{}});
        accountCardInfo_->setText(profile->strCardNumber().value_or(""));
    } else if (isRequestingKind(paymentType())) {
        cardimageView_->setImage(nullptr);
        cardimageView_->setFrame({cardimageView_->frame().origin, ui::Size{}});
        accountCardInfo_->setText(
            platform::format(bridge::localized("TO_MY_ACCOUNT_TEXT"), profile->accountNumberDisplay().value_or("")));
    } else {
        return;
    }
    // A settlement offers no choice of card or account unless the request is made on someone
    // else's behalf. The text label is the button's sibling, so hiding the button alone would
    // leave the text in sight.
    if (isSettlement() && !isMakeRequestBehalfOfother_) {
        accountCardInfo_->setHidden(true);
        baseViewForAccountLabel_->setHidden(true);
        imgArrow_->setHidden(true);
    }
}

// The keyboard goes first, which also puts the layout back to its resting place before another
// screen covers it.
void InitiatePaymentViewController::btnChooseCardClickTouchUpInsight() {
    hideKeyBoard();
    if (showsPayingCard()) {
        navigatePaymentSource();
    } else if (isRequestingKind(paymentType())) {
        navigateAccountDetail();
    }
}

void InitiatePaymentViewController::navigateAccountDetail() {
    trackWebTrendEventsWithEventDescription("My profile", "Account number", 11);
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiateViewControllerWithIdentifier(kMyProfileAccountViewController);
    auto account = std::dynamic_pointer_cast<PayoutAccountScreen>(screen);
    auto nav = navigationController();
    // Both are tested before anything is handed over: a screen that does not take an account
    // number, or a missing navigation controller, means that nothing opens.
    if (!account || !nav) return;
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    account->setStrAccountNumber(
        profile ? CustomerProfile::accountNumberWithDots(profile->accountNumber().value_or("")).value_or("") : "");
    account->setObjLoginUserDetail(profile);
    nav->pushViewController(screen, true);
}

// The card list opens modally in a navigation controller of its own and reports back through
// paymentSourceUpdated. Its mode, present card and delegate are set before it is presented.
void InitiatePaymentViewController::navigatePaymentSource() {
    auto list = std::dynamic_pointer_cast<PaymentSourceViewController>(
        ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kPaymentSourceViewController));
    if (!list) return;
    list->setSelectScreen(PaymentSourceMode::duringPayment);
    if (auto profile = CustomerProfile::customerProfileShareInsatnce()) list->setObjCard(profile->creditCard());
    list->setDelegate(std::static_pointer_cast<paymentSourceDelegate>(self()));
    auto listNav = ui::NavigationController::withRoot(list);
    removeNavigationBarDefaultLine(listNav);
    presentViewController(listNav, true);
    trackWebTrendEventsWithEventDescription("Send_start screen", "Change card in payment", 11);
}

// The new card is not taken from the list but read from the server with the whole profile. The
// loader shown here is removed by webserviceResponce when the user details arrive.
void InitiatePaymentViewController::paymentSourceUpdated() {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (!profile) return;
    showLoader();
    std::weak_ptr<InitiatePaymentViewController> weak = self();
    profile->getUserdetailfromWebservice([weak](const Answer& answer, int32_t code, int32_t tag) {
        auto screen = weak.lock();
        if (!screen) return;
        // The card line follows the reloaded profile before the limits are
        // asked for, so the screen never shows one card and charges another.
        screen->checkWebservicewithResponce(answer, code, tag);
        // Both 0 and ReplyCode::success count as a good answer; after any other code the limits
        // are not asked for.
        if (code == 0 || code == ReplyCode::success) screen->getUserLimitsDetail();
    });
}

// Acts on the user details alone and lets every other tag pass. Next is decided again here because
// the amount may have changed validity since the reload began.
void InitiatePaymentViewController::webserviceResponce(const Answer&, int32_t tag) {
    if (tag != ServiceTag::userDetails) return;
    hideLoader();
    updateCardandAccountInfo();
    if (validateAmount()) enableNextButton(); else disableNextButton();
}

// ---------------------------------------------------------------- Next

void InitiatePaymentViewController::nextButtonClick() {
    // Must be set before hideKeyBoard, so the notification of the leaving keyboard finds it and
    // does not move the layout again. It stays set after a refusal until the customer goes back
    // into an input.
    isNextButtonClick_ = true;
    hideKeyBoard();
    auto alert = [](const char* key) {
        AppDelegate::shared()->customAlert("", bridge::localized(key), bridge::localized("OK_BUTTON_TEXT"));
    };
    if (transactionProcess_) {
        // Catches what shouldChangeTextInRange let through, such as a long paste. A message of
        // exactly kMaxMessageLength units is accepted.
        if (platform::Unicode::utf16Length(textviewMessage_->text()) > kMaxMessageLength)
            return alert("MAX_LENGTH_OF_MESSAGE");
        if (!AmountEntryRules::checkIntegerAmount(transactionProcess_->transaction->amount)) return showInvalidAmount();
        checkAmountLimitValidaton(transactionProcess_->transaction->amount);
        return;
    }
    if (!objSeletedUser_) return;
    // Stands ahead of the message and amount checks, so a blocked profile is reported whatever has
    // been entered.
    if (objSeletedUser_->checkProfileStatusBlock()) return alert("FRAUD_MESSAGE");
    if (platform::Unicode::utf16Length(textviewMessage_->text()) > kMaxMessageLength)
        return alert("MAX_LENGTH_OF_MESSAGE");
    if (hasTypedAmount(objSeletedUser_->paymentType) && !AmountEntryRules::checkIntegerAmount(transaction().strTransactionAmount))
        return showInvalidAmount();
    checkAmountLimitValidaton(transaction().strTransactionAmount);
}

void InitiatePaymentViewController::showInvalidAmount() {
    showSharedAlert(bridge::localized("ERROR"), bridge::localized("INVALID_AMOUNT"), bridge::localized("OK"),
                    {});
}

// Undoes the two settings checkAmountLimitValidaton makes on the shared profile. Each try ends
// here, either straight after an accepted amount or when the limit alert is answered.
void InitiatePaymentViewController::releaseProfile() {
    if (auto profile = CustomerProfile::customerProfileShareInsatnce()) {
        profile->setCallBackUserDetail({});
        profile->setIsPaymentProcessStart(false);
    }
}

// The profile has to know this screen before the check, because a refusal is answered later
// through alertViewTag. An accepted amount gives the profile back at once and goes on to the
// registration; without a profile nothing is registered.
void InitiatePaymentViewController::checkAmountLimitValidaton(const Text& amount) {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (!profile) return;
    profile->setCallBackUserDetail(std::static_pointer_cast<CustomerProfile_delegate>(self()));
    profile->setIsPaymentProcessStart(true);
    if (profile->checkUserAmountValidationBeforMakePayment(amount)) {
        releaseProfile();
        if (transactionProcess_)
            initiatePaymentProcessForP2bMerchant();
        else
            initiatePaymentForP2pUser();
    }
    // Refused: the profile keeps pointing here for every payment kind, so the
    // limit alert's BankID buttons work for a money request too.
}

// Any button gives the profile back, but only buttons 1 and 2 of the limit alert go on to BankID,
// button 1 with true and button 2 with false as the first argument. Other alerts end at the
// return.
void InitiatePaymentViewController::alertViewTag(int tag, int buttonIndex) {
    releaseProfile();
    if (tag != CustomerProfile::kAmountLimitAlertTag || (buttonIndex != 1 && buttonIndex != 2)) return;
    AppDelegate::shared()->setupBankIDForMobile(buttonIndex == 1, self(), 2,
                                                std::static_pointer_cast<bankIDValidationDelegate>(self()));
}

// Success only fetches the limits again; the payment does not go on by itself, and the customer
// has to press Next once more to have the amount checked against them.
void InitiatePaymentViewController::bankIDValidationCompletedWithSuccess(bool success, bool) {
    isBankIdAuthenticated_ = success;
    if (success) {
        getUserLimitsDetail();
        return;
    }
    AppDelegate::shared()->customAlert("", bridge::localized("BANK_ID_AUTHENTICATION_FAILED"),
                                       bridge::localized("OK_BUTTON_TEXT"));
}

// ---------------------------------------------------------------- person road

void InitiatePaymentViewController::initiatePaymentForP2pUser() {
    showLoader();
    // Takes the person's single callback slot for the registration, before startPayment can
    // answer. Success arrives at sucessfulRegisterP2pPayment.
    objSeletedUser_->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
        std::static_pointer_cast<P2pUserCallback::SucessfulRegisterP2pPayment>(self()));
    objSeletedUser_->startPayment();
}

// The slot is freed before the preview opens, because the preview is given the same person object
// and this screen should no longer receive its answers.
void InitiatePaymentViewController::sucessfulRegisterP2pPayment() {
    hideLoader();
    objSeletedUser_->callBackP2pUser.reset();
    navigatePreviewViewController();
}

void InitiatePaymentViewController::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    // A failed lookup ends the wait too; with the flag left set, the next viewWillAppear would put
    // the loader up again with no answer to remove it.
    if (tag == ServiceTag::searchP2PProfile) isLookingUpMember_ = false;
    if (code == ReplyCode::unreadableReply) {
        // A reply that cannot be read (a fee that is no amount among them)
        // stops the payment here with the server-error alert.
        hideLoader();
        showServerErrorMessage();
        return;
    }
    BaseViewViewController::webServiceError(code, tag, message);
}

// The message and the time are written into the person before the push, as the preview gets that
// same object and not a copy of the fields. Clearing the Next mark lets the layout follow the
// keyboard again when the customer comes back.
void InitiatePaymentViewController::navigatePreviewViewController() {
    isNextButtonClick_ = false;
    trackWebTrendEventsWithEventDescription("Send_start screen", "Send_start_next", 11);
    // Line breaks and tabs are cut here as well; textViewDidEndEditing removes only spaces from
    // the ends, so a message of blank lines becomes empty at this step.
    objSeletedUser_->updateMessage(stripped(textviewMessage_->text(), " \n\r\t"));
    transaction().strdateTime = getCurrentDate();
    auto preview = ui::Storyboard::storyboardWithName(kMainStoryboard)
                       ->instantiate<PreviewViewController>(kPreviewViewController);
    preview->setObjUserBo(objSeletedUser_);
    preview->setIsMakeRequestBehalfOfother(isMakeRequestBehalfOfother_);
    preview->setIsFromTransactionHistory(isFromTransactionHistory_);
    if (auto nav = navigationController()) nav->pushViewController(preview, true);
}

// Registers the merchant payment and opens the confirm screen from the answer. A failed answer is
// handed to ErrorHandler and leaves transactionProcess_ as it was, so Next can be pressed again.
void InitiatePaymentViewController::initiatePaymentProcessForP2bMerchant() {
    showLoader();
    // An earlier Next may have left its order id in the process, since a registered answer
    // replaces transactionProcess_. Clearing it makes each registration start without one.
    transactionProcess_->transaction->orderId.clear();
    std::weak_ptr<InitiatePaymentViewController> weak = self();
    transactionProcess_->registerP2BWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hideLoader();
        if (!response || !response->isSuccess()) {
            ErrorHandler::instance().handleError(response ? response->responseInfo() : nullptr, false, [](bool) {});
            return;
        }
        if (auto registered = std::dynamic_pointer_cast<P2BTransactionBMO>(response->result()))
            screen->transactionProcess_ = registered;
        // A registration whose amount cannot be read offers nothing to pay.
        if (screen->transactionProcess_->transaction->amount.empty()) {
            // What she typed stays the amount her next Next registers.
            screen->transactionProcess_->transaction->amount = screen->txtFiledPrice_->text();
            screen->showServerErrorMessage();
            return;
        }
        const std::string message = stripped(screen->textviewMessage_->text(), " \n\r\t");
        // The text is set after the answer has replaced the process, or it would be written to the
        // old object. An empty message is replaced by the standard text.
        screen->transactionProcess_->transaction->transactionText = message.empty() ? bridge::localized("KESTO_TEXT") : message;
        auto confirm = ui::Storyboard::storyboardWithName(kMainStoryboard)
                           ->instantiateViewControllerWithIdentifier(kP2bProcessPaymentViewController);
        // The cast guards only the hand-over: a screen that does not adopt MerchantConfirmScreen
        // is still pushed below, but without the payment.
        if (auto merchantScreen = std::dynamic_pointer_cast<MerchantConfirmScreen>(confirm)) {
            merchantScreen->setTransactionInProcess(screen->transactionProcess_);
            merchantScreen->setIsFromTransactionHistory(screen->isFromTransactionHistory_);
            merchantScreen->setIsFromSearchAndPayPopup(screen->isFromSearchAndSendPaymentFlow_);
        }
        if (auto nav = screen->navigationController(); nav && confirm) nav->pushViewController(confirm, true);
    });
}

// Accepts only a P2pPushPayment; anything else, null included, clears the person. Set it before
// the view loads, because viewDidLoad takes the title and the amount's source from it.
void InitiatePaymentViewController::setObjSeletedUser(std::shared_ptr<ExternalP2pPayment> payment) {
    auto pushed = std::dynamic_pointer_cast<P2pPushPayment>(payment);
    objSeletedUser_ = pushed ? pushed->person() : nullptr;
}

// Compares the person objects themselves, so another object with the same mobile number does not
// count as shown. Without a person the answer is false.
bool InitiatePaymentViewController::shows(const std::shared_ptr<ExternalP2pPayment>& payment) const {
    const auto pushed = std::dynamic_pointer_cast<P2pPushPayment>(payment);
    return pushed && objSeletedUser_ && pushed->person() == objSeletedUser_;
}

void InitiatePaymentViewController::cancelButtonClicked() {
    // Her answer on a request's push ends here: what it set aside opens.
    RemoteNotificationP2p::answerCarriedOut(objSeletedUser_);
    disMissViewControllerForNewPaymnet(true);
}

void InitiatePaymentViewController::disMissViewControllerForNewPaymnet(bool animated) {
    hideKeyBoard();
    idleTimer_.reset();
    // Read before the dismissal and copied into the completion, so the value does not depend on
    // what the payment objects hold by then. A merchant's origin wins over a person's, and 0
    // stands for neither.
    const int origin = transactionProcess_ ? transactionProcess_->enumAplicationNavigation
                       : objSeletedUser_   ? objSeletedUser_->enumAplicationNavigation
                                           : 0;
    std::weak_ptr<InitiatePaymentViewController> weak = self();
    // The navigation controller is dismissed when there is one, so the whole stack closes and not
    // just this screen.
    auto presented = navigationController() ? std::static_pointer_cast<ui::ViewController>(navigationController())
                                            : std::static_pointer_cast<ui::ViewController>(self());
    // dismissTransactionProcess runs only once the dismissal has finished, and only if the screen
    // still exists then.
    presented->dismissViewControllerAnimated(animated, [weak, origin, animated] {
        if (auto screen = weak.lock()) screen->dismissTransactionProcess(origin, animated);
    });
}

}  // namespace kesto
