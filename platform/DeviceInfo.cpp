/*
 * Keeps one process-wide DeviceInfo, made on first use, and answers from it what the phone is said
 * to be. The instance methods take the object's own mutex and the getters return copies, so
 * callers hold no reference into guarded fields. Only the vendor identifier touches the disk: it
 * comes from the override, else the sandbox file, else an identifier this process could not save,
 * else a fresh UUID. The same UUID maker supplies the random part of globallyUniqueString(), which
 * needs no instance.
 */
#include "platform/DeviceInfo.h"

#include "platform/FileSystem.h"
#include "platform/Sandbox.h"
#include "platform/SecureRandom.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <random>

namespace platform {

namespace {

Guarded<std::unique_ptr<DeviceInfo>>& instance() {
    static Guarded<std::unique_ptr<DeviceInfo>> info;
    return info;
}

// Wants hex digits grouped 8-4-4-4-12, with dashes at indexes 8, 13, 18 and 23. Either letter case
// passes, and the version digit is not looked at.
bool isUuidText(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
    }
    return true;
}

// A random (version 4) UUID in upper case.
std::string makeUuid() {
    std::vector<uint8_t> b(16);
    if (auto bytes = SecureRandom::bytes(16)) {
        b = *bytes;
    } else {
        // Not a secret: when the secure source is down, any unpredictable source will do.
        std::random_device device;
        for (auto& byte : b) byte = static_cast<uint8_t>(device());
    }
    // The version and variant bits are forced and the others stay random: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 dashes and the closing NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

}  // namespace

const std::vector<DeviceInfo::Screen>& DeviceInfo::knownScreens() {
    static const std::vector<Screen> screens = {
        {320, 480, 2.0}, {320, 568, 2.0}, {375, 667, 2.0}, {414, 736, 3.0}};
    return screens;
}

DeviceInfo& DeviceInfo::current() {
    auto& slot = instance();
    // This lock covers only the making of the object; once returned, the object guards its own
    // fields.
    MutexLock lock(slot.mutex);
    if (!slot.value) slot.value.reset(new DeviceInfo());
    return *slot.value;
}

void DeviceInfo::resetForTests() {
    auto& slot = instance();
    MutexLock lock(slot.mutex);
    // The old object is destroyed here, so a reference taken from current() earlier must not be
    // used afterwards.
    slot.value.reset(new DeviceInfo());
}

std::string DeviceInfo::identifierForVendor() {
    MutexLock lock(mutex_);
    if (vendorOverride_) return *vendorOverride_;
    const auto sandbox = Sandbox::current();
    const auto file = sandbox->library() / vendorIdentifierFileName;
    // Remembered by root, because the current sandbox is looked up anew on each call and may be
    // another one.
    if (tidiedVendorRoot_ != sandbox->root().string()) {
        // The first read of an install removes what killed writes left.
        FileSystem::removeStaleTemporaries(file);
        tidiedVendorRoot_ = sandbox->root().string();
    }
    // The file is written with a closing newline, so trailing white space is cut before the length
    // check.
    if (auto stored = FileSystem::readText(file)) {
        while (!stored->empty() && std::isspace(static_cast<unsigned char>(stored->back()))) stored->pop_back();
        if (isUuidText(*stored)) return *stored;
    }
    // Asked only after the file, so a valid stored identifier wins. While the root matches, the
    // write is not tried again.
    if (unsavedVendorRoot_ == sandbox->root().string()) return unsavedVendorId_;
    // A missing or damaged file: this install gets a new identifier.
    std::string fresh = makeUuid();
    // The write puts its temporary file in the target's own folder, so that folder has to be there
    // first.
    sandbox->ensureFolders();
    if (!FileSystem::writeAtomically(file, fresh + "\n", 0600)) {
        // Keep it for this process, so the app sees one identifier per run.
        unsavedVendorRoot_ = sandbox->root().string();
        unsavedVendorId_ = fresh;
    }
    return fresh;
}

// nullopt lifts the override, and the next read goes back to the sandbox file. A given text is
// returned as it is, without the UUID check.
void DeviceInfo::setIdentifierForVendor(std::optional<std::string> identifier) {
    MutexLock lock(mutex_);
    vendorOverride_ = std::move(identifier);
}

std::string DeviceInfo::systemVersion() const {
    MutexLock lock(mutex_);
    return systemVersion_;
}

void DeviceInfo::setSystemVersion(std::string version) {
    MutexLock lock(mutex_);
    systemVersion_ = std::move(version);
}

std::string DeviceInfo::model() const {
    MutexLock lock(mutex_);
    return model_;
}

void DeviceInfo::setModel(std::string model) {
    MutexLock lock(mutex_);
    model_ = std::move(model);
}

DeviceInfo::Screen DeviceInfo::screen() const {
    MutexLock lock(mutex_);
    return screen_;
}

void DeviceInfo::setScreen(Screen screen) {
    MutexLock lock(mutex_);
    screen_ = screen;
}

std::vector<std::string> DeviceInfo::preferredLanguages() const {
    MutexLock lock(mutex_);
    return languages_;
}

void DeviceInfo::setPreferredLanguages(std::vector<std::string> languages) {
    MutexLock lock(mutex_);
    languages_ = std::move(languages);
}

std::string DeviceInfo::localeIdentifier() const {
    MutexLock lock(mutex_);
    return locale_;
}

void DeviceInfo::setLocaleIdentifier(std::string locale) {
    MutexLock lock(mutex_);
    locale_ = std::move(locale);
}

DeviceInfo::RadioAccessTechnology DeviceInfo::currentRadioAccessTechnology() const {
    MutexLock lock(mutex_);
    return radio_;
}

void DeviceInfo::setCurrentRadioAccessTechnology(RadioAccessTechnology technology) {
    MutexLock lock(mutex_);
    radio_ = technology;
}

std::string DeviceInfo::globallyUniqueString() {
    static std::atomic<unsigned long long> count{0};
    char tail[48];
    // The first call in process 4321 gives "-4321-0000000000000001". The longest tail takes 39
    // bytes with its NUL, so 48 is enough.
    std::snprintf(tail, sizeof tail, "-%ld-%016llX", static_cast<long>(::getpid()), ++count);
    return makeUuid() + tail;
}

}  // namespace platform
