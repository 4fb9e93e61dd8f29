#pragma once
// The UI test kit: what a person does to the headless app, for tests only.
// Find views by tag, text or type; tap buttons, bar items, rows and tabs
// (only when the view and every ancestor and the window take touches, and no
// alert is in front); type into fields through their delegates; answer the
// frontmost alert by index or title; read the chain of visible screens; show
// and hide the keyboard; dump the screen. Touches go through
// Application::sendEvent, so an application subclass sees them as on the
// device. Taps answer ::testing::AssertionResult with the reason a tap could
// not land: EXPECT_TRUE(ui::tap(button)).
//
// UiTestEnvironment gives each test a fresh virtual clock, main loop,
// notification centre and UI state, and restores them afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui::testing {

class UiTestEnvironment {
public:
    UiTestEnvironment();
    ~UiTestEnvironment();
    UiTestEnvironment(const UiTestEnvironment&) = delete;
    UiTestEnvironment& operator=(const UiTestEnvironment&) = delete;

    VirtualClock& clock() { return *clock_; }
    MainLoop& loop() { return MainLoop::main(); }
    NotificationCenter& notifications() { return NotificationCenter::defaultCenter(); }
    // Moves virtual time, running what comes due.
    std::size_t advance(double seconds) { return loop().advance(seconds); }
    std::size_t runUntilIdle() { return loop().runUntilIdle(); }

private:
    std::shared_ptr<VirtualClock> clock_;
};

// Puts `root` on screen: a new window of the main screen's size, made key
// and visible (the root's appear calls run).
std::shared_ptr<Window> show(std::shared_ptr<ViewController> root);

// Searching, depth first from `root` (the key window when null).
std::vector<std::shared_ptr<View>> allViews(std::shared_ptr<View> root = nullptr);
// What a view says: label text, button title, field or text-view text, bar item title.
std::string textOf(const std::shared_ptr<View>& view);

template <class T = View>
std::vector<std::shared_ptr<T>> findAll(std::shared_ptr<View> root = nullptr) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& v : allViews(std::move(root))) {
        if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
    }
    return out;
}
template <class T = View>
std::shared_ptr<T> findFirst(std::shared_ptr<View> root = nullptr) {
    auto all = findAll<T>(std::move(root));
    return all.empty() ? nullptr : all.front();
}
template <class T = View>
std::shared_ptr<T> findByTag(int tag, std::shared_ptr<View> root = nullptr) {
    for (const auto& v : findAll<T>(std::move(root))) {
        if (v->tag() == tag) return v;
    }
    return nullptr;
}
// The first shown (not hidden) view of type T whose text is `text`.
template <class T = View>
std::shared_ptr<T> findByText(const std::string& text, std::shared_ptr<View> root = nullptr) {
    for (const auto& v : findAll<T>(std::move(root))) {
        if (textOf(v) == text) return v;
    }
    return nullptr;
}

// Touches.
::testing::AssertionResult tap(const std::shared_ptr<View>& view);
::testing::AssertionResult tap(const std::shared_ptr<BarButtonItem>& item);
// The first button (or bar button) on screen titled `title`.
::testing::AssertionResult tapButtonTitled(const std::string& title);
::testing::AssertionResult tapRow(const std::shared_ptr<TableView>& table, IndexPath indexPath);
::testing::AssertionResult tapTab(const std::shared_ptr<TabBarController>& tabs, std::size_t index);
::testing::AssertionResult tapBack(const std::shared_ptr<NavigationController>& nav);
// A finger at the middle of `view` as it lies on the screen, through the
// application's hit test: fails (telling what it landed on instead) when
// something covers the view or it cannot take touches there; the touch is
// delivered to whatever it landed on either way, as on the device.
::testing::AssertionResult tapOnScreen(const std::shared_ptr<View>& view);
// A swipe of 100 points across `view` in `direction`.
::testing::AssertionResult swipe(const std::shared_ptr<View>& view, SwipeDirection direction);

// Typing: taps the field to start editing (when it is not first responder
// yet), then offers each character through the delegate. Refused characters
// are simply not applied, as on the device.
::testing::AssertionResult typeText(const std::shared_ptr<TextField>& field, const std::string& text);
::testing::AssertionResult typeText(const std::shared_ptr<TextView>& view, const std::string& text);
::testing::AssertionResult typeText(const std::shared_ptr<SearchBar>& bar, const std::string& text);
// Backspace `count` times on the first responder's text.
void pressDelete(const std::shared_ptr<TextField>& field, int count = 1);

// Alerts (alert views, action sheets and presented alert controllers).
struct AlertInfo {
    std::string kind;  // "alert", "action sheet"
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    int cancelButtonIndex = -1;
    int tag = 0;
};
std::optional<AlertInfo> frontmostAlert();
::testing::AssertionResult answerAlert(int buttonIndex);
::testing::AssertionResult answerAlert(const std::string& buttonTitle);

// Screens.
std::vector<std::shared_ptr<ViewController>> visibleChain();
// The last screen of the visible chain, as T (null when it is another type).
template <class T = ViewController>
std::shared_ptr<T> topScreen() {
    auto chain = visibleChain();
    return chain.empty() ? nullptr : std::dynamic_pointer_cast<T>(chain.back());
}

// The keyboard (posts its notifications).
void showKeyboard(double height);
void hideKeyboard();

// The text picture of the app (chain, key window, alerts).
std::string dump();

// What a drawing shows at `point` (in points; the pixel under it), for
// tests that check where ink lands in a picture the kit rendered.
Color colourAt(const Image& picture, Point point);
// Whether two colours are the same to within `tolerance` of 255 per channel
// (anti-aliasing and blending differ by a little).
bool sameColour(const Color& a, const Color& b, double tolerance = 6);

}  // namespace platform::ui::testing
