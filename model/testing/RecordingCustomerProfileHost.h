#pragma once
// CustomerProfileHost for tests: records the logouts it is asked for, and
// makes and shows the alert it is asked for as the shell would, keeping it as
// the app's current alert.
#include <memory>
#include <optional>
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
    void showSharedAlert(const std::string& title, const std::string& message,
                         const std::optional<std::string>& cancelButton,
                         const std::vector<std::string>& otherButtons, int tag,
                         std::weak_ptr<platform::ui::AlertViewDelegate> delegate) override {
        sharedAlertView =
            platform::ui::AlertView::make(title, message, std::move(delegate), cancelButton, otherButtons);
        sharedAlertView->setTag(tag);
        sharedAlertView->show();
    }
};

}  // namespace kesto::testing
