#pragma once
// Small class-level utilities of the shell: the storyboard look-up by identifier,
// the 3.5-inch screen test, the push token and the digits-only test. Main thread
// only.

#include <memory>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace kesto::Utils {

// The screen of that identifier from the storyboard "MainStoryboard".
std::shared_ptr<platform::ui::ViewController> getViewControllerObjectFromStoryBoard(const std::string& identifier);
// YES when the main screen's bounds are 320 x 480 points.
bool isIphone4or4s();
// The application delegate's push device token.
std::string getDeviceTokenForNotification();
// YES when every character is a decimal digit (so the empty text answers YES).
bool checkOnlyNumbers(const std::string& text);
// Compares version texts the way the platform's numeric search does: runs of
// digits by their value ("10.3" after "8.0"), everything else character by
// character; -1, 0 or 1.
int compareNumerically(const std::string& a, const std::string& b);

}  // namespace kesto::Utils
