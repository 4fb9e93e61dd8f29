#pragma once
// One run of the app on the simulated device: a 320 x 568 phone with its own
// sandbox and keychain (a fresh install in a temporary folder unless a folder is
// given), the back-end double on loopback HTTPS presenting the certificate the
// app pins, the app's process-wide services installed by the scoped
// environment (AppEnvironment), the app put together by AppMain and driven
// through a scenario. Every screen the app shows is printed as the UI kit's
// text dump.
//
// The run owns the server, the environment (and with it the install folder it
// made) for its lifetime. Main thread only.

#include "sim/server/HttpsServer.h"
#include "sim/server/BackendDouble.h"

#include "platform/ui/LifecycleDriver.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class View;
class Alert;
}

namespace kesto {
class AppEnvironment;
}

namespace kesto::sim {

class JourneyPictures;

enum class Scenario { FreshInstall, ReturningUser, ServiceDown, NetworkOff, IdleTimeout, PushBanner, PaymentCards, CardList,
                      SendMoney, SendMoneyThreeDSecure, SendMoneyThreeDSecureFailed, RequestMoney,
                      WrongPasscode, LockedProfile, ChangedTerms, ChangePasscode, Fingerprint, BankId,
                      Balance, FingerprintOn, Registration, SmsFrozen, RegistrationCancel,
                      Contacts, BusinessSearch, Conversation, PushAccept, PushReject,
                      People, ForgotPasscodeCard, ForgotPasscodeBankId, LockedReactivate, NewPhone, PayoutAccount };

struct DeviceOptions {
    Scenario scenario = Scenario::Registration;
    // Where the install lives; empty: a temporary folder removed afterwards.
    std::filesystem::path installFolder;
    // Longest wait for any one screen, in seconds of real time.
    double patience = 60;
    // A push to inject (a JSON file of the push's user information) once the
    // scenario's screens were shown; empty for none.
    std::filesystem::path pushFile;
    // Where to write a picture of every screen and an index of them; empty for none.
    std::filesystem::path picturesFolder;
};

class DeviceRun {
public:
    explicit DeviceRun(DeviceOptions options, std::FILE* out = stdout);
    ~DeviceRun();
    DeviceRun(const DeviceRun&) = delete;
    DeviceRun& operator=(const DeviceRun&) = delete;

    // Runs the scenario; 0 when every screen it waits for was shown.
    int run();

    static std::optional<Scenario> scenarioNamed(const std::string& name);
    static const char* nameOf(Scenario scenario);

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
    // A finger put down at the middle of `view` and lifted `dx` points to the
    // side (0: a tap).
    void swipe(const std::shared_ptr<platform::ui::View>& view, double dx);
    // A finger on button `index` of the alert where it is drawn.
    void pressAlertButton(const std::shared_ptr<platform::ui::Alert>& alert, int index);
    // A quick finger across `view`: dragged by `dx` points and let go at
    // `speed` points per second in the same direction.
    void flick(const std::shared_ptr<platform::ui::View>& view, double dx, double speed);
    // Runs the main loop until `done` answers true and prints the screen once.
    bool settle(const std::string& what, const std::function<bool()>& done);

    bool freshInstall();
    bool returningUser();
    // Answers the new-phone question of a first log-on, when it is asked.
    void answerNewPhoneQuestion();
    bool serviceDown();
    bool networkOff();
    bool idleTimeout();
    bool pushBanner();
    // Delivers the push of `file` (a remote push with a fetch handler) and prints
    // the banner it shows, until the banner has closed itself.
    bool injectPush(const std::filesystem::path& file);
    // PaymentCardsJourney.cpp
    bool paymentCards();
    // Once the processor's page of a replacement was played: waits for the page
    // to close with her cards at the bank changed from `before`, and tells what
    // the app reported.
    bool cardReplaced(const std::string& what, const std::string& before);
    // CardListJourney.cpp
    bool cardList();
    bool cardPicker();
    // SendMoneyJourney.cpp: a returning customer logs on with her passcode and
    // her profile and cards are loaded.
    bool logOnForPayments();
    // Kind 1 pays, 2 asks; the issuer page's scripted outcome.
    bool sendMoney(int paymentType, const std::string& amount, const std::string& issuerOutcome);
    // ConversationJourney.cpp: pay, then the conversation, the receipt and a message;
    // a money-request push accepted or rejected while logged out.
    bool conversation();
    bool pushAction(bool accept);
    bool people();
    // waitFor on a virtual clock: the phone's time moves on with real time
    // while it waits.
    bool waitOnVirtualClock(const std::string& what, const std::function<bool()>& shown);
    bool wrongPasscode();
    bool lockedProfile();
    bool changedTerms();
    // A returning customer's launch up to the passcode screen.
    bool launchReturningUser();
    // The customer types the digits on the passcode screen's number pad.
    void typePasscode(const std::string& digits, const std::string& why);
    // PasscodeJourneys.cpp
    bool changePasscode();
    bool fingerprintLogOn();
    bool bankIdLogOn();
    // Types the passcode and waits for the tab bar (answering the first log-on's question).
    bool logOnWithPasscode(const std::string& digits, const std::string& why);
    bool logOut();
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
    // Waits for an alert, checks its title or message is the text of
    // `expectedKey` (any alert for ""), and taps `button`.
    bool answerAlert(const std::string& expectedKey, int button);
    // Ends the app and starts it again as the phone would: a new process over
    // the same install folder, the double still running; not launched.
    bool restartApp();
    bool startEnvironment();
    bool connectApp();
    // RecoveryJourneys.cpp
    // Forgotten passcode: identity by card digits (or BankID), a new passcode,
    // the reactivation and log-on, then a restart and a log-on with it.
    bool forgotPasscode(bool byBankId);
    bool lockedReactivation();
    // From the identity screen of `road` on: proves her identity, chooses the
    // new passcode, is reactivated and logged on, then restarts and logs on.
    bool recoverWithNewPasscode(bool byBankId, int road);
    bool newPhone();
    bool payoutAccount();
    // From the action sheet of BankID choices: chooses BankID, lets the page
    // load, runs `beforeReport` (may be empty) and has the page report success.
    bool chooseBankIdAndPass(const std::function<void()>& beforeReport);
    // Types the digits on the passcode screen on top of the stack.
    bool typeOnTopPasscode(int mode, const std::string& digits, const std::string& why);
    // Restarts the app, waits for the passcode screen in log-on mode and logs on.
    bool restartAndLogOn(const std::string& passcode, const std::string& why);
    // Waits for the home tab bar and answers the new-phone question, if asked.
    bool homeAfterLogOn(const std::string& what);
    // ContactsJourney.cpp
    // Seeds her address book and position, logs on and opens the picker from the plus menu.
    bool openContactPicker();
    bool contacts();
    bool businessSearch();

    DeviceOptions options_;
    std::FILE* out_;
    std::unique_ptr<AppEnvironment> environment_;
    // The install folder this run made (none when one was given); removed at the end.
    std::filesystem::path ownedFolder_;
    std::shared_ptr<BackendDouble> backend_;
    std::unique_ptr<HttpsServer> server_;
    std::unique_ptr<platform::ui::LifecycleDriver> driver_;
    std::string lastScreen_;
    int screens_ = 0;
    std::unique_ptr<JourneyPictures> pictures_;
};

}  // namespace kesto::sim
