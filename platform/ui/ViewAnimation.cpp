// The animation blocks of View: changes apply at once, the completion runs on
// the main loop when the duration (and delay) has passed.
#include <memory>

#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
// Built on first use, so it is ready even for a block run during static initialisation; it grows
// until resetAnimationLog.
std::vector<AnimationRecord>& log() {
    static std::vector<AnimationRecord> records;
    return records;
}
}  // namespace

void View::animateWithDuration(double duration, double delay, unsigned options,
                               const std::function<void()>& animations,
                               std::function<void(bool finished)> completion) {
    auto& loop = MainLoop::main();
    // Negative times count as zero in the wait, while the record keeps them as given: delay -1 and
    // duration 0.3 wait 0.3 seconds.
    const double wait = std::max(0.0, delay) + std::max(0.0, duration);
    // Logged before the changes run, so a block started inside `animations` comes after its outer
    // one.
    log().push_back({duration, delay, options, loop.clock()->loopTime() + wait});
    if (animations) animations();
    if (completion) {
        loop.postAfter(wait, [completion = std::move(completion)] { completion(true); });
    }
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool finished)> completion) {
    animateWithDuration(duration, 0, AnimationOptionNone, animations, std::move(completion));
}

// The view is ignored: the record does not tell which view the transition was for.
void View::transitionWithView(const std::shared_ptr<View>&, double duration, unsigned options,
                              const std::function<void()>& animations, std::function<void(bool finished)> completion) {
    animateWithDuration(duration, 0, options, animations, std::move(completion));
}

// The reference is to the live log: a later block may reallocate it, so don't hold iterators
// across one.
const std::vector<AnimationRecord>& View::animationLog() { return log(); }
void View::resetAnimationLog() { log().clear(); }

}  // namespace platform::ui
