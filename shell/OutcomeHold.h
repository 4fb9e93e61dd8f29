#pragma once
// Her own payment at the bank keeps what comes from outside until she has been
// shown its outcome. Every road she pays on (a till, a web shop, a merchant
// app, a person, a money request, an invoice, a split-bill request) takes a
// token at her Pay and lets it go once the outcome is drawn (paid, refused or
// unknown), and on every other path as well: the screen goes, the bank's own
// question takes over, a logout lets every token go at once. The card issuer's
// page is part of her payment: it holds while it is up, whoever opened it.
//
// The entry points of links and notifications ask it first: while a token is
// held, a push becomes a local notification (the push dispatch does that), and
// a link or a notification she opened is kept here, once per key, in the
// order it came. When the last token goes, what was kept is handed on a moment
// later, after the screen has shown the outcome, once the app is in front and
// no alert is (a refusal told in an alert is read before anything takes its
// place), and each is handed on once.
//
// One process-wide instance. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace kesto {

class OutcomeHold {
public:
    // Seconds between the last token going and what was kept being handed on:
    // the outcome stands its second and the screen moves on to what follows
    // it (a receipt, the conversation) before anything takes its place.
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
    // A payment of hers is at the bank and its outcome not yet shown.
    bool holding() const { return live_ > 0; }
    // While holding: keeps `handOn` under `key` (a key already kept is not
    // kept twice) and answers true, so the caller stops. Otherwise answers
    // false and the caller goes on at once.
    bool keep(const std::string& key, std::function<void()> handOn);
    // A logout: every token goes at once, and what was kept is handed on as
    // after an outcome (a link still gets its merchant app's answer).
    void releaseAll();
    // How many tokens are held, and how many arrivals are kept.
    int liveTokens() const { return live_; }
    size_t keptCount() const { return kept_.size(); }

private:
    struct Kept {
        std::string key;
        std::function<void()> handOn;
    };
    void lastTokenWent();
    void handOnWhenFree();

    int live_ = 0;
    uint64_t generation_ = 1;
    std::vector<Kept> kept_;
    std::shared_ptr<platform::Timer> handOnTimer_;
};

}  // namespace kesto
