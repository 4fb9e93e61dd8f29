#pragma once
// The one way the app makes an alert. `make` makes the session's alert: it
// becomes the application delegate's shared alert, which a logout or a link
// takes away (every screen's alert is one). `makeUnshared` makes one that tells
// of the phone rather than of a session: the shared alert stays what it was,
// and neither a logout nor anything else that takes the shared alert away
// takes it.
//
// Shown with a block (`showWithDismissHandler`), the alert stays alive until it
// goes, so the caller need not hold it: the platform's alert on screen holds it
// (and the platform holds what it shows), while it holds that alert only
// weakly, so no cycle outlives the alert. The block runs once with the button
// she pressed, its index and title; taken away without her tap (a logout, a
// link), the block does not run and the word for that (`takenAway`, if given)
// does, once; then the alert lets go of both. Shown with a delegate
// (`showWithDelegate`), the platform's alert tells that delegate, held weakly,
// all it tells: her tap by the alert (read its tag) and the button's index,
// and its going either way. An alert still up when the app ends goes with the
// platform's alerts. Main thread only.

#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

class AlertView : public std::enable_shared_from_this<AlertView>, public platform::ui::AlertViewDelegate {
public:
    using DismissHandler = std::function<void(int buttonIndex, const std::string& buttonTitle)>;
    using TakenAwayHandler = std::function<void()>;

    // Title, message, cancel title and other titles, as given; the alert
    // becomes the session's shared alert.
    static std::shared_ptr<AlertView> make(const std::optional<std::string>& title,
                                           const std::optional<std::string>& message,
                                           const std::optional<std::string>& cancelButtonTitle,
                                           const std::vector<std::string>& otherButtonTitles);
    // The same alert, left out of the session: the shared alert stays what it was.
    static std::shared_ptr<AlertView> makeUnshared(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& message,
                                                   const std::optional<std::string>& cancelButtonTitle,
                                                   const std::vector<std::string>& otherButtonTitles);
    // Buttons by type: 0 "OK_BUTTON_TEXT"; 2 "YES_TEXT" and "NO_TEXT"; any other
    // "OK_BUTTON_TEXT" and "CANCEL_BUTTON_TEXT". With fromResource the title and
    // message are keys; an empty or missing text becomes "ALERT_TITLE_TEXT" or
    // "SERVER_PROCESSING_ERROR".
    static std::shared_ptr<AlertView> makeWithType(int type, const std::optional<std::string>& message,
                                                   const std::optional<std::string>& title, bool fromResource);
    // The same with the title "ERROR_TEXT".
    static std::shared_ptr<AlertView> makeWithType(int type, const std::optional<std::string>& message,
                                                   bool fromResource);

    // The tag its answerers tell it apart by (0 until set); before or after it is shown.
    void setTag(int tag);
    int tag() const;

    // Shows it: `handler` hears her tap, `takenAway` its going without one.
    void showWithDismissHandler(DismissHandler handler, TakenAwayHandler takenAway = {});
    // Shows it answered by `delegate` (none: no one answers its buttons).
    void showWithDelegate(std::weak_ptr<platform::ui::AlertViewDelegate> delegate);

    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void didDismissWithButtonIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    std::shared_ptr<platform::ui::AlertView> activeAlert() const {
        return activeAlert_ ? activeAlert_ : shownAlert_.lock();
    }

    AlertView() = default;

private:
    void release();

    DismissHandler activeDismissHandler_;
    TakenAwayHandler takenAway_;
    // Held until shown; from then on the platform holds it (and through it, this).
    std::shared_ptr<platform::ui::AlertView> activeAlert_;
    std::weak_ptr<platform::ui::AlertView> shownAlert_;
};

}  // namespace kesto
