// The home tab bar as the app puts it together: made from "TabMenu" with a
// stand-in in place of the people tab, it shows the bar items, the header and
// the badges, and its text dump reads as a person would describe the screen.

#include "ScreenFixture.h"
#include "shell/testing/ScreenFakes.h"
#include "app/AppMain.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/FeatureScreens.h"
#include "shell/HomeTabBarController.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

class TabBarScreenDumpTest : public ScreenFixture {};

TEST_F(TabBarScreenDumpTest, TheAppsTabBarReadsWell) {
    AppMain::registerScreens();
    AppMain::registerImages();
    // The tab bar on its own: the people tab's stand-in asks the back end for nothing.
    ui::Storyboard::registerScene(kTabMenuStoryboard, kPeopleViewController,
                                  [] { return std::make_shared<FakePeopleTab>(); });
    auto bmo = std::make_shared<FakeApplicationBMO>(log);
    app->setApplicationBMO(bmo);
    auto tabs = ui::Storyboard::storyboardWithName(kTabMenuStoryboard)
                    ->instantiate<HomeTabBarController>(kHomeTabBarController);
    tabs->setHomeActionSelector(1);
    fakes->profile->immediateAnswer = 0;
    fakes->profile->immediateLimitsAnswer = 0;
    fakes->profile->bankIdAuthenticated = true;
    rootNavigation()->setNavigationBarHidden(false);
    rootNavigation()->pushViewController(tabs, false);
    bmo->people = "3";
    bmo->groups = "12";
    bmo->answerFetches();
    run();

    const std::string dump = ui::testing::dump();
    for (const std::string expected :
         {"people tab stand-in", "Kari Nordmann", "tab \"People\" (selected)", "badge \"3 \"",
          "badge \"12\"", "settings", "plus"})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(app->isUserLogin());
}

}  // namespace
}  // namespace kesto::testing
