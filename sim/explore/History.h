#pragma once
// What the explorer saw of one seed's play, step by step, in plain records:
// the orders merchant apps opened, the answers they received, what the bank
// paid, what the confirm screen showed when she tapped Pay, the payments
// whose answer was lost, what left the phone after a profile deletion, what
// the outputs told and the stores found broken at a start. The invariants
// (Invariants.h) are read off it alone, so a made-up history checks them as
// well as a played one. Plain values; no thread of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.h"

namespace kesto::sim {

struct ExploredOrder {
    std::string fallback;  // the merchant app's fallback URL, which names the app
    std::string saleUnitId;
    std::string orderId;
    int64_t amount = 0;  // øre, as the link asked
    int step = 0;
    int life = 0;  // which start of the app it reached
};

// A merchant app opened an order's link again (the same order id), in this
// start of the app or after an end of it.
struct ExploredReopening {
    std::string fallback;
    std::string orderId;
    int step = 0;
    int life = 0;
    // How many answers had named the order when its link came again: a link
    // that comes while the order's last link of this start still waits for
    // its answer is the same wait; one after it was answered (or after the
    // start it waited in ended) waits for an answer of its own.
    int answersBefore = 0;
};

struct ExploredAnswer {
    std::string fallback;
    std::string orderId;  // "" when the answer names none
    std::string status;
    std::string transactionId;
    int step = 0;
};

// A payment the bank recorded as made, on any road: a merchant app's order
// (its sale unit and order id), a till's, a web shop's, an invoice, a
// merchant's or a person's request, a payment to a person or a group's
// settlement; or a request for money she sent (to a person, a group's),
// which the bank recorded with its amount.
struct ExploredPayment {
    std::string saleUnitId;  // the business paid; "" for a person
    std::string orderId;     // a merchant app's order; "" otherwise
    std::string transactionId;
    int64_t amount = 0;  // øre
    int step = 0;
    // What it answers that must be paid once (a request's, an invoice's or
    // a web-shop order's transaction); "" for a payment she started herself
    // (a merchant app's order is told by its sale unit and order id).
    std::string pays;
    // The road, as a reader names it ("the till", "a person", ...).
    std::string road = "a merchant app";
    // A request for money she sent, not a payment.
    bool request = false;
    // A group's settlement (paid or asked for): the amount of the line the
    // bank holds for her when it recorded it; nullopt for any other road.
    std::optional<int64_t> owed = std::nullopt;
    // A payment to a person: the mobile number of the conversation the bank
    // put it in; "" for any other road.
    std::string to = "";
};

// Her finger on a payment's own button (Pay, Pay now, the preview's Send),
// and what its screen showed then.
struct ExploredPayTap {
    std::optional<int64_t> shownAmount;  // øre; nullopt when no amount could be read
    std::string shownOrder;              // the order the screen names, "" when none
    int step = 0;
    // The amount she typed on the road that opened this screen; nullopt
    // when she typed none there (or the screen is another's).
    std::optional<int64_t> typedAmount;
    // On a group's settlement: the amount of the line the bank holds for
    // her, which the screen must show; nullopt elsewhere.
    std::optional<int64_t> owedAmount = std::nullopt;
    // How many of the history's payment calls had reached the bank, and how
    // many outcomes had been told her, before her tap: what comes after it
    // in its own step is of this Pay. Unknown (its step alone orders it)
    // unless told.
    std::size_t paymentCallsBefore = static_cast<std::size_t>(-1);
    std::size_t toldBefore = static_cast<std::size_t>(-1);
};

// She accepted a request or an invoice without its screen's Pay: from its
// notification, or from the due list.
struct ExploredAcceptance {
    std::string pays;  // the transaction she accepted; "" when it could not be told
    int step = 0;
};

// The bank refused a merchant app's order: its validation, its registration,
// or its payment; or her log-on, which the orders waiting for it wait on.
struct ExploredRefusal {
    std::string saleUnitId;
    std::string orderId;
    bool atPayment = false;
    std::string code;  // the refusal's code; "" for a failure without one (HTTP 500)
    int step = 0;
    // The merchant app refused at its validation, which names no order: it
    // stands for every order of that app opened by then.
    bool atValidation = false;
    // Her log-on refused (no sale unit, no order): it stands for every order
    // of any merchant app opened by then, which waited for her log-on.
    bool atLogOn = false;
    // How many of the merchant apps' answers had been read when the bank's
    // refusal was: which answers of its own step came before it. -1: not
    // known, its step alone orders it.
    int answersBefore = -1;
    // And how many by the end of the look that read it: an answer read in
    // that same look may have come before the refusal or after it (the phone
    // heard both between two looks). -1: as answersBefore.
    int answersBy = -1;
};

// A merchant app's order the bank was asked to pay: a payment call naming
// its transaction reached the bank (whatever the bank then did with it).
struct ExploredOrderAsked {
    std::string appId;  // the merchant app's id, as the phone's record names it
    std::string orderId;
    int step = 0;
};

// The phone's stored record of merchant orders as the disk held it once the
// app had ended (in order, or killed): the orders a payment call went out for.
struct ExploredStoredOrders {
    int step = 0;
    // How many of the orders asked to pay the bank had received by then.
    std::size_t asked = 0;
    std::vector<std::pair<std::string, std::string>> kept;  // (merchant app's id, order id)
};

// Her confirmation of a profile deletion, and the start of the app it came in.
struct ExploredDeletionConfirmed {
    int step = 0;
    int life = 0;
};

// The alert that tells her the bank did not confirm her profile's deletion,
// up before her (in front, or under another alert until that one's OK): in
// which start of the app, at which step, and whether her tap on it took it
// away (her OK ends the telling).
struct ExploredDeletionNotice {
    int life = 0;
    int step = 0;
    bool answered = false;
};

// A step at which the screen drew a merchant payment's outcome as paid or as failed.
struct ExploredOutcomeDrawn {
    bool paid = false;
    int step = 0;
};

// What the bank did with a call that pays (a merchant app's order, a till's
// payment, an approval of a request, an invoice or a web-shop order, a
// payment to a person or a settlement): paid, refused with an answer the
// phone heard, or its answer lost (or later than the phone waits).
struct ExploredBankOutcome {
    enum Kind { paid, refused, lost } kind = paid;
    int step = 0;
};

// The picture of a payment's outcome the screen drew ("Success", "Failed"
// or "Unknown"), the first time it drew it after her last Pay.
struct ExploredPicture {
    std::string kind;
    int step = 0;
    // How many of the history's payment calls and rejections had reached
    // the bank when it was drawn: a call of its own step that came after it
    // (her button's, while the last payment's cross still stood) is not
    // what it shows. All of them, unless told.
    std::size_t paymentCallsBefore = static_cast<std::size_t>(-1);
    std::size_t rejectionsBefore = static_cast<std::size_t>(-1);
    // How many of her Pay taps came before it: one of its own step after it
    // is of a later payment. All of them, unless told.
    std::size_t payTapsBefore = static_cast<std::size_t>(-1);
};

// Something that left the phone (to the watch, the bank, the collector).
struct ExploredSending {
    std::string to;           // "watch", "bank", "collector"
    platform::Value message;  // the watch's message; the bank's request as {"mobileNumber", "token", "body"}
    int step = 0;
};

// Something from outside the app that her payment's outcome may keep waiting
// (a merchant's push, her press on a notification's button, her answer on a
// person's request's push): it is handed on once the app sends the bank a
// call naming what it names, or, for a merchant's, once a notification
// naming it is put in the phone's notification centre for her.
struct ExploredArrival {
    std::vector<std::string> names;  // the transaction, invoice or request it names
    std::string what;                // as the transcript tells it
    int step = 0;
    // A merchant's push or button: a notification made of it is its hand-on.
    bool merchant = true;
    // Her press on a notification's or a push's button: it is carried out
    // (a call naming it) or told to her (an alert naming `who`), never
    // dropped in silence.
    bool press = false;
    std::string who = "";
    // How many of the bank's calls came before it: the order of hand-ons is
    // read in the bank's calls.
    std::size_t callsBefore = 0;
    // A merchant app's link (names: its order id): held to its merchant
    // app's answer, and handed on when a call names its order.
    bool link = false;
    // Her answer on a person's request's push: it waits beside a merchant's
    // order and goes first, by the rules.
    bool requestAnswer = false;
    // How many of the merchant apps' answers had been read when it came (a
    // link's): what answered an earlier link before this one came.
    std::size_t answersBefore = 0;
    // It came while she was logged off (the log-on screen in front, or the
    // app not running): nothing of it is carried out before her log-on.
    bool loggedOff = false;
};

// A name an arrival named, in a call to the bank (its index among the
// bank's calls), in a notification put in the phone's centre or in a merchant
// app's answer (the number of the bank's calls before it, at the earliest).
struct ExploredNaming {
    std::string name;
    std::size_t call = 0;
    bool notification = false;
    bool answer = false;
    // A call that pays or asks for money: a payment of hers on a road of her
    // own may name the same transaction, so it is no push's or link's hand-on.
    bool pays = false;
};

// The app's word that an answer of hers was not carried out, from the first
// look at which the app had it up (in front of her or under another alert):
// what had come and happened by then (how many arrivals, merchant apps'
// answers, bank calls and notifications made), so what it tells of is read in
// what came before it; and the last step at which it still stood (until her
// OK): a drop while it stands is told by it.
struct ExploredNotCarriedOut {
    int step = 0;
    std::size_t arrivals = 0;
    std::size_t answers = 0;
    std::size_t calls = 0;
    std::size_t notifications = 0;
    int until = 0;  // its step when no later one is known
};

// Her tap that took an alert away: its words, the step it came to the front
// at, and the step of her tap.
struct ExploredAlertAnswered {
    std::string message;
    int shownAt = 0;
    int step = 0;
};

// A merchant app's link with a control character (NUL, ESC or DEL, written
// as it is or percent-encoded) in one of the identifiers a link carries: the
// app's id, the order id, the merchant's serial number or the answer's
// address. No order of anyone's: it is answered "invalid input" (201), and
// nothing of it is registered at the bank.
struct ExploredUnsafeLink {
    std::string fallback;  // the merchant app's own answer address, as it is without the character
    std::string orderId;   // its order ("U1"): the link's order id up to the character
    std::string field;     // the identifier that carries the character
    // Its answer address carries the character: no answer can reach its app.
    bool answerless = false;
    int step = 0;
    int life = 0;
};

// The words the screen drew under a payment's outcome picture, the first
// time it drew them after her last Pay or other start (and again whenever
// the picture or its words change): the headline of a
// payment made, of her rejection taken, of a failure, the message that the
// outcome is not known, or no headline (a request that never left the phone).
struct ExploredOutcomeWords {
    enum Words { paid, rejected, failed, unknown, none } words = none;
    std::string picture;  // "Success", "Failed" or "Unknown"
    int step = 0;
};

// A merchant app's order registered at the bank: the order id its
// registration carried, the merchant's serial number, and the step by which
// the phone had heard the bank's answer (nullopt while it had not: the
// order cannot open before it).
struct ExploredRegistration {
    std::string orderId;
    std::string serialNumber;
    int step = 0;
    std::optional<int> heardAt = std::nullopt;
};

struct ExploredHistory {
    std::vector<ExploredOrder> orders;
    std::vector<ExploredReopening> reopenings;
    std::vector<ExploredAnswer> answers;
    std::vector<ExploredPayment> paid;
    std::vector<ExploredPayTap> payTaps;
    std::vector<ExploredAcceptance> acceptances;
    std::vector<ExploredRefusal> refusals;
    // Transactions the bank registered with a reply that gave no amount
    // (none, null, or no number).
    std::vector<std::string> registeredWithoutAmount;
    // Steps at which the bank received a call to pay or ask for money (any road).
    std::vector<int> paymentCalls;
    // Calls of the phone's that the bank's double refused for what they
    // carried (what its checks found wrong: a body, an amount, a token), on
    // calls no fault of the explorer's was armed for: the call and what it
    // found wrong.
    std::vector<std::pair<std::string, int>> refusedAsSent;
    // Steps at which her use of the app ended: a log-out, the app ended or
    // killed, her profile deleted.
    std::vector<int> endings;
    // Steps at which the app ended (in order, or killed): what it waited
    // for from the bank was lost with it.
    std::vector<int> appEnds;
    // The same ends, each as how many of the bank's calls came before it.
    std::vector<std::size_t> appEndCalls;
    // The merchant apps' orders the bank was asked to pay, and the phone's
    // record of orders read from the disk after each end of the app: what a
    // new process finds there is all it knows of them.
    std::vector<ExploredOrderAsked> ordersAsked;
    std::vector<ExploredStoredOrders> storedAtEnds;
    // The phone's clock set back (negative) or forward, in hours, with the
    // step: the record keeps an entry a week after its last change.
    std::vector<std::pair<int, int>> clockMoves;
    // Steps at which she was logged out without asking (the idle time-out,
    // the bank ending her session): the screens of her payment are gone,
    // but her use of the app goes on.
    std::vector<int> sessionEnds;
    // Steps at which she was logged on again after such a log-out.
    std::vector<int> sessionsResumed;
    // Steps at which the explorer played what logs her out by design: the
    // phone left past its idle time-out (or its clock set forward past it),
    // her watch asking her to log on. That log-out takes every screen, her
    // payment's outcome with it, and nothing tells it again after her log-on:
    // she finds the payment in her lists.
    std::vector<int> logoutsByDesign;
    // Those of them that were a rest with the app in front (the phone left
    // untouched past its idle time-out): her outcome drawn in front during
    // the rest stands before her eyes long before the log-out, so the rest
    // takes only an outcome that waited on her (the card issuer's page, an
    // alert), never one the bank had answered.
    std::vector<int> untouchedRests;
    // Her watch asking her to log on, with whether the app was away then.
    // Its log-on reset drops both waiting outside payments: at once with the
    // app in front; asked while it was away, at her next return logged on,
    // and at every one after, until the app ends.
    struct WatchLogOnAsk {
        int step = 0;
        bool away = false;
    };
    std::vector<WatchLogOnAsk> watchLogOnAsks;
    // Steps at which she confirmed her profile's deletion: from the first
    // of them (or the bank's record of it) nothing of hers leaves the
    // phone but the deletion's own call.
    std::vector<int> deletionsConfirmed;
    // The same confirmations with their start of the app; the alert of a
    // deletion the bank did not confirm, each time it stood in front of her;
    // and the walkthrough (the first screen of a phone that holds no
    // profile) in front of her, by start of the app and step, once per start
    // and confirmation.
    std::vector<ExploredDeletionConfirmed> deletionsConfirmedIn;
    std::vector<ExploredDeletionNotice> deletionNotices;
    std::vector<std::pair<int, int>> walkthroughs;  // (start of the app, step)
    // Transactions whose answer from the bank was lost after the bank acted,
    // with the step it was lost at.
    std::vector<std::pair<std::string, int>> lostTransactions;
    std::vector<ExploredOutcomeDrawn> outcomesDrawn;
    std::vector<ExploredBankOutcome> bankOutcomes;
    // Steps at which the bank received her rejection of a merchant's request
    // or a web shop's order: the screen then draws the cross.
    std::vector<int> rejections;
    std::vector<ExploredPicture> pictures;
    // Steps at which the screen told her a payment's outcome, whatever it
    // was: paid, failed or not known (a business's outcome picture, the
    // conversation her payment to a person went to, an alert after Pay).
    std::vector<int> outcomesTold;
    // Steps at which she started a payment or its refusal without a
    // payment's own button (a notification's Accept or Reject), whose outcome
    // is drawn too.
    std::vector<int> otherPaymentStarts;
    // The profile deletion: the step the bank recorded it (nullopt: not
    // deleted), and what left the phone while she had no profile there
    // (inDeletionWindow, Invariants.h).
    std::optional<int> deletedAt;
    std::vector<ExploredSending> afterDeletion;
    // She began registering again on the same phone after the deletion (the
    // step her registration began; her registration sends her number to the
    // bank): from then on the phone holds a new profile of hers, and what
    // the old one did (a Pay, an acceptance) counts for nothing of the new
    // one's. The new profile's deletion, when the bank recorded it too.
    std::optional<int> registeringAgainAt;
    std::optional<int> deletedAgainAt;
    // What came from outside that the app must hand on once (a link is
    // held to its merchant app's answer instead), the bank's calls naming
    // a transaction or request one of them named (with the step), and the
    // notifications put in the phone's centre, by what they name.
    std::vector<ExploredArrival> arrivals;
    std::vector<std::pair<std::string, int>> namedAtBank;
    std::vector<std::pair<std::string, int>> notificationsMade;
    // The same namings in the order the bank received its calls (the order
    // in which things were handed on).
    std::vector<ExploredNaming> namings;
    // The alerts in front of her (the app in front), each time one came to
    // the front: its message, with the step.
    std::vector<std::pair<std::string, int>> alertsSeen;
    // Of those, each time the app's word that an answer of hers was not
    // carried out came to the front, with what had come before it.
    std::vector<ExploredNotCarriedOut> notCarriedOut;
    // Her taps that took an alert away, other than the app's word that an
    // answer of hers was not carried out: what a merchant app's order is
    // answered at such a tap is what that alert told her of it.
    std::vector<ExploredAlertAnswered> alertsAnswered;
    // Steps at which the alert of a deletion the bank did not confirm,
    // shown in this start and not yet answered by her OK, was gone with no
    // alert in front at all (a link, a push or a log-out took it away).
    std::vector<std::pair<int, int>> deletionAlertGone;  // (start of the app, step)
    // Merchant apps' calls to pay an order that the bank received while the
    // phone's disk took no write: the order's note was not on the phone
    // (order id, step).
    std::vector<std::pair<std::string, int>> paidOnAFullDisk;
    // Steps in which she had been logged on with the app in front and
    // nothing of a payment of hers up (no alert, no payment's screen, no
    // outcome standing, no Pay waiting for its outcome) for the hold's delay
    // and a look more: an arrival waits for her log-on and her payment's
    // outcome, no longer, and is judged at the first of them after it, by
    // what happened before.
    std::vector<int> loggedOnInFront;
    // Her returns to the app (the same start, from the background) after
    // which she could act at once and went on able to for the hold's delay
    // and a second: logged on in front, no alert, no payment screen, no Pay
    // awaiting its outcome. What waited for her return has gone on by then.
    struct ReturnFree {
        int step = 0;
        int life = 0;
    };
    std::vector<ReturnFree> freeAfterReturns;
    // A merchant app's order's pay screen in front (order id, step), once a step.
    std::vector<std::pair<std::string, int>> ordersOnScreen;
    // Her Accept of a person's request for money on its push, and the
    // status the bank's double gave that request each time it changed
    // ("5" open, "6" paid, "7" rejected).
    struct RequestAccept {
        std::string requestId;
        std::string from;  // the asker's mobile number
        int step = 0;
    };
    std::vector<RequestAccept> requestAccepts;
    struct RequestStatus {
        std::string requestId;
        std::string status;
        int step = 0;
    };
    std::vector<RequestStatus> requestStatuses;
    // Her number and the tokens her phone used for a profile of hers.
    std::string herNumber;
    std::vector<std::string> herTokens;
    // What the app put out: screens, the addresses it opened, its messages
    // to the watch, what the collector received.
    std::vector<std::pair<std::string, int>> outputs;
    // Stores found broken at a start: "what: why".
    std::vector<std::pair<std::string, int>> brokenStores;
    // The current start of the app (past the last one when it stays ended);
    // the history is settled when the app has been left long enough for
    // every order of this start to be answered.
    int life = 0;
    bool settled = false;

    // The links whose identifiers carry a control character, each answered
    // "invalid input" alone; the merchant apps' orders the bank registered;
    // the steps at which the bank took her rejection of a merchant's request
    // or a web shop's order (its reply a success); and the words under each
    // outcome picture.
    std::vector<ExploredUnsafeLink> unsafeLinks;
    std::vector<ExploredRegistration> registrations;
    std::vector<int> rejectionsTaken;
    std::vector<ExploredOutcomeWords> outcomeWords;
    // Steps at which the bank answered a call with a code that ends her
    // session or puts up the service-down screen (1003, 1031, 4060): what
    // waited for her goes with it.
    std::vector<int> sessionEndedByBank;
    // Her log-ons the bank took, and the merchant apps' validations it
    // received, each as its index among the bank's calls.
    std::vector<std::size_t> logOnCalls;
    std::vector<std::size_t> validationCalls;
};

}  // namespace kesto::sim
