#pragma once
// What the customer profile asks of the app shell above it: the common logout
// that follows a refused user-detail load, and the app-wide current alert that
// its limit alerts become. The app installs the shell's at start-up; tests
// install a recording fake. With none installed the logout and the alert
// slot go nowhere (the alert is still shown).
//
// The installed instance is shared (shared_ptr) and replaceable between
// tests. Main thread only.
#include <memory>

namespace platform::ui {
class AlertView;
}

namespace kesto {

class CustomerProfileHost {
public:
    virtual ~CustomerProfileHost() = default;

    // The shell manager drops both waiting outside payments as left unpaid
    // (`dropExternalPayment`) and logs the customer out (`logoutApplication`).
    virtual void dropExternalPaymentAndLogout() = 0;
    // Keeps `alert` as the application delegate's current alert (`sharedAlertView`).
    virtual void setSharedAlertView(std::shared_ptr<platform::ui::AlertView> alert) = 0;

    static std::shared_ptr<CustomerProfileHost> shared();
    static void setShared(std::shared_ptr<CustomerProfileHost> host);
};

}  // namespace kesto
