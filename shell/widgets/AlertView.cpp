/*
 * Wraps a platform alert and turns its delegate calls into one-time blocks. Until it is shown, the
 * wrapper holds the alert in activeAlert_; the show methods swap that for the weak shownAlert_,
 * and activeAlert() finds it in either state. With blocks, the alert also gets a strong owner
 * reference back to the wrapper, which release() cuts after a tap or a dismissal. With an outside
 * delegate, the wrapper drops out of the exchange altogether.
 */
#include "shell/widgets/AlertView.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// The platform's alert, holding the block alert it belongs to while it is on
// screen.
class OwningAlertView final : public ui::AlertView {
public:
    using ui::AlertView::AlertView;
    // Set only by showWithDismissHandler(), and cleared by release().
    std::shared_ptr<kesto::AlertView> owner;
};

}  // namespace

std::shared_ptr<AlertView> AlertView::make(const std::optional<std::string>& title,
                                           const std::optional<std::string>& message,
                                           const std::optional<std::string>& cancelButtonTitle,
                                           const std::vector<std::string>& otherButtonTitles) {
    auto wrapper = makeUnshared(title, message, cancelButtonTitle, otherButtonTitles);
    // The delegate is given the platform's alert, not the wrapper, and before it is shown.
    AppDelegate::shared()->setSharedAlertView(wrapper->activeAlert_);
    return wrapper;
}

std::shared_ptr<AlertView> AlertView::makeUnshared(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& message,
                                                   const std::optional<std::string>& cancelButtonTitle,
                                                   const std::vector<std::string>& otherButtonTitles) {
    auto wrapper = std::make_shared<AlertView>();
    std::vector<std::string> first;
    // The first other title goes in through the constructor and the rest are added after it in
    // order, so buttons keep the order of the list. An empty list leaves only the cancel button,
    // if one is given.
    if (!otherButtonTitles.empty()) first.push_back(otherButtonTitles.front());
    // The wrapper is passed as the delegate, which is how taps reach clickedButtonAtIndex(). A
    // missing title or message becomes an empty text.
    auto alert = std::make_shared<OwningAlertView>(title.value_or(""), message.value_or(""), wrapper,
                                                   cancelButtonTitle, first);
    for (size_t i = 1; i < otherButtonTitles.size(); ++i) alert->addButtonWithTitle(otherButtonTitles[i]);
    wrapper->activeAlert_ = alert;
    return wrapper;
}

std::shared_ptr<AlertView> AlertView::makeWithType(int type, const std::optional<std::string>& message,
                                                   const std::optional<std::string>& title, bool fromResource) {
    std::optional<std::string> shownTitle = title;
    std::optional<std::string> shownMessage = message;
    if (fromResource) {
        // A missing key is not looked up. It stays missing, so the fallbacks below treat it like a
        // key whose text is empty.
        shownTitle = title ? std::optional<std::string>(bridge::localized(*title)) : std::nullopt;
        shownMessage = message ? std::optional<std::string>(bridge::localized(*message)) : std::nullopt;
        if (!shownTitle || shownTitle->empty()) shownTitle = bridge::localized("ALERT_TITLE_TEXT");
        if (!shownMessage || shownMessage->empty()) shownMessage = bridge::localized("SERVER_PROCESSING_ERROR");
    }
    std::string cancel = bridge::localized("OK_BUTTON_TEXT");
    std::vector<std::string> others;
    // The cancel slot holds the agreeing answer: for type 2 it is the yes text and the no text is
    // the other button. Handlers that go by index depend on this order.
    if (type == 2) {
        cancel = bridge::localized("YES_TEXT");
        others.push_back(bridge::localized("NO_TEXT"));
    } else if (type != 0) {
        others.push_back(bridge::localized("CANCEL_BUTTON_TEXT"));
    }
    return make(shownTitle, shownMessage, cancel, others);
}

std::shared_ptr<AlertView> AlertView::makeWithType(int type, const std::optional<std::string>& message,
                                                   bool fromResource) {
    std::optional<std::string> shownMessage = message;
    if (fromResource && message) shownMessage = bridge::localized(*message);
    return makeWithType(type, shownMessage, bridge::localized("ERROR_TEXT"), fromResource);
}

void AlertView::setTag(int tag) {
    // Does nothing once the platform's alert is gone, and tag() then gives 0.
    if (auto alert = activeAlert()) alert->setTag(tag);
}

int AlertView::tag() const {
    const auto alert = activeAlert();
    return alert ? alert->tag() : 0;
}

void AlertView::showWithDismissHandler(DismissHandler handler, TakenAwayHandler takenAway) {
    activeDismissHandler_ = std::move(handler);
    takenAway_ = std::move(takenAway);
    // makeUnshared() creates only this kind of alert, so the cast fails only when there is no
    // alert, as in a wrapper built with the plain constructor.
    auto alert = std::dynamic_pointer_cast<OwningAlertView>(activeAlert());
    if (!alert) return;
    // Keeps the wrapper alive after the caller lets go of it. The wrapper's own strong reference
    // is dropped below, as the two together would be a cycle.
    alert->owner = shared_from_this();
    shownAlert_ = alert;
    activeAlert_.reset();
    alert->show();
}

void AlertView::showWithDelegate(std::weak_ptr<ui::AlertViewDelegate> delegate) {
    // The delegate hears the platform's alert itself: this one has nothing
    // more to tell it, and need not outlive its caller.
    auto alert = activeAlert();
    if (!alert) return;
    // Takes the wrapper's place as delegate, so neither callback below is reached for this alert
    // and no owner is set.
    alert->setDelegate(std::move(delegate));
    shownAlert_ = alert;
    activeAlert_.reset();
    alert->show();
}

void AlertView::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Keep this object alive until the end of the call, even though it drops its
    // own reference below.
    auto keep = shared_from_this();
    // Moved to a local so that the block stays whole while it runs, even if it stores a new
    // handler here. The member is then set to null, because a moved-from function has no specified
    // state.
    auto handler = std::move(activeDismissHandler_);
    activeDismissHandler_ = nullptr;
    // Dropped before the handler runs, so a dismissal reported after the tap finds nothing to
    // call.
    takenAway_ = nullptr;
    if (handler) handler(buttonIndex, alert.buttonTitleAtIndex(buttonIndex).value_or(""));
    release();
}

void AlertView::didDismissWithButtonIndex(ui::AlertView& /*alert*/, int /*buttonIndex*/) {
    // Taken away without a button (a logout cleared the screen, a link came):
    // the flow the alert belonged to has ended, so the block is dropped unrun,
    // the word for its going is said, and nothing leaks.
    auto keep = shared_from_this();
    activeDismissHandler_ = nullptr;
    // Moved out and called after release(), so the block runs when this object has already let go
    // of the alert.
    auto takenAway = std::move(takenAway_);
    takenAway_ = nullptr;
    release();
    if (takenAway) takenAway();
}

// Clearing owner may drop the last lasting reference to this object, so callers must hold one of
// their own across the call, as both callbacks do with keep.
void AlertView::release() {
    auto alert = std::dynamic_pointer_cast<OwningAlertView>(activeAlert());
    activeAlert_.reset();
    if (alert) alert->owner.reset();
}

}  // namespace kesto
