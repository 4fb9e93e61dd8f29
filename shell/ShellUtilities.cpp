#include "shell/ShellUtilities.h"

#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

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

bool checkOnlyNumbers(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // A byte sequence that is not UTF-8 is not a digit either.
        if (c < 0 || u_charType(c) != U_DECIMAL_DIGIT_NUMBER) return false;
    }
    return true;
}

}  // namespace kesto::Utils
