#pragma once
// An alert with a completion block instead of a delegate. After showing it stays
// alive until a button is pressed, so the caller need not hold it: the platform's
// alert on screen holds it (and the platform holds what it shows), while it holds
// that alert only weakly, so no cycle outlives the alert. The block runs once with
// the button's index and title, then the alert lets go of it. An alert made with
// `make` (and so every alert of a screen) is stored as the application
// delegate's shared alert, so that logouts can dismiss it; dismissed that way, no
// button was pressed: the block does not run. One made with `makeUnshared` is
// not: it tells of the phone rather than of a session, and neither a logout nor
// anything else that takes the shared alert away takes it. An alert still up
// when the app ends goes with the platform's alerts. Main thread only.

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

    void showWithDismissHandler(DismissHandler handler);

    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void didDismissWithButtonIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    std::shared_ptr<platform::ui::AlertView> activeAlert() const {
        return activeAlert_ ? activeAlert_ : shownAlert_.lock();
    }

    AlertView() = default;

private:
    void release();

    DismissHandler activeDismissHandler_;
    // Held until shown; from then on the platform holds it (and through it, this).
    std::shared_ptr<platform::ui::AlertView> activeAlert_;
    std::weak_ptr<platform::ui::AlertView> shownAlert_;
};

}  // namespace kesto
