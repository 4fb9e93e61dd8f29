// The profile deletion keeps to the main thread in the sanitizer builds, as
// the other process-wide objects do: each of its entry points stops the
// process when called from another thread, and runs when called from the main
// loop's.
#include "tests/support/AppOverDoubleFixture.h"

#include "profile/ProfileDeletion.h"

#include "platform/ThreadCheck.h"
#include "platform/testing/MainThreadEntryPoints.h"

namespace kesto::testing {
namespace {

using ProfileDeletionThreadTest = AppOverDoubleFixture;

TEST_F(ProfileDeletionThreadTest, EveryEntryPointStopsACallFromAnotherThread) {
#if !defined(KESTO_CHECK_THREADS)
    GTEST_SKIP() << "the thread check is compiled into the sanitizer builds only";
#else
    launchApp();
    // The launch's own calls answered: none is left under way, holding its
    // caller, when the test ends.
    settle();
    platform::testing::expectMainThreadOnly({
        {"the mark stored", [] { static_cast<void>(ProfileDeletion::markUnderway()); }},
        {"the mark read", [] { ProfileDeletion::underway(); }},
        {"the bank's answer written", [] { ProfileDeletion::recordAnswer(false); }},
        {"the answer read", [] { ProfileDeletion::answerRecorded(); }},
        {"the untold answer read", [] { ProfileDeletion::untoldAnswer(); }},
        {"she told of it", [] { ProfileDeletion::tellWhatTheBankDidNotConfirm(); }},
        {"her removal from the phone", [] { ProfileDeletion::deleteFromPhone(); }},
    });
#endif
}

}  // namespace
}  // namespace kesto::testing
