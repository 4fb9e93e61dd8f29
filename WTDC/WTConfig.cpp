/*
 * Keeps two kinds of state under one mutex: the raw layers (overrides, shipped settings, built-in
 * defaults) and the effective values derived from them. Loading looks up each setting through the
 * layers, converts it, checks some of them and fills the effective values, which the plain getters
 * and setters then work on. Persisting changes the override layer and its file but not the
 * effective values, so a caller who wants both must also call the setter or load again. Methods
 * ending in Locked expect the mutex to be held already, while the public ones that touch guarded
 * state take it themselves.
 */
#include "WTDC/WTConfig.h"

#include "WTDC/WTLog.h"

#include "platform/PropertyList.h"
#include "platform/RegularExpression.h"
#include "platform/Resources.h"
#include "platform/TextCompare.h"
#include "platform/FileSystem.h"

namespace kesto {

namespace {

constexpr const char* kBundleFile = "Voduzuzer";
constexpr const char* kPersistedFile = "PersistedConfig.plist";
// The whole text must match: scheme, host, an optional port, then "/v1" with or without a closing
// slash. The middle group needs at least one dot, bar or slash before that ending, so after the
// scheme "a.b:80/v1" passes while "localhost/v1" fails.
constexpr const char* kUrlPattern =
    "(http|https)://((\\w)*|([0-9]*)|([-|_])*)+([\\.|/]((\\w)*|([0-9]*)|([-|_])*))+(:[0-9]+)?/v1/?";

const platform::RegularExpression& urlExpression() {
    // Built on the first check and shared by later ones. The language makes the initialisation of
    // a local static thread-safe.
    static const platform::RegularExpression expression(kUrlPattern);
    return expression;
}

std::string trueOrFalse(bool value) { return value ? "TRUE" : "FALSE"; }

// Both forms print "(null)" for an absent value, which keeps it distinct from an empty text or a
// 0.
std::string orNull(const std::optional<std::string>& text) { return text ? *text : "(null)"; }
std::string orNull(const std::optional<int64_t>& number) { return number ? std::to_string(*number) : "(null)"; }

// The platform's boolValue of a stored value (text, flag or number).
bool boolOf(const platform::Value& value) {
    if (auto flag = value.asFlag()) return *flag;
    if (const auto* text = value.asText()) return platform::Value::boolValueOfText(*text);
    if (value.isNumber()) return value.doubleValue() != 0;
    // Other kinds, such as a nested dictionary, read as false.
    return false;
}

// Settings may be stored as text or as real numbers, since defaults and persisted overrides are
// text while a property list can hold either. Kinds that are neither text, number nor flag read as
// 0.
int64_t integerOf(const platform::Value& value) {
    if (const auto* text = value.asText()) return platform::Value::intValueOfText(*text);
    if (value.isNumber() || value.isFlag()) return value.intValue();
    return 0;
}

}  // namespace

bool WTConfig::isValidDcsId(const std::string& value) {
    // Exactly 30 characters, starting with "dcs" and with an underscore somewhere. The default "NO
    // DCSID PROVIDED" has 17 characters, so an id that was not configured fails here as well.
    return value.size() == 30 && value.compare(0, 3, "dcs") == 0 && value.find('_') != std::string::npos;
}

bool WTConfig::isValidDcUrl(const std::string& value) { return urlExpression().matchesWhole(value); }

// Both ends are allowed: 0 and 100 pass, -1 and 101 fail.
bool WTConfig::isValidBatteryThreshold(int32_t value) { return value >= 0 && value <= 100; }

// Compares exact lower-case text, so the loader lowers the case of the setting before it asks.
bool WTConfig::isValidIdMethod(const std::string& value) { return value == "vendor_id" || value == "custom_id"; }

// The checks are positional: text first, then integer. The battery threshold passes an empty text
// check so that its range check lands in the integer place. The checks are only stored here;
// loadDefaultsLocked runs them.
WTConfig::WTConfig(const std::filesystem::path& rootDir)
    : WT_DCSID("wt_dc_dcsid", "NO DCSID PROVIDED", isValidDcsId),
      WT_URL("wt_dc_url", "NO DC URL PROVIDED", isValidDcUrl),
      WT_DEBUG("wt_dc_debug", "FALSE"),
      WT_SESSION_TIMEOUT("wt_dc_session_timeout", "30"),
      WT_SESSION_MAXIMUM("wt_dc_session_maximum", "480"),
      WT_TIMEZONE("wt_dc_timezone", "-8"),
      WT_MAX_QUEUE_SIZE("wt_dc_event_table_size_maximum", "10000"),
      WT_RETRY_COUNT("wt_dc_event_retry_maximum", "5"),
      WT_BATTERY_THRESHOLD("wt_dc_charge_threshold_minimum", "30", {}, isValidBatteryThreshold),
      WT_USE_UNCAUGHT_EXCEPTION_HANDLER("wt_dc_use_uncaught_exception_handler", "FALSE"),
      WT_ENABLED("wt_dc_enabled", "FALSE"),
      WT_ENABLED_BG_SEND("wt_dc_enable_background_send", "FALSE"),
      WT_PAUSED_ON_STARTUP("wt_dc_queue_paused_onstartup", "FALSE"),
      WT_APP_CATEGORY("wt_dc_app_category", "YOUR_APPLICATION_CATEGORY_HERE"),
      WT_APP_NAME("wt_dc_app_name", "YOUR_APPLICATION_NAME_HERE"),
      WT_APP_PUBLISHER("wt_dc_app_publisher", "YOUR_APPLICATION_PUBLISHER_HERE"),
      WT_APP_VERSION("wt_dc_app_version", "YOUR_APPLICATION_VERSION_HERE"),
      WT_ID_METHOD("wt_dc_id_method", "vendor_id", isValidIdMethod),
      persistedPListPath_(rootDir / kPersistedFile) {
    // An absent or unreadable override file counts as empty.
    auto read = platform::PropertyList::readFile(persistedPListPath_);
    if (read.ok() && read.value->isObject()) persistedConfig_ = *read.value;
    // Has to follow the reading of the override file, because the lookups consult the overrides
    // first.
    loadDefaults();
}

// ---------------------------------------------------------------- lookup

std::optional<platform::Value> WTConfig::lookupLocked(const WTConfigSetting& setting) const {
    // A key that is present in the overrides wins whatever its value is. An unusable override
    // therefore hides a good shipped value and is not skipped in its favour.
    if (auto persisted = persistedConfig_.get(setting.key)) return persisted;
    if (pListConfig_) {
        if (auto shipped = pListConfig_->get(setting.key)) return shipped;
    }
    // The default closes the chain, so a lookup always yields a value. It is text and goes through
    // the same conversions as stored values: "30" becomes 30 and "FALSE" becomes false.
    return platform::Value(setting.defaultValue);
}

bool WTConfig::boolLocked(const WTConfigSetting& setting) const {
    auto value = lookupLocked(setting);
    return value && boolOf(*value);
}

std::optional<std::string> WTConfig::stringLocked(const WTConfigSetting& setting) const {
    auto value = lookupLocked(setting);
    if (!value) return std::nullopt;
    if (const auto* text = value->asText()) return *text;
    // A number or flag in a settings file still gives text, in the form describe() produces.
    return value->describe();
}

int32_t WTConfig::intLocked(const WTConfigSetting& setting) const {
    auto value = lookupLocked(setting);
    return value ? static_cast<int32_t>(integerOf(*value)) : 0;
}

// This and the next three getters search the layers on each call. They see overrides persisted
// since the last load but not values changed through the setters.
bool WTConfig::getBoolValueForConfigSetting(const WTConfigSetting& setting) const {
    platform::MutexLock lock(mutex_);
    return boolLocked(setting);
}

std::optional<std::string> WTConfig::getStringValueForConfigSetting(const WTConfigSetting& setting) const {
    platform::MutexLock lock(mutex_);
    return stringLocked(setting);
}

int32_t WTConfig::getIntValueForConfigSetting(const WTConfigSetting& setting) const {
    platform::MutexLock lock(mutex_);
    return intLocked(setting);
}

int64_t WTConfig::getNumberValueForConfigSetting(const WTConfigSetting& setting) const {
    platform::MutexLock lock(mutex_);
    return intLocked(setting);
}

// ---------------------------------------------------------------- persisting

bool WTConfig::persistLocked(const std::string& value, const std::string& key) {
    // The override in memory changes before the file is written and stays changed if the write
    // fails, so the result speaks only for the file. Values are stored as text and converted again
    // on lookup.
    persistedConfig_.set(key, platform::Value(value));
    const auto xml = platform::PropertyList::write(persistedConfig_);
    // When the dictionary cannot be turned into a property list, nothing is written and the result
    // is false.
    const bool written = xml && platform::FileSystem::writeAtomically(persistedPListPath_, *xml);
    if (values_.loggingEnabled) {
        logLocked(written ? "Success writing persisted config at: " + persistedPListPath_.string()
                          : "Error writing persisted config: " + persistedPListPath_.string());
    }
    return written;
}

bool WTConfig::persistConfigValue(const std::string& value, const std::string& key) {
    // Neither the key nor the value is checked here. Checks run when the settings are next loaded.
    platform::MutexLock lock(mutex_);
    return persistLocked(value, key);
}

bool WTConfig::persistConfigSetting(const WTConfigSetting& setting, const std::string& value) {
    return persistConfigValue(value, setting.key);
}

bool WTConfig::isValidAppName(const std::optional<std::string>& name) const {
    // The built-in placeholder counts as no name, which is what sends the loader to the bundle's
    // own entries.
    return name && !name->empty() && *name != WT_APP_NAME.defaultValue;
}

bool WTConfig::isValidAppVersion(const std::optional<std::string>& version) const {
    return version && !version->empty() && *version != WT_APP_VERSION.defaultValue;
}

void WTConfig::logLocked(const std::string& line) const { WTLog::line(line); }

// ---------------------------------------------------------------- loading

void WTConfig::loadDefaults() {
    bool print = false;
    {
        platform::MutexLock lock(mutex_);
        print = loadDefaultsLocked();
    }
    // Printed only after the block above has released the mutex, because printConfig takes it
    // again through values().
    if (print) printConfig();
}

bool WTConfig::loadDefaultsLocked() {
    auto& bundle = platform::Resources::main();
    auto shipped = bundle.propertyList(kBundleFile);
    if (!shipped || !shipped->isObject()) {
        // Without the shipped settings nothing is read at all: tracking stays off.
        WTLog::line("[Voduzuzer] Error: unable to load Voduzuzer.plist. Tracking will not work without this file "
                    "in your application bundle.");
        // Later lookups go from the overrides straight to the defaults. The effective values are
        // left as they were: on a first load those are the initial ones of Values, for example a
        // session timeout of 0 and not the default 30.
        pListConfig_.reset();
        return false;
    }
    pListConfig_ = *shipped;
    auto& v = values_;

    // Read before the other settings because the warnings below depend on it. One setting drives
    // both flags; the setters can part them later.
    v.dcsVerboseEnabled = v.loggingEnabled = boolLocked(WT_DEBUG);

    v.dcsId = stringLocked(WT_DCSID).value_or("");
    if (!WT_DCSID.acceptsString(v.dcsId)) {
        if (v.loggingEnabled) {
            logLocked("[Voduzuzer] Error: invalid DCSID(" + (v.dcsId.empty() ? std::string("missing") : v.dcsId) +
                      "). Please be sure wt_dc_dcsid is correctly specified in Voduzuzer.plist");
        }
        // A rejected id is replaced by the placeholder, so a malformed one does not reach the
        // effective values from here.
        v.dcsId = WT_DCSID.defaultValue;
    }

    v.dcUrlPath = stringLocked(WT_URL).value_or("");
    // A URL that fails the check is reported when logging is on, but it stays in the effective
    // values as read, unlike the id above.
    if (!WT_URL.acceptsString(v.dcUrlPath) && v.loggingEnabled) {
        logLocked("[Voduzuzer] Error: invalid data collection URL. Please be sure wt_dc_url is correctly specified "
                  "in Voduzuzer.plist");
    }

    v.pausedOnStartUp = boolLocked(WT_PAUSED_ON_STARTUP);
    v.trackingEnabled = boolLocked(WT_ENABLED);
    v.bgSend = boolLocked(WT_ENABLED_BG_SEND);

    v.sessionTimeout = intLocked(WT_SESSION_TIMEOUT);
    v.sessionMaximum = intLocked(WT_SESSION_MAXIMUM);
    v.datasourcetimezone = intLocked(WT_TIMEZONE);

    v.appCategory = stringLocked(WT_APP_CATEGORY);
    v.appName = stringLocked(WT_APP_NAME);
    v.appPublisher = stringLocked(WT_APP_PUBLISHER);
    v.appVersion = stringLocked(WT_APP_VERSION);

    v.maxQueueSize = intLocked(WT_MAX_QUEUE_SIZE);
    v.maxRetryCount = intLocked(WT_RETRY_COUNT);
    const int32_t threshold = intLocked(WT_BATTERY_THRESHOLD);
    v.batteryThresholdPercent = threshold;
    // A configured 120 is logged and becomes 30, the setting's own default, while 0 and 100 are
    // kept.
    if (!WT_BATTERY_THRESHOLD.acceptsInt(threshold)) {
        if (v.loggingEnabled) {
            logLocked("[Voduzuzer] The wt_dc_charge_threshold_minimum setting is missing or invalid. It will default "
                      "to " + WT_BATTERY_THRESHOLD.defaultValue + "%");
        }
        v.batteryThresholdPercent = platform::Value::intValueOfText(WT_BATTERY_THRESHOLD.defaultValue);
    }

    // Lowering the case lets "Vendor_ID" pass as "vendor_id". It also guarantees that idMethod
    // holds a value, which the dereference in the check below relies on. A text that fails the
    // check is kept.
    v.idMethod = platform::TextCompare::lowercased(stringLocked(WT_ID_METHOD).value_or(""));
    if (!WT_ID_METHOD.acceptsString(*v.idMethod) && v.loggingEnabled) {
        logLocked("[Voduzuzer] Error: invalid id method. Please be sure wt_dc_id_method is correctly specified in "
                  "Voduzuzer.plist");
    }

    v.useUncaughtExceptionHandler = boolLocked(WT_USE_UNCAUGHT_EXCEPTION_HANDLER);

    if (v.loggingEnabled) {
        // Category and publisher have no counterpart in the bundle to fall back on, so a missing
        // one only gives a warning.
        if (!v.appCategory || v.appCategory->empty() || *v.appCategory == WT_APP_CATEGORY.defaultValue) {
            logLocked("[Voduzuzer] Warning: the wt_dc_app_category config setting is still set to the default.");
        }
        if (!v.appPublisher || v.appPublisher->empty() || *v.appPublisher == WT_APP_PUBLISHER.defaultValue) {
            logLocked("[Voduzuzer] Warning: the wt_dc_app_publisher config setting is still set to the default.");
        }
    }

    // Hands back an Info entry only when it is text. An entry of another kind is treated as
    // absent.
    auto infoText = [&bundle](const char* key) -> std::optional<std::string> {
        auto value = bundle.infoValue(key);
        if (!value) return std::nullopt;
        if (const auto* text = value->asText()) return *text;
        return std::nullopt;
    };
    if (!isValidAppName(v.appName)) {
        // Tries the display name, then the bundle name, then the placeholder. Each pass first
        // tests what the pass before it stored. With no display name and a bundle name "Demo", the
        // first pass stores nothing usable, the second stores "Demo" and the third stops. With
        // neither, the placeholder remains, so the name is not left empty.
        for (const auto& candidate : {infoText("CFBundleDisplayName"), infoText("CFBundleName"),
                                      std::optional<std::string>(WT_APP_NAME.defaultValue)}) {
            if (isValidAppName(v.appName)) break;
            v.appName = candidate;
        }
        if (v.loggingEnabled) {
            logLocked("[Voduzuzer] Warning: the wt_dc_app_name config setting is still set to the default, falling "
                      "back to bundle name if provided.");
        }
    }
    if (!isValidAppVersion(v.appVersion)) {
        // Works like the name above with a single bundle entry: a bundle version "1.4" is stored
        // in the first pass and ends the loop in the second.
        for (const auto& candidate :
             {infoText("CFBundleVersion"), std::optional<std::string>(WT_APP_VERSION.defaultValue)}) {
            if (isValidAppVersion(v.appVersion)) break;
            v.appVersion = candidate;
        }
        if (v.loggingEnabled) {
            logLocked("[Voduzuzer] Warning: the wt_dc_app_version config setting is still set to the default, "
                      "falling back to bundle version if provided.");
        }
    }
    // Tells loadDefaults whether to print the values once the mutex is free.
    return v.loggingEnabled;
}

void WTConfig::printConfig() const {
    // One copy taken under the mutex makes the listing consistent even if a setter runs meanwhile,
    // and the lines are logged without holding it.
    const Values v = values();
    WTLog::line("DCSID: " + v.dcsId);
    WTLog::line("DC URL: " + v.dcUrlPath);
    WTLog::line("Logging Enabled: " + trueOrFalse(v.loggingEnabled));
    WTLog::line("Tracking Enabled: " + trueOrFalse(v.trackingEnabled));
    WTLog::line("Verbose: " + trueOrFalse(v.dcsVerboseEnabled));
    WTLog::line("Paused On StartUp: " + trueOrFalse(v.pausedOnStartUp));
    WTLog::line("Uncaught Exception Handler: " + trueOrFalse(v.useUncaughtExceptionHandler));
    WTLog::line("Session Timeout: " + std::to_string(v.sessionTimeout));
    WTLog::line("Session Maximum: " + std::to_string(v.sessionMaximum));
    WTLog::line("Timezone: " + std::to_string(v.datasourcetimezone));
    WTLog::line("App Category: " + orNull(v.appCategory));
    WTLog::line("App Name: " + orNull(v.appName));
    WTLog::line("App Publisher: " + orNull(v.appPublisher));
    WTLog::line("App Version: " + orNull(v.appVersion));
    WTLog::line("Max Queue Size: " + orNull(v.maxQueueSize));
    WTLog::line("Retry Count: " + orNull(v.maxRetryCount));
    WTLog::line("Battery Threshold: " + orNull(v.batteryThresholdPercent));
    WTLog::line("ID Method: " + orNull(v.idMethod));
}

// ---------------------------------------------------------------- effective values

WTConfig::Values WTConfig::values() const {
    platform::MutexLock lock(mutex_);
    return values_;
}

std::optional<platform::Value> WTConfig::pListConfig() const {
    platform::MutexLock lock(mutex_);
    return pListConfig_;
}

platform::Value WTConfig::persistedConfig() const {
    platform::MutexLock lock(mutex_);
    return persistedConfig_;
}

// Makes a getter that returns a copy and a setter, both under the mutex. The setter runs no check
// and writes no file: a battery threshold of 150 set this way is stored as it is and lasts until
// the next setter call or successful load. A type containing a comma would be split into two macro
// arguments, so it needs an alias first.
#define KESTO_WT_ACCESSORS(Type, field, Setter)          \
    Type WTConfig::field() const {                       \
        platform::MutexLock lock(mutex_);                    \
        return values_.field;                            \
    }                                                    \
    void WTConfig::Setter(Type value) {                  \
        platform::MutexLock lock(mutex_);                    \
        values_.field = std::move(value);                \
    }

// Each entry needs a field of that name and type in Values and a matching pair of declarations in
// the class, so a new effective value is added in all three places, and in the loader if it comes
// from a setting.
KESTO_WT_ACCESSORS(std::string, dcsId, setDcsId)
KESTO_WT_ACCESSORS(std::string, dcUrlPath, setDcUrlPath)
KESTO_WT_ACCESSORS(bool, loggingEnabled, setLoggingEnabled)
KESTO_WT_ACCESSORS(bool, dcsVerboseEnabled, setDcsVerboseEnabled)
KESTO_WT_ACCESSORS(bool, trackingEnabled, setTrackingEnabled)
KESTO_WT_ACCESSORS(bool, pausedOnStartUp, setPausedOnStartUp)
KESTO_WT_ACCESSORS(bool, bgSend, setBgSend)
KESTO_WT_ACCESSORS(bool, useUncaughtExceptionHandler, setUseUncaughtExceptionHandler)
KESTO_WT_ACCESSORS(int32_t, sessionTimeout, setSessionTimeout)
KESTO_WT_ACCESSORS(int32_t, sessionMaximum, setSessionMaximum)
KESTO_WT_ACCESSORS(int32_t, datasourcetimezone, setDatasourcetimezone)
KESTO_WT_ACCESSORS(std::optional<std::string>, appCategory, setAppCategory)
KESTO_WT_ACCESSORS(std::optional<std::string>, appName, setAppName)
KESTO_WT_ACCESSORS(std::optional<std::string>, appPublisher, setAppPublisher)
KESTO_WT_ACCESSORS(std::optional<std::string>, appVersion, setAppVersion)
KESTO_WT_ACCESSORS(std::optional<std::string>, idMethod, setIdMethod)
KESTO_WT_ACCESSORS(std::optional<int64_t>, maxQueueSize, setMaxQueueSize)
KESTO_WT_ACCESSORS(std::optional<int64_t>, maxRetryCount, setMaxRetryCount)
KESTO_WT_ACCESSORS(std::optional<int64_t>, batteryThresholdPercent, setBatteryThresholdPercent)

#undef KESTO_WT_ACCESSORS

}  // namespace kesto
