// Launch and lifecycle of the application delegate, with the shell's fakes for
// the session chain and the services around it.
#include "LaunchFixture.h"
#include "tests/support/CaseNames.h"

#include "model/Look.h"
#include "shell/KestoDownViewController.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/DeviceInfo.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// The shared ground for the launch tests. A test sets the fakes first, calls launch(), then moves
// the app along through the driver, the virtual clock or the session chain's complete(), and
// checks the order of effects in the log. The helpers read what the log doesn't hold: posted
// notifications and the image a view shows.
class LaunchTest : public LaunchFixture {
protected:
    // The base set-up runs first, then the image names go into the shared registry before a test
    // launches the app. Both sizes are there for each picture, 480 and 568 points high, so a test
    // that changes the screen height finds either variant.
    void SetUp() override {
        LaunchFixture::SetUp();
        auto& images = ui::ImageRegistry::shared();
        images.add("splashScreen", {320, 568});
        images.add("Default.png", {320, 480});
        images.add("multitask image.jpg", {320, 568});
        images.add("iPhone4_multitask image.jpg", {320, 480});
    }

    // Counts exact matches of the name in everything posted so far. A test that wants the posts of
    // one step must clear the notification center before that step, or posts from the launch count
    // too.
    size_t postCount(const std::string& name) const {
        const auto names = posted();
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }

    // Gives an empty string for a null view, a view that is not an image view, and an image view
    // without an image. A missing picture then fails the comparison with the expected name instead
    // of crashing the test.
    static std::string imageName(const std::shared_ptr<ui::View>& view) {
        auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
        return image && image->image() ? image->image()->name() : "";
    }
};

// What the launch starts, in its order.
const std::vector<std::string> kLaunchSteps = {"pictures.intilizeLruChache", "bmo.make",
                                               "watch.activateSession",      "chain.openChannel YES",
                                               "location.start 20",          "watch.removeDataFromIwatch"};

// A deletion she confirmed and a killed app left under way is finished before
// the launch reads or shows anything; the rest of the launch is as always.
TEST_F(LaunchTest, ADeletionLeftUnderWayIsFinishedFirst) {
    // The flag must be set before launch(), which acts on it. The whole log is compared below, so
    // the finish must be entry one and the six usual steps must follow unchanged; an extra or
    // moved entry fails too.
    fakes->profileDeletion->underway = true;
    launch();
    std::vector<std::string> expected{"deletion.finish"};
    expected.insert(expected.end(), kLaunchSteps.begin(), kLaunchSteps.end());
    EXPECT_EQ(log->entries(), expected);
}

// A deletion the bank did not confirm, which an ended app could not tell her
// of, is told once the launch has chosen the first screen, not before.
TEST_F(LaunchTest, AnUntoldDeletionIsToldOverTheFirstScreen) {
    fakes->profileDeletion->untold = true;
    launch();
    // Comparing the full log here proves that no "deletion.tell" entry exists yet. The same list
    // with that one entry at its end is expected after the first screen has been chosen.
    EXPECT_EQ(log->entries(), kLaunchSteps);
    app->applicationFirstLaunchActivity();
    EXPECT_NE(std::dynamic_pointer_cast<FakeWalkthroughScreen>(rootScreen()), nullptr);
    std::vector<std::string> expected = kLaunchSteps;
    expected.push_back("deletion.tell");
    EXPECT_EQ(log->entries(), expected);
}

TEST_F(LaunchTest, LaunchSetsUpTheShellInOrderAndWaitsForTheSession) {
    launch();

    EXPECT_EQ(log->entries(), kLaunchSteps);
    EXPECT_NE(app->applicationBMO(), nullptr);
    EXPECT_TRUE(app->watchKitSession());
    EXPECT_EQ(application->cancelAllCount(), 1);
    // An assertion that stops the test, because front() on an empty list would be undefined. The
    // size checks before the indexed reads of categories and actions are there for the same
    // reason.
    ASSERT_EQ(application->registeredSettings().size(), 1u);
    const auto& settings = application->registeredSettings().front();
    EXPECT_EQ(settings.types, 7u);
    ASSERT_EQ(settings.categories.size(), 3u);
    EXPECT_EQ(settings.categories[0].identifier, "REQUEST_PAYMENT_FLOW");
    ASSERT_EQ(settings.categories[0].actions.size(), 2u);
    EXPECT_EQ(settings.categories[0].actions[0].identifier, "REJECT_ACTION");
    EXPECT_TRUE(settings.categories[0].actions[0].destructive);
    EXPECT_EQ(settings.categories[0].actions[1].identifier, "ACCEPT_ACTION");
    EXPECT_EQ(settings.categories[1].identifier, "INVOICE_REQUEST_PAYMENT");
    EXPECT_EQ(settings.categories[2].identifier, "INVOICE_REMINDER");
    ASSERT_EQ(settings.categories[2].actions.size(), 1u);
    EXPECT_EQ(settings.categories[2].actions[0].identifier, "ACCEPT_ACTION");

    // The screen table of a 568-point phone, the root navigation, the window.
    EXPECT_FLOAT_EQ(app->ratioHeight(), 1.18f);
    EXPECT_EQ(app->iPhoneType(), std::optional<std::string>("iPhone5s"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(app->navigationController(), root());
    EXPECT_EQ(window->backgroundColor(), look::kBrand);

    // The launch image with the loader over the root screen, its untagged copy
    // behind everything.
    EXPECT_TRUE(overlayShown());
    auto launchImage = root()->view()->subviewWithTag(AppDelegate::kCoverImageTag);
    ASSERT_NE(launchImage, nullptr);
    EXPECT_EQ(imageName(launchImage), "splashScreen");
    EXPECT_EQ(launchImage->frame(), window->frame());
    // The first subview lies at the back. Its tag of 0 keeps it apart from the tagged launch
    // image, so a search by the cover tag does not find the backdrop.
    auto backdrop = window->subviews().front();
    EXPECT_EQ(imageName(backdrop), "splashScreen");
    EXPECT_EQ(backdrop->tag(), 0);

    // The session's completion ends the launch, but only the configuration step
    // chooses the first screen.
    EXPECT_TRUE(app->isFromApplicationLunch());
    environment->advance(1);
    fakes->sessionChain->complete();
    // Completion clears the launch flag while the first-screen flag stays false, and the tagged
    // image stays up. The two flags are separate states: the launch can be over with no screen
    // chosen yet.
    EXPECT_FALSE(app->isFromApplicationLunch());
    EXPECT_FALSE(app->isLuanchedApp());
    EXPECT_EQ(std::dynamic_pointer_cast<FakeWalkthroughScreen>(rootScreen()), nullptr);
    EXPECT_NE(root()->view()->subviewWithTag(AppDelegate::kCoverImageTag), nullptr);

    // The configuration step's closing actions.
    app->removeDefaultProcessingImage();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(coverCount(root()->view()), 0);
    app->applicationFirstLaunchActivity();
    EXPECT_NE(std::dynamic_pointer_cast<FakeWalkthroughScreen>(rootScreen()), nullptr);
}

// The first four fields are the case's name and the device to imitate; the last two are what the
// launch must make of it. An empty translucent value means that the launch must leave the bar's
// setting untouched, which differs from setting it to false.
struct DeviceCase {
    const char* name;
    const char* systemVersion;
    bool offersSettings;
    double screenHeight;
    std::optional<bool> translucent;
    const char* launchImage;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

// Compared as text, "10.3" sorts before "8.0" because '1' comes before '8', and a new system would
// be treated like 7.1.2. Compared by number, 10 is above 8, so the bars are expected to be opaque,
// as on 8.0.
std::vector<DeviceCase> deviceCases() {
    return {
        {"10.3: versions compare by number, not by text", "10.3", true, 568, false, "splashScreen"},
        {"8.0 on a 3.5-inch phone", "8.0", true, 480, false, "Default.png"},
        {"7.1.2: translucent bars, the older push registration", "7.1.2", false, 568, std::nullopt, "splashScreen"},
    };
}

class LaunchFollowsTheDeviceTest : public LaunchTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(LaunchFollowsTheDeviceTest, InItsVersionScreenAndBars) {
    const DeviceCase& c = GetParam();
    // Version, settings support and screen height are all put in place before launch(), since the
    // bars, the push registration and the launch image are chosen during it.
    platform::DeviceInfo::current().setSystemVersion(c.systemVersion);
    application->setOffersUserNotificationSettings(c.offersSettings);
    setScreenHeight(c.screenHeight);

    launch();

    const auto& bar = ui::Appearance::shared().navigationBar;
    EXPECT_EQ(bar.translucent, c.translucent);
    ASSERT_TRUE(bar.backgroundImage.has_value());
    ASSERT_TRUE(bar.shadowImage.has_value());
    // Exactly one of the two registration ways may be used. With settings support there is one
    // settings entry and an empty list of older registrations; without it there are no settings
    // and a single older registration with the value 7.
    EXPECT_EQ(application->registeredSettings().size(), c.offersSettings ? 1u : 0u);
    EXPECT_EQ(application->remoteNotificationTypeRegistrations(),
              c.offersSettings ? std::vector<unsigned>{} : std::vector<unsigned>{7});
    EXPECT_EQ(imageName(root()->view()->subviewWithTag(AppDelegate::kCoverImageTag)), c.launchImage);
}

INSTANTIATE_TEST_SUITE_P(Devices, LaunchFollowsTheDeviceTest, ::testing::ValuesIn(deviceCases()),
                         kesto::testing::ByCaseName{});

TEST_F(LaunchTest, LaunchUrlIsPassedOnOnce) {
    launch({"kesto://pay?orderId=7", "no.merchant.app", std::nullopt});
    // The clock moves before counting, so work queued by the launch has run and a second delivery
    // of the URL within that time would raise the count to 2.
    environment->advance(0.1);
    EXPECT_EQ(log->count("interApp.handleOpenUrl kesto://pay?orderId=7"), 1u);
    EXPECT_TRUE(log->contains("inApp.setAppIdentifierString no.merchant.app"));
}

// The first three flags set up the state before the app leaves the foreground. The last two are
// the expected outcome: whether the session chain is opened again, and whether the idle check
// posts its notification.
struct ActiveCase {
    const char* name;
    bool firstScreenChosen;
    bool throughBackground;
    bool launchChainDone;
    bool chainRunsAgain;
    bool idleCheck;
};

void PrintTo(const ActiveCase& c, std::ostream* out) { *out << c.name; }

// In these rows the chain runs again when the app was in the background and no first screen was
// chosen: the third and fifth rows. The idle check follows the finished launch chain instead, so
// the fifth row expects both, and the fourth, resigned with nothing done, expects neither.
std::vector<ActiveCase> activeCases() {
    return {
        {"first screen chosen, back from the background", true, true, true, false, true},
        {"first screen chosen, resigned only (a system alert)", true, false, true, false, true},
        {"offline launch, back from the background", false, true, false, true, false},
        {"offline launch, resigned only", false, false, false, false, false},
        {"chain done without a first screen, back from the background", false, true, true, true, true},
    };
}

class BecomingActiveTest : public LaunchTest, public ::testing::WithParamInterface<ActiveCase> {};

TEST_P(BecomingActiveTest, DecidesOnSessionAndIdleCheck) {
    const ActiveCase& c = GetParam();
    launch();
    if (c.launchChainDone) fakes->sessionChain->complete();
    app->setIsLuanchedApp(c.firstScreenChosen);
    logIn();
    // The idle period is counted from this moment. With one second passed before the app leaves,
    // the user is still well within it, so the return restarts the timer rather than logging her
    // out.
    app->setStartTime(bridge::systemUpTime());
    environment->advance(1);
    // The log and the posts are emptied after the set-up, so the launch's own "chain.openChannel
    // YES" is not taken for a second opening. The badge is set to 4 so that the 0 checked later
    // shows a real reset.
    log->clear();
    platform::NotificationCenter::defaultCenter().clearPosts();
    application->setApplicationIconBadgeNumber(4);

    if (c.throughBackground) {
        driver->enterBackground();
    } else {
        driver->resignActive();
    }
    // Inactive: the window is dimmed and the idle logout disarmed until the
    // background (or the return check) arms it again.
    auto dimming = app->windowBGView();
    ASSERT_NE(dimming, nullptr);
    EXPECT_EQ(dimming->superview(), window);
    EXPECT_EQ(dimming->frame(), (ui::Rect{{0, 0}, window->frame().size}));
    EXPECT_DOUBLE_EQ(dimming->alpha(), 0.5);
    EXPECT_EQ(ShellServices::shared().sessionPresence->idleLogoutArmed(), c.throughBackground);
    EXPECT_TRUE(app->isFromBackGround());
    EXPECT_EQ(coverCount(window), c.throughBackground ? 1 : 0);

    if (c.throughBackground) {
        driver->enterForeground();
    } else {
        driver->becomeActive();
    }
    environment->advance(0.1);

    EXPECT_EQ(dimming->superview(), nullptr);
    EXPECT_EQ(coverCount(window), 0);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(app->isApplicationOnForeGround());
    EXPECT_FALSE(app->isApplicationDidEnterBackGround());
    EXPECT_EQ(log->count("chain.openChannel YES"), c.chainRunsAgain ? 1u : 0u);
    // The watch clean-up runs in the handler, before the queued work.
    EXPECT_EQ(log->entries().front(), "watch.removeDataFromIwatch");
    // The idle check of a logged-in user within the period restarts the timer.
    EXPECT_EQ(postCount("Inactivity Logout"), c.idleCheck ? 1u : 0u);
    // Either cause is enough. In the third row there is no idle check, yet the background armed
    // the logout and it stays armed; in the fourth row neither happened, so it remains disarmed
    // after the return.
    EXPECT_EQ(ShellServices::shared().sessionPresence->idleLogoutArmed(), c.idleCheck || c.throughBackground);
}

INSTANTIATE_TEST_SUITE_P(Cases, BecomingActiveTest, ::testing::ValuesIn(activeCases()),
                         kesto::testing::ByCaseName{});

// The screen's height in points: the 3.5-inch phone and the 4-inch.
class BackgroundTest : public LaunchTest, public ::testing::WithParamInterface<double> {};

TEST_P(BackgroundTest, LaysTheCoverOverTheLaunchImage) {
    const double height = GetParam();
    setScreenHeight(height);
    launch();
    // Makes sure that the launch image is there to begin with; otherwise the count of 0 after
    // entering the background would prove nothing.
    ASSERT_EQ(coverCount(root()->view()), 1);

    driver->enterBackground();

    // The launch image went first; one cover lies on top of the window.
    EXPECT_EQ(coverCount(root()->view()), 0);
    ASSERT_EQ(coverCount(window), 1);
    // The last subview is the topmost one, so this checks the stacking as well as the presence of
    // the cover. At 480 points the expected picture is the iPhone4 one, at 568 the other.
    auto cover = window->subviews().back();
    EXPECT_EQ(cover->tag(), AppDelegate::kCoverImageTag);
    EXPECT_EQ(cover->frame(), window->frame());
    EXPECT_EQ(imageName(cover), height == 480 ? "iPhone4_multitask image.jpg" : "multitask image.jpg");

    driver->enterForeground();
    environment->advance(0.1);
    EXPECT_EQ(coverCount(window), 0);
    // The session chain is not completed in this test, so the loader may still be up after the
    // return. A window that takes no touches is acceptable only while that overlay is shown.
    EXPECT_TRUE(window->userInteractionEnabled() || overlayShown());
}

INSTANTIATE_TEST_SUITE_P(Heights, BackgroundTest, ::testing::Values(480.0, 568.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name. Going through int turns 480.0 into "480Points",
                             // where the plain text of a double would bring in a decimal point.
                             return std::to_string(static_cast<int>(info.param)) + "Points";
                         });

TEST_F(LaunchTest, ServiceDownScreenIsLeftByBecomingActive) {
    launch();
    fakes->sessionChain->complete();
    app->removeDefaultProcessingImage();
    app->applicationFirstLaunchActivity();
    // Kept for two later comparisons: after the return this same root must be on top again, and
    // after the session completes the root must be a different one.
    const auto firstRoot = root();
    logIn();

    app->logoutAppDueToServerDown();
    ASSERT_NE(std::dynamic_pointer_cast<KestoDownViewController>(app->topViewController()), nullptr);
    EXPECT_TRUE(app->isKestoDown());
    EXPECT_FALSE(app->isUserLogin());

    // The page opens in another app: no cover over the service-down screen.
    driver->enterBackground();
    EXPECT_EQ(coverCount(window), 0);
    log->clear();
    platform::NotificationCenter::defaultCenter().clearPosts();

    driver->enterForeground();
    environment->advance(0.1);
    // Dismissed, the session opened again; no watch clean-up, no idle check.
    EXPECT_EQ(firstRoot->presentedViewController(), nullptr);
    EXPECT_EQ(app->topViewController(), firstRoot);
    EXPECT_EQ(log->entries(), std::vector<std::string>{"chain.openChannel YES"});
    EXPECT_EQ(postCount("Inactivity Logout"), 0u);
    // Leaving the screen does not clear the down state. It holds until the reopened session
    // completes, which also puts a new root with the walkthrough screen in place.
    EXPECT_TRUE(app->isKestoDown());

    fakes->sessionChain->complete();
    EXPECT_FALSE(app->isKestoDown());
    EXPECT_NE(root(), firstRoot);
    EXPECT_NE(std::dynamic_pointer_cast<FakeWalkthroughScreen>(rootScreen()), nullptr);
}

TEST_F(LaunchTest, OnlyTheFirstLaunchImageInTheRootIsRemoved) {
    launch();
    // A second view with the same tag, added after the launch image, makes the search by tag
    // ambiguous. The earlier one is taken away and this one keeps its parent, while the overlay is
    // gone and touches work again.
    auto second = std::make_shared<ui::ImageView>(window->frame());
    second->setTag(AppDelegate::kCoverImageTag);
    root()->view()->addSubview(second);
    ASSERT_EQ(coverCount(root()->view()), 2);

    app->removeDefaultProcessingImage();

    EXPECT_EQ(coverCount(root()->view()), 1);
    EXPECT_EQ(second->superview(), root()->view());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(window->userInteractionEnabled());
}

TEST_F(LaunchTest, TerminationTracksTheExitEvent) {
    launch();
    log->clear();
    driver->terminate();
    EXPECT_EQ(log->entries(), std::vector<std::string>{"analytics.trackEvent app exit"});
}

TEST_F(LaunchTest, CustomKeyboardsAreRefused) {
    launch();
    EXPECT_FALSE(app->shouldAllowExtensionPointIdentifier(*application, ui::kKeyboardExtensionPointIdentifier));
    // The second identifier shows that the refusal is meant for keyboards and does not turn away
    // other extension points.
    EXPECT_TRUE(app->shouldAllowExtensionPointIdentifier(*application, "SomeOtherExtensionPoint"));
}

TEST_F(LaunchTest, LocationUpdatesReachTheApplicationDelegate) {
    launch();
    fakes->location->moveTo(59.91, 10.75);
    // The two numbers differ, so a mix-up of latitude and longitude on the way to the delegate
    // would be caught.
    EXPECT_DOUBLE_EQ(app->currentCoordinate().latitude, 59.91);
    EXPECT_DOUBLE_EQ(app->currentCoordinate().longitude, 10.75);
}

TEST_F(LaunchTest, LocationUpdatesStartAgainOnlyOnTheManagerTheLaunchMade) {
    // Reads the log afresh at each call and keeps the entries that begin with "location."; rfind
    // with position 0 can match only at the start. The launch's other steps are thereby left out
    // of the comparisons.
    auto locationEntries = [this] {
        std::vector<std::string> entries;
        for (const auto& entry : log->entries())
            if (entry.rfind("location.", 0) == 0) entries.push_back(entry);
        return entries;
    };
    app->startUpdateLocation();
    EXPECT_TRUE(locationEntries().empty()) << "no manager before the launch made one";

    launch();
    EXPECT_EQ(locationEntries(), std::vector<std::string>{"location.start 20"});
    // Without clearing, the launch's own start entry would still be in the list, and the restart
    // could not be told from it. The move that follows shows that updates still reach the delegate
    // after the restart.
    log->clear();
    app->startUpdateLocation();
    EXPECT_EQ(locationEntries(), std::vector<std::string>{"location.start 20"});
    fakes->location->moveTo(63.43, 10.39);
    EXPECT_DOUBLE_EQ(app->currentCoordinate().latitude, 63.43);
    EXPECT_DOUBLE_EQ(app->currentCoordinate().longitude, 10.39);
}

}  // namespace
}  // namespace kesto::testing
