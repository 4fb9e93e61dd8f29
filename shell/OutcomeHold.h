#pragma once
// Her own payment at the bank keeps what comes from outside until she has been
// shown its outcome. Every road she pays on (a till, a web shop, a merchant
// app, a person, a money request, an invoice, a split-bill request) takes a
// token at her Pay and lets it go once the outcome is drawn (paid, refused or
// unknown), and on every other path as well: the screen goes, the bank's own
// question takes over, a logout lets every token go at once. The card issuer's
// page is part of her payment: it holds while it is up, whoever opened it.
//
// An outcome drawn is not yet an outcome seen: the last token going leaves
// the outcome standing until a frame of the screen was composed with the app
// in front (platform/ui/Frames.h), and for its hand-on delay after that
// frame. Drawn while she was away, it stands until she is back and has had
// it before her eyes. The delay counts only time in front: should she leave
// (the app resigns active, for the background or under something of the
// phone's) before it is over, it starts again, whole, from the first frame
// after her return, whatever brings her back.
//
// The entry points of links and notifications ask it first: while a token is
// held or an outcome stands, a push becomes a local notification (the push
// dispatch does that), and a link or a notification she opened is kept here,
// once per key, in the order it came, whether or not anything was kept before.
// Once the outcome was seen, what was kept is handed on, once the app is in
// front and no alert is (a refusal told in an alert is read before anything
// takes its place), and each is handed on once.
//
// One process-wide instance. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"

namespace platform {
class Timer;
}

namespace kesto {

class OutcomeHold {
public:
    // Seconds in front, from the first frame that showed her the outcome, to
    // what was kept being handed on: the outcome stands its second and the
    // screen moves on to what follows it (a receipt, the conversation) before
    // anything takes its place.
    static constexpr double kHandOnDelay = 2.0;
    // Seconds between two looks while an alert is in front or the app is away.
    static constexpr double kAlertLookInterval = 0.5;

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
        // Nothing in the app calls it.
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
    // Her outcome was drawn and she has not yet seen it for its delay (it
    // was drawn while she was away, or no frame has shown it in front yet,
    // or its delay is not over).
    bool outcomeStands() const { return standing_; }
    // While holding, while an outcome stands or while what was kept waits to
    // be handed on: keeps `handOn` under `key` (a key already kept is not kept
    // twice) and answers true, so the caller stops. Otherwise answers false
    // and the caller goes on at once.
    bool keep(const std::string& key, std::function<void()> handOn);
    // A logout, or a new first screen: every token goes at once, and no
    // outcome stands (the screens that follow are not her outcome). What was
    // kept is handed on after the hand-on delay, once the app is in front
    // and no alert is (a link still gets its merchant app's answer).
    void releaseAll();
    // How many tokens are held, and how many arrivals are kept.
    // Nothing in the app calls them.
    int liveTokens() const { return live_; }
    size_t keptCount() const { return kept_.size(); }

private:
    struct Kept {
        std::string key;
        std::function<void()> handOn;
    };
    void lastTokenWent();
    // A frame showed the outcome of stand `stand` in front: its delay runs.
    void drawnInFront(uint64_t stand);
    // She left the app while the delay ran: it waits for a frame after her return.
    void leftTheFront();
    void outcomeSeen();
    void endStand();
    void handOnWhenFree();

    int live_ = 0;
    uint64_t generation_ = 1;
    std::vector<Kept> kept_;
    // The outcome stands from the last token's going until it was seen; each
    // stand has its own number, so a frame awaited by an earlier one is let be.
    bool standing_ = false;
    uint64_t stand_ = 0;
    std::shared_ptr<platform::Timer> seenTimer_;
    // While the delay runs: the application's leaving the front.
    std::vector<platform::NotificationCenter::Subscription> leaving_;
    // What was kept waits for an alert to go or for her return.
    std::shared_ptr<platform::Timer> handOnTimer_;
};

}  // namespace kesto
