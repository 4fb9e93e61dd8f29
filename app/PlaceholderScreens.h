#pragma once
// Stand-ins for the screens not built yet (the walkthrough, the home tab bar,
// the terms pages and the forgotten-passcode screen), registered under their
// storyboard identifiers by AppMain so that the launch and the log-on have a
// screen to show. Each says which screen (and mode) the app asked for.

#include "onboarding/OnboardingScreens.h"

#include "shell/OnboardingServices.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform::ui {
class Button;
class Label;
}

namespace kesto {

class WalkthroughPlaceholder : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
};

// The home tab bar (storyboard "TabMenu", "HomeTabBarController").
class HomeTabBarPlaceholder : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
};

// The terms page shown when the terms of service changed: the address it
// would show and two buttons that answer its delegate.
class TermsPagePlaceholder : public platform::ui::ViewController, public TermsDetailScreen {
public:
    void viewDidLoad() override;
    void setDetailScreenType(int type) override { detailScreenType_ = type; }
    void setStrMessage(const std::string& address) override { address_ = address; }
    void setDelegate(std::weak_ptr<termsConditionDelegate> delegate) override { delegate_ = std::move(delegate); }
    // Accepts (YES) or declines (NO): pops the page and tells the delegate.
    void answer(bool accepted);
    const std::shared_ptr<platform::ui::Button>& acceptButton() const { return accept_; }
    const std::shared_ptr<platform::ui::Button>& declineButton() const { return decline_; }

private:
    int detailScreenType_ = 0;
    std::string address_;
    std::weak_ptr<termsConditionDelegate> delegate_;
    std::shared_ptr<platform::ui::Button> accept_;
    std::shared_ptr<platform::ui::Button> decline_;
};

// The forgotten-passcode screen and the registration's terms screen.
class ForgotPinPlaceholder : public platform::ui::ViewController, public ForgotPinScreen {
public:
    void viewDidLoad() override;
    void setForgotScreen(int forgotScreen) override { forgotScreen_ = forgotScreen; }
    int forgotScreen() const { return forgotScreen_; }

private:
    int forgotScreen_ = 0;
};

class RegistrationTermsPlaceholder : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
};


}  // namespace kesto
