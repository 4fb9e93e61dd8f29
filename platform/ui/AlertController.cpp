/*
 * Turns a picked action into a dismissal with the handler as its completion, supplies the
 * full-screen view that draws the alert, and prints the alert as one line of text.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/AlertBox.h"
#include "platform/ui/Screen.h"

namespace platform::ui {

bool AlertController::selectAction(std::size_t index) {
    if (index >= actions_.size() || !actions_[index].enabled) return false;
    // The local copies hold the controller and the action through the dismissal, so the handler
    // does not depend on actions_ still existing when it runs.
    auto keep = shared_from_this();
    const AlertAction action = actions_[index];
    dismissViewControllerAnimated(true, [action] {
        if (action.handler) action.handler(action);
    });
    return true;
}

void AlertController::loadView() {
    auto v = std::make_shared<AlertBoxView>(Screen::mainBounds(),
                                            std::static_pointer_cast<AlertController>(shared_from_this()));
    // Black at 0.4 opacity dims the screen below the alert.
    v->setBackgroundColor(Color::white(0, 0.4));
    setView(v);
}

// An alert "Hi" with a single cancel action "OK" gives: alert, the quoted Hi, then [0, the quoted
// OK, cancel].
std::string AlertController::describe() const {
    std::string line = style_ == AlertControllerStyle::Alert ? "alert" : "action sheet";
    if (!alertTitle_.empty()) line.append(" ").append(quoteForDump(alertTitle_));
    if (!message_.empty()) line.append(": ").append(quoteForDump(message_));
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        line.append(" [").append(std::to_string(i)).append(" ").append(quoteForDump(actions_[i].title));
        if (actions_[i].style == AlertActionStyle::Cancel) line.append(" cancel");
        line.append("]");
    }
    return line;
}

}  // namespace platform::ui
