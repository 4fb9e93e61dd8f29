/*
 * Writes host calls as lines of one list in call order, while the setters defined in the header
 * only store their value and leave no line. The loader's message is dropped.
 */
#include "backend/testing/RecordingSessionHost.h"

namespace kesto::testing {

std::shared_ptr<RecordingSessionHost> RecordingSessionHost::install() {
    auto host = std::make_shared<RecordingSessionHost>();
    SessionHost::setShared(host);
    return host;
}

std::vector<std::string> RecordingSessionHost::eventsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    // Searching back from position 0 can match only at the start: "loader" finds both "loader 1"
    // and "loader 0", and an empty prefix finds every event.
    for (const auto& event : events)
        if (event.rfind(prefix, 0) == 0) found.push_back(event);
    return found;
}

void RecordingSessionHost::showActivityIndicator(bool show, const std::string&) {
    // Two shows and one hide leave 1; a hide without a show takes it below zero.
    loaderDepth += show ? 1 : -1;
    events.push_back(show ? "loader 1" : "loader 0");
}

void RecordingSessionHost::checkErrorForInapp(int code, const std::string& message) {
    events.push_back("checkErrorForInapp " + std::to_string(code) + "|" + message);
}

void RecordingSessionHost::setInAppTransactionTimeout(int seconds) {
    inAppTransactionTimeout = seconds;
    events.push_back("setInAppTransactionTimeout " + std::to_string(seconds));
}

void RecordingSessionHost::removeDefaultProcessingImage() { events.push_back("removeDefaultProcessingImage"); }

void RecordingSessionHost::validateMerchantForInappAfterUnuthKey() {
    events.push_back("validateMerchantForInappAfterUnuthKey");
}

void RecordingSessionHost::applicationFirstLaunchActivity() {
    launchedApp = true;
    events.push_back("applicationFirstLaunchActivity");
}

void RecordingSessionHost::checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) {
    watchMessages.push_back(message);
    // A message without this key is still kept, and is recorded as "watch ?".
    const auto* type = message.find("dataType");
    events.push_back("watch " + (type ? type->describe() : std::string("?")));
}

}  // namespace kesto::testing
