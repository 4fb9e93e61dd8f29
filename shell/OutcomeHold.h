#pragma once
// The one owner of what waits for her while she cannot act, and of the moment
// she can act again.
//
// What waits: a merchant app's link, a merchant's push or notification she
// opened, her button on a notification (a merchant's, or a person's
// request's). Each is kept here under its key (what kind of arrival it is and
// what tells it apart from others of its kind), once per key, in the order it
// last came. Nothing else keeps an arrival: the waiting payments
// (ShellServices::waitingPayment, ShellServices::waitingAnswer) are what an
// arrival becomes once handed on.
//
// When it keeps them: while a payment of hers is at the bank or on the card
// issuer's page (a token taken at her Pay on every road, or by the issuer's
// page, let go once its outcome is drawn, or when the screen goes or a logout
// lets every token go); while that outcome stands (drawn, and not yet before
// her eyes for its hand-on delay, counted only while the app is in front:
// should she leave within it, it runs whole again from the first frame after
// her return); while a merchant app's order she paid is not answered yet (it
// asks the coordinator, orderAwaitsItsAnswer); and whatever comes while
// something is kept ahead of it waits behind it, whatever the moment, so that
// no later arrival overtakes an earlier one. With nothing of that, an arrival
// goes on at once (on the PIN screen too: a link is read and checked with the
// merchant there).
//
// When she can act again (none of the above, the pause after a new first
// screen over, the app in front and no alert telling her something), each is
// handed on in the order it came, as if it came then, under the rules of what
// it is handed to: a link or a merchant's push replaces the waiting payment
// (the order it replaces answered once), her answer on a person's request
// waits beside a merchant's order. Then what
// waits is carried out once, as a return to the app carries it out (her
// answer on a person's request first, AppDelegateExtension::resumeWhatWaits),
// whether something was kept or only a resume was asked (resumeWhenFree).
// It does not poll for that moment; it looks when it hears of something that
// may end what keeps her: her return to the app, an alert's going, and its
// own timers (an outcome's delay, the pause after a new first screen, and the
// look a second after a merchant app's order she paid was answered, which the
// coordinator asks for with lookAfterAnswer).
//
// One process-wide instance. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"

namespace kesto {

class OutcomeHold {
public:
    // Seconds in front, from the first frame that showed her the outcome, to
    // what was kept being handed on: the outcome stands its second and the
    // screen moves on to what follows it (a receipt, the conversation) before
    // anything takes its place. Also the pause after a new first screen
    // (releaseAll) before what was kept is handed on over it.
    static constexpr double kHandOnDelay = 2.0;
    // Seconds from the answer to a merchant app's order she paid to the hold's
    // look at what was kept: the pay screen shows the outcome and leaves it
    // first. Each answer has its own look; it holds nothing back meanwhile
    // (anything else that lets her act hands on at once), and it is not the
    // pause after a new first screen, which runs on its own.
    static constexpr double kHandOnAfterAnswerDelay = 1.0;

    // What an arrival is: its kind, and what tells it apart from others of its
    // kind. The same key again is the same arrival coming again; arrivals of
    // two kinds never share a key, whatever their identities.
    struct Key {
        enum class Kind {
            link,          // a merchant app's link: its app, then its URL
            push,          // a merchant's push: its action, then its payload
            action,        // her button on a merchant's notification: the button, then the payload
            notification,  // a merchant's notification she opened: its payload
            request,       // her button on a person's request: the button, then the request's id
        };
        Kind kind;
        std::vector<std::string> identity;
        bool operator==(const Key&) const = default;
    };

    // A payment of hers at the bank: held from her Pay until released, moved,
    // destroyed, or every token is let go.
    class Token {
    public:
        Token() = default;
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token();

        // Lets go; the last token to go lets what was kept be handed on. Twice is once.
        void release();
        bool holds() const { return generation_ != 0; }

    private:
        friend class OutcomeHold;
        uint64_t generation_ = 0;  // the generation it was taken in; 0 when it holds nothing
    };

    static OutcomeHold& shared();
    // Forgets every token and everything kept, nothing handed on; for tests and a new process.
    static void resetForTests();

    // Her Pay: from now on until the token goes, what comes from outside waits.
    [[nodiscard]] Token take();
    // A payment of hers is at the bank and its outcome not yet drawn.
    bool holding() const { return live_ > 0; }
    // A payment of hers is at the bank: its outcome not yet drawn, or a
    // merchant app's order she paid not yet answered (its outcome may be on
    // her screen). What she presses on a merchant's notification meanwhile
    // waits as a notification.
    bool paymentAtBank() const { return holding() || orderAwaitsItsAnswer(); }
    // Her outcome was drawn and she has not yet seen it for its delay (it
    // was drawn while she was away, or no frame has shown it in front yet,
    // or its delay is not over).
    bool outcomeStands() const { return standing_; }
    // While she cannot act, or while something kept waits ahead of it: keeps
    // `handOn` under `key` (a key already kept is kept once, in the place of
    // its latest coming, with its latest `handOn`) and answers true, so the
    // caller stops. Otherwise answers false and the caller goes on at once.
    bool keep(Key key, std::function<void()> handOn);
    // What waits is to be carried out (a return to the app, her answer's
    // outcome told with a payment it set aside): while she cannot act, or
    // behind what was kept, it is done once she can, after what was kept
    // (true, the caller stops); otherwise false and the caller goes on.
    bool resumeWhenFree();
    // A merchant app's order she paid was answered, and none other she paid
    // awaits its answer: kHandOnAfterAnswerDelay later the hold looks whether
    // she can act, and hands on what was kept if so.
    void lookAfterAnswer();
    // A logout, or a new first screen: every token goes at once, and no
    // outcome stands (the screens that follow are not her outcome). What was
    // kept is handed on after the hand-on delay, once she can act (a link
    // still gets its merchant app's answer, her answer on a request is
    // carried out after her next log-on).
    void releaseAll();
    // How many tokens are held, and how many arrivals are kept.
    // Nothing in the app calls them.
    int liveTokens() const { return live_; }
    size_t keptCount() const { return kept_.size(); }

private:
    struct Kept {
        Key key;
        std::function<void()> handOn;
    };
    void lastTokenWent();
    // A frame showed the outcome of stand `stand` in front: its delay runs.
    void drawnInFront(uint64_t stand);
    // She left the app while the delay ran: it waits for a frame after her return.
    void leftTheFront();
    void outcomeSeen();
    void endStand();
    // A merchant app's order she paid waits for its answer.
    static bool orderAwaitsItsAnswer();
    // Hands on what was kept, in order, if she can act now; otherwise waits
    // to hear of what keeps her (her return, an alert's going).
    void handOnWhenFree();

    int live_ = 0;
    uint64_t generation_ = 1;
    std::vector<Kept> kept_;
    // What waits is carried out once she can act (resumeWhenFree), whether
    // or not anything was kept.
    bool resumeDue_ = false;
    // What was kept is being handed on: what each arrival does in its turn
    // is not kept again.
    bool handing_ = false;
    // The outcome stands from the last token's going until it was seen; each
    // stand has its own number, so a frame awaited by an earlier one is let be.
    bool standing_ = false;
    uint64_t stand_ = 0;
    platform::TimerHandle seenTimer_;
    // While the delay runs: the application's leaving the front.
    std::vector<platform::NotificationCenter::Subscription> leaving_;
    // The pause after a new first screen, before what was kept is handed on.
    platform::TimerHandle pauseTimer_;
    // The looks a second after each answer to an order she paid, in the order
    // they fire (the front one is the next).
    std::vector<platform::TimerHandle> answerLooks_;
    // What was kept waits for her return to the app.
    platform::NotificationCenter::Subscription returning_;
};

}  // namespace kesto
