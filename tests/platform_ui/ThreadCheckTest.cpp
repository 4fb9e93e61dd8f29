// The main loop's entry points refuse other threads in the sanitizer builds:
// a screen loaded, a view added or laid out, anything a view shows changed, a
// touch sent or a loop's turn run from another thread stops the process, while
// the same calls on the main thread run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/ThreadCheck.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/testing/MainThreadEntryPoints.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

#if defined(KESTO_CHECK_THREADS)
std::vector<platform::testing::EntryPoint> entryPoints() {
    return {
        {"a screen's view loaded", [] { std::make_shared<ViewController>()->view(); }},
        {"a view added", [] { std::make_shared<View>()->addSubview(std::make_shared<View>()); }},
        {"a view laid out", [] { std::make_shared<View>()->layoutIfNeeded(); }},
        {"a label's text changed", [] { std::make_shared<Label>()->setText("Kr 100,00"); }},
        {"a view's colour changed", [] { std::make_shared<View>()->setBackgroundColor(Color::rgb(0, 114, 114)); }},
        {"a touch sent", [] { Application::shared()->sendEvent(Event{}); }},
        {"the loop's turn", [] { MainLoop::main().runUntilIdle(); }},
    };
}
#endif

TEST(ThreadCheck, MainLoopEntryPointsStopACallFromAnotherThread) {
#if !defined(KESTO_CHECK_THREADS)
    GTEST_SKIP() << "the thread check is compiled into the sanitizer builds only";
#else
    UiTestEnvironment env;
    platform::testing::expectMainThreadOnly(entryPoints());
#endif
}

}  // namespace
}  // namespace platform::ui
