#include "shell/testing/ScreenFakes.h"

#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

namespace kesto::testing {

void FakePeopleTab::viewDidLoad() {
    BaseTabViewController::viewDidLoad();
    // The width leaves 20 points free on both sides: a view 320 wide gives a label 280 wide, from
    // 20 to 300.
    auto line = std::make_shared<platform::ui::Label>(
        platform::ui::Rect{{20, 200}, {view()->frame().size.width - 40, 40}});
    line->setText("people tab stand-in");
    view()->addSubview(line);
}

void FakePeopleTab::viewDidAppear(bool animated) {
    BaseTabViewController::viewDidAppear(animated);
    // Posted on every appearance, not just the first, so showing the tab twice asks for the login
    // details twice.
    platform::NotificationCenter::defaultCenter().post(kLoadLoginInfoNotification);
}

void registerFakeScreens(const std::shared_ptr<CallLog>& log) {
    using platform::ui::Storyboard;
    // The factory captures the shared pointer by value, so the log lives as long as the
    // registration does.
    Storyboard::registerScene(kMainStoryboard, kPasscodeNewViewController,
                               [log] { return std::make_shared<FakePasscodeScreen>(log); });
    Storyboard::registerScene(kMainStoryboard, kDemoViewController,
                               [] { return std::make_shared<FakeWalkthroughScreen>(); });
    Storyboard::registerScene(kMainStoryboard, kBankIDValidationViewController,
                               [] { return std::make_shared<FakeBankIDScreen>(); });
    Storyboard::registerScene(kMainStoryboard, kKestoDownViewController,
                               [] { return std::make_shared<FakeServiceDownScreen>(); });
    Storyboard::registerScene(kMainStoryboard, kInitiatePaymentViewController,
                               [log] { return std::make_shared<FakeAmountScreen>(log); });
    Storyboard::registerScene(kMainStoryboard, kP2bProcessPaymentViewController,
                               [log] { return std::make_shared<FakeMerchantPayScreen>(log); });
}

}  // namespace kesto::testing
