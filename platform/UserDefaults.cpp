/*
 * Keeps settings in one dictionary value guarded by a mutex and, when the store has a path,
 * rewrites the whole property-list file after each change. Reads copy a value out under the lock
 * and convert it afterwards. Loading runs once, straight after construction, and leaves either the
 * file's values or an empty store with a recorded problem. That problem, together with whether the
 * file was moved aside, decides if later saves may touch the path.
 */
#include "platform/UserDefaults.h"

#include "platform/FileSystem.h"
#include "platform/PropertyList.h"



namespace platform {

namespace {

Guarded<std::shared_ptr<UserDefaults>>& standardDefaults() {
    // Built on first use, so the order in which static objects are initialised does not matter.
    static Guarded<std::shared_ptr<UserDefaults>> standard;
    return standard;
}

}  // namespace

UserDefaults::UserDefaults(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

std::shared_ptr<UserDefaults> UserDefaults::inMemory(Value initial) {
    std::shared_ptr<UserDefaults> defaults(new UserDefaults(std::nullopt));
    // Entries pass through setObject, so one that a property list cannot hold is left out while
    // the others stay; an initial value that is not an object gives an empty store.
    if (initial.isObject())
        for (const auto& [key, value] : initial.entries()) defaults->setObject(value, key);
    return defaults;
}

std::shared_ptr<UserDefaults> UserDefaults::atPath(std::filesystem::path path) {
    std::shared_ptr<UserDefaults> defaults(new UserDefaults(std::move(path)));
    defaults->load();
    return defaults;
}

std::filesystem::path UserDefaults::fileInLibrary(const std::filesystem::path& libraryFolder) {
    return libraryFolder / "Preferences" / "Kesto.plist";
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    auto& standard = standardDefaults();
    MutexLock lock(standard.mutex);
    // Checked and filled under one lock, so two threads asking first get the same store.
    if (!standard.value) standard.value = inMemory();
    return standard.value;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    auto& standard = standardDefaults();
    MutexLock lock(standard.mutex);
    standard.value = std::move(defaults);
}

// Only clears the slot; the next standard() call makes the new store. Holders of the old pointer
// keep using the old one.
void UserDefaults::resetStandard() { setStandard(nullptr); }

void UserDefaults::load() {
    MutexLock lock(mutex_);
    // Needs a path, which atPath, the one caller, provides.
    const std::filesystem::path& file = *path_;
    FileSystem::removeStaleTemporaries(file);  // left by a write that was killed half-way
    // No file yet is the normal first start, not a problem to report.
    if (!FileSystem::exists(file)) return;
    std::string problem;
    if (const auto contents = FileSystem::readText(file); !contents) {
        problem = "cannot read the defaults file";
    } else {
        const auto result = PropertyList::read(*contents);
        if (result.ok() && result.value->isObject()) {
            values_ = *result.value;
            return;
        }
        problem = result.ok() ? std::string("the defaults file is not a dictionary")
                              : "the defaults file is malformed: " + result.error->message;
    }
    // Keep the unreadable file for inspection under a name nothing writes to.
    const auto aside = FileSystem::keepAside(file);
    if (!aside) {
        // A problem without a kept-aside path marks the file as still in place; saveLocked() and
        // synchronize() test for this pair.
        openProblem_ = problem + "; it could not be moved aside, so changes stay in memory";
        return;
    }
    keptAside_ = *aside;
    openProblem_ = problem + "; kept as " + aside->filename().string();
}

bool UserDefaults::saveLocked() {
    if (!path_) return true;
    // An unreadable file that could not be moved aside is never written over.
    if (openProblem_ && !keptAside_) {
        dirty_ = true;
        return false;
    }
    const auto text = PropertyList::write(values_);
    // On failure the new values stay in memory and `dirty_` makes synchronize() try again.
    if (!text || !FileSystem::createDirectories(path_->parent_path()) ||
        !FileSystem::writeAtomically(*path_, *text, 0600)) {
        dirty_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    MutexLock lock(mutex_);
    return values_.get(key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    if (!value) return std::nullopt;
    if (const std::string* text = value->asText()) return *text;
    // Flags count as numbers here, so a stored true reads as "1".
    if (value->isNumber()) return value->describe();
    return std::nullopt;
}

std::optional<Value> UserDefaults::arrayForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (value && value->isArray()) return value;
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    // The kind is tested first because boolValue() throws for arrays, dictionaries, bytes, dates
    // and null.
    return value && (value->isNumber() || value->isText()) && value->boolValue();
}

int64_t UserDefaults::integerForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    return value && (value->isNumber() || value->isText()) ? value->integerValue() : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    return value && (value->isNumber() || value->isText()) ? value->doubleValue() : 0.0;
}

bool UserDefaults::setObject(const Value& value, std::string_view key) {
    // Tested inside a one-key dictionary, the shape it will have in the file, and before the lock,
    // so a refusal touches nothing.
    if (!PropertyList::isPropertyListValue(Value::object({{std::string(key), value}}))) return false;
    MutexLock lock(mutex_);
    values_.set(std::string(key), value);
    // A failed write does not change the answer: true means the value was accepted, and
    // synchronize() tells whether it reached the disk.
    saveLocked();
    return true;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    MutexLock lock(mutex_);
    if (values_.remove(key)) saveLocked();
}

bool UserDefaults::synchronize() {
    MutexLock lock(mutex_);
    if (!path_) return true;
    // With an unread file still in place this goes on to saveLocked(), which answers false even if
    // nothing was changed.
    if (!dirty_ && !(openProblem_ && !keptAside_)) return true;
    return saveLocked();
}

Value UserDefaults::dictionaryRepresentation() const {
    MutexLock lock(mutex_);
    return values_;
}

std::optional<std::string> UserDefaults::openProblem() const {
    MutexLock lock(mutex_);
    return openProblem_;
}

std::optional<std::filesystem::path> UserDefaults::keptAsidePath() const {
    MutexLock lock(mutex_);
    return keptAside_;
}

}  // namespace platform
