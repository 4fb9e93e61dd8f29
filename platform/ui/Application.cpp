#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
std::shared_ptr<Application>& slot() {
    static std::shared_ptr<Application> application;
    return application;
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
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
    keyWindow_ = window;
    Display::changed();
}

void Application::setStatusBarStyle(StatusBarStyle s, bool) { statusBarStyle_ = s; }

bool Application::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    return canOpenURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
    if (url.empty()) return false;
    if (auto it = urlAnswers_.find(url); it != urlAnswers_.end()) return it->second;
    return opensByDefault_;
}

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    registeredSettings_.push_back(settings);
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
    if (event.type != Event::Type::Touches) return;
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
    for (auto v = view; v && !recognized; v = isControl ? nullptr : v->superview()) {
        const auto gestures = v->gestureRecognizers();
        for (const auto& g : gestures) {
            if (!g->enabled() || !g->recognizesTouchSequence(start, touch)) continue;
            if (auto d = g->delegate(); d && !d->shouldReceiveTouch(*g, touch)) continue;
            g->setLocation(touch.location);
            if (g->recognize(GestureState::Ended)) {
                recognized = true;
                cancelled = g->cancelsTouchesInView();
                break;
            }
        }
    }
    if (!cancelled) view->touchesEnded(touch);
}

TouchTarget Application::hitTest(Point point) const {
    // A finger lands on what the screen shows after its layout.
    Layout::layOutPending();
    TouchTarget target;
    auto window = keyWindow();
    if (!window) return target;
    if (auto alert = AlertCenter::shared().frontmost()) {
        target.alert = alert;
        target.alertButton = alertButtonAt(layOutAlertBox(contentOf(*alert), window->bounds().size), point);
        return target;
    }
    const Rect b = window->bounds();
    target.view = window->hitTest(Point{point.x + b.origin.x, point.y + b.origin.y});
    return target;
}

TouchTarget Application::tapAt(Point point, Point lift) {
    auto keep = shared_from_this();
    TouchTarget target = hitTest(point);
    if (target.alert) {
        // An alert's button acts when the finger lifts on it.
        if (target.alertButton >= 0 &&
            alertButtonAt(layOutAlertBox(contentOf(*target.alert), keyWindow()->bounds().size),
                          Point{point.x + lift.x, point.y + lift.y}) == target.alertButton) {
            target.alert->clickButtonAtIndex(target.alertButton);
        }
        return target;
    }
    if (!target.view) return target;
    const Point at = target.view->convertFromWindow(point);
    Event began;
    began.touches.push_back(Touch{TouchPhase::Began, target.view, at, 1});
    sendEvent(began);
    Event ended;
    ended.touches.push_back(Touch{TouchPhase::Ended, target.view, {at.x + lift.x, at.y + lift.y}, 1});
    sendEvent(ended);
    return target;
}

bool Application::drag(const std::shared_ptr<View>& view, Point location, Point translation, Point velocity,
                       int steps) {
    if (!view) return false;
    auto keep = shared_from_this();
    Layout::layOutPending();
    steps = std::max(1, steps);
    auto touchAt = [&](TouchPhase phase, double fraction) {
        Event event;
        event.touches.push_back(Touch{phase, view,
                                      {location.x + translation.x * fraction, location.y + translation.y * fraction}, 1});
        return event;
    };
    sendEvent(touchAt(TouchPhase::Began, 0));

    std::shared_ptr<PanGestureRecognizer> pan;
    for (auto v = view; v && !pan; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) {
            auto candidate = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
            if (!candidate || !candidate->enabled()) continue;
            if (auto d = candidate->delegate(); d && !d->shouldReceiveTouch(*candidate, touchAt(TouchPhase::Began, 0).touches[0]))
                continue;
            pan = candidate;
            break;
        }
    }
    bool began = false;
    if (pan) {
        pan->setLocation(location);
        pan->setTranslation({0, 0});
        pan->setVelocity({0, 0});
        began = pan->recognize(GestureState::Began);
    }
    for (int i = 1; i <= steps; ++i) {
        const double fraction = static_cast<double>(i) / steps;
        sendEvent(touchAt(TouchPhase::Moved, fraction));
        if (!began) continue;
        pan->setTranslation({translation.x * fraction, translation.y * fraction});
        pan->setVelocity(velocity);
        pan->recognize(GestureState::Changed);
    }
    if (began) {
        pan->recognize(GestureState::Ended);
        if (pan->cancelsTouchesInView()) {
            sendEvent(touchAt(TouchPhase::Cancelled, 1));
            return true;
        }
    }
    sendEvent(touchAt(TouchPhase::Ended, 1));
    return began;
}

}  // namespace platform::ui
