#include "shell/testing/ScreenFakes.h"

#include "shell/ShellScreens.h"

#include "platform/ui/Storyboard.h"

namespace kesto::testing {

void registerFakeScreens(const std::shared_ptr<CallLog>& log) {
    using platform::ui::Storyboard;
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
