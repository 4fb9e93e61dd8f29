#include "platform/ui/Frames.h"

#include <utility>
#include <vector>

#include "platform/ThreadCheck.h"
#include "platform/TurnEnd.h"
#include "platform/ui/Application.h"

namespace platform::ui {

namespace {

struct FrameState {
    std::uint64_t drawn = 0;
    std::vector<std::function<void()>> afterNext;
};

FrameState& frameState() {
    static FrameState frames;
    return frames;
}

// The main loop's turns compose the frames from the first ask on.
void composeAtTurnEnds() {
    static const bool observed = [] {
        setTurnEndObserver([] { Frames::compose(); });
        return true;
    }();
    static_cast<void>(observed);
}

}  // namespace

std::uint64_t Frames::drawn() {
    KESTO_MAIN_THREAD_ONLY();
    composeAtTurnEnds();
    return frameState().drawn;
}

void Frames::afterNext(std::function<void()> then) {
    KESTO_MAIN_THREAD_ONLY();
    composeAtTurnEnds();
    if (then) frameState().afterNext.push_back(std::move(then));
}

void Frames::compose() {
    KESTO_MAIN_THREAD_ONLY();
    auto application = Application::existing();
    if (!application || application->applicationState() != ApplicationState::Active) return;
    auto& frames = frameState();
    ++frames.drawn;
    // Those waiting for this frame go; one that asks again waits for the next.
    auto waiting = std::exchange(frames.afterNext, {});
    for (auto& then : waiting) then();
}

void Frames::resetForTests() {
    KESTO_MAIN_THREAD_ONLY();
    frameState() = FrameState{};
}

}  // namespace platform::ui
