#pragma once
// CustomerProfileHost for tests: records the logouts it is asked for and keeps
// the alert handed to it as the app's current alert.
#include <memory>
#include <string>
#include <vector>

#include "model/CustomerProfileHost.h"
#include "platform/ui/AlertView.h"

namespace kesto::testing {

class RecordingCustomerProfileHost final : public CustomerProfileHost {
public:
    std::vector<std::string> events;  // "dropExternalPaymentAndLogout"
    std::shared_ptr<platform::ui::AlertView> sharedAlertView;

    // Installs a fresh recorder as the shared host and answers it.
    static std::shared_ptr<RecordingCustomerProfileHost> install() {
        auto host = std::make_shared<RecordingCustomerProfileHost>();
        CustomerProfileHost::setShared(host);
        return host;
    }

    void dropExternalPaymentAndLogout() override { events.push_back("dropExternalPaymentAndLogout"); }
    void setSharedAlertView(std::shared_ptr<platform::ui::AlertView> alert) override {
        sharedAlertView = std::move(alert);
    }
};

}  // namespace kesto::testing
