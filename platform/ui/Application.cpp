/*
 * Holds the process's application and simulates fingers on its screen. A tap or drag starts with a
 * hit test, which looks at the frontmost alert, then the keyboard, then the key window; an alert's
 * button is clicked directly, while a view gets a stroke of touches. The stroke sends its touches
 * through sendEvent, which lays out pending views and hands each touch to its view, and it drives
 * a pan recogniser or scroll view itself when one takes the move. The start of each touch sequence
 * is kept by view until the lift, so that recognisers can compare both ends.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cmath>

#include "platform/MainLoop.h"
#include "platform/ThreadCheck.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// Behind a function so that the pointer is constructed on first use, even when that comes from
// another file's static initialiser.
std::shared_ptr<Application>& slot() {
    static std::shared_ptr<Application> application;
    return application;
}

// How far a finger may wander and still tap (a tap recogniser's limit too).
constexpr double kTapSlop = 10;

// `point` in `from`'s coordinates, in `to`'s.
Point locationIn(const View& to, const View& from, Point point) {
    // Two views share no direct conversion, so the point goes through window coordinates; within
    // one view it is returned untouched.
    return &to == &from ? point : to.convertFromWindow(from.convertToWindow(point));
}
}  // namespace

std::shared_ptr<Application> Application::shared() {
    if (!slot()) slot() = std::make_shared<Application>();
    return slot();
}

std::shared_ptr<Application> Application::existing() { return slot(); }

void Application::install(std::shared_ptr<Application> application) { slot() = std::move(application); }

void Application::reset() { slot().reset(); }

void Application::makeWindowKey(const std::shared_ptr<Window>& window) {
    if (!window) return;
    // A window made key again keeps its place in the list. The list owns the window, while
    // keyWindow_ only observes it.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
    keyWindow_ = window;
    Display::changed();
}

void Application::setStatusBarStyle(StatusBarStyle s, bool) { statusBarStyle_ = s; }

bool Application::openURL(const std::string& url) {
    // Recorded before the answer is known, so refused and empty URLs are in the list too.
    openedURLs_.push_back(url);
    return canOpenURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
    if (url.empty()) return false;
    // A scripted answer wins over the default, but an empty URL has already been refused, even if
    // one was scripted for it.
    if (auto it = urlAnswers_.find(url); it != urlAnswers_.end()) return it->second;
    return opensByDefault_;
}

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    registeredSettings_.push_back(settings);
    // The posted task holds the application weakly, so a reset before the loop runs drops the
    // reply instead of keeping the old application alive.
    std::weak_ptr<Application> weak = weak_from_this();
    MainLoop::main().post([weak, settings] {
        auto app = weak.lock();
        if (!app) return;
        if (auto d = app->delegate()) d->didRegisterUserNotificationSettings(*app, settings);
    });
}

void Application::cancelAllLocalNotifications() {
    scheduled_.clear();
    ++cancelAllCount_;
}

void Application::sendEvent(const Event& event) {
    KESTO_MAIN_THREAD_ONLY();
    if (event.type != Event::Type::Touches) return;
    // A touch handler may call reset or install, which drops the slot's reference; this one keeps
    // the application alive until the last layout. It requires the application to be owned by a
    // shared_ptr.
    auto keep = shared_from_this();
    // A touch meets the screen as it is laid out, and what it changed is laid
    // out before the event is over, as the phone ends the turn of its loop.
    Layout::layOutPending();
    for (const auto& touch : event.touches) deliverTouch(touch);
    Layout::layOutPending();
}

void Application::deliverTouch(const Touch& touch) {
    auto view = touch.view.lock();
    if (!view) return;
    switch (touch.phase) {
        case TouchPhase::Began:
            // Keyed by view alone, so a second Began on the same view replaces the first start.
            began_[view.get()] = touch;
            view->touchesBegan(touch);
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view->touchesMoved(touch);
            return;
        case TouchPhase::Cancelled:
            began_.erase(view.get());
            view->touchesCancelled(touch);
            return;
        case TouchPhase::Ended:
            break;
    }
    // A lift with no recorded Began uses itself as the start, so recognisers see a sequence that
    // did not move.
    Touch start = touch;
    if (auto it = began_.find(view.get()); it != began_.end()) {
        start = it->second;
        began_.erase(it);
    }
    // A control's own action wins over its ancestors' recognisers; other
    // views let the nearest recogniser that knows the gesture take it.
    const bool isControl = std::dynamic_pointer_cast<Control>(view) != nullptr;
    bool cancelled = false;
    bool recognized = false;
    // For a control the loop ends after the control's own recognisers; for other views it climbs
    // through the superviews until one recognises.
    for (auto v = view; v && !recognized; v = isControl ? nullptr : v->superview()) {
        // A local copy, so an action that adds or removes recognisers cannot invalidate the loop.
        const auto gestures = v->gestureRecognizers();
        for (const auto& g : gestures) {
            if (!g->enabled() || !g->recognizesTouchSequence(start, touch)) continue;
            if (auto d = g->delegate(); d && !d->shouldReceiveTouch(*g, touch)) continue;
            // The location is set before recognize, in the coordinates of the view that owns the
            // recogniser, so that its action can already read it.
            g->setLocation(locationIn(*v, *view, touch.location));
            if (g->recognize(GestureState::Ended)) {
                recognized = true;
                cancelled = g->cancelsTouchesInView();
                break;
            }
        }
    }
    // A recogniser that took the touch cancels it in the view (a row lit by
    // the finger goes dark again).
    if (cancelled) view->touchesCancelled(touch);
    else view->touchesEnded(touch);
}

TouchTarget Application::hitTest(Point point) const {
    // A finger lands on what the screen shows after its layout.
    Layout::layOutPending();
    TouchTarget target;
    auto window = keyWindow();
    if (!window) return target;
    // An alert takes the finger even where it has no button: alertButton is then -1 and view stays
    // null, so nothing below is touched.
    if (auto alert = AlertCenter::shared().frontmost()) {
        target.alert = alert;
        target.alertButton = alertButtonAt(layOutAlertBox(contentOf(*alert), window->bounds().size), point);
        return target;
    }
    // The keyboard lies over the window: a finger on its panel lands on a key.
    if (auto keyboard = Keyboard::view(); keyboard && Keyboard::frame().contains(point)) {
        target.view = keyboard->hitTest(point);
        return target;
    }
    // The point counts from the window's top left corner, while the view hit test wants bounds
    // coordinates: with a bounds origin of (0, 20), the point (5, 10) becomes (5, 30).
    const Rect b = window->bounds();
    target.view = window->hitTest(Point{point.x + b.origin.x, point.y + b.origin.y});
    return target;
}

TouchTarget Application::tapAt(Point point, Point lift) {
    // Within what a tap may wander the finger does not move at all.
    return dragAt(point, lift, {0, 0}, std::hypot(lift.x, lift.y) < kTapSlop ? 0 : 1);
}

TouchTarget Application::dragAt(Point point, Point translation, Point velocity, int steps) {
    auto keep = shared_from_this();
    TouchTarget target = hitTest(point);
    if (target.alert) {
        // An alert's button acts when the finger lifts on it.
        if (target.alertButton >= 0 &&
            alertButtonAt(layOutAlertBox(contentOf(*target.alert), keyWindow()->bounds().size),
                          Point{point.x + translation.x, point.y + translation.y}) == target.alertButton) {
            target.alert->clickButtonAtIndex(target.alertButton);
        }
        return target;
    }
    if (target.view) stroke(target.view, target.view->convertFromWindow(point), translation, velocity, steps);
    return target;
}

bool Application::drag(const std::shared_ptr<View>& view, Point location, Point translation, Point velocity,
                       int steps) {
    return stroke(view, location, translation, velocity, steps);
}

bool Application::stroke(const std::shared_ptr<View>& view, Point location, Point translation, Point velocity,
                         int steps) {
    if (!view) return false;
    auto keep = shared_from_this();
    Layout::layOutPending();
    steps = std::max(0, steps);
    // Builds the touch at a fraction of the way: a translation of (0, -80) in 4 steps gives y
    // offsets of -20, -40, -60 and -80. The touch stays with the first view wherever it goes.
    auto touchAt = [&](TouchPhase phase, double fraction) {
        Event event;
        event.touches.push_back(Touch{phase, view,
                                      {location.x + translation.x * fraction, location.y + translation.y * fraction}, 1});
        return event;
    };
    sendEvent(touchAt(TouchPhase::Began, 0));
    auto moveAndLift = [&] {
        for (int i = 1; i <= steps; ++i) sendEvent(touchAt(TouchPhase::Moved, static_cast<double>(i) / steps));
        sendEvent(touchAt(TouchPhase::Ended, 1));
    };
    // Without a move, no pan or scroll view is asked; the lift alone decides, through
    // deliverTouch.
    if (steps == 0) {
        moveAndLift();
        return false;
    }

    // What moves with the finger: the inmost pan that begins, or scroll view
    // that scrolls the way the finger goes.
    const Point way = std::hypot(translation.x, translation.y) < kTapSlop ? velocity : translation;
    const bool sideways = std::abs(way.x) > std::abs(way.y);
    const Touch first = touchAt(TouchPhase::Began, 0).touches[0];
    std::shared_ptr<PanGestureRecognizer> pan;
    std::shared_ptr<ScrollView> scroller;
    // On each view the pans are asked before the view's own scrolling, so a pan that begins on a
    // scroll view keeps it from scrolling.
    for (auto v = view; v && !pan && !scroller; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) {
            auto candidate = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
            if (!candidate || !candidate->enabled()) continue;
            if (auto d = candidate->delegate(); d && !d->shouldReceiveTouch(*candidate, first)) continue;
            candidate->setLocation(locationIn(*v, *view, location));
            // Cleared before Began, so that the action does not read values left from an earlier
            // stroke.
            candidate->setTranslation({0, 0});
            candidate->setVelocity({0, 0});
            if (candidate->recognize(GestureState::Began)) {
                pan = candidate;
                break;
            }
        }
        auto scroll = pan ? nullptr : std::dynamic_pointer_cast<ScrollView>(v);
        if (scroll && (sideways ? scroll->scrollsHorizontally() : scroll->scrollsVertically())) scroller = scroll;
    }

    if (scroller) {
        // The content takes the finger: the touched view's touch is over.
        sendEvent(touchAt(TouchPhase::Cancelled, 0));
        const Point start = scroller->contentOffset();
        const bool alongX = scroller->scrollsHorizontally();
        const bool alongY = scroller->scrollsVertically();
        scroller->beginDragging();
        for (int i = 1; i <= steps; ++i) {
            const double fraction = static_cast<double>(i) / steps;
            // Each offset is worked out from the start, not from the last one: from y 100 with a
            // translation of -80 in 4 steps, the first is 120 and the last 180. An axis that does
            // not scroll keeps its start.
            scroller->dragContent({alongX ? start.x - translation.x * fraction : start.x,
                                   alongY ? start.y - translation.y * fraction : start.y});
            Layout::layOutPending();
        }
        // The content moves against the finger's direction.
        scroller->endDragging({alongX ? -velocity.x : 0, alongY ? -velocity.y : 0});
        Layout::layOutPending();
        return true;
    }
    if (!pan) {
        moveAndLift();
        return false;
    }
    for (int i = 1; i <= steps; ++i) {
        const double fraction = static_cast<double>(i) / steps;
        // The view hears of the move first, then the pan reports Changed with the translation so
        // far, measured from the start.
        sendEvent(touchAt(TouchPhase::Moved, fraction));
        pan->setTranslation({translation.x * fraction, translation.y * fraction});
        pan->setVelocity(velocity);
        pan->recognize(GestureState::Changed);
    }
    pan->recognize(GestureState::Ended);
    // Sent after the pan has ended. When the pan leaves touches alone, this is a normal lift, and
    // deliverTouch may still offer it to other recognisers.
    sendEvent(touchAt(pan->cancelsTouchesInView() ? TouchPhase::Cancelled : TouchPhase::Ended, 1));
    return true;
}

}  // namespace platform::ui
