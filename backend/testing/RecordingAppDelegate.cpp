/*
 * Turns alerts, logouts and changes of the certificate flag into lines of one list, so a test can
 * check their order across kinds; alert details are kept beside it.
 */
#include "backend/testing/RecordingAppDelegate.h"

namespace kesto::testing {

std::shared_ptr<RecordingAppDelegate> RecordingAppDelegate::install() {
    auto recorder = std::make_shared<RecordingAppDelegate>();
    AppDelegateServices::setShared(recorder);
    return recorder;
}

void RecordingAppDelegate::dismissErrorAlert(size_t index) {
    // A copy, because the handler may show another alert, and the growing vector could move the
    // function while it runs. An index out of range throws here, before anything is recorded.
    auto handler = errorAlerts.at(index).onDismiss;
    events.push_back("dismiss " + std::to_string(index));
    if (handler) handler();
}

void RecordingAppDelegate::setIsOlderCertificate(bool value) {
    // Only a change is recorded: setting false on a fresh recorder leaves no event.
    if (value != olderCertificate) events.push_back(std::string("olderCertificate ") + (value ? "1" : "0"));
    olderCertificate = value;
}

void RecordingAppDelegate::customAlert(const std::string& title, const std::string& message,
                                       const std::string& button) {
    events.push_back("customAlert " + title + "|" + message + "|" + button);
}

void RecordingAppDelegate::showAlert(const AppAlert& alert) {
    alerts.push_back(alert);
    events.push_back("alert " + std::to_string(alert.tag));
}

void RecordingAppDelegate::showErrorAlert(const std::string& message, bool fromResource,
                                          std::function<void()> onDismiss) {
    errorAlerts.push_back({message, fromResource, std::move(onDismiss)});
    events.push_back("errorAlert " + message + " " + (fromResource ? "1" : "0"));
}

void RecordingAppDelegate::logoutAppDueToOtherDevice(bool otherDevice) {
    events.push_back(std::string("logoutOtherDevice ") + (otherDevice ? "1" : "0"));
}

void RecordingAppDelegate::logoutAppDueToServerDown() { events.push_back("logoutServerDown"); }

}  // namespace kesto::testing
