// The screen's frames: composed at the end of each turn of the main loop, and
// only while the application is active; a wait for the next frame is let go
// once, by the first frame composed after it.
#include <gtest/gtest.h>

#include "platform/MainLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Frames.h"
#include "platform/ui/testing/UiTestKit.h"

#include <string>
#include <vector>

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        application = Application::shared();
        application->setApplicationState(ApplicationState::Active);
    }
    void TearDown() override { Application::reset(); }

    UiTestEnvironment env;
    std::shared_ptr<Application> application;
};

TEST_F(FramesTest, AFrameEndsEachTurnOnlyWhileTheAppIsActive) {
    struct Case {
        const char* name;
        ApplicationState state;
        bool drawn;
    };
    const Case cases[] = {
        {"in front", ApplicationState::Active, true},
        {"covered (inactive)", ApplicationState::Inactive, false},
        {"away", ApplicationState::Background, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        application->setApplicationState(c.state);
        env.runUntilIdle();
        const auto before = Frames::drawn();
        int ran = 0;
        env.loop().post([&] { ++ran; });
        env.runUntilIdle();
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(Frames::drawn() > before, c.drawn);
    }
}

// Time moving on to a later timer is a wait of the loop: a turn ends before
// each, so work of different moments never shares a frame.
TEST_F(FramesTest, EachMomentOfVirtualTimeEndsItsOwnTurn) {
    std::vector<std::string> seen;
    env.runUntilIdle();
    auto first = env.loop().scheduleTimer(1.0, false, [&] {
        seen.push_back("timer 1");
        Frames::afterNext([&] { seen.push_back("frame after 1"); });
    });
    auto second = env.loop().scheduleTimer(2.0, false, [&] {
        seen.push_back("timer 2");
        Frames::afterNext([&] { seen.push_back("frame after 2"); });
    });
    // A wait asked for before time moves on is let go before the first timer.
    Frames::afterNext([&] { seen.push_back("frame before 1"); });
    env.advance(3.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"frame before 1", "timer 1", "frame after 1", "timer 2",
                                              "frame after 2"}));
}

TEST_F(FramesTest, AWaitForTheNextFrameWaitsForTheAppToBeInFrontAndRunsOnce) {
    int ran = 0;
    application->setApplicationState(ApplicationState::Background);
    Frames::afterNext([&] {
        ++ran;
        // Asking again from within waits for the frame after this one.
        Frames::afterNext([&] { ran += 10; });
    });
    env.advance(5.0);
    EXPECT_EQ(ran, 0) << "nothing is drawn while the app is away";
    application->setApplicationState(ApplicationState::Active);
    Frames::compose();
    EXPECT_EQ(ran, 1);
    Frames::compose();
    EXPECT_EQ(ran, 11);
    env.runUntilIdle();
    env.advance(1.0);
    EXPECT_EQ(ran, 11);
}

}  // namespace
}  // namespace platform::ui
