#pragma once
// Plays one seed: the app on the simulated device (DeviceRun, its phone
// clock virtual and the bank's double answering on the phone's main loop)
// with the returning customer, her paired watch and two merchant apps, while
// a seeded generator chooses and orders the outside events: merchant links
// (one or several orders), pushes and notification actions, the watch's
// requests, background, foreground, an orderly end or a kill of the app and
// its next launch, her finger on what the screen offers (through the hit
// test), the bank's answers delayed, refused, with another amount, lost
// after it acted or overtaken, the phone's clock moved past its limits, a
// log-out and a profile deletion, after which she may register again on the
// same phone and play on. After every step it reads what happened into a
// history (History.h) and checks the invariants on it.
//
// Everything the play depends on is drawn from the seed or runs on the
// phone's clock, so a seed plays the same events in the same order each
// time: its event log is the same. Main thread only; one per process at a
// time (the app's services are process-wide).
//
// Its definitions are in four files: Explorer.cpp (the frame: start, the
// clock, her finger, the play), ExplorerDraws.cpp (the step's choice and the
// outside events of the main stream), ExplorerMoments.cpp (the events of
// streams of their own, at moments of their own) and ExplorerObserve.cpp
// (what is read into the history after each tick and step).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/explore/History.h"
#include "sim/explore/Invariants.h"
#include "sim/device/JourneyCustomer.h"

namespace platform::ui {
class Alert;
class Application;
struct LocalNotification;
struct Point;
class View;
class ViewController;
}

namespace kesto::sim {

class DeviceRun;
struct RequestRecord;
struct World;

// A small seeded generator (splitmix64): the same numbers for a seed on
// every machine and library.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // A number from 0 to n - 1 (0 when n is 0).
    int below(int n);
    // True `percent` times in a hundred.
    bool chance(int percent) { return below(100) < percent; }
    // A whole number from `low` to `high`.
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    uint64_t state_;
};

class Explorer {
public:
    struct Options {
        uint64_t seed = 1;
        // Outside events played before the app is left to settle.
        int steps = 40;
        // Where the run's own transcript (screens and narration) goes; null: nowhere.
        std::FILE* transcript = nullptr;
    };
    struct Outcome {
        // One line per event played, and what the app and the bank did.
        std::vector<std::string> events;
        std::vector<Violation> violations;
        // What the seed played that a slice's summary counts, one line each
        // ("an end or a kill while the bank worked on the till").
        std::vector<std::string> played;
        // The run could not start (no violation of the app's).
        bool broken = false;
    };

    explicit Explorer(Options options);
    ~Explorer();
    Explorer(const Explorer&) = delete;
    Explorer& operator=(const Explorer&) = delete;

    Outcome play();

private:
    // At most this many 400 s rests at the end.
    static constexpr int kSettleRounds = 4;
    // Outside events played once the bank recorded her profile's deletion,
    // when she does not register again (and at most as many before she does).
    static constexpr int kStepsAfterDeletion = 3;
    // How often she registers again on the phone after a deletion.
    static constexpr int kRegistersAgainPercent = 60;
    // How often a seed plays on the 3.5-inch phone.
    static constexpr int kSmallPhonePercent = 15;
    // How often her PIN is a wrong one.
    static constexpr int kWrongPinPercent = 12;

    bool start();
    void step();
    // The outside events.
    // Merchant apps' links: new orders, the same order's link again, a link
    // whose amount is no number.
    void links();
    void typePin();
    // Her locked profile reactivated from the screen that asks for her card.
    void reactivate();
    // She answers a person's request for money on its push.
    void pushAction();
    void answerRequestPush(bool accept);
    // Now and then, while a merchant app's order waits for her log-on (the
    // PIN screen in front, or her logged off) and Live's request is still
    // open at the bank, she answers the request on its push and leaves the
    // phone until the order's time limit has passed. Drawn from a stream of
    // its own, so a seed that never comes to such a moment plays as before;
    // true when it was played (the step's event).
    bool answerBesideWaitingOrder();
    // An order of a merchant app in this start of the app still waits for its answer.
    bool orderWaits() const;
    // The merchant app's order was answered, and the bank paid nothing of it.
    bool answeredUnpaid(std::size_t merchant, const std::string& order) const;
    // She takes one of the roads to a payment's screen (a till found by
    // search, a person, a money request, an invoice on the due list),
    // typing its amount where it asks for one.
    void road();
    // Her finger on the button that pays (Pay, Pay now, the preview's Send
    // or Ask for money) where one takes it.
    void tapPay();
    // Her Pay while the bank takes its time over it, and what comes in between.
    void payWhileBankWorks();
    // The bank takes `ms` over the next call that pays, on every road.
    void slowOverPaying(int ms);
    // A moment later the app ends (or is killed) if the bank is still at
    // work on a call that pays; then, sometimes, she opens it again.
    void endWhileBankWorks(bool kill);
    // The card issuer's page she is shown ends: she passes it, fails it or
    // closes it.
    void issuerPage();
    void tapSomething();
    void toBackground();
    void toForeground();
    // Her tap on the first button of an alert on screen; false when none is up.
    bool answerAlert();
    // She comes back to the app (or opens it when it is not running).
    void comeBack();
    // The app ends: she ends it, or the phone kills it; then, sometimes, she opens it again.
    void endInOrder();
    void kill();
    void endAndLaunch(bool kill);
    // The app ends (killed, or ended in order) and stays ended.
    void endApp(bool kill);
    void push();
    void notificationAction();
    // Her Accept or Reject on `notification`, pressed from away.
    void pressOnNotification(const platform::ui::LocalNotification& notification, bool accept);
    void watchRequest();
    void bankFault();
    void moveClock();
    // Her profile opened from the photo in the home tab bar's header; false
    // (told) when the tab bar is not in front or no photo is drawn.
    bool openHerProfile();
    void logOut();
    void deleteProfile();
    // What the bank does with her deletion's call, drawn at her Delete, into
    // the double: the seconds its answer takes (0: at once).
    double drawDeletionAnswer();
    // The alert that tells her the bank did not confirm her deletion, in
    // front now (null when none); the walkthrough and that alert, each start
    // of the app that drew them in front of her, into the history.
    std::shared_ptr<platform::ui::Alert> deletionAlertInFront() const;
    // That alert among those she has up, in front or under another.
    bool deletionAlertUp() const;
    void noteDeletionNotice();
    // The phone's record of merchant orders as the disk holds it (the ended
    // app's), into the history.
    void readStoredOrders();
    // After the deletion she registers again on this phone, from the
    // walkthrough, as a new customer registers, with her own number,
    // identity and PIN.
    void registerAgain();
    // The phone holds no profile of hers now: from the bank's record of a
    // deletion until she begins registering again.
    bool noProfile() const;
    // The seed goes on: she has a profile on the phone, or is to register
    // again, or the outside events after a deletion are not all played.
    bool playsOn() const;
    // Brings the app up when it is not running, with a merchant link or without.
    void launch(const std::string& url, const std::string& source);
    // A merchant app (`source`) opens `url` while she is in it: the app
    // starts with it, or the phone brings the running app to the front on it.
    void openLinkFromAway(const std::string& url, const std::string& source);
    // The phone at rest for `seconds` of its clock, in short ticks.
    void pass(double seconds);
    // Her finger through the hit test on the control the screen's dump names
    // by `pattern`; false when none is drawn.
    bool tapControl(const std::string& pattern, const std::string& what, bool settle = true);
    // Her finger at `point` through the hit test, the main loop run after it
    // (`settle`); her tap that takes away the alert of a deletion the bank
    // did not confirm answers it.
    void tapAt(const platform::ui::Point& point, bool settle = true);
    // Reads what happened since the last look into the history, then checks it.
    void observe();
    // What the bank did and what left the phone since the last look: read
    // at every tick of the phone's clock, so what came after the bank
    // recorded a deletion is told apart from what came before.
    void readBank();
    // readBank's readers, each of one thing in a call the bank received:
    // the tokens and what left the phone with no profile of hers; a call
    // that pays or asks (and a rejection), and what the bank did with it;
    // a merchant app's calls (lost answers, refusals); a registration whose
    // reply gives no amount; a payment to a person, a group's settlement or
    // her request for money. And in the bank's world: the merchant payments
    // it made since the last look, and her profile's deletion.
    void readHerTraffic(const RequestRecord& record);
    // Answers whether the call pays or asks for money.
    bool readPayingCall(const RequestRecord& record);
    void readMerchantAppCall(const RequestRecord& record);
    void readRegistration(const RequestRecord& record);
    void readPersonPayment(const RequestRecord& record);
    // A call the bank's double refused for what it carried.
    void readRefusalAsSent(const RequestRecord& record);
    // The status the bank gives Live's request for money, when it changed.
    void readPersonRequest(World& world);
    void readMerchantPayments(World& world);
    void readDeletion(World& world);
    void readSendings();
    // What the merchant apps were told since the last look.
    void readAnswers();
    // The notifications put in the phone's centre since the last look.
    void readNotifications();
    // A naming of an answer or a notification, into the history's namings
    // at its place among the bank's calls.
    void noteNaming(ExploredNaming naming);
    // An arrival the app may keep for her outcome, into the history; her
    // press on a button names whom it was for (`pressedFor`, "" for a push).
    void noteArrival(const platform::Value& aps, const std::string& what, bool merchant,
                     const std::string& pressedFor = "");
    // A merchant app's link for `orderId`, into the history's arrivals.
    void noteLinkArrival(const std::string& orderId, const std::string& what);
    // The alert in front, each time another comes to the front; the alert of
    // an unconfirmed deletion gone before her OK with no alert in front.
    void noteAlerts();
    // Only the first half: the alert in front, when another came there; and
    // the app's word that an answer of hers was not carried out, in front or not.
    void noteAlertInFront();
    void noteNotCarriedOut();
    // Her tap took `front` (the alert in front before it) away: noted with
    // the step it came to the front at, unless it was the app's word that an
    // answer of hers was not carried out.
    void noteAlertAnswered(const std::shared_ptr<platform::ui::Alert>& front);
    // The alert in front is the app's word that the bank ended her session
    // instead of acting on her last Pay, which it did not pay; or, the bank's
    // service down at that Pay, the service-down screen is in front.
    bool tellsHerPayEndedSession(const platform::ui::Alert* alert) const;
    // A merchant app's call to pay that reached the bank while the disk took
    // no write (and her deletion's calls, counted).
    void readFullDiskCall(const RequestRecord& record);
    // The endpoints the app calls, and the session the bank ended as armed.
    void readSessionEnd(const RequestRecord& record);
    // At the end: the merchant apps whose orders were kept unanswered when
    // the app ended open their links again.
    void repeatOrdersKeptAtAnEnd();
    // The events aimed at moments when something waits unopened, drawn from
    // a stream of their own (`moments_`): her Accept or Reject on a push or a
    // notification beside a kept link or on the PIN screen, a merchant's push
    // behind a kept link, the bank ending her session. True when one was
    // played (the step's event).
    bool aimedAtWhatWaits();
    // Armed by aimedAtWhatWaits: her press on Live's request's push once her
    // outcome has stood `pressInDelayAt_` seconds in front (within its delay).
    void pressWithinTheDelay();
    std::optional<double> pressInDelayAt_;
    // That press is her Accept.
    bool acceptInDelay_ = false;
    // The next links() plays one link.
    bool oneLink_ = false;
    // A merchant app's link of this start whose order no call and no answer
    // has named since it came; and anything else from outside (a push, her
    // press) of this start not yet handed on.
    bool linkKept() const;
    bool arrivalWaits() const;
    // The bank ends her session (1003, 1031) or its service is down (4060)
    // at the next call the app makes.
    void endSessionAtNextCall();
    // A merchant's request's push, from away; which, and how long she stays
    // away, drawn from `from`.
    void merchantPushFromAway(SeededRandom& from);
    // Her Pay at the bank with a link kept behind it: now and then (from
    // `pauses_`) she leaves the phone past its idle time-out, comes back to
    // the log-on screen and leaves again within the pause that follows the
    // log-out, and a merchant's push comes while she is away: what was kept
    // then waits for her return alone, with no payment of hers at the bank
    // and no outcome standing. True when played (the step's event).
    bool pushAwayAfterLogOut();
    // Now and then the phone's disk takes no write while she presses a
    // payment's button or her deletion's Delete (`what`); the disk has room
    // again at diskFreed.
    bool diskFullAt(const char* what);
    // Her Pay on the till's confirm screen: now and then (aimed) the bank
    // refuses the till's payment or its answer is lost, so its failure or
    // unknown outcome stands before her.
    void tillFailureAimed(int delayMs = 0);
    // The bank refuses the till's next payment or loses its answer, the kind
    // drawn from `from`, after `delayMs`; without `refusal`, a 500 or a lost
    // answer alone (the outcome unknown).
    void tillFails(SeededRandom& from, int delayMs, bool refusal = true);
    // Her road ended on the confirm screen of a till that sends her to no
    // card issuer's page: now and then (from `looks_`) her next step is her
    // Pay there, the bank refuses it or loses its answer, and she looks at
    // what the screen tells her for longer than the hand-on delay, touching
    // nothing. True when played (the step's event).
    bool tillFailureLookedAt();
    bool tillLookArmed_ = false;
    // The till's confirm screen with its payment's button is drawn; and in
    // front of her, with no alert over it.
    bool tillConfirmShown() const;
    bool tillConfirmInFront() const;
    // Her road ended on such a till's confirm screen and she does not look
    // at a failure there: now and then (from `lasts_`) her next step is her
    // Pay there, the bank taking a few seconds; at once the hotel's app
    // opens one order, kept behind her Pay; within her outcome's delay she
    // presses Accept on Live's request's push from away, sends it, leaves
    // the app and comes back. It is the play's last act: the end follows, so
    // nothing drawn after it answers the kept order in the app's stead.
    // True when played (the step's event).
    bool acceptAtTillBesideKeptLink();
    bool tillAcceptArmed_ = false;
    // The steps after it: she sends Live's request from its preview; she
    // leaves the app and comes back. Then the play ends.
    bool lastActGoesOn();
    int lastActStage_ = 0;
    bool lastActPlayed_ = false;
    void diskFreed();
    // Whether the screen tells her a payment's outcome now; noted in the history.
    void noteOutcomeTold();
    // The picture of a payment's outcome drawn ("Success", "Failed", "Unknown"), into the history.
    void notePicture(const std::string& kind);
    // Her use of the app ended at this step (log-out, end, deletion).
    void ended();
    // The buttons that pay on the screen in front (Pay, Pay now; on a
    // preview Send and Ask for money), as a pattern of the controls' lines;
    // and whether one is drawn.
    std::string payPattern() const;
    bool payShown() const;
    // Her tap on a payment's button, with what its screen shows, into the history.
    void notePayTap();
    // Her tap on the payment's button (`what`, for the transcript), noted
    // with what its screen shows; false, and nothing noted, when none is drawn.
    bool tapToPay(const std::string& what);
    void check();
    void checkStores();
    void rememberHerKey(const platform::Value& message);
    void log(const std::string& line);
    std::string screen() const;
    bool appRunning() const;
    // The events a step may draw now, each with its weight (0: not now); her
    // finger's reach the app only in front.
    struct Choice {
        int weight;
        void (Explorer::*act)();
        bool finger;
    };
    // An array as long as the table in its body (the compiler counts it), so
    // only its own file calls it, after it.
    auto choicesNow() const;
    // Her last Pay has had no outcome shown yet, and her use of the app went on.
    bool outcomeAwaited() const;

    // How often a moment that allows it plays her answer beside a waiting order.
    static constexpr int kAnswerBesideOrderPercent = 15;
    // How often the aimed events are played at a moment that allows them.
    static constexpr int kPressBesideKeptPercent = 12;
    static constexpr int kPressOnPinPercent = 5;
    static constexpr int kPressWithinDelayPercent = 50;
    // How often her Pay while the bank works gets one link kept behind it and her press within the delay.
    static constexpr int kOneLinkAtPayPercent = 25;
    static constexpr int kTillFailurePercent = 40;
    static constexpr int kTillFailureLookedAtPercent = 70;
    static constexpr int kTillAcceptBesideKeptPercent = 100;
    static constexpr int kPushBehindKeptPercent = 10;
    static constexpr int kPushBehindKeptLoggedOffPercent = 30;
    static constexpr int kPushAfterLogOutPercent = 15;
    static constexpr int kPushAwayAfterLogOutPercent = 35;
    static constexpr int kSessionEndWhileWaitingPercent = 10;
    // How many steps back an arrival still counts as waiting for the aimed events.
    static constexpr int kRecentSteps = 3;
    // How often the disk is full at her Pay, and at her Delete.
    static constexpr int kFullDiskAtPayPercent = 8;
    static constexpr int kFullDiskAtDeletePercent = 20;

    Options options_;
    SeededRandom random_;
    // The draws of the events played only at moments of their own, apart
    // from the main stream, so that the rest of a seed's story stays its own.
    SeededRandom aside_;
    // The draws of the events aimed at what waits unopened, and of a full disk.
    SeededRandom moments_;
    // The draws of her look at a till's failure, apart from the rest, so
    // that a seed that never comes to such a till plays as before.
    SeededRandom looks_;
    // The draws of her Accept at a till beside a kept link, likewise.
    SeededRandom lasts_;
    // The draws of her leaving again after a log-out with a link kept, apart
    // from the rest, so that a seed that never draws it plays as before.
    SeededRandom pauses_;
    // The tills send her to her card issuer's page first.
    bool tillsToPage_ = false;
    // The disk takes no write now.
    bool diskFull_ = false;
    // The bank is to end her session at the next call (its code), until it did.
    std::string sessionEndArmed_;
    // The endpoints the app has called in this play: where the bank may end her session next.
    std::set<std::string> endpointsCalled_;
    // How many of the bank's calls had been read at the last look at the
    // merchant apps' answers, and at the phone's notifications: what a look
    // finds new came after those calls, and may have come before any later one.
    std::size_t callsAtAnswersLook_ = 0;
    std::size_t callsAtNotificationsLook_ = 0;
    // Her deletion's calls the bank received.
    std::size_t deletionCalls_ = 0;
    // The alerts seen in front, with the message each had then and the step
    // it came to the front at; and the words that an answer of hers was not
    // carried out, each with its place in the history, while they may still
    // stand.
    struct AlertSeen {
        std::weak_ptr<platform::ui::Alert> alert;
        std::string message;
        int step = 0;
    };
    std::vector<AlertSeen> alertsSeen_;
    std::vector<std::pair<std::weak_ptr<platform::ui::Alert>, std::size_t>> notesUp_;
    // A merchant app's order's time limit (seconds).
    double orderLimit_ = 0;
    std::unique_ptr<DeviceRun> run_;
    std::FILE* sink_ = nullptr;
    ExploredHistory history_;
    Outcome outcome_;
    int step_ = 0;
    int ordersMade_ = 0;
    // How much of the app's opened URLs, the bank's records, the watch's
    // messages and replies and the collector's events was read already.
    // Held, not only its address: a later start's application could take the
    // ended one's address, and its first answers would read as already seen.
    std::weak_ptr<platform::ui::Application> application_;
    std::size_t urlsRead_ = 0;
    std::size_t recordsRead_ = 0;
    std::size_t watchRead_ = 0;
    std::size_t repliesRead_ = 0;
    std::size_t collectorRead_ = 0;
    // The phone's notification centre: of which start of the app, how many
    // of its notifications were read, and how many times it was emptied.
    std::weak_ptr<platform::ui::Application> notifyingApplication_;
    std::size_t notificationsRead_ = 0;
    int notificationsCancelled_ = 0;
    std::vector<std::string> paidSeen_;
    // The links that read, to open one again: a merchant app remembers its
    // orders, answered or not, across her app's ends.
    std::vector<std::pair<std::size_t, std::string>> linksOpened_;  // (merchant, URL)
    // The amount she typed on the last road and the screen it led to.
    std::optional<int64_t> typedAmount_;
    // On a group's settlement: the line the bank holds for her there; and
    // whom the road's payment screen names.
    std::optional<int64_t> owedAmount_;
    std::string roadPayee_;
    std::weak_ptr<platform::ui::ViewController> roadScreen_;
    bool roadAdopted_ = false;
    int roadStep_ = 0;
    // The log-on screen was in front at the last look.
    bool loggedOut_ = true;
    // Steps played since the bank recorded her profile's deletion (or since
    // her registration again stopped short of the tab bar).
    int stepsSinceDeletion_ = 0;
    // Drawn at the first deletion: at which step after it she registers
    // again, the steps between played as outside events (nullopt: she does
    // not).
    bool afterDeletionDrawn_ = false;
    std::optional<int> registerAfter_;
    bool registrationStopped_ = false;
    // The tokens the phone sent while it held no profile of hers.
    std::set<std::string> noOnesTokens_;
    // The bank holds her new profile: its deletion is a second one.
    bool herBack_ = false;
    bool running_ = false;
    bool smallPhone_ = false;
    // The last call that paid or asked for money the bank received.
    std::string lastPayingPath_;
    // The code (1003, 1031, 4060) with which the bank refused the call of her
    // last Pay, ending her session or its service down: the alert or the
    // service-down screen that tells her so is its outcome.
    std::string payEndedSession_;
    // How long the bank lets the logged-on phone lie untouched (seconds).
    double idlePeriod_ = 0;
    // The file of the app's user defaults in its install folder, which
    // outlives every start.
    std::filesystem::path defaultsFile_;
    // The seconds of the phone's clock the play has passed (a clock set
    // forward or back moves nothing of it); since when, on it, the screen
    // in front has told her a payment's outcome at every look; and since
    // when she has been logged on in front with the tab bar on top.
    double playedFor_ = 0;
    std::optional<double> outcomeInFrontSince_;
    std::optional<double> freeSince_;
    // Her last return to the app, while she could act since it (nullopt
    // once she could not, or once the moment was noted).
    std::optional<double> returnedAt_;
    // Her last touch of the screen (a tap, a key, a swipe), on the same
    // count: the app's idle time-out runs from it (or from later).
    double touchedAt_ = 0;
    void touched() { touchedAt_ = playedFor_; }
    // The app goes away from her eyes (the background, another app): an
    // outcome in front is timed anew on her return.
    void leftApp();
    // Her PIN: a new one once she reactivated her locked profile.
    std::string pin_ = kHerPin;
    bool active_ = false;

    // The draws of moments no other draw reaches, each from a stream of its
    // own derived from the seed, so that a seed that never meets one plays
    // as before, and one that does plays the same up to it. Each answers
    // whether it was played (the step's event).
    // A merchant app's link with a control character in one of its
    // identifiers, from away.
    bool unsafeLinkComes();
    // The request's or web shop's pay screen in front: her Reject (its bar
    // button) and its confirm.
    bool rejectOnPayScreen();
    // The PIN screen up: her log-on goes through but the answer to its
    // reading of her details is lost, so the session names no card of hers,
    // and a merchant's push comes; she pays it (its Pay, or her Accept on the
    // notification made of it).
    bool pushAfterLogOnWithoutDetails();
    // Armed at the confirm screen of a till that sends her to her card
    // issuer's page (`tillEndArmed_`): her Pay there, the page passed, the
    // bank taking its time, and the app ended or killed while it works.
    bool endAtTillWhileBankWorks();
    // The words drawn under each outcome picture in front, into the history.
    void noteOutcomeWords();
    // What the bank took or registered in a call (the `call`th it received):
    // her log-on, her rejection, a merchant app's validation or order, her
    // session ended.
    void readTakenOrRegistered(const RequestRecord& record, std::size_t call);
    // The registrations whose answer the phone has not heard yet: each one's
    // place in the history, and when on the play's count it hears it.
    std::vector<std::pair<std::size_t, double>> registrationsUnheard_;
    // Marks those heard by now with this step.
    void noteRegistrationsHeard();
    bool tillEndArmed_ = false;
    int unsafeLinksMade_ = 0;
    // Each outcome picture's words as last noted: the picture's view, its
    // kind and words, and the step they were noted at.
    struct WordsSeen {
        std::weak_ptr<platform::ui::View> picture;
        std::string key;
        int step = 0;
    };
    std::vector<WordsSeen> wordsSeen_;
    // How often a step plays one of them when its moment allows (the link
    // with a control character, which any step allows, in a thousand).
    static constexpr int kUnsafeLinkPerThousand = 5;
    static constexpr int kRejectOnPayScreenPercent = 15;
    static constexpr int kPushAfterNoDetailsPercent = 1;
    static constexpr int kEndAtTillPercent = 70;
    // Their streams. Each is derived from the seed with a constant of its
    // own, chosen so that the seeds the explorer's seed stories (tests/explore)
    // follow meet none of these moments and keep the stories they were
    // picked for. The link's stream gives none of them a link in any of a
    // play's 40 steps, so a change in the app that moves their steps keeps
    // it so; the others are checked against the plays as they are.
    SeededRandom oddLinks_;
    SeededRandom rejects_;
    SeededRandom logOns_;
    SeededRandom tillEnds_;
};

}  // namespace kesto::sim
