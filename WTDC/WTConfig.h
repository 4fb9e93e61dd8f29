#pragma once
// The analytics library's eighteen settings and their effective values. Each
// setting is looked up in the override file the library writes itself
// ("PersistedConfig.plist" in its root folder), then in the settings file the
// app ships ("Voduzuzer.plist" among its resources), then in its default. The
// values are read once, when the manager starts, and facade calls change them
// at run time (and may persist them into the override file).
//
// Owned by the manager for the life of the process. The send and collection
// threads read the values while facade calls write them, so every value is
// read and written under the configuration's own lock (texts are handed out as
// copies); the override file is written under the same lock.
#include "WTDC/WTConfigSetting.h"

#include "platform/Value.h"
#include "platform/ThreadSafety.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace kesto {

class WTConfig {
public:
    // The effective values, as one copy.
    struct Values {
        std::string dcsId;
        std::string dcUrlPath;
        bool loggingEnabled = false;
        bool dcsVerboseEnabled = false;
        bool trackingEnabled = false;
        bool pausedOnStartUp = false;
        bool bgSend = false;
        bool useUncaughtExceptionHandler = false;
        int32_t sessionTimeout = 0;
        int32_t sessionMaximum = 0;
        int32_t datasourcetimezone = 0;
        std::optional<std::string> appCategory;
        std::optional<std::string> appName;
        std::optional<std::string> appPublisher;
        std::optional<std::string> appVersion;
        std::optional<std::string> idMethod;
        std::optional<int64_t> maxQueueSize;
        std::optional<int64_t> maxRetryCount;
        std::optional<int64_t> batteryThresholdPercent;
    };

    // Builds the settings, reads the override file of `rootDir` and loads the
    // effective values (loadDefaults).
    explicit WTConfig(const std::filesystem::path& rootDir);

    const WTConfigSetting WT_DCSID;
    const WTConfigSetting WT_URL;
    const WTConfigSetting WT_DEBUG;
    const WTConfigSetting WT_SESSION_TIMEOUT;
    const WTConfigSetting WT_SESSION_MAXIMUM;
    const WTConfigSetting WT_TIMEZONE;
    const WTConfigSetting WT_MAX_QUEUE_SIZE;
    const WTConfigSetting WT_RETRY_COUNT;
    const WTConfigSetting WT_BATTERY_THRESHOLD;
    const WTConfigSetting WT_USE_UNCAUGHT_EXCEPTION_HANDLER;
    const WTConfigSetting WT_ENABLED;
    const WTConfigSetting WT_ENABLED_BG_SEND;
    const WTConfigSetting WT_PAUSED_ON_STARTUP;
    const WTConfigSetting WT_APP_CATEGORY;
    const WTConfigSetting WT_APP_NAME;
    const WTConfigSetting WT_APP_PUBLISHER;
    const WTConfigSetting WT_APP_VERSION;
    const WTConfigSetting WT_ID_METHOD;

    // The setting's value by the lookup order, in each form.
    // Nothing in the app calls them.
    bool getBoolValueForConfigSetting(const WTConfigSetting& setting) const;
    std::optional<std::string> getStringValueForConfigSetting(const WTConfigSetting& setting) const;
    int32_t getIntValueForConfigSetting(const WTConfigSetting& setting) const;
    int64_t getNumberValueForConfigSetting(const WTConfigSetting& setting) const;

    // Stores the value in the overrides and writes the override file whole.
    bool persistConfigValue(const std::string& value, const std::string& key);
    bool persistConfigSetting(const WTConfigSetting& setting, const std::string& value);

    bool isValidAppName(const std::optional<std::string>& name) const;
    bool isValidAppVersion(const std::optional<std::string>& version) const;

    void loadDefaults();
    void printConfig() const;

    // ---- effective values
    Values values() const;
    std::string dcsId() const;
    std::string dcUrlPath() const;
    bool loggingEnabled() const;
    bool dcsVerboseEnabled() const;
    bool trackingEnabled() const;
    bool pausedOnStartUp() const;
    bool bgSend() const;
    bool useUncaughtExceptionHandler() const;
    int32_t sessionTimeout() const;
    int32_t sessionMaximum() const;
    int32_t datasourcetimezone() const;
    std::optional<std::string> appCategory() const;
    std::optional<std::string> appName() const;
    std::optional<std::string> appPublisher() const;
    std::optional<std::string> appVersion() const;
    std::optional<std::string> idMethod() const;
    std::optional<int64_t> maxQueueSize() const;
    std::optional<int64_t> maxRetryCount() const;
    std::optional<int64_t> batteryThresholdPercent() const;

    void setDcsId(std::string value);
    void setDcUrlPath(std::string value);
    void setLoggingEnabled(bool value);
    void setDcsVerboseEnabled(bool value);
    void setTrackingEnabled(bool value);
    void setPausedOnStartUp(bool value);
    void setBgSend(bool value);
    void setUseUncaughtExceptionHandler(bool value);
    void setSessionTimeout(int32_t value);
    void setSessionMaximum(int32_t value);
    void setDatasourcetimezone(int32_t value);
    void setAppCategory(std::optional<std::string> value);
    void setAppName(std::optional<std::string> value);
    void setAppPublisher(std::optional<std::string> value);
    void setAppVersion(std::optional<std::string> value);
    void setIdMethod(std::optional<std::string> value);
    void setMaxQueueSize(std::optional<int64_t> value);
    void setMaxRetryCount(std::optional<int64_t> value);
    void setBatteryThresholdPercent(std::optional<int64_t> value);

    const std::filesystem::path& persistedPListPath() const { return persistedPListPath_; }
    // Copies of the two settings files' dictionaries.
    // Nothing in the app calls them.
    std::optional<platform::Value> pListConfig() const;
    platform::Value persistedConfig() const;

    // The checks of the four settings that test their values.
    static bool isValidDcsId(const std::string& value);
    static bool isValidDcUrl(const std::string& value);
    static bool isValidBatteryThreshold(int32_t value);
    static bool isValidIdMethod(const std::string& value);

private:
    // Fills the effective values; true when logging is on.
    bool loadDefaultsLocked() KESTO_REQUIRES(mutex_);
    std::optional<platform::Value> lookupLocked(const WTConfigSetting& setting) const KESTO_REQUIRES(mutex_);
    bool boolLocked(const WTConfigSetting& setting) const KESTO_REQUIRES(mutex_);
    std::optional<std::string> stringLocked(const WTConfigSetting& setting) const KESTO_REQUIRES(mutex_);
    int32_t intLocked(const WTConfigSetting& setting) const KESTO_REQUIRES(mutex_);
    bool persistLocked(const std::string& value, const std::string& key) KESTO_REQUIRES(mutex_);
    void logLocked(const std::string& line) const KESTO_REQUIRES(mutex_);

    mutable platform::Mutex mutex_;
    Values values_ KESTO_GUARDED_BY(mutex_);
    std::filesystem::path persistedPListPath_;
    std::optional<platform::Value> pListConfig_ KESTO_GUARDED_BY(mutex_);
    platform::Value persistedConfig_ KESTO_GUARDED_BY(mutex_) = platform::Value::object();
};

}  // namespace kesto
