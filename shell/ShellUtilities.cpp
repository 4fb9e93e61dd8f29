#include "shell/ShellUtilities.h"

#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"

#include "platform/TextCompare.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

namespace kesto::Utils {

namespace ui = platform::ui;

std::shared_ptr<ui::ViewController> getViewControllerObjectFromStoryBoard(const std::string& identifier) {
    return ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(identifier);
}

bool isIphone4or4s() {
    const ui::Rect bounds = ui::Screen::mainBounds();
    return bounds.size.width == 320 && bounds.size.height == 480;
}

std::string getDeviceTokenForNotification() { return AppDelegate::shared()->getDevicetoken(); }

bool checkOnlyNumbers(const std::string& text) { return platform::TextCompare::isDecimalDigits(text); }

}  // namespace kesto::Utils
