#pragma once
// Small pieces several device journeys share: what the BankID page sends the
// app when its check is over, and the phone's fingerprint sensor as a run
// scripts it. Main thread only.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/LocalAuthentication.h"

namespace kesto::sim {

// "js2ios://" and the percent-escaped JSON report of the BankID page.
inline std::string bankIdPageReport(const std::string& json) {
    std::string out = "js2ios://";
    for (unsigned char c : json) {
        if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// The phone's fingerprint check as the run scripts it, for the run only.
class FingerprintSensor {
public:
    FingerprintSensor() : sensor_(std::make_shared<platform::ScriptedLocalAuthentication>()) {
        platform::LocalAuthentication::install(sensor_);
    }
    ~FingerprintSensor() { platform::LocalAuthentication::install(nullptr); }
    FingerprintSensor(const FingerprintSensor&) = delete;
    FingerprintSensor& operator=(const FingerprintSensor&) = delete;
    platform::ScriptedLocalAuthentication& operator*() { return *sensor_; }

private:
    std::shared_ptr<platform::ScriptedLocalAuthentication> sensor_;
};

}  // namespace kesto::sim
