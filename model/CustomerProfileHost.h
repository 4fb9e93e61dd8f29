#pragma once
// What the customer profile asks of the app shell above it: the common logout
// that follows a refused user-detail load, and the session's alert that its
// limit alerts (and a person's refused profile) become. The app installs the
// shell's at start-up; tests install a recording fake. With none installed the
// logout goes nowhere and no alert is shown.
//
// The installed instance is shared (shared_ptr) and replaceable between
// tests. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class AlertViewDelegate;
}

namespace kesto {

class CustomerProfileHost {
public:
    virtual ~CustomerProfileHost() = default;

    // The shell manager drops both waiting outside payments as left unpaid
    // (`dropExternalPayment`) and logs the customer out (`logoutApplication`).
    virtual void dropExternalPaymentAndLogout() = 0;
    // Makes and shows the session's shared alert (the shell's `AlertView::make`,
    // which a logout or a link takes away): the cancel button first (none when
    // nullopt), the others after it, tagged `tag`, its buttons answered by
    // `delegate` (held weakly).
    virtual void showSharedAlert(const std::string& title, const std::string& message,
                                 const std::optional<std::string>& cancelButton,
                                 const std::vector<std::string>& otherButtons, int tag,
                                 std::weak_ptr<platform::ui::AlertViewDelegate> delegate) = 0;

    static std::shared_ptr<CustomerProfileHost> shared();
    static void setShared(std::shared_ptr<CustomerProfileHost> host);
};

}  // namespace kesto
