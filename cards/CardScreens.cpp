#include "cards/CardScreens.h"

#include <memory>

#include "cards/CardDetailsViewController.h"
#include "cards/D3SecureVerifyViewController.h"
#include "cards/PaymentSourceViewController.h"

#include "shell/OnboardingServices.h"
#include "shell/ShellScreens.h"

#include "platform/ui/Storyboard.h"

namespace kesto {

namespace ui = platform::ui;

void registerCardScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kPaymentSourceViewController,
                                  [] { return std::make_shared<PaymentSourceViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kCardDetailsViewController,
                                  [] { return std::make_shared<CardDetailsViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kD3SecureVerifyViewController,
                                  [] { return std::make_shared<D3SecureVerifyViewController>(); });
}

}  // namespace kesto
