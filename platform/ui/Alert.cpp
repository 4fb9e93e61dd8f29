/*
 * Runs the life of an alert: show puts it in the AlertCenter's lists, and a click or a dismissal
 * takes it off the visible one, calling the notify hooks on the way. The visible_ flag guards both
 * ends, so showing an alert twice or dismissing one already gone does nothing. An alert must be
 * owned by a shared_ptr before show, as the centre stores shared pointers to it.
 */
#include "platform/ui/Alert.h"

#include <algorithm>
#include <utility>

#include "platform/ui/View.h"

namespace platform::ui {

int Alert::addButtonWithTitle(const std::string& title) {
    buttons_.push_back(title);
    const int index = static_cast<int>(buttons_.size()) - 1;
    // The first button that is not cancel sets this; later ones leave it as it is.
    if (firstOtherIndex_ < 0 && index != cancelIndex_) firstOtherIndex_ = index;
    return index;
}

std::optional<std::string> Alert::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return std::nullopt;
    return buttons_[static_cast<std::size_t>(index)];
}

void Alert::show() {
    if (visible_) return;
    auto self = shared_from_this();
    notifyWillPresent();
    visible_ = true;
    auto& center = AlertCenter::shared();
    center.visible_.push_back(self);
    center.shown_.push_back(self);
    Display::changed();
}

void Alert::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_) return;
    auto self = shared_from_this();  // the centre may hold the last reference
    notifyWillDismiss(index);
    // The alert leaves the list before notifyDidDismiss, so that hook may show the next one and
    // find this one gone. The waits run last, once the delegate has heard.
    visible_ = false;
    std::erase(AlertCenter::shared().visible_, self);
    Display::changed();
    notifyDidDismiss(index);
    AlertCenter::shared().went();
}

void Alert::clickButtonAtIndex(int index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    // Keeps the alert alive through the click hook, which may dismiss it itself; the dismissal
    // below then finds visible_ false and does nothing more.
    auto self = shared_from_this();
    notifyClicked(index);
    dismissWithClickedButtonIndex(index, true);
}

std::string Alert::describe() const {
    std::string line = kindName();
    if (!title_.empty()) line.append(" ").append(quoteForDump(title_));
    if (!message_.empty()) line.append(": ").append(quoteForDump(message_));
    for (int i = 0; i < numberOfButtons(); ++i) {
        line.append(" [").append(std::to_string(i)).append(" ").append(quoteForDump(buttons_[static_cast<std::size_t>(i)]));
        if (i == cancelIndex_) line.append(" cancel");
        line.append("]");
    }
    if (tag_ != 0) line.append(" #").append(std::to_string(tag_));
    return line;
}

AlertCenter& AlertCenter::shared() {
    static AlertCenter center;
    return center;
}

void AlertCenter::afterNextGoes(std::function<void()> then) {
    if (then) afterNextGoes_.push_back(std::move(then));
}

void AlertCenter::went() {
    // Those waiting for this one go; one that asks again waits for the next.
    auto waiting = std::exchange(afterNextGoes_, {});
    for (auto& then : waiting) then();
}

// Drops the alerts without calling their hooks: no delegate hears a dismissal.
void AlertCenter::reset() {
    auto& c = shared();
    c.visible_.clear();
    c.shown_.clear();
    c.afterNextGoes_.clear();
    Display::changed();
}

}  // namespace platform::ui
