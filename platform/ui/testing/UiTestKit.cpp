/*
 * Drives the UI from tests as a person would and reads back what is shown. Each test environment
 * swaps in a virtual clock and fresh shared state, and show puts a controller on screen in a key
 * window. The tap, swipe and typing helpers first find the view that takes the touch, then send it
 * through the application, answering with an assertion result that explains a failure. Alerts are
 * looked up in the alert centre first and then at the end of the visible controller chain, and
 * both reading and answering follow that order.
 */
#include "platform/ui/testing/UiTestKit.h"

#include "platform/Clock.h"
#include "platform/Unicode.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiState.h"

#include <cmath>

namespace platform::ui::testing {

// The clock is made current before the main loop is reset, and the loop is given the same clock
// object, so both run on one virtual time.
UiTestEnvironment::UiTestEnvironment() : clock_(std::make_shared<VirtualClock>()) {
    Clock::setCurrent(clock_);
    MainLoop::resetMain(clock_);
    NotificationCenter::resetDefaultCenter();
    resetUiState();
}

// The UI state is torn down first, while the virtual clock and its main loop are still in place;
// the clock goes last because the steps before it may still use it.
UiTestEnvironment::~UiTestEnvironment() {
    resetUiState();
    MainLoop::resetMain();
    NotificationCenter::resetDefaultCenter();
    Clock::resetForTests();
}

// The root is set while the window is still hidden, so its appear calls run once, when the window
// is made visible.
std::shared_ptr<Window> show(std::shared_ptr<ViewController> root) {
    auto window = std::make_shared<Window>();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    return window;
}

namespace {
// Depth first, each parent before its children and siblings in subview order; hidden views are
// collected too.
void collect(const std::shared_ptr<View>& v, std::vector<std::shared_ptr<View>>& out) {
    out.push_back(v);
    for (const auto& child : v->subviews()) collect(child, out);
}

std::shared_ptr<View> rootOr(std::shared_ptr<View> root) {
    // A null root stands for the key window. Without one the result is null, and allViews then
    // returns an empty list.
    if (root) return root;
    return Application::shared()->keyWindow();
}

// The view a finger on `view` lands on: the view itself, or the nearest
// ancestor that takes touches when it does not (labels, image views).
std::shared_ptr<View> landingView(const std::shared_ptr<View>& view) {
    // The walk stops at the topmost view even if that takes no touches, so a non-null view never
    // gives null; acceptsTouches then explains the refusal.
    auto v = view;
    while (v && !v->userInteractionEnabled() && v->superview()) v = v->superview();
    return v;
}

void sendTouches(const std::shared_ptr<View>& target, Point from, Point to) {
    // The application's one road for a finger: a move that a scroll view or
    // a pan takes goes to it, as on the screen.
    Application::shared()->drag(target, from, {to.x - from.x, to.y - from.y}, {0, 0}, from == to ? 0 : 1);
}

::testing::AssertionResult reachable(const std::shared_ptr<View>& view, std::shared_ptr<View>& target) {
    // Fills `target` only after the null and alert checks, so callers may use it only when the
    // result is a success.
    if (!view) return ::testing::AssertionFailure() << "there is no such view to touch";
    if (auto alert = AlertCenter::shared().frontmost()) {
        return ::testing::AssertionFailure() << "an alert is in front: " << alert->describe();
    }
    target = landingView(view);
    std::string reason;
    if (!target->acceptsTouches(&reason)) {
        return ::testing::AssertionFailure() << "the touch on " << view->typeName() << " cannot land: " << reason;
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

std::vector<std::shared_ptr<View>> allViews(std::shared_ptr<View> root) {
    std::vector<std::shared_ptr<View>> out;
    if (auto r = rootOr(std::move(root))) collect(r, out);
    return out;
}

std::string textOf(const std::shared_ptr<View>& view) {
    // A null view fails every cast and gives the same empty string as a view of another kind.
    if (auto l = std::dynamic_pointer_cast<Label>(view)) return l->text();
    if (auto b = std::dynamic_pointer_cast<Button>(view)) return b->currentTitle();
    if (auto input = std::dynamic_pointer_cast<TextInput>(view)) return input->text();
    if (auto b = std::dynamic_pointer_cast<BarItemButton>(view)) return b->item() ? b->item()->title() : "";
    return "";
}

::testing::AssertionResult tapOnScreen(const std::shared_ptr<View>& view) {
    if (!view) return ::testing::AssertionFailure() << "there is no view to tap";
    const Rect b = view->bounds();
    // The bounds origin counts because a scrolled view's visible part does not start at zero:
    // origin (0, 200) and size 100 x 50 give the centre (50, 225).
    const Point centre = view->convertToWindow({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
    const TouchTarget target = Application::shared()->tapAt(centre);
    // Here the application picks the view from the window point, so something lying over `view`
    // makes this fail, whereas tap sends the touch straight to its target. A hit on a descendant
    // counts, and whatever was hit has already received the tap by now.
    if (target.view && (target.view == view || target.view->isDescendantOfView(*view))) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the finger meant for " << view->typeName() << " landed on ";
    if (target.alert) return failure << "an alert";
    if (!target.view) return failure << "nothing that takes touches";
    return failure << target.view->typeName();
}

::testing::AssertionResult tap(const std::shared_ptr<View>& view) {
    std::shared_ptr<View> target;
    if (auto r = reachable(view, target); !r) return r;
    const Point centre{target->bounds().width() / 2, target->bounds().height() / 2};
    sendTouches(target, centre, centre);
    // The touch has already been sent, so a disabled control is still exercised before the test is
    // told that it was disabled.
    if (auto c = std::dynamic_pointer_cast<Control>(target); c && !c->isEnabled()) {
        return ::testing::AssertionFailure() << "the touch landed on a disabled " << target->typeName();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tap(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) return ::testing::AssertionFailure() << "there is no such bar item";
    auto view = item->view();
    if (!view) return ::testing::AssertionFailure() << "bar item " << item->describe() << " is not in a shown bar";
    return tap(view);
}

::testing::AssertionResult tapButtonTitled(const std::string& title) {
    for (const auto& v : allViews()) {
        const bool isButton = std::dynamic_pointer_cast<Button>(v) || std::dynamic_pointer_cast<BarItemButton>(v);
        // The first match in tree order decides: if its tap fails, later buttons with the same
        // title are not tried. Only the button's own hidden flag is tested here; other obstacles
        // are left to tap.
        if (isButton && !v->isHidden() && textOf(v) == title) return tap(v);
    }
    return ::testing::AssertionFailure() << "no button titled \"" << title << "\" on screen:\n" << dump();
}

::testing::AssertionResult tapRow(const std::shared_ptr<TableView>& table, IndexPath indexPath) {
    if (!table) return ::testing::AssertionFailure() << "there is no table";
    auto cell = table->cellForRowAtIndexPath(indexPath);
    // A row outside the visible part may have no cell yet, so the table is scrolled to it without
    // animation and asked once more. A second null is reported as a missing row.
    if (!cell) {
        table->scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
        cell = table->cellForRowAtIndexPath(indexPath);
    }
    if (!cell) {
        return ::testing::AssertionFailure() << "the table has no row " << indexPath.section << "." << indexPath.row;
    }
    return tap(std::static_pointer_cast<View>(cell));
}

::testing::AssertionResult tapTab(const std::shared_ptr<TabBarController>& tabs, std::size_t index) {
    if (!tabs) return ::testing::AssertionFailure() << "there is no tab bar controller";
    const auto& items = tabs->tabBar()->items();
    if (index >= items.size()) return ::testing::AssertionFailure() << "there is no tab " << index;
    // An item without a view passes null on, which tap reports as a failure.
    return tap(std::static_pointer_cast<View>(items[index]->view()));
}

::testing::AssertionResult tapBack(const std::shared_ptr<NavigationController>& nav) {
    if (!nav) return ::testing::AssertionFailure() << "there is no navigation controller";
    auto back = nav->navigationBar()->backItem();
    if (!back) return ::testing::AssertionFailure() << "the navigation bar shows no back button";
    return tap(back);
}

::testing::AssertionResult swipe(const std::shared_ptr<View>& view, SwipeDirection direction) {
    std::shared_ptr<View> target;
    if (auto r = reachable(view, target); !r) return r;
    const Point centre{target->bounds().width() / 2, target->bounds().height() / 2};
    // The finger travels 100 points from the centre, even if that ends outside the view. As y
    // grows downwards, a swipe up from (160, 240) ends at (160, 140).
    Point end = centre;
    switch (direction) {
        case SwipeDirection::Right: end.x += 100; break;
        case SwipeDirection::Left: end.x -= 100; break;
        case SwipeDirection::Up: end.y -= 100; break;
        case SwipeDirection::Down: end.y += 100; break;
    }
    sendTouches(target, centre, end);
    return ::testing::AssertionSuccess();
}

namespace {
// One character at a time, as keys are pressed.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    const auto units = Unicode::toUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::u16string one(1, units[i]);
        // A character beyond the basic plane takes two UTF-16 units, and half a pair has no valid
        // UTF-8 form, so both go into one string: "a" followed by U+1F600 is three units (0061
        // D83D DE00) but two key presses. A combining mark still arrives as a press of its own.
        if (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) one.push_back(units[++i]);
        out.push_back(Unicode::fromUtf16(one));
    }
    return out;
}

template <class T>
::testing::AssertionResult typeInto(const std::shared_ptr<T>& input, const std::string& text) {
    if (!input) return ::testing::AssertionFailure() << "there is no such text input";
    // An input already being edited is not tapped again, so typing continues where it was.
    // Otherwise the tap must make it first responder, or nothing is typed.
    if (!input->isFirstResponder()) {
        if (auto r = tap(std::static_pointer_cast<View>(input)); !r) return r;
        if (!input->isFirstResponder()) {
            return ::testing::AssertionFailure() << "the " << input->typeName() << " did not start editing";
        }
    }
    // Inserting piece by piece lets the input handle every character separately, as it would with
    // real keys, instead of one pasted string.
    for (const auto& c : characters(text)) input->insertText(c);
    return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult typeText(const std::shared_ptr<TextField>& field, const std::string& text) {
    return typeInto(field, text);
}
::testing::AssertionResult typeText(const std::shared_ptr<TextView>& view, const std::string& text) {
    return typeInto(view, text);
}
::testing::AssertionResult typeText(const std::shared_ptr<SearchBar>& bar, const std::string& text) {
    return typeInto(bar, text);
}

void pressDelete(const std::shared_ptr<TextField>& field, int count) {
    // A null field or a count of zero or less does nothing.
    for (int i = 0; i < count && field; ++i) field->deleteBackward();
}

namespace {
std::shared_ptr<AlertController> frontmostAlertController() {
    // Only the last controller of the chain is considered, so an alert controller with another
    // controller in front of it is not reported.
    auto chain = visibleChain();
    return chain.empty() ? nullptr : std::dynamic_pointer_cast<AlertController>(chain.back());
}
}  // namespace

std::optional<AlertInfo> frontmostAlert() {
    if (auto a = AlertCenter::shared().frontmost()) {
        return AlertInfo{a->kindName(), a->title(), a->message(), a->buttonTitles(), a->cancelButtonIndex(), a->tag()};
    }
    if (auto c = frontmostAlertController()) {
        // Starts with no cancel button (-1) and tag 0. The loop then records the position of a
        // cancel action: for "Delete" and "Cancel", with the second in cancel style, the index
        // becomes 1. With several such actions the last one wins.
        AlertInfo info{c->preferredStyle() == AlertControllerStyle::Alert ? "alert" : "action sheet",
                       c->alertTitle(), c->message(), {}, -1, 0};
        for (std::size_t i = 0; i < c->actions().size(); ++i) {
            info.buttons.push_back(c->actions()[i].title);
            if (c->actions()[i].style == AlertActionStyle::Cancel) info.cancelButtonIndex = static_cast<int>(i);
        }
        return info;
    }
    return std::nullopt;
}

::testing::AssertionResult answerAlert(int buttonIndex) {
    // Same lookup order as frontmostAlert, so an index taken from its button list addresses the
    // same alert here.
    if (auto a = AlertCenter::shared().frontmost()) {
        if (buttonIndex < 0 || buttonIndex >= a->numberOfButtons()) {
            return ::testing::AssertionFailure() << "the " << a->describe() << " has no button " << buttonIndex;
        }
        a->clickButtonAtIndex(buttonIndex);
        return ::testing::AssertionSuccess();
    }
    if (auto c = frontmostAlertController()) {
        // A negative index wraps to a huge unsigned value, far past the end of any real list of
        // actions.
        if (!c->selectAction(static_cast<std::size_t>(buttonIndex))) {
            return ::testing::AssertionFailure() << "the " << c->describe() << " has no enabled action " << buttonIndex;
        }
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no alert is showing:\n" << dump();
}

::testing::AssertionResult answerAlert(const std::string& buttonTitle) {
    auto info = frontmostAlert();
    if (!info) return ::testing::AssertionFailure() << "no alert is showing:\n" << dump();
    for (std::size_t i = 0; i < info->buttons.size(); ++i) {
        // The first button with the title is taken when several share it.
        if (info->buttons[i] == buttonTitle) return answerAlert(static_cast<int>(i));
    }
    return ::testing::AssertionFailure() << "the frontmost alert has no button \"" << buttonTitle << "\"";
}

std::vector<std::shared_ptr<ViewController>> visibleChain() { return TextDump::visibleControllers(); }

void showKeyboard(double height) { Keyboard::show(Keyboard::frameOfHeight(height)); }
void hideKeyboard() { Keyboard::hide(); }

std::string dump() { return TextDump::ofApplication(); }

Color colourAt(const Image& picture, Point point) {
    // Points become pixels by scaling and cutting off the fraction: (10.6, 3) at scale 2 reads
    // pixel (21, 6).
    const int x = static_cast<int>(point.x * picture.scale());
    const int y = static_cast<int>(point.y * picture.scale());
    const auto& pixels = picture.pixels();
    // A point outside the picture, or a picture without pixels, reads as clear, so it cannot be
    // told from a transparent pixel.
    if (x < 0 || y < 0 || x >= picture.pixelWidth() || y >= picture.pixelHeight() || pixels.empty()) return Color::clear();
    // Rows are stored one after another with four bytes per pixel: pixel (21, 6) in a picture 200
    // pixels wide starts at (6 * 200 + 21) * 4 = 4884. Widening before multiplying keeps large
    // pictures from overflowing int.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.pixelWidth()) + static_cast<std::size_t>(x)) * 4;
    return {pixels[at] / 255.0, pixels[at + 1] / 255.0, pixels[at + 2] / 255.0, pixels[at + 3] / 255.0};
}

bool sameColour(const Color& a, const Color& b, double tolerance) {
    // The tolerance is given in steps of 0 to 255 while channels run from 0 to 1, so 2 allows a
    // difference of about 0.0078. It applies to each channel separately, alpha included.
    const double t = tolerance / 255.0;
    return std::abs(a.red - b.red) <= t && std::abs(a.green - b.green) <= t && std::abs(a.blue - b.blue) <= t &&
           std::abs(a.alpha - b.alpha) <= t;
}

}  // namespace platform::ui::testing
