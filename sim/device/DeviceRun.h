#pragma once
// One run of the app on the simulated device: a phone (320 x 568 points unless
// the options give the 3.5-inch one, 320 x 480) with its own sandbox and keychain (a fresh install in a temporary folder unless a folder is
// given), the back-end double on loopback HTTPS presenting the certificate the
// app pins, the app's process-wide services installed by the scoped
// environment (AppEnvironment), the app put together by AppMain and driven
// through a scenario. Every screen the app shows is printed as the UI kit's
// text dump.
//
// The run owns the server, the environment (and with it the install folder it
// made) for its lifetime. Main thread only.

#include "platform/ui/Geometry.h"
#include "sim/server/BackendDouble.h"

#include "platform/ui/LifecycleDriver.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class ScriptedWatchSession;
class ScriptedLocalAuthentication;
class Value;
}
namespace platform::ui {
struct TouchTarget;
class View;
class KeyView;
class Alert;
class BarButtonItem;
class ScrollView;
class SegmentedControl;
class TextField;
class TableView;
class ViewController;
class WebView;
}

namespace kesto {
class AppEnvironment;
}

namespace kesto::sim {

class JourneyPictures;
class CountingTransport;
class HttpsServer;
class CollectorDouble;
struct PageAnswer;

struct DeviceOptions {
    // The journey played (its name in the table of journeys).
    std::string scenario = "registration";
    // Where the install lives; empty: a temporary folder removed afterwards.
    std::filesystem::path installFolder;
    // Longest wait for any one screen, in seconds of real time.
    double patience = 60;
    // The phone's screen in points: the 4-inch phone's unless --phone says
    // otherwise (phoneScreenNamed).
    platform::ui::Size screen{320, 568};
    // A push to inject (a JSON file of the push's user information) once the
    // scenario's screens were shown; empty for none.
    std::filesystem::path pushFile;
    // Where to write a picture of every screen and an index of them; empty for none.
    std::filesystem::path picturesFolder;
    // Instead of a scenario: the app is driven from a browser page on
    // loopback (port 0: a free one), from a fresh install or as the returning
    // customer of the journeys.
    bool browser = false;
    int browserPort = 0;
    bool returningCustomer = false;
    // The phone's clock is virtual whatever the scenario, and the bank's
    // double answers on the phone's main loop (in process, without sockets):
    // every answer and every delay falls at a moment of the phone's time,
    // the same in every run (the explorer of sim/explore).
    bool answersOnPhoneTime = false;
};

// The screen of the phone named as --phone names it ("4": 320 x 568 points,
// "3.5": 320 x 480); nullopt for a name the device does not know.
std::optional<platform::ui::Size> phoneScreenNamed(const std::string& name);

class DeviceRun {
    // The explorer plays the outside events through the run's own pieces
    // (sim/explore).
    friend class Explorer;

public:
    explicit DeviceRun(DeviceOptions options, std::FILE* out = stdout);
    ~DeviceRun();
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

    // Runs the scenario; 0 when every screen it waits for was shown.
    int run();
    // Runs the app for the browser page until the page or a signal turns the
    // phone off (BrowserMode.cpp).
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

private:
    bool setUp();
    void tearDown();
    // Runs the main loop until `shown` answers true, printing each new screen.
    bool waitFor(const std::string& what, const std::function<bool()>& shown);
    // Prints the screen when it changed since the last print.
    void printIfChanged();
    void note(const std::string& line);
    // A finger on `view`: a touch that begins and one that ends, through the
    // application's event delivery.
    void tap(const std::shared_ptr<platform::ui::View>& view);
    // Tells on the error stream when a finger meant for `view` landed
    // elsewhere (naming both views) and counts it as a fault; answers whether
    // it missed.
    bool reportMiss(const platform::ui::View& view, const platform::ui::TouchTarget& target, platform::ui::Point at);
    // A fault of the journey: said on the error stream; the run then ends
    // with a non-zero status.
    void fault(const std::string& what);
    // The screen check: what the top screen shows lies where a person sees
    // it (ScreenCheck.cpp); each problem is a fault.
    void checkScreen();
    // The drawn-text check of the screen told as `screen` (DrawnTextCheck.cpp).
    void checkDrawnText(const std::string& screen);
    // A finger on a view that is not meant to take it (a button not yet
    // enabled): the touch goes wherever the hit test sends it, unreported.
    void tapExpectingNothing(const std::shared_ptr<platform::ui::View>& view);
    // Her finger dragging each list or scroll view that holds `view` until
    // it shows there; false, and a fault of the run,
    // when it never comes into sight.
    bool bringIntoSight(const std::shared_ptr<platform::ui::View>& view);
    // A finger put down at the middle of `view`, once she has brought it into
    // sight, and lifted `dx` points to the side (0: a tap).
    void swipe(const std::shared_ptr<platform::ui::View>& view, double dx);
    // A finger meant for `view` put down at `at` (window coordinates) and
    // lifted `dx` points to the side.
    void fingerAt(const std::shared_ptr<platform::ui::View>& view, platform::ui::Point at, double dx);
    // A finger on button `index` of the alert where it is drawn.
    void pressAlertButton(const std::shared_ptr<platform::ui::Alert>& alert, int index);
    // A finger on a bar button where its bar shows it; false (and told on the
    // error stream) when the item is not on screen.
    bool tapBarButton(const std::shared_ptr<platform::ui::BarButtonItem>& item);
    // A finger on the "+" button drawn in front and the menu it drops, drawn
    // and at rest; false when no menu came (JourneySupport.cpp).
    bool openPlusMenu();
    // Her deleting the drawn row of `table` that shows `text`, told as
    // `what`: she swipes the row to the left (in editing mode she taps the
    // red control at its left) and taps the Delete button drawn at its right
    // end; then waits for the row to go. False when no such row or no Delete
    // button is drawn (JourneySupport.cpp).
    bool deleteDrawnRow(const std::shared_ptr<platform::ui::TableView>& table, const std::string& text,
                        const std::string& what);
    // A finger on segment `index` of a segmented control, where it is drawn.
    void tapSegment(const std::shared_ptr<platform::ui::SegmentedControl>& control, int index);
    // Runs the main loop until `done` answers true and prints the screen once.
    bool settle(const std::string& what, const std::function<bool()>& done);

    bool freshInstall();
    bool returningUser();
    // Answers the new-phone question of a first log-on, when it is asked:
    // Cancel keeps her notifications where they are, OK moves them to this
    // phone. With `mustBeAsked`, false when no question came.
    bool answerNewPhoneQuestion(bool moveNotifications = false, bool mustBeAsked = false);
    bool serviceDown();
    bool networkOff();
    bool idleTimeout();
    // The phone lies untouched for `seconds` of its (virtual) clock.
    void letPhoneLieIdle(double seconds);
    // Moves the phone's virtual clock on by `seconds`, each time the phone is
    // at rest (it waits, the main loop running, with the default patience):
    // no call to the bank is under way but those whose answers the double
    // holds back for the clock to move (a move past a call's time-out while
    // its answer is on its way would end the call as timed out, however soon
    // the answer would come), and the analytics library's threads rest. The
    // clock stops at each moment such a thread or a held-back answer waits
    // for, and the move ends with the phone at rest again, so what they do
    // happens at their moment of the phone's time, whatever the machine's load.
    void movePhoneClock(double seconds);
    bool bankCallsAtRest() const;
    // The bank's calls at rest and the analytics library's threads at rest
    // (WTDCManager::threadsAtRest), or no library running.
    bool phoneAtRest() const;
    // Waits with the main loop running until the phone is at rest, as a move
    // of its clock needs; a fault of the run when it was not within the patience.
    void waitForPhoneAtRest();
    // Waits, the main loop running, until the analytics library is at rest
    // and `done` holds; on the phone's virtual clock, whenever the library
    // rests, the clock moves on to the moment its threads wait for. False,
    // and a fault of the run, when `done` did not hold within the patience.
    bool letAnalyticsCatchUp(const std::string& what, const std::function<bool()>& done);
    // She closes the app and the phone ends it. With `afterSending` she
    // closes it once the analytics library has sent what it will send (the
    // run's last close: what the collector received is then what the app
    // sent before she closed it, in every run). Then the library's sender
    // finishes the pass under way and begins none (the phone ends the
    // process: a post cut off there would go again at the next start, and
    // the exit event the close stores would go out before the process ends),
    // and the app terminates.
    void closeApp(bool afterSending);
    bool pushBanner();
    // Delivers the push of `file` (a remote push with a fetch handler) and
    // waits for the banner that reads its text to show at the top of the
    // screen and to go again; with `bannerExpected`, a push that shows no
    // banner fails.
    bool injectPush(const std::filesystem::path& file, bool bannerExpected = false);
    // Hands the push `userInfo` (told as `name`) to the app, with a fetch handler.
    void deliverPush(const platform::Value& userInfo, const std::string& name);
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
    bool pushAction(bool accept, const std::string& amount = "120", const std::string& shownAmount = "120");
    bool people();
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
    // What a returning customer's install holds before the launch.
    void prepareReturningUser();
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
    // A fresh install up to the SMS-code screen, the identity check passed.
    bool registerUpToSmsCode();
    bool typeSmsCode(const std::string& code);
    // On from there: the code the bank sent typed, up to the payout-account
    // screen with its field being edited.
    bool registerUpToPayoutAccount();
    // On from there up to the terms of service, the first address field being edited.
    bool registerUpToTerms();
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
    // Ends the app and starts it again as the phone would: a new process over
    // the same install folder, the double still running; not launched.
    bool restartApp();
    // The two halves of a restart: the app ends (its process and services
    // gone, the install kept), and starts again, not yet launched.
    void endApp();
    bool startApp();
    bool startEnvironment();
    bool connectApp();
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
    bool groupEarlySettle();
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
    bool pressReturnKey();
    // Puts the keyboard away when it covers the group chat's Send.
    bool reachChatSend();
    // Puts the keyboard away on the group screen: a finger on the conversation.
    bool putChatKeyboardAway();
    // Her finger on the list, dragging its content up by `dy` points.
    bool dragList(const std::shared_ptr<platform::ui::ScrollView>& table, double dy);
    // She scrolls the list in front down until a row reads `text`.
    bool scrollListTo(const std::string& text);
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
    // Starts the analytics collection server's double and ships its address
    // in the install's analytics settings.
    bool startCollector(const std::filesystem::path& resources);
    // A payment at a till found in the business search.
    enum class TillOutcome { paid, bankIdFirst, declined, smallFee };
    bool payTill(TillOutcome outcome);
    // A payment another app asks for by URL.
    enum class InAppCase {
        noProfile, invalid, refused, timeout, serviceDown, locked, pay, cancel, bankId, invoicePush,
        timeoutAfterPay, unknown, bankIdRefused, pushDuringPay, secondLink, timeoutBankId
    };
    bool inApp(InAppCase which);
    // The answers the hotel's app received and what the bank recorded, against what `which` expects.
    bool inAppEnded(InAppCase which);
    // The hotel's app asks again; the bank registers each payment with an
    // amount no bank could mean (refused, the hotel's app answered 999) and
    // then with 15000 øre as text and as a number (paid, answered 100).
    // `mismatched`: the bank registers 150 kr as 10 kr, "1e3" øre and
    // 999 999,99 kr instead (refused, answered 999), then as 150 kr (paid).
    bool inAppRegisteredAmounts(bool mismatched = false);
    // OrderJourneys.cpp: orders that meet on the phone.
    // What the bank recorded as paid for `order`: how many payments, and their øre.
    std::pair<int, int64_t> paidForOrder(const std::string& order);
    // The confirm-and-pay screen at rest with Pay, showing `order`.
    bool orderPayScreenAtRest(const std::string& order);
    // Two orders from the hotel's app before she pays: the first is answered
    // 999, the second shown and paid.
    bool twoOrdersBeforePay();
    // The watch asks her to log on while the hotel's order is on the pay
    // screen (or, `afterPay`, at the bank).
    bool watchLogOnDuringOrder(bool afterPay);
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
    // WatchJourneys.cpp
    // Her watch: paired, the app installed, reachable; kept across restarts.
    void pairWatch();
    // From the tab bar, opens a watch settings screen through the settings.
    bool openWatchScreen(const std::string& identifier, const std::string& what);
    // Prints what reached the watch since the last call.
    void noteWatchReceived();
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
    // Keys typed on the keyboard shown, into what is being edited (a field,
    // a search bar, a text box); the transcript says she types `told` when
    // given. False, and a fault of the run, when nothing is being edited.
    bool typeOnKeyboard(const std::string& keys, const std::string& told = "");
    // The keyboard's delete key, once.
    bool pressDeleteKey();
    // Her finger on a key the keyboard draws; false (a fault) when it missed.
    bool tapKey(const std::shared_ptr<platform::ui::KeyView>& key);
    // The key that types `character` (one key press), once she has turned
    // the keyboard to the keys that hold it; null when it has none.
    std::shared_ptr<platform::ui::KeyView> keyFor(const std::string& character);
    // The return key drawn; null when the keyboard draws none (the pads).
    std::shared_ptr<platform::ui::KeyView> returnKeyDrawn();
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
    // The purchases tab's list of merchants she has paid shows `merchant`.
    bool purchaseListed(const std::string& merchant);
    // The bank pays; its answer is lost (the connection drops after a till
    // payment, a 500 after an invoice's).
    bool payTillAnswerLost();
    bool payInvoiceAnswerLost();

    // BrowserMode.cpp
    struct Browser;
    void browserNote(const std::string& line);
    // A new screen was printed: the page's narration tells when she is on
    // other screens than before.
    void browserScreen();
    PageAnswer browserAct(const std::string& body);
    std::string browserLaunch();
    void browserTap(platform::ui::Point at);
    void browserDrag(platform::ui::Point from, platform::ui::Point to, double seconds);
    std::string browserType(const std::string& text);
    std::string browserKey(const std::string& key);
    // Tells that she typed `keys` into `into` (the keys of one tap or of one
    // text from her own keyboard).
    void browserTyped(const std::shared_ptr<platform::ui::View>& into, const std::string& keys);
    // Tells what the bank recorded in the conversations since the last call
    // (with `tell` false, only takes note of what is there).
    void noteBankRecords(bool tell);
    // The stand-ins the page answers for (the fingerprint sensor, her photo
    // library), put in place for each start of the app.
    void browserStandIns();
    // The side panels' actions: a push, a merchant app's URL, the watch, the
    // fingerprint, the photos and their picker, the web pages; "" or what is wrong.
    std::string browserStandIn(const std::string& action, const platform::Value& request);
    // Tells what the app opened and what the watch was told, and adds the
    // stand-ins' state to the page's.
    void noteStandIns(platform::Value& state);
    // Draws the screen again when it is time (at once after an action) and
    // publishes the page's state when anything changed.
    void refreshPage(bool acted);

    DeviceOptions options_;
    std::FILE* out_;
    std::unique_ptr<AppEnvironment> environment_;
    // The install folder this run made (none when one was given); removed at the end.
    std::filesystem::path ownedFolder_;
    std::shared_ptr<BackendDouble> backend_;
    std::unique_ptr<HttpsServer> server_;
    // The app's transport to the bank, counting the calls under way.
    std::shared_ptr<CountingTransport> bankTransport_;
    std::unique_ptr<CollectorDouble> collector_;
    std::unique_ptr<platform::ui::LifecycleDriver> driver_;
    // The bank answers the payment only after the phone's time-out.
    bool timesOut_ = false;
    // On the amount screen she reaches the card line before Next.
    bool reachesCardLine_ = false;
    // On the amount screen her message grows past the box's largest height.
    bool typesLongMessage_ = false;
    // The log-on checks the unread badges (the conversation journey).
    bool checkBadges_ = false;
    // The customer's watch, when the scenario gives her one.
    std::shared_ptr<platform::ScriptedWatchSession> watch_;
    size_t watchReceivedNoted_ = 0;
    std::string lastScreen_;
    int screens_ = 0;
    // Faults said on the error stream (missed fingers, screen check problems).
    int faults_ = 0;
    // The screen check's problems already told, each told once.
    std::vector<std::string> screenProblems_;
    std::unique_ptr<JourneyPictures> pictures_;
    // The browser page's side, while browsing.
    std::shared_ptr<Browser> browser_;
    // How far the page moved the phone's clock ahead of real time; kept
    // across a restart of the app.
    double clockAhead_ = 0;
};

}  // namespace kesto::sim
