#pragma once
// A control: a view that sends actions for control events (touch up inside,
// value changed, editing changed) to the targets added for them. Targets are
// callbacks; like the platform, a control does not keep its target alive, so
// use addTarget with a shared pointer (held weakly) or capture a weak pointer.
// A touch that ends on an enabled control sends touch-up-inside.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    using View::View;

    // Adds an action for `events`; answers an id for removeTarget.
    int addTarget(Action action, unsigned events);
    // A member function of a target held weakly: nothing runs once it is gone.
    template <class T>
    int addTarget(const std::shared_ptr<T>& target, void (T::*method)(), unsigned events) {
        std::weak_ptr<T> weak = target;
        return addTarget(
            [weak, method](Control&) {
                if (auto t = weak.lock()) ((*t).*method)();
            },
            events);
    }
    template <class T, class Sender>
    int addTarget(const std::shared_ptr<T>& target, void (T::*method)(Sender&), unsigned events) {
        std::weak_ptr<T> weak = target;
        return addTarget(
            [weak, method](Control& sender) {
                if (auto t = weak.lock()) ((*t).*method)(dynamic_cast<Sender&>(sender));
            },
            events);
    }
    void removeTarget(int id);
    // Removes every action for any of `events`.
    void removeTargets(unsigned events);
    std::size_t targetCount(unsigned events) const;
    // Runs the actions registered for any of `events`, in the order added.
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e) {
        enabled_ = e;
        setNeedsDisplay();
    }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s) {
        selected_ = s;
        setNeedsDisplay();
    }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h) {
        highlighted_ = h;
        setNeedsDisplay();
    }
    unsigned state() const;

    void touchesBegan(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;

private:
    struct Entry {
        int id;
        unsigned events;
        Action action;
    };
    std::vector<Entry> targets_;
    int nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace platform::ui
