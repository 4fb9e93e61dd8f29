#pragma once
// Facts about the phone the app runs on, which app code branches on: the vendor
// identifier (a UUID made once per install and kept in the sandbox, so it changes
// when the app is reinstalled), the system version, the model, the screen (points
// and scale), the user's preferred languages and the locale. Every fact can be set
// by tests and the device simulator; resetForTests() restores the defaults.
// Process-wide; safe to read from any thread.

#include "platform/ThreadSafety.h"
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DeviceInfo {
public:
    struct Screen {
        double width = 320;
        double height = 568;
        double scale = 2.0;
        bool operator==(const Screen&) const = default;
    };
    // The phone screens the app is laid out for, smallest first: 320x480,
    // 320x568, 375x667, 414x736 points.
    static const std::vector<Screen>& knownScreens();

    static DeviceInfo& current();
    static void resetForTests();

    // Upper-case UUID text. Unless injected: read from the current sandbox, or made
    // from secure random bytes and stored there on first use.
    std::string identifierForVendor();
    void setIdentifierForVendor(std::optional<std::string> identifier);

    std::string systemVersion() const;       // default "10.3"
    void setSystemVersion(std::string version);
    std::string model() const;               // default "iPhone"
    void setModel(std::string model);
    Screen screen() const;                   // default 320x568 at scale 2
    void setScreen(Screen screen);
    std::vector<std::string> preferredLanguages() const;  // default {"nb-NO"}
    void setPreferredLanguages(std::vector<std::string> languages);
    std::string localeIdentifier() const;    // default "nb_NO"
    void setLocaleIdentifier(std::string locale);

    // The access technology of the cellular radio's current data connection;
    // `none` when there is no cellular radio or no connection on it, as on a
    // computer, which is the default.
    enum class RadioAccessTechnology { none, gprs, edge, wcdma, hsdpa, hsupa, cdma1x, cdmaEvDo, ehrpd, lte };
    RadioAccessTechnology currentRadioAccessTechnology() const;
    void setCurrentRadioAccessTechnology(RadioAccessTechnology technology);

    // A text no other call, in this process or any other, answers: a random
    // upper-case UUID, the process id and a per-process count, joined by "-".
    static std::string globallyUniqueString();

    // Name of the file in the sandbox's Library folder that keeps the identifier.
    static constexpr const char* vendorIdentifierFileName = "kesto-vendor-identifier";

private:
    DeviceInfo() = default;

    mutable Mutex mutex_;
    std::optional<std::string> vendorOverride_ KESTO_GUARDED_BY(mutex_);
    // Identifier made for a sandbox whose file could not be written, by sandbox root.
    std::string unsavedVendorRoot_ KESTO_GUARDED_BY(mutex_);
    // The install whose vendor-identifier leftovers were removed already.
    std::string tidiedVendorRoot_ KESTO_GUARDED_BY(mutex_);
    std::string unsavedVendorId_ KESTO_GUARDED_BY(mutex_);
    std::string systemVersion_ KESTO_GUARDED_BY(mutex_) = "10.3";
    std::string model_ KESTO_GUARDED_BY(mutex_) = "iPhone";
    Screen screen_ KESTO_GUARDED_BY(mutex_) = {};
    std::vector<std::string> languages_ KESTO_GUARDED_BY(mutex_) = {"nb-NO"};
    std::string locale_ KESTO_GUARDED_BY(mutex_) = "nb_NO";
    RadioAccessTechnology radio_ KESTO_GUARDED_BY(mutex_) = RadioAccessTechnology::none;
};

}  // namespace platform
