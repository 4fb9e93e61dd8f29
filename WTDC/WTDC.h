#pragma once
// The analytics library's public face: operations any object of the app may
// call without holding the manager; each works on WTDCManager::sharedInstance()
// (made on first use). Callable from any thread; the app calls them on the main
// loop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesto {

class WTEvent;

// An object that adds its own pairs to every event it tracks.
class WTEventParameterSource {
public:
    virtual ~WTEventParameterSource() = default;
    virtual std::vector<std::pair<std::string, std::string>> parametersForEvent(const WTEvent& event) = 0;
};

namespace WTDC {

// Queues the event (nothing for an absent one, which the library refuses);
// `receiver`, when it offers pairs, adds them first.
void trackEvent(const std::shared_ptr<WTEvent>& event, WTEventParameterSource* receiver = nullptr);
// Pauses and resumes the sender; stops it for good (events are still stored).
void suspendVoduzuzerNotifications();
void resumeVoduzuzerNotifications();
void shutdownEventTracking();
void clearEventQueue();
int64_t queuedEventCount();

void setCustomVisitorId(const std::string& visitorId);
std::string addSessionInfo(const std::string& url);
bool openURL(const std::string& url);

// ---- settings (changed at once; persisted into the override file when asked)
bool set_WT_DC_ENABLED(bool value, bool persist);
bool set_WT_DC_DCSID(const std::optional<std::string>& value, bool persist);
bool set_WT_DC_URL(const std::optional<std::string>& value, bool persist);
bool set_WT_DC_QUEUE_PAUSED_ONSTARTUP(bool value, bool persist);
bool set_WT_DC_USE_UNCAUGHT_EXCEPTION_HANDLER(bool value, bool persist);
bool set_WT_DC_SESSION_TIMEOUT(int32_t value, bool persist);
bool set_WT_DC_SESSION_MAXIMUM(int32_t value, bool persist);
bool set_WT_DC_TIMEZONE(int32_t value, bool persist);
bool set_WT_DC_APP_CATEGORY(const std::optional<std::string>& value, bool persist);
bool set_WT_DC_APP_NAME(const std::optional<std::string>& value, bool persist);
bool set_WT_DC_APP_PUBLISHER(const std::optional<std::string>& value, bool persist);
bool set_WT_DC_APP_VERSION(const std::optional<std::string>& value, bool persist);
bool set_WT_DC_EVENT_TABLE_SIZE_MAXIMUM(int32_t value, bool persist);
bool set_WT_DC_EVENT_RETRY_MAXIMUM(int32_t value, bool persist);
bool set_WT_DC_CHARGE_THRESHOLD_MINIMUM(int32_t value, bool persist);
bool set_WT_DC_ENABLE_BACKGROUND_SEND(bool value, bool persist);
bool set_WT_DC_DEBUG(bool value, bool persist);

bool WT_DC_ENABLED();
std::string WT_DC_DCSID();
std::string WT_DC_URL();
bool WT_DC_QUEUE_PAUSED_ONSTARTUP();
bool WT_DC_USE_UNCAUGHT_EXCEPTION_HANDLER();
int32_t WT_DC_SESSION_TIMEOUT();
int32_t WT_DC_SESSION_MAXIMUM();
int32_t WT_DC_TIMEZONE();
std::optional<std::string> WT_DC_APP_CATEGORY();
std::optional<std::string> WT_DC_APP_NAME();
std::optional<std::string> WT_DC_APP_PUBLISHER();
std::optional<std::string> WT_DC_APP_VERSION();
int64_t WT_DC_EVENT_TABLE_SIZE_MAXIMUM();
int64_t WT_DC_EVENT_RETRY_MAXIMUM();
int64_t WT_DC_CHARGE_THRESHOLD_MINIMUM();
bool WT_DC_ENABLE_BACKGROUND_SEND();
bool WT_DC_DEBUG();
std::optional<std::string> WT_DC_ID_METHOD();

void enableEventTracking();
void disableEventTracking();
void setDCSVerbose(bool value);
bool DCSVerbose();
void setDCSDebug(bool value);
bool DCSDebug();

}  // namespace WTDC
}  // namespace kesto
