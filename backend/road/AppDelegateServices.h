#pragma once
// What the back-end layer asks of the application delegate: the pinning and
// network flags it keeps for the whole process, the app-wide alerts and the
// forced logout paths. The app shell implements it and registers its delegate
// at launch, before anything connects; with none registered the flags read
// NO, their writes and the alerts go nowhere.
//
// The registered instance is shared (shared_ptr) and replaceable between
// tests. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

// An alert whose delegate is the application delegate, which answers its
// buttons by tag. Button 0 is the cancel button, the others follow from 1.
struct AppAlert {
    std::optional<std::string> title;  // nullopt: no title
    std::string message;
    std::string cancelButton;
    std::vector<std::string> otherButtons;
    int tag = 0;
};

class AppDelegateServices {
public:
    virtual ~AppDelegateServices() = default;

    // The older certificate set is in use (one-way switch of the pin check).
    virtual bool isOlderCertificate() const = 0;
    virtual void setIsOlderCertificate(bool value) = 0;
    // The result of the last pin check of the older or the newer road.
    virtual bool isCertificatePinningSuccess() const = 0;
    virtual void setIsCertificatePinningSuccess(bool value) = 0;

    // The archived-invoice list must be fetched again (an invoice was archived).
    virtual void setIsRefreshRequiredForArchivedInvoice(bool value) = 0;

    // The app-wide one-button alert (texts already localised); stored as the
    // shared alert, then shown.
    virtual void customAlert(const std::string& title, const std::string& message,
                             const std::string& button) = 0;
    // Stores `alert` as the shared alert, with the application delegate as
    // its delegate, and shows it.
    virtual void showAlert(const AppAlert& alert) = 0;
    // The error alert widget: title "ERROR_TEXT", one button "OK_BUTTON_TEXT";
    // with `fromResource` the message is a text key, otherwise shown verbatim.
    // `onDismiss` runs when the user dismisses it.
    virtual void showErrorAlert(const std::string& message, bool fromResource,
                                std::function<void()> onDismiss) = 0;

    // Forced logouts: code 1031 (YES, logged on elsewhere) or 1003 (NO,
    // session expired), and code 4060 (service down).
    virtual void logoutAppDueToOtherDevice(bool otherDevice) = 0;
    virtual void logoutAppDueToServerDown() = 0;

    static std::shared_ptr<AppDelegateServices> shared();
    static void setShared(std::shared_ptr<AppDelegateServices> services);
};

}  // namespace kesto
