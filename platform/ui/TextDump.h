#pragma once
// A plain-text picture of what the app shows: the chain of visible screens,
// then the key window's view tree (hidden views left out; one line per view
// that shows something - labels, buttons, fields, rows, bars - indented under
// the screen or row it belongs to), then the alerts in front. Tests read it in
// failure messages and the device simulator prints it. Secure text fields
// show stars, never their text.

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;
class ViewController;
class Window;

namespace TextDump {

// The screens the user sees in `window` (the key window when null), from the
// root: each container is followed by the screen it shows, and each screen by
// what it presents.
std::vector<std::shared_ptr<ViewController>> visibleControllers(std::shared_ptr<Window> window = nullptr);
// "NavigationController > LoginScreen > presented AlertController".
std::string describeChain(std::shared_ptr<Window> window = nullptr);
// The view tree under `view`, indented from `indent`.
std::string ofView(const std::shared_ptr<View>& view, int indent = 0);
// The whole picture: chain, key window, alerts.
std::string ofApplication();

}  // namespace TextDump

}  // namespace platform::ui
