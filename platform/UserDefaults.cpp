#include "platform/UserDefaults.h"

#include "platform/PropertyList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Writes the whole text to a temporary file next to `path`, flushes it to
// disk and renames it over `path`, so the file is either the old one or the
// new one, never a torn mix.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UserDefaults>& standardSlot() {
    static std::shared_ptr<UserDefaults> slot;
    return slot;
}

}  // namespace

UserDefaults::UserDefaults(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

std::shared_ptr<UserDefaults> UserDefaults::inMemory(Value initial) {
    std::shared_ptr<UserDefaults> defaults(new UserDefaults(std::nullopt));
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
    std::lock_guard lock(standardMutex());
    if (!standardSlot()) standardSlot() = inMemory();
    return standardSlot();
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard lock(standardMutex());
    standardSlot() = std::move(defaults);
}

void UserDefaults::resetStandard() { setStandard(nullptr); }

void UserDefaults::load() {
    std::lock_guard lock(mutex_);
    const std::filesystem::path& file = *path_;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    std::string problem;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    if (in) contents << in.rdbuf();
    if (!in || in.bad()) {
        problem = "cannot read the defaults file";
    } else {
        const auto result = PropertyList::read(contents.str());
        if (result.ok() && result.value->isObject()) {
            values_ = *result.value;
            return;
        }
        problem = result.ok() ? std::string("the defaults file is not a dictionary")
                              : "the defaults file is malformed: " + result.error->message;
    }
    // Keep the unreadable file for inspection under a name nothing writes to.
    std::filesystem::path aside = file.string() + ".malformed";
    for (int n = 2; std::filesystem::exists(aside, error); ++n)
        aside = file.string() + ".malformed-" + std::to_string(n);
    std::filesystem::rename(file, aside, error);
    if (error) {
        openProblem_ = problem + "; it could not be moved aside (" + error.message() +
                       "), so changes stay in memory";
        return;
    }
    keptAside_ = aside;
    openProblem_ = problem + "; kept as " + aside.filename().string();
}

bool UserDefaults::saveLocked() {
    if (!path_) return true;
    // An unreadable file that could not be moved aside is never written over.
    if (openProblem_ && !keptAside_) {
        dirty_ = true;
        return false;
    }
    const auto text = PropertyList::write(values_);
    if (!text || !writeFileAtomically(*path_, *text)) {
        dirty_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.get(key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    if (!value) return std::nullopt;
    if (const std::string* text = value->asText()) return *text;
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
    if (!PropertyList::isPropertyListValue(Value::object({{std::string(key), value}}))) return false;
    std::lock_guard lock(mutex_);
    values_.set(std::string(key), value);
    saveLocked();
    return true;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (values_.remove(key)) saveLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!path_) return true;
    if (!dirty_ && !(openProblem_ && !keptAside_)) return true;
    return saveLocked();
}

Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return values_;
}

std::optional<std::string> UserDefaults::openProblem() const {
    std::lock_guard lock(mutex_);
    return openProblem_;
}

std::optional<std::filesystem::path> UserDefaults::keptAsidePath() const {
    std::lock_guard lock(mutex_);
    return keptAside_;
}

}  // namespace platform
