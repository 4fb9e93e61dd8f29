#pragma once
// One run of the app on the simulated device, driven through a journey (or,
// with the browser option, from the browser page). The run is put together
// from parts, each with its own job and its own state, so that a journey
// writer finds each by name:
//
//   Narration     the transcript: notes, every screen printed, waiting for a
//                 screen (Narration.h)
//   ScreenChecks  the checks of every screen printed and the run's faults
//                 (ScreenChecks.h)
//   AppRun        the running app: install, servers, environment, lifecycle,
//                 the phone's clock, a push and her watch (AppRun.h)
//   JourneySteps  what journeys do alike: fingers through the hit test,
//                 typing on the keyboard drawn, the "+" menus (JourneySteps.h)
//   BrowserPage   the browser page (BrowserPage.h)
//
// Each part uses only those before it (the steps the checks, the narration
// and the running app; the running app the narration and the checks). The
// journeys are member functions of the run, spread over the *Journey*.cpp
// files, and reach every part's functions by name, with what they read of the
// running app (backend_, driver_, ...) and of the narration (lastScreen_).
// Main thread only.

#include "sim/device/AppRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySteps.h"
#include "sim/device/Narration.h"
#include "sim/device/ScreenChecks.h"
#include "sim/server/BackendDouble.h"

#include "platform/ui/Geometry.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class ScriptedLocalAuthentication;
class Value;
}
namespace platform::ui {
class View;
class KeyView;
class ScrollView;
class TextField;
class TableView;
class ViewController;
class WebView;
}

namespace kesto::sim {

class BrowserPage;

class DeviceRun : public Narration, public ScreenChecks, public AppRun, public JourneySteps {
public:
    explicit DeviceRun(DeviceOptions options, std::FILE* out = stdout);
    ~DeviceRun();
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

    // Runs the scenario; 0 when every screen it waits for was shown.
    int run();
    // Runs the app for the browser page until the page or a signal turns the
    // phone off.
    int browse();

    // A journey the device plays: its name (--scenario NAME), what it shows
    // (--help prints it) and the journey itself.
    struct Journey {
        const char* name;
        const char* description;
        bool (*play)(DeviceRun& run);
        // The phone's clock is virtual: the journey lets the phone's long
        // waits pass at once (its pace is otherwise real time).
        bool virtualClock = false;
    };
    // Every journey, in the order --help lists them (Scenarios.cpp).
    static const std::vector<Journey>& journeys();
    // The journey named `name`; null when there is none.
    static const Journey* journeyNamed(const std::string& name);

    // She scrolls the list in front down until a row reads `text`.
    bool scrollListTo(const std::string& text);
    // From the walkthrough in front, `who` registers: the sign-up, the SMS
    // code, the payout account, the first card, the PIN twice and the terms,
    // up to the tab bar with its greeting answered (RegistrationJourney.cpp).
    bool registerFromWalkthrough(const RegisteringCustomer& who);

private:
    bool freshInstall();
    bool returningUser();
    // Answers the new-phone question of a first log-on, when it is asked:
    // Cancel keeps her notifications where they are, OK moves them to this
    // phone. With `mustBeAsked`, false when no question came.
    bool answerNewPhoneQuestion(bool moveNotifications = false, bool mustBeAsked = false);
    bool serviceDown();
    bool networkOff();
    bool idleTimeout();
    bool pushBanner();
    // PaymentCardsJourney.cpp
    bool paymentCards();
    // Once the processor's page of a replacement was played: waits for the page
    // to close with her cards at the bank changed from `before`, and tells what
    // the app reported.
    bool cardReplaced(const std::string& what, const std::string& before);
    // Waits for the card processor's page (told as `what`) and plays it: she
    // types her card there and confirms.
    bool typeCardOnProcessorPage(const std::string& what);
    // CardListJourney.cpp
    bool cardList();
    bool cardPicker();
    // SendMoneyJourney.cpp: a returning customer logs on with her PIN and
    // waits until the tab has read her profile and cards.
    bool logOnForPayments();
    // She scrolls her people down (pulling past the end for more) until the
    // row of `name` shows whole.
    bool scrollPeopleTo(const std::string& name);
    // From the people tab: Ola Hansen's row swiped open, Send (or with
    // `asks` Request), the amount and a message typed, Next, and on the
    // preview Send (or Ask for money); `shownAmount` is the amount as the
    // preview shows it ("6 000,00").
    bool payOrAskByTouch(bool asks, const std::string& amount, std::string& shownAmount);
    // On the amount screen, her message typed: she drags the screen down and
    // up again until the card line stands above the keyboard, taps it, sees
    // her payment cards and comes back with Cancel (SendMoneyJourney.cpp).
    bool reachTheCardLine();
    // On the amount screen, her message typed: she adds six lines, past the
    // box's largest height, sees the line she types on drawn whole inside the
    // box, and deletes them again (SendMoneyJourney.cpp).
    bool typeALongMessage();
    // A paying kind pays, requestMoney asks; the issuer page's scripted outcome.
    bool sendMoney(int paymentType, const std::string& amount, const std::string& issuerOutcome);
    // She pays, and the bank takes longer than the phone waits to answer: the
    // app says the outcome is unknown and shows the conversation; the bank
    // has the one payment.
    bool sendMoneyTimeout();
    // The bank holds its answer to her payment back; her phone waits its
    // whole time-out on its clock, then the screen is looked at until `told`.
    bool waitOutThePhonesMinute(const std::function<bool()>& told);
    // The tab bar's unread badges against the double's lists: the people
    // badge counts the conversations' unread items, the groups badge none.
    bool badgesAgreeWithTheLists();
    // ConversationJourney.cpp: pay, then the conversation, the receipt and a message;
    // a money-request push accepted or rejected while logged out.
    bool conversation();
    // `amount` as the bank keeps it, `shownAmount` as the push says it.
    // From the amount entry a money request she accepted opens (its amount
    // locked) through Next to the preview.
    bool acceptedRequestToPreview();
    // Away from the app, she presses Accept or Reject on Live Brekke's
    // request's push (120 kr), which brings the app back to the front; `back`
    // says where she is then.
    void pressLiveRequestFromAway(bool accept, const std::string& back);
    bool pushAction(bool accept, const std::string& amount = "120", const std::string& shownAmount = "120");
    bool people();
    // Her people as she reads them: the name each row draws, from the top of
    // the list down (the search row above them aside).
    bool readPeople(std::vector<std::string>& names);
    // The steps of the people journey: the tab's first ten people, the names
    // the bank `sent`; scrolled to the end, `sent` the names of every page;
    // after a conversation with `tapped` the bank's first ten again
    // (`firstTen`); the search; a request rejected and money sent from a
    // row's drawer.
    bool peopleFirstTen(std::vector<std::string>& sent);
    bool peopleScrolledToTheEnd(std::vector<std::string>& sent);
    bool peopleAfterAConversation(const std::string& tapped, std::vector<std::string>& firstTen);
    bool peopleSearched(const std::vector<std::string>& firstTen);
    bool peopleRequestRejectedFromTheDrawer();
    bool peopleMoneySentFromTheDrawer();
    // waitFor on a virtual clock: the phone's time moves on with real time
    // while it waits. Without `printsOnTheWay` the screen is printed once,
    // when it shows (not at every frame of an animation).
    bool waitOnVirtualClock(const std::string& what, const std::function<bool()>& shown, bool printsOnTheWay = true);
    bool wrongPasscode();
    bool lockedProfile();
    bool changedTerms();
    // The phone's network answers the web view `page` asking for `address`
    // (told as `what`): the kit's web view has none of its own, so the run
    // plays it, and says so.
    bool networkServesPage(platform::ui::WebView& page, const std::string& address, const std::string& what);
    // A returning customer's launch up to the passcode screen.
    bool launchReturningUser();
    // Once the log-on PIN screen has raised its keyboard, she types the
    // digits on it (told as `why`); a fault of the run when it never does.
    void typePasscode(const std::string& digits, const std::string& why);
    // PasscodeJourneys.cpp
    bool changePasscode();
    bool fingerprintLogOn();
    // Whether her settings show the fingerprint row's switch `on` (or off),
    // nothing loading or asking over them.
    bool settingsShowFingerprint(bool on) const;
    // From her settings, their Cancel: the home tab bar.
    bool closeSettings();
    // Her finger on the fingerprint row's switch of her settings (told with `why`).
    bool tapFingerprintSwitch(const std::string& why);
    bool bankIdLogOn();
    // Types the passcode and waits for the tab bar (answering the first log-on's question).
    bool logOnWithPasscode(const std::string& digits, const std::string& why);
    // From the tab bar: her profile's "Log out" and its question answered;
    // then the passcode screen, and the bank told (ProfileJourneys.cpp).
    bool logOut();
    bool answerLogOutFromProfile();
    // BalanceJourney.cpp
    bool balanceAndLimits();
    // FingerprintOnJourney.cpp
    bool fingerprintOnThroughVerify();
    // RegistrationJourney.cpp
    bool registration();
    bool smsFrozen();
    bool registrationCancel();
    // A fresh install up to the SMS-code screen, the identity check passed
    // (the new customer's); from the walkthrough in front, `who`'s.
    bool registerUpToSmsCode();
    bool signUpUpToSmsCode(const RegisteringCustomer& who);
    bool typeSmsCode(const std::string& code);
    // On from there: the code the bank sent typed, up to the payout-account
    // screen with its field being edited.
    bool registerUpToPayoutAccount();
    bool smsCodeUpToPayoutAccount(const RegisteringCustomer& who);
    // On from there up to the PIN screen, her new PIN typed once.
    bool registerUpToPin();
    bool payoutAccountUpToPin(const RegisteringCustomer& who);
    // On from there: the PIN typed again, up to the terms of service.
    bool confirmPinUpToTerms(const RegisteringCustomer& who);
    // Both: up to the terms of service, the first address field being edited.
    bool registerUpToTerms();
    // Her confirmation differs from the PIN she chose: the message is read
    // whole above the keyboard; typed again right, on to the terms.
    bool pinMismatch();
    // On the terms screen: her finger on the address field labelled `label`, then `address` typed.
    bool typeOnTermsField(const std::string& label, const std::string& address);
    // The acceptance box ticked, the profile created: the tab bar and its greeting answered.
    bool acceptTermsAndCreateProfile();
    // Two different addresses on the terms screen: the box refuses them with
    // the message (an alert on the 3.5-inch phone); mended, the profile is made.
    bool termsAddressesDiffer();
    // The messages of the forms, each read as drawn: whole, right above the
    // keyboard she is typing on.
    bool identityNumberRefused();
    bool reactivationNumberRefused();
    bool payoutAccountRefused();
    // Waits until the screen draws `message` whole with its letters above the
    // keyboard's top, and tells where.
    bool messageAboveKeyboard(const std::string& message);
    // A fresh install: the walkthrough's `button`, the form of class `screen`
    // with its field being edited, `digits` typed on the keyboard, and the
    // message of `messageKey` read above it.
    bool refusedFromWalkthrough(const std::string& button, const std::string& screen, const std::string& digits,
                                const std::string& told, const char* messageKey);
    // Once an alert in front says `says` (its title or message; with "" any
    // alert or menu in front), she taps its button titled `button`.
    bool answerAlertSaying(const std::string& says, const std::string& button);
    // RecoveryJourneys.cpp
    // Forgotten passcode: identity by card digits (or BankID), a new passcode,
    // the reactivation and log-on, then a restart and a log-on with it.
    bool forgotPasscode(bool byBankId);
    bool lockedReactivation();
    // From the identity screen of `road` on: proves her identity, chooses the
    // new passcode, is reactivated and logged on, then restarts and logs on.
    bool recoverWithNewPasscode(bool byBankId);
    bool newPhone();
    bool payoutAccount();
    // From the action sheet of BankID choices: chooses BankID, lets the page
    // load, runs `beforeReport` (may be empty) and has the page report success.
    bool chooseBankIdAndPass(const std::function<void()>& beforeReport);
    // The BankID page the screen draws: lets it load, runs `beforeReport`
    // (may be empty) and has the page report success, as the BankID service's
    // page does once she has proved who she is.
    bool passBankIdPage(const std::function<void()>& beforeReport = {});
    // Once the PIN screen in front asks `asks` (its line) and has raised its
    // keyboard (its field being edited, its dots empty, nothing over it),
    // types the digits on it.
    bool typePinWhenAsked(const std::string& asks, const std::string& digits, const std::string& why);
    // Restarts the app, waits for the passcode screen in log-on mode and logs on.
    bool restartAndLogOn(const std::string& passcode, const std::string& why);
    // Waits for the home tab bar and answers the new-phone question, if asked.
    bool homeAfterLogOn(const std::string& what);
    // ContactsJourney.cpp
    // Seeds her address book and position, logs on and opens the picker from the plus menu.
    // The split-bill groups (GroupJourneys.cpp).
    // A returning customer logs on and taps the Groups tab.
    bool openGroupsTab(const std::string& why);
    // She taps the group's row and waits for its members, chat and settlement.
    bool openGroup(const std::string& name);
    // On the group screen: the Expenses pivot and her own row.
    bool openOwnExpenses();
    // From the groups tab: the plus button and the menu's split-bill row.
    bool openCreateGroup();
    // From the top of the list in front down, what each row she passes is
    // named (the first text it shows), once each, in the list's order.
    bool readDrawnList(std::vector<std::string>& names);
    // She taps the chat's message box, types `text` and taps Send.
    bool sendChatMessage(const std::string& text);
    bool groups();
    bool groupSettle();
    // The amount screen a settlement line opened: her message box, holding
    // the line's message ("`messageKey` #`group`"), edited over the keyboard.
    bool settlementMessageEdited(const char* messageKey, const std::string& group);
    // The amount screen her payment of a settlement line opened, once the
    // member is found and the fee's answer is drawn under her message.
    bool settlementPaymentShown(const std::string& what);
    bool groupEarlySettle();
    // Before every member is done: her request line to Ingrid opened, up to
    // the amount screen with the settlement's message being edited.
    bool earlySettlementRequest();
    bool groupChatRemoved();
    // Expenses and group settings (ExpenseJourneys.cpp).
    bool addExpenseFromGroup(const std::string& amount, const std::string& description);
    bool expenseSplit();
    // On the expense entry: the split button, the split screen's `mode`
    // segment (1 kr, 2 %), `values` typed row by row, and Done.
    bool splitOnSplitScreen(int mode, const std::vector<std::string>& values);
    // From her expenses, the back button to the group screen of `name`.
    bool backToGroup(const std::string& name);
    // On the group create or edit screen: "Add a member", the contact picker
    // searched for `name` and the first person found.
    bool pickGroupMember(const std::string& name);
    bool groupCreate();
    // Its steps: Ola a customer, a photo in her library; the new group's
    // form filled (name, Ola and Per, the photo); Create, and what the app
    // sent and the bank has (the new group's id, 0 when it is not as she
    // made it); in the settings a new name and Per removed; their saving
    // failed once, then saved.
    bool groupCreatePrepares();
    bool groupCreateFormFilled();
    int64_t groupCreated();
    bool groupRenamedWithoutPer(const std::string& name);
    bool groupSettingsSavedOnRetry(int64_t groupId, const std::string& name);
    // The split-bill journeys' finger (GroupRoadJourneys.cpp): through the hit
    // test, on what the screen draws.
    // A finger on the tab the tab bar draws titled `title`.
    bool tapTab(const std::string& title, const std::string& why);
    bool tapDrawnRow(const std::string& text, const std::string& why);
    bool tapDrawnButton(const std::string& title, const std::string& why);
    // Her finger on the outermost button the bar in front draws on its right
    // (or left) half.
    bool tapBarSide(bool right, const std::string& why);
    bool typeIntoDrawnField(const std::shared_ptr<platform::ui::View>& field, const std::string& text);
    // Puts the keyboard away when it covers the group chat's Send.
    bool reachChatSend();
    // Puts the keyboard away on the group screen: a finger on the conversation.
    bool putChatKeyboardAway();
    // She scrolls the list in front down until a row reads `label`
    // (scrollListTo) and drags it on until that row shows whole.
    bool rowIntoSight(const std::string& label);
    bool deleteOpenGroup(const std::string& name);
    bool groupPageTwo();
    bool groupDelete();
    bool expenseEdit();
    bool settleRejected();
    bool chatOverlap();

    bool openContactPicker();
    bool contacts();
    // The "+" menus of the people tab and of a conversation: their rows, and
    // where each row she taps leads.
    bool plusMenu();
    // On the amount screen over the contact picker: `amount` typed, Next,
    // the preview's button, ending in the conversation with `person`.
    bool amountPreviewAndSend(const std::string& person, const std::string& amount);
    bool businessSearch();
    // RelaunchJourneys.cpp: the businesses near her in the open picker, each
    // brought into sight as she drags the list (false on "No entries");
    // `when` tells the moment in the narration.
    bool businessesNearHerListed(const std::string& when);
    bool businessesAfterRelaunch();
    // ProfileEdgeJourneys.cpp, by touch alone: a removed photo, a refused
    // invoice choice, a payout account the bank already has.
    // Logs on by touch and opens her profile from her photo in the header.
    bool openProfileByTouch();
    // On her payout account screen: the number erased with the delete key
    // (false when a dot stays behind), or at once with the field's clear
    // button, and `digits` typed.
    bool retypePayoutAccount(const std::string& digits, const std::string& what, bool withClearButton = false);
    // Then, once the new number's bank shows, Done.
    bool submitPayoutAccount(const std::string& digits, const std::string& what, bool withClearButton = false);
    bool profilePhotoRemove();
    bool invoiceSwitchFailed();
    bool payoutKnown();
    // CollectorJourneys.cpp: the collector refuses for two minutes of the
    // phone's clock; the walkthrough's events reach it at the next start.
    bool collectorOutage();
    bool walkthroughEventsAtTheNextStart();
    // Wakes the main loop whenever the collector answers a post.
    void wakeOnCollector();
    // AnalyticsJourney.cpp
    bool analytics();
    // A payment at a till found in the business search.
    enum class TillOutcome { paid, bankIdFirst, declined, smallFee };
    bool payTill(TillOutcome outcome);
    // Its steps.
    void tillBankDoes(TillOutcome outcome);
    // From the contact picker's business search to the café's confirm-and-pay
    // screen; with `smallFee` its fee below a krone shown on the way.
    bool tillToTheConfirmScreen(bool smallFee);
    // Pay, and her card issuer's page answered (twice when the bank asks
    // for BankID in between).
    bool tillPaysAtTheIssuer(bool bankIdFirst);
    bool tillRefusedBackOnTheTab();
    bool tillReceiptCheckedOut(bool smallFee);
    bool tillReceiptSharedAndClosed();
    // A payment another app asks for by URL: each case a row of one table
    // (InAppJourneys.cpp), every row played on the same road.
    enum class InAppCase {
        noProfile, invalid, refused, timeout, serviceDown, locked, pay, cancel, bankId, invoicePush,
        timeoutAfterPay, unknown, bankIdRefused, pushDuringPay, secondLink, timeoutBankId, requestAnswerWaits
    };
    bool inApp(InAppCase which);
    // What the bank does in a case.
    struct InAppBank {
        // Its code refusing the hotel's request ("validate"), if it does.
        const char* validateRefuses = nullptr;
        // It asks for BankID before it registers her payment.
        bool bankIdFirst = false;
        // The hotel's payments may take a minute.
        bool hotelMinute = false;
        // It takes this long over her payment.
        std::chrono::milliseconds paysAfter{0};
        // It pays, then the connection breaks before its answer arrives.
        bool answerLost = false;
    };
    struct InAppRow;
    // A step of hers on the road; false when the screen she waits for did not come.
    using InAppStep = bool (DeviceRun::*)(const InAppRow&);
    struct InAppRow {
        InAppCase which;
        // Her profile is on the phone.
        bool returning;
        // What the hotel's app asks for, in øre.
        const char* amount;
        InAppBank bank;
        // What she does until the pay screen, and on it (null: nothing).
        InAppStep untilPayScreen;
        InAppStep onPayScreen;
        // How the hotel's app's answer begins; null when her last step reads
        // the answers itself.
        const char* told;
        // The bank records her payment.
        bool paid;
    };
    static const InAppRow& inAppRow(InAppCase which);
    // The steps of the road.
    void inAppBankDoes(const InAppBank& bank);
    // The bank refuses the next call to `path` with `code`.
    void refuseOnce(const std::string& path, const char* code);
    // The app's note in front (told as `what`), read, and her finger on its OK.
    bool inAppAnswersTheNote(const std::string& what);
    bool inAppReadsTheNote(const InAppRow& row);
    bool inAppLeavesThePinScreen(const InAppRow& row);
    bool inAppRejectsARequestAndLeavesThePinScreen(const InAppRow& row);
    bool inAppLogsOnLocked(const InAppRow& row);
    // waitFor, the phone's virtual clock moved on while she waits.
    bool inAppWaitsAsTimePasses(const std::string& what, const std::function<bool()>& shown);
    bool inAppToThePayScreen(const InAppRow& row);
    bool inAppTapsPay();
    bool inAppPays(const InAppRow& row);
    bool inAppCancels(const InAppRow& row);
    bool inAppBankIdAsked();
    bool inAppPassesBankId();
    bool inAppPassesBankIdAndPays(const InAppRow& row);
    bool inAppBankIdThenRefused(const InAppRow& row);
    bool inAppInvoicePushThenPays(const InAppRow& row);
    bool inAppPaysAsTheHotelsMinutePasses(const InAppRow& row);
    bool inAppPaysOutcomeUnknown(const InAppRow& row);
    // Pay, until the pay screen says the bank is at work on it.
    bool inAppPaysUntilAtTheBank();
    bool inAppHomeTabAtRest() const;
    bool inAppPaysThenAcceptsAnInvoice(const InAppRow& row);
    bool inAppPaysThenOpensAgain(const InAppRow& row);
    bool inAppLeavesTheBankIdQuestion(const InAppRow& row);
    // The answers the hotel's app received and what the bank recorded, against what `row` expects.
    bool inAppEnded(const InAppRow& row);
    // The hotel's app asks again; the bank registers each payment with an
    // amount no bank could mean (refused, the hotel's app answered 999) and
    // then with 15000 øre as text and as a number (paid, answered 100).
    // `mismatched`: the bank registers 150 kr as 10 kr, "1e3" øre and
    // 999 999,99 kr instead (refused, answered 999), then as 150 kr (paid).
    bool inAppRegisteredAmounts(bool mismatched = false);
    // On the PIN screen, the hotel's app opens order B11 with a NUL in its id:
    // the app's note tells her the input is not valid, the hotel's app is
    // answered 201 once when she dismisses it, the merchant is not validated
    // and no Pay is offered.
    bool inAppRefusesAControlCharacter();
    // OrderJourneys.cpp: orders that meet on the phone.
    // She leaves the app, the hotel's app opens `urls` one after the other,
    // and she is back in this app.
    void hotelAppOpens(const std::vector<std::string>& urls);
    // What the bank recorded as paid for `order`: how many payments, and their øre.
    std::pair<int, int64_t> paidForOrder(const std::string& order);
    // The confirm-and-pay screen on top and at rest, past the question a
    // phone new to the bank asks first.
    bool payScreenPastNewPhoneQuestion();
    // The confirm-and-pay screen at rest with Pay, showing `order`.
    bool orderPayScreenAtRest(const std::string& order);
    // Two orders from the hotel's app before she pays: the first is answered
    // 999, the second shown and paid.
    bool twoOrdersBeforePay();
    // The hotel's app opens the same order's link again: before she pays (the
    // link twice at once), while the bank has her payment, or after the order
    // was answered. One pay screen, one payment, one answer (100).
    enum class SameOrder { beforePay, whileAtTheBank, afterTheAnswer };
    bool sameOrderAgain(SameOrder when);
    // The hotel's order across an end of the app: she pays, and the app is
    // ended while the bank's answer is 70 s late (`lateAnswer`) or after the
    // hotel's app was told 100; started again, she logs on and the hotel's
    // app opens the same link: the bank is never asked to pay again, and the
    // hotel's app is told 401 (the outcome unknown to the phone) or its
    // first answer again.
    enum class AcrossAnEnd { lateAnswer, paidAndTold };
    bool sameOrderAfterAStart(AcrossAnEnd when);
    // She cancels the hotel's order (answered 202); the hotel's app opens the
    // same link again: it opens anew, she pays it, the bank pays it once.
    bool cancelledOrderAgain();
    // Her Pay on the pay screen of `order` at rest.
    bool paysTheHotelsOrder(const std::string& order);
    // That, then the hotel's app's answer for it and nothing of the payment
    // left on the screen.
    bool paysTheHotelsOrderUntilAnswered(const std::string& order);
    // The watch asks her to log on while the hotel's order is on the pay
    // screen (or, `afterPay`, at the bank).
    bool watchLogOnDuringOrder(bool afterPay);
    // Her web shop's payment on the card issuer's page keeps the hotel's link
    // and an invoice's push; the watch asks her to log on and she presses
    // Accept on the invoice's notification on the PIN screen: after her
    // log-on the invoice opens and is paid, the hotel's app is told 999 once.
    bool invoiceAcceptOnPinLinkKept();
    // KeptLinkJourneys.cpp: her Accept on a person's request's push pressed
    // while the hotel's links wait behind her own payment (within her
    // outcome's moment on a road, or on the PIN screen behind the hotel's
    // order at the bank): her Accept is carried out first, every order is
    // answered once.
    bool acceptWithinDelayBesideKeptLink();
    bool acceptOnPinBehindKeptLink();
    // `seconds` of the phone's clock pass (moved on as she waits, when it is virtual).
    bool phoneTimePasses(double seconds, const std::string& what);
    // DisplacedJourneys.cpp: what she already has when something new takes
    // its place. Behind her payment at a till, her Accept on Live Brekke's
    // request and then on Hanna Dahl's: Hanna's carried out, she is told once
    // that Live's was not.
    bool twoPressesFirstTold();
    // The hotel's pay screen before her, her Reject (or Accept) on Live's
    // request from away: the order answered 999 and its screen gone (or kept
    // and opened again as soon as her payment's outcome is told).
    bool rejectOverOrderScreen();
    bool acceptOverOrderScreen();
    // An alert up, the hotel's link, her Accept on Hanna's request: one
    // amount screen for Hanna; the hotel's order opens after, answered once.
    bool pressOverAlertOneScreen();
    // The café's request paid from its push; the same push again, her Accept
    // and her Reject: told it was already paid or rejected, nothing offered.
    bool paidRequestPushedAgain();
    // A refusal standing; the hotel's order over it, paid: one pay screen at
    // a time, no failure in front afterwards.
    bool newOrderOverEarlierFailure();
    // Her idle log-out answered late, after she logged on again: her new
    // session stays, a merchant's push opens its pay screen and is paid.
    bool lateLogoutAnswerAfterLogon();
    // Whether `shown` holds within `seconds` of the phone's time, the screen
    // looked at all the while (false, without a fault, when it does not).
    bool shownWithin(double seconds, const std::string& what, const std::function<bool()>& shown);
    // Waits until `done` holds, her finger on the OK of each Note that stands
    // on the way ("Your answer to a payment request was not carried out"),
    // counted in `told`.
    bool untilAnsweringNotes(const std::string& what, const std::function<bool()>& done, int& told);
    // The invoice push from Oslo Energi arrives in front and waits as a
    // notification, the last one scheduled (InAppJourneys.cpp).
    bool invoicePushWaitsAsANotification();
    // PurchaseJourneys.cpp
    bool openPurchasesTab();
    // Tells the due list's rows as drawn and the Purchases tab's badge.
    void noteDueRows();
    // She swipes the drawn due row showing `row` to the left and taps the
    // drawer's button `title` once it takes her finger.
    bool dueDrawerButton(const std::string& row, const std::string& title);
    // The receipt of a payment to a business with its details drawn, once the
    // outcome has shown its second; false when it did not come.
    bool businessReceipt(const std::string& what);
    bool outcomeReceiptAndBack(const std::string& what);
    // Waits for the confirm-and-pay screen with `what`, taps its button
    // `pay` ("Pay", "Pay now"), then the receipt and back.
    bool payOnConfirmScreen(const std::string& what, const std::string& pay);
    bool purchases();
    bool payInvoice();
    bool pushMerchantAccept();
    // An invoice push while the hotel's payment is on the confirm-and-pay screen.
    bool invoicePushDuringPayment();
    // HeldArrivalJourneys.cpp: a merchant's payment-request push (or the
    // hotel's link) right after her tap on Pay, while the bank works on her
    // payment on `road`: she is shown its outcome first, and the bank has it
    // once; then the push's pay screen opens (the hotel's order, which she
    // cancels, answered once).
    // `requestPushFromOutside`: she leaves the app right after her tap and
    // opens the push from the phone's notifications; `webShopPush`: a web
    // shop's order pushed instead of the café's request. `moneyRequest`: she
    // accepts Live Brekke's money-request push and pays it.
    enum class PaymentRoad { till, person, invoice, groupRequest, moneyRequest };
    // `hotelLinkOnHerReturn`: she leaves the app right after her tap, the
    // bank pays while she is away, and the hotel's link brings her back: her
    // outcome (the receipt, the conversation) first, then the hotel's order,
    // which she pays. `hotelLinkAfterSheLeftHerOutcome`: the same, but she
    // stays until her outcome is drawn and leaves within its moment.
    enum class Arrival {
        requestPush,
        requestPushFromOutside,
        webShopPush,
        hotelLink,
        hotelLinkOnHerReturn,
        hotelLinkAfterSheLeftHerOutcome
    };
    bool arrivalDuringPayment(PaymentRoad road, Arrival arrival);
    // Each road a row, each arrival a row (HeldArrivalJourneys.cpp), played
    // on the one road of arrivalDuringPayment.
    struct HeldRoad;
    struct HeldArrival;
    struct HeldPayment;
    static const HeldRoad& heldRoad(PaymentRoad which);
    static const HeldArrival& heldArrival(Arrival which);
    static std::function<bool(const std::string&)> heldOutcomeShown(const HeldRoad& road);
    // Her payments the bank recorded since her tap.
    int heldPaidSince(const HeldPayment& held);
    bool heldTillToPay();
    bool heldPersonToPay();
    // From the people tab: 100 kr to Anne Larsen up to her preview.
    bool personPreviewFromTabBar();
    // On `road`, her Pay; the hotel's `orders` kept behind it; within her
    // outcome's moment her Accept on Live's request `requestId` from away:
    // her Accept carried out, then at her next return the newest order
    // opens and she cancels it.
    bool keptLinkAcceptRound(PaymentRoad road, const std::vector<std::string>& orders, const std::string& requestId);
    // After the idle log-out and her next log-on: each of `orders` told once.
    bool keptOrdersAnsweredOnce(const std::vector<std::string>& orders);
    bool heldInvoiceToPay();
    bool heldMoneyRequestToPay();
    bool heldGroupRequestToPay();
    int heldTillPaid();
    int heldPersonPaid();
    int heldInvoicePaid();
    int heldMoneyRequestPaid();
    int heldGroupRequestPaid();
    bool heldPushComesIn(HeldPayment& held);
    bool heldHotelLinkComesIn(HeldPayment& held);
    bool heldSheLeaves(HeldPayment& held);
    bool heldSheLeavesHerOutcome(HeldPayment& held);
    bool heldRequestStillWaits(HeldPayment& held);
    bool heldHotelOrderCancelled(HeldPayment& held);
    bool heldHotelOrderPaid(HeldPayment& held);
    // Her outcome on the screen while she is away (a screen `herOutcome`
    // tells), the hotel's link for `order` brings the app to the front: false
    // when her outcome is not what she sees there for its whole moment.
    bool hotelLinkBringsHerBack(const std::string& order, const std::function<bool(const std::string&)>& herOutcome);
    // WatchJourneys.cpp
    // From the tab bar, opens a watch settings screen through the settings.
    bool openWatchScreen(const std::string& identifier, const std::string& what);
    // Her finger on the sync button the watch settings screen's bar draws;
    // false when none is drawn.
    bool tapSync();
    // Favourites: the watch answers the removal half with `removal`; `goneAfterAdditions`
    // makes it unreachable once it confirmed the additions.
    bool watchFavourites(const std::string& removal, bool goneAfterAdditions);
    bool watchTemplates();
    bool watchMaximum();
    bool watchLogin();
    // LoyaltyJourney.cpp
    bool loyalty();
    // InfoCardJourneys.cpp: the cards after a log-on.
    bool infoCard();
    bool infoCardOlder();
    bool invoiceOptIn();
    // ProfileJourneys.cpp
    // From the tab screen's header photo to her profile; from the settings button to the settings.
    bool openProfileFromPhoto();
    bool openSettings();
    // Scrolls the list in front (her profile, the settings) to the row that
    // reads `label` and taps it.
    bool tapListRow(const std::string& label, const std::string& what);
    bool profileJourney();
    // Through the photo menu and the picker, a photo of her library becomes her profile photo.
    bool changeProfilePhoto();
    bool logOutFromProfile();
    // `refused`: the bank does not confirm the deletion.
    bool profileDelete(bool refused);
    bool profileDeleteNoAnswer();
    // From her profile: the delete row, the question, and her tap on "Delete".
    bool confirmProfileDeletion();
    bool settingsJourney();

    // ReplyEdgeJourneys.cpp: journeys that act only through the hit test and
    // read only what the screen draws.
    // A finger on the control whose description matches `pattern`, once one
    // is on the screen; false when none came.
    bool tapShown(const std::string& pattern, const std::string& what);
    // A finger on the view drawn as `pattern` once it stands still, wherever
    // the hit test sends it (a picture takes no touch itself: the finger
    // lands on what holds it; a switch under a button: on the button), lifted
    // `dx` points to the side (0: a tap), the stroke centred on the view.
    bool fingerOnDrawn(const std::string& pattern, const std::string& what, double dx);
    // waitFor, with the phone's time moving on when its clock is virtual.
    bool waitOnPhone(const std::string& what, const std::function<bool()>& shown);
    // Waits until the screen (its text dump) matches `pattern`.
    bool screenMatches(const std::string& what, const std::string& pattern);
    // A returning customer's launch and her PIN typed (pinByTouch).
    bool logOnByTouch();
    // On the PIN screen: her PIN typed, then her conversations on the people tab.
    bool pinByTouch();
    bool tillPaymentByTouch(bool badAmount);
    // The till's registration answered with amounts no bank could mean, then
    // with her 150 kr as the text "15000" (øre), which she pays.
    bool tillAmountsByTouch();
    bool sendMoneyByTouch();
    // From her log-on to the café's confirm-and-pay screen, by touch.
    bool toTheCafesConfirmScreen();
    // The merchant payment's outcome drawn as unknown: its own picture (not
    // the failure's cross, not the tick), its whole message, no failure headline.
    bool outcomeDrawnUnknown();
    // Her failed or unknown outcome (`shown`, a label's text) still stands 3
    // seconds after it was drawn, until her finger on "Tap to go on".
    bool outcomeStandsUntilHerTap(const std::string& shown);
    // The purchases tab's list of merchants she has paid shows `merchant`.
    bool purchaseListed(const std::string& merchant);
    // The bank pays; its answer is lost (the connection drops after a till
    // payment, a 500 after an invoice's).
    bool payTillAnswerLost();
    bool payInvoiceAnswerLost();

    // The journeys' own state.
    // The bank answers the payment only after the phone's time-out.
    bool timesOut_ = false;
    // On the amount screen she reaches the card line before Next.
    bool reachesCardLine_ = false;
    // On the amount screen her message grows past the box's largest height.
    bool typesLongMessage_ = false;
    // The log-on checks the unread badges (the conversation journey).
    bool checkBadges_ = false;
    // The browser page, when the run is driven from one.
    std::unique_ptr<BrowserPage> page_;
};

}  // namespace kesto::sim
