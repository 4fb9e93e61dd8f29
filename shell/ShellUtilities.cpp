/*
 * Small helpers that keep no state: they look up storyboard screens, test the screen size, fetch
 * the push token and check or compare texts. The comparison walks its two texts with an index
 * each, because equal numbers can take up different numbers of characters.
 */
#include "shell/ShellUtilities.h"

#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"

#include "platform/TextCompare.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

#include <cctype>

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

int compareNumerically(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            // Leading zeros do not count; then the longer run is the larger number.
            while (i + 1 < endA && a[i] == '0') ++i;
            while (j + 1 < endB && b[j] == '0') ++j;
            // No run is converted to an integer, so a long one cannot overflow. "010" against "9"
            // leaves runs of 2 and 1 digits, so the first is larger.
            const int byLength = static_cast<int>(endA - i) - static_cast<int>(endB - j);
            if (byLength != 0) return byLength < 0 ? -1 : 1;
            // Runs of equal length sort as text in the same order as by value.
            const int byDigits = a.compare(i, endA - i, b, j, endB - j);
            if (byDigits != 0) return byDigits < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text ran out first, so the longer is larger: "10.3.1" against "10.3" gives 1.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace kesto::Utils
