/*
 * Keeps a control's actions with their event masks and turns touches into control events. The
 * touch handlers update the highlight before they send, and sending runs the entries whose mask
 * shares a bit with the event.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform::ui {

int Control::addTarget(Action action, unsigned events) {
    const int id = nextId_++;
    targets_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeTarget(int id) {
    std::erase_if(targets_, [id](const Entry& e) { return e.id == id; });
}

void Control::removeTargets(unsigned events) {
    // One shared bit is enough: an entry added for several events goes entirely.
    std::erase_if(targets_, [events](const Entry& e) { return (e.events & events) != 0; });
}

std::size_t Control::targetCount(unsigned events) const {
    return static_cast<std::size_t>(
        std::count_if(targets_.begin(), targets_.end(), [events](const Entry& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
    // Copy: an action may change the targets or release the screen owning us.
    auto keep = shared_from_this();
    // An action removed during the send still runs in this round, and one added waits for the
    // next.
    const auto targets = targets_;
    for (const auto& entry : targets) {
        if ((entry.events & events) != 0 && entry.action) entry.action(*this);
    }
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::touchesBegan(const Touch&) {
    if (!enabled_) return;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesEnded(const Touch&) {
    // Cleared before the enabled test, so a control disabled during the touch does not stay
    // highlighted.
    setHighlighted(false);
    if (!enabled_) return;
    sendActionsForControlEvents(ControlEventTouchUpInside);
}

void Control::touchesCancelled(const Touch&) {
    setHighlighted(false);
    if (enabled_) sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace platform::ui
