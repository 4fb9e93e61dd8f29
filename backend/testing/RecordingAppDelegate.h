#pragma once
// AppDelegateServices for tests: keeps the flags, records every alert and
// logout in order, and lets a test dismiss the error alerts it showed.
#include <functional>
#include <string>
#include <vector>

#include "backend/road/AppDelegateServices.h"

namespace kesto::testing {

class RecordingAppDelegate : public AppDelegateServices {
public:
    struct ErrorAlert {
        std::string message;
        bool fromResource = false;
        std::function<void()> onDismiss;
    };

    bool olderCertificate = false;
    bool pinningSuccess = false;
    bool refreshRequiredForArchivedInvoice = false;
    std::vector<std::string> events;  // "customAlert <title>|<message>|<button>", "alert <tag>", "errorAlert
                                      // <message> <0|1>", "logoutOtherDevice <0|1>", "logoutServerDown"
    std::vector<AppAlert> alerts;
    std::vector<ErrorAlert> errorAlerts;

    // Registers a fresh recorder as the shared delegate and answers it.
    static std::shared_ptr<RecordingAppDelegate> install();

    // Dismisses the error alert at `index` (the user taps its button).
    void dismissErrorAlert(size_t index);

    bool isOlderCertificate() const override { return olderCertificate; }
    void setIsOlderCertificate(bool value) override;
    bool isCertificatePinningSuccess() const override { return pinningSuccess; }
    void setIsCertificatePinningSuccess(bool value) override { pinningSuccess = value; }
    void setIsRefreshRequiredForArchivedInvoice(bool value) override { refreshRequiredForArchivedInvoice = value; }
    void customAlert(const std::string& title, const std::string& message,
                     const std::string& button) override;
    void showAlert(const AppAlert& alert) override;
    void showErrorAlert(const std::string& message, bool fromResource,
                        std::function<void()> onDismiss) override;
    void logoutAppDueToOtherDevice(bool otherDevice) override;
    void logoutAppDueToServerDown() override;
};

}  // namespace kesto::testing
