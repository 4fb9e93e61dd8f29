#pragma once
// Stand-ins for the screens not built yet (the PIN screen, the customer
// identification and the reactivation), registered under their storyboard
// identifiers by AppMain so that the launch and the walkthrough have screens
// to open. Each says which screen (and mode) the app asked for.

#include "onboarding/OnboardingScreens.h"
#include "shell/OnboardingServices.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform::ui {
class Label;
}

namespace kesto {

class CustomerIdentificationPlaceholder : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
};

class ReactivationPlaceholder : public platform::ui::ViewController, public ReactivationScreen {
public:
    void viewDidLoad() override;
    void setReactivateScreenDetails(int details) override;
    int reactivateScreenDetails() const { return details_; }
    void customBackButton(const std::string& title) override;

private:
    void describe();
    int details_ = 0;
    std::shared_ptr<platform::ui::Label> label_;
};

class PasscodePlaceholder : public platform::ui::ViewController, public PasscodeScreen {
public:
    void viewDidLoad() override;
    int selectScreen() const override { return selectScreen_; }
    void setSelectScreen(int selectScreen) override;
    void updatePasscodeScreen() override;
    void callTouchID() override {}

private:
    void describe();
    int selectScreen_ = 0;
    std::shared_ptr<platform::ui::Label> label_;
};

}  // namespace kesto
