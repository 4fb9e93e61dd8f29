/*
 * Gives the app its analytics calls without a manager being passed around. A call looks up the
 * shared manager, so even a plain getter creates it and starts its threads if it comes first.
 * Events get their receiver's pairs here, then go to the manager's queue. Setters change the live
 * configuration first and persist only when asked; getters read that same configuration. A
 * setter's false means the value was refused and nothing changed.
 */
#include "WTDC/WTDC.h"

#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"

namespace kesto::WTDC {

namespace {

std::shared_ptr<WTDCManager> manager() { return WTDCManager::sharedInstance(); }
// The manager pointer is a temporary here; the reference stays good because the shared slot still
// holds the manager. It must not be kept across resetForTests, which empties that slot.
WTConfig& config() { return manager()->getConfig(); }

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

// True says the value was accepted, whether or not it was persisted, so setters can return this
// directly.
bool persistIf(bool persist, const WTConfigSetting& setting, const std::string& value) {
    if (persist) config().persistConfigSetting(setting, value);
    return true;
}

}  // namespace

void trackEvent(const std::shared_ptr<WTEvent>& event, WTEventParameterSource* receiver) {
    auto engine = manager();
    if (event && receiver) {
        // The pairs must be set before queuing, because the queue takes the event's string.
        // setValue wants the value before the name, and both are strings, so a swap would still
        // compile.
        for (const auto& [name, value] : receiver->parametersForEvent(*event)) event->setValue(value, name);
    }
    engine->addEventToCacheAsync(event);
}

void suspendVoduzuzerNotifications() { manager()->pauseSendThread(); }

void resumeVoduzuzerNotifications() { manager()->resumeSendThread(); }

void shutdownEventTracking() { manager()->shutdownEventTracking(); }

void clearEventQueue() { manager()->clearEventQueue(); }

int64_t queuedEventCount() { return manager()->currentQueueSize(); }

void setCustomVisitorId(const std::string& visitorId) { manager()->setCustomVisitorId(visitorId); }

std::string addSessionInfo(const std::string& url) { return manager()->addSessionInfo(url); }

bool openURL(const std::string& url) { return manager()->openURLWithSessionInfo(url); }

// ---------------------------------------------------------------- settings

bool set_WT_DC_ENABLED(bool value, bool persist) {
    config().setTrackingEnabled(value);
    return persistIf(persist, config().WT_ENABLED, yesNo(value));
}

// An absent value returns before the manager is looked up. A refused one leaves the live id and
// the persisted one alone and logs the id that stays in force.
bool set_WT_DC_DCSID(const std::optional<std::string>& value, bool persist) {
    if (!value) return false;
    auto engine = manager();
    auto& settings = engine->getConfig();
    if (!settings.WT_DCSID.acceptsString(*value)) {
        engine->log("Invalid dcsid:" + *value + ". Dcsid will remain as: " + settings.dcsId());
        return false;
    }
    engine->log("Setting new dcsid: " + *value);
    settings.setDcsId(*value);
    return persistIf(persist, settings.WT_DCSID, *value);
}

bool set_WT_DC_URL(const std::optional<std::string>& value, bool persist) {
    if (!value) return false;
    auto engine = manager();
    auto& settings = engine->getConfig();
    if (!settings.WT_URL.acceptsString(*value)) {
        engine->log("Invalid url:" + *value + ". DC URL will remain as: " + settings.dcUrlPath());
        return false;
    }
    engine->log("Setting new dc url: " + *value);
    settings.setDcUrlPath(*value);
    return persistIf(persist, settings.WT_URL, *value);
}

bool set_WT_DC_QUEUE_PAUSED_ONSTARTUP(bool value, bool persist) {
    // init copies this setting into the sender's pause flag once, when the manager is made. A
    // change here is therefore meant for a later start, which it reaches only through persist;
    // suspendVoduzuzerNotifications pauses the sender now.
    config().setPausedOnStartUp(value);
    return persistIf(persist, config().WT_PAUSED_ON_STARTUP, yesNo(value));
}

bool set_WT_DC_USE_UNCAUGHT_EXCEPTION_HANDLER(bool value, bool persist) {
    config().setUseUncaughtExceptionHandler(value);
    if (persist) config().persistConfigSetting(config().WT_USE_UNCAUGHT_EXCEPTION_HANDLER, yesNo(value));
    // init looks at this setting only while the manager is being made, so the handler has to be
    // switched here too for the change to act in the running process.
    manager()->setUncaughtExceptionHandlerActive(value);
    return true;
}

bool set_WT_DC_SESSION_TIMEOUT(int32_t value, bool persist) {
    // The number is handed on as given and persisted as decimal text: 1800 becomes "1800".
    config().setSessionTimeout(value);
    return persistIf(persist, config().WT_SESSION_TIMEOUT, std::to_string(value));
}

bool set_WT_DC_SESSION_MAXIMUM(int32_t value, bool persist) {
    config().setSessionMaximum(value);
    return persistIf(persist, config().WT_SESSION_MAXIMUM, std::to_string(value));
}

bool set_WT_DC_TIMEZONE(int32_t value, bool persist) {
    config().setDatasourcetimezone(value);
    return persistIf(persist, config().WT_TIMEZONE, std::to_string(value));
}

namespace {
template <class Setter>
bool setText(const std::optional<std::string>& value, bool persist, const WTConfigSetting& setting, Setter set) {
    // Absent and empty differ: without a value nothing changes and the result is false, while an
    // empty string counts as a value and goes to the setter.
    if (!value) return false;
    set(*value);
    return persistIf(persist, setting, *value);
}
}  // namespace

bool set_WT_DC_APP_CATEGORY(const std::optional<std::string>& value, bool persist) {
    return setText(value, persist, config().WT_APP_CATEGORY, [](const std::string& v) { config().setAppCategory(v); });
}

bool set_WT_DC_APP_NAME(const std::optional<std::string>& value, bool persist) {
    return setText(value, persist, config().WT_APP_NAME, [](const std::string& v) { config().setAppName(v); });
}

bool set_WT_DC_APP_PUBLISHER(const std::optional<std::string>& value, bool persist) {
    return setText(value, persist, config().WT_APP_PUBLISHER,
                   [](const std::string& v) { config().setAppPublisher(v); });
}

bool set_WT_DC_APP_VERSION(const std::optional<std::string>& value, bool persist) {
    return setText(value, persist, config().WT_APP_VERSION, [](const std::string& v) { config().setAppVersion(v); });
}

bool set_WT_DC_EVENT_TABLE_SIZE_MAXIMUM(int32_t value, bool persist) {
    config().setMaxQueueSize(value);
    return persistIf(persist, config().WT_MAX_QUEUE_SIZE, std::to_string(value));
}

bool set_WT_DC_EVENT_RETRY_MAXIMUM(int32_t value, bool persist) {
    config().setMaxRetryCount(value);
    return persistIf(persist, config().WT_RETRY_COUNT, std::to_string(value));
}

bool set_WT_DC_CHARGE_THRESHOLD_MINIMUM(int32_t value, bool persist) {
    config().setBatteryThresholdPercent(value);
    return persistIf(persist, config().WT_BATTERY_THRESHOLD, std::to_string(value));
}

bool set_WT_DC_ENABLE_BACKGROUND_SEND(bool value, bool persist) {
    config().setBgSend(value);
    return persistIf(persist, config().WT_ENABLED_BG_SEND, yesNo(value));
}

bool set_WT_DC_DEBUG(bool value, bool persist) {
    config().setLoggingEnabled(value);
    config().setDcsVerboseEnabled(value);
    // Debug drives two live switches but persists one setting. Its text is read back from the
    // configuration, so what is written matches the logging state now in force.
    return persistIf(persist, config().WT_DEBUG, yesNo(config().loggingEnabled()));
}

bool WT_DC_ENABLED() { return config().trackingEnabled(); }
std::string WT_DC_DCSID() { return config().dcsId(); }
std::string WT_DC_URL() { return config().dcUrlPath(); }
bool WT_DC_QUEUE_PAUSED_ONSTARTUP() { return config().pausedOnStartUp(); }
bool WT_DC_USE_UNCAUGHT_EXCEPTION_HANDLER() { return config().useUncaughtExceptionHandler(); }
int32_t WT_DC_SESSION_TIMEOUT() { return config().sessionTimeout(); }
int32_t WT_DC_SESSION_MAXIMUM() { return config().sessionMaximum(); }
int32_t WT_DC_TIMEZONE() { return config().datasourcetimezone(); }
std::optional<std::string> WT_DC_APP_CATEGORY() { return config().appCategory(); }
std::optional<std::string> WT_DC_APP_NAME() { return config().appName(); }
std::optional<std::string> WT_DC_APP_PUBLISHER() { return config().appPublisher(); }
std::optional<std::string> WT_DC_APP_VERSION() { return config().appVersion(); }
// Zero stands in when the configuration has no value, so a caller cannot tell an unset limit from
// one set to 0; the next two getters do the same.
int64_t WT_DC_EVENT_TABLE_SIZE_MAXIMUM() { return config().maxQueueSize().value_or(0); }
int64_t WT_DC_EVENT_RETRY_MAXIMUM() { return config().maxRetryCount().value_or(0); }
int64_t WT_DC_CHARGE_THRESHOLD_MINIMUM() { return config().batteryThresholdPercent().value_or(0); }
bool WT_DC_ENABLE_BACKGROUND_SEND() { return config().bgSend(); }
bool WT_DC_DEBUG() { return config().loggingEnabled(); }
std::optional<std::string> WT_DC_ID_METHOD() { return config().idMethod(); }

// Like set_WT_DC_ENABLED without persist: the persisted setting is not rewritten.
void enableEventTracking() { config().setTrackingEnabled(true); }
void disableEventTracking() { config().setTrackingEnabled(false); }
void setDCSVerbose(bool value) { config().setDcsVerboseEnabled(value); }
bool DCSVerbose() { return config().dcsVerboseEnabled(); }
// Moves the same two switches as set_WT_DC_DEBUG, without persisting. setDCSVerbose can set them
// apart again, and DCSDebug reports logging alone.
void setDCSDebug(bool value) {
    config().setLoggingEnabled(value);
    config().setDcsVerboseEnabled(value);
}
bool DCSDebug() { return config().loggingEnabled(); }

}  // namespace kesto::WTDC
