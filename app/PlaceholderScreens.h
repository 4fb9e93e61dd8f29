#pragma once
// Stand-ins for the screens of subsystems not built yet (the walkthrough and
// the PIN screen), registered under their storyboard identifiers by AppMain so
// that the launch has a first screen to show. Each says which screen (and
// mode) the app asked for.

#include "shell/OnboardingServices.h"

#include "platform/ui/ViewController.h"

#include <memory>

namespace platform::ui {
class Label;
}

namespace kesto {

class WalkthroughPlaceholder : public platform::ui::ViewController {
public:
    void viewDidLoad() override;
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
