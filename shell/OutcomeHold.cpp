#include "shell/OutcomeHold.h"

#include <algorithm>
#include <utility>

#include "shell/AppDelegateExtension.h"
#include "shell/ShellServices.h"

#include "platform/MainLoop.h"
#include "platform/ThreadCheck.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Frames.h"

namespace kesto {

// ---------------------------------------------------------------- tokens

OutcomeHold::Token::Token(Token&& other) noexcept : generation_(std::exchange(other.generation_, 0)) {}

OutcomeHold::Token& OutcomeHold::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        release();
        generation_ = std::exchange(other.generation_, 0);
    }
    return *this;
}

OutcomeHold::Token::~Token() { release(); }

void OutcomeHold::Token::release() {
    const uint64_t generation = std::exchange(generation_, 0);
    auto& hold = shared();
    // A token from before a logout or a reset lets go of nothing: those let go of it already.
    if (generation == 0 || generation != hold.generation_) return;
    if (--hold.live_ == 0) hold.lastTokenWent();
}

// ---------------------------------------------------------------- the hold

OutcomeHold& OutcomeHold::shared() {
    KESTO_MAIN_THREAD_ONLY();
    // Never destroyed: a screen that outlives the process's statics still lets
    // its token go into it.
    static OutcomeHold* hold = new OutcomeHold;
    return *hold;
}

void OutcomeHold::resetForTests() {
    auto& hold = shared();
    hold.endStand();
    hold.pauseTimer_.reset();
    hold.answerLooks_.clear();
    hold.returning_.reset();
    hold.kept_.clear();
    hold.resumeDue_ = false;
    hold.handing_ = false;
    hold.live_ = 0;
    ++hold.generation_;
}

OutcomeHold::Token OutcomeHold::take() {
    Token token;
    token.generation_ = generation_;
    ++live_;
    return token;
}

bool OutcomeHold::orderAwaitsItsAnswer() {
    const auto& coordinator = ShellServices::shared().interAppCoordinator;
    return coordinator && coordinator->orderAwaitsItsAnswer();
}

bool OutcomeHold::keep(Key key, std::function<void()> handOn) {
    // What an arrival does in its turn of the hand-on is that arrival's, not a new one.
    if (handing_) return false;
    // Whatever comes while something is kept waits behind it: a later
    // arrival never overtakes an earlier one.
    if (!holding() && !standing_ && kept_.empty() && !resumeDue_ && !orderAwaitsItsAnswer()) return false;
    // The same arrival again is kept once, in its new place: it is the
    // newest, and what came between it and its first coming does not take
    // its place when handed on.
    std::erase_if(kept_, [&](const Kept& k) { return k.key == key; });
    kept_.push_back(Kept{std::move(key), std::move(handOn)});
    return true;
}

bool OutcomeHold::resumeWhenFree() {
    if (handing_) return false;
    if (!holding() && !standing_ && kept_.empty() && !resumeDue_ && !orderAwaitsItsAnswer()) return false;
    resumeDue_ = true;
    return true;
}

void OutcomeHold::lookAfterAnswer() {
    // Each answer its own look, as it came: a later answer does not put off
    // an earlier one's. The looks share one delay, so they fire in the order
    // they were asked.
    answerLooks_.push_back(platform::MainLoop::main().scheduleTimer(kHandOnAfterAnswerDelay, false, [] {
        auto& hold = shared();
        hold.answerLooks_.erase(hold.answerLooks_.begin());
        hold.handOnWhenFree();
    }));
}

void OutcomeHold::releaseAll() {
    if (live_ == 0 && !standing_) return;
    // Tokens of this generation now let go of nothing.
    ++generation_;
    live_ = 0;
    // Her screens went: the log-on screen (or whatever first screen follows)
    // is no outcome of hers to be seen, so nothing more waits for one.
    endStand();
    if (kept_.empty() && !resumeDue_) return;
    pauseTimer_ = platform::MainLoop::main().scheduleTimer(kHandOnDelay, false, [] {
        auto& hold = shared();
        hold.pauseTimer_.reset();
        hold.handOnWhenFree();
    });
}

void OutcomeHold::lastTokenWent() {
    // The outcome is drawn; it is seen only once a frame has shown it with
    // the app in front, however long she is away. An earlier outcome's wait
    // ends here: what it kept waits for this one.
    endStand();
    pauseTimer_.reset();
    standing_ = true;
    const uint64_t stand = stand_;
    platform::ui::Frames::afterNext([stand] { shared().drawnInFront(stand); });
}

void OutcomeHold::drawnInFront(uint64_t stand) {
    // A later outcome (or a logout) took this one's place, or another
    // payment of hers went to the bank since: its own outcome comes first.
    if (stand != stand_ || !standing_ || holding()) return;
    // Only time in front counts: her leaving stops the delay. Heard from the
    // centre of the moment (a new process, or a test, puts in a new one).
    auto& center = platform::NotificationCenter::defaultCenter();
    leaving_.clear();
    for (const char* name : {platform::ui::kApplicationWillResignActiveNotification,
                             platform::ui::kApplicationDidEnterBackgroundNotification})
        leaving_.push_back(center.observe(name, [](const platform::Notification&) { shared().leftTheFront(); }));
    seenTimer_ = platform::MainLoop::main().scheduleTimer(kHandOnDelay, false, [] { shared().outcomeSeen(); });
}

void OutcomeHold::leftTheFront() {
    // Entering the background follows a resignation already heard: the delay
    // stopped then.
    if (!seenTimer_) return;
    seenTimer_.reset();
    leaving_.clear();
    // Frames are composed only in front: the next one is after her return,
    // and the whole delay runs from it.
    const uint64_t stand = stand_;
    platform::ui::Frames::afterNext([stand] { shared().drawnInFront(stand); });
}

void OutcomeHold::outcomeSeen() {
    seenTimer_.reset();
    leaving_.clear();
    standing_ = false;
    ++stand_;
    handOnWhenFree();
}

void OutcomeHold::endStand() {
    standing_ = false;
    ++stand_;
    seenTimer_.reset();
    leaving_.clear();
}

void OutcomeHold::handOnWhenFree() {
    if ((kept_.empty() && !resumeDue_) || handing_) return;
    // A payment of hers at the bank, its outcome standing, the pause after a
    // new first screen, or a merchant app's order she paid not yet answered:
    // the hold looks again when each is over (a token's going, the outcome's
    // delay, the pause's end, the look a second after the order's answer).
    if (holding() || standing_ || pauseTimer_ || orderAwaitsItsAnswer()) return;
    // Gone away after she saw her outcome, what was kept waits for her return.
    auto application = platform::ui::Application::shared();
    if (application && application->applicationState() != platform::ui::ApplicationState::Active) {
        returning_ = platform::NotificationCenter::defaultCenter().observe(
            platform::ui::kApplicationDidBecomeActiveNotification, [](const platform::Notification&) {
                // Whatever her return does itself (the idle check) goes first.
                platform::MainLoop::main().post([] { shared().handOnWhenFree(); });
            });
        return;
    }
    returning_.reset();
    // An alert in front tells her something (her refusal, among others): she
    // reads it first, and what was kept goes once it went.
    if (platform::ui::AlertCenter::shared().frontmost()) {
        platform::ui::AlertCenter::shared().afterNextGoes(
            [] { platform::MainLoop::main().post([] { shared().handOnWhenFree(); }); });
        return;
    }
    // Each goes once, in the order it came, as if it came now; should one
    // start a payment of hers, the rest wait for its outcome.
    handing_ = true;
    bool handedOn = false;
    while (!kept_.empty() && !holding()) {
        Kept next = std::move(kept_.front());
        kept_.erase(kept_.begin());
        if (next.handOn) next.handOn();
        handedOn = true;
    }
    handing_ = false;
    // Then what waits is carried out once, as on a return to the app: her
    // answer on a person's request before a merchant's order beside it.
    if ((handedOn || resumeDue_) && !holding()) {
        resumeDue_ = false;
        AppDelegateExtension::sharedManager()->resumeWhatWaits();
    }
}

}  // namespace kesto
