#pragma once
// Gesture recognisers attached to a view: tap, swipe, long press and pan.
// A recogniser holds its view weakly and its actions as callbacks (targets are
// not retained: capture weak pointers). Tap and swipe recognisers recognise
// from the touches the application delivers; long presses and pans are driven
// by setting their location, translation and velocity and calling
// `recognize` with each state, as the test kit and the device simulator do.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;
class GestureRecognizer;
struct Touch;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    void removeAllTargets() { actions_.clear(); }
    std::size_t targetCount() const { return actions_.size(); }

    std::shared_ptr<View> view() const { return view_.lock(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    GestureState state() const { return state_; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

    // Location of the gesture in its view.
    Point locationInView() const { return location_; }
    void setLocation(Point p) { location_ = p; }

    // Moves to `state` and runs the actions (when enabled and, on Began or a
    // one-shot recognition, when the delegate lets it begin). Answers whether
    // the actions ran.
    bool recognize(GestureState state);

    // Whether this recogniser turns a finished touch sequence into its gesture.
    virtual bool recognizesTouchSequence(const Touch& began, const Touch& ended) const = 0;
    // Continuous gestures (pan, long press) report Began/Changed/Ended;
    // discrete ones (tap, swipe) report Ended once.
    virtual bool isContinuous() const { return false; }

private:
    friend class View;
    std::weak_ptr<View> view_;
    std::vector<Action> actions_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    GestureState state_ = GestureState::Possible;
    Point location_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(Action action = nullptr) {
        if (action) addTarget(std::move(action));
    }
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n; }
    bool recognizesTouchSequence(const Touch& began, const Touch& ended) const override;

private:
    int taps_ = 1;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    explicit SwipeGestureRecognizer(Action action = nullptr) {
        if (action) addTarget(std::move(action));
    }
    // A mask of SwipeDirection values.
    int direction() const { return direction_; }
    void setDirection(SwipeDirection d) { direction_ = static_cast<int>(d); }
    void setDirectionMask(int mask) { direction_ = mask; }
    bool recognizesTouchSequence(const Touch& began, const Touch& ended) const override;

private:
    int direction_ = static_cast<int>(SwipeDirection::Right);
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    explicit LongPressGestureRecognizer(Action action = nullptr) {
        if (action) addTarget(std::move(action));
    }
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double s) { minimumPressDuration_ = s; }
    bool recognizesTouchSequence(const Touch&, const Touch&) const override { return false; }
    bool isContinuous() const override { return true; }

private:
    double minimumPressDuration_ = 0.5;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(Action action = nullptr) {
        if (action) addTarget(std::move(action));
    }
    Point translationInView() const { return translation_; }
    void setTranslation(Point t) { translation_ = t; }
    Point velocityInView() const { return velocity_; }
    void setVelocity(Point v) { velocity_ = v; }
    bool recognizesTouchSequence(const Touch&, const Touch&) const override { return false; }
    bool isContinuous() const override { return true; }

private:
    Point translation_;
    Point velocity_;
};

}  // namespace platform::ui
