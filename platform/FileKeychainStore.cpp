#include "platform/FileKeychainStore.h"

#include "platform/Base64.h"
#include "platform/FileSystem.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <variant>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFormat = "kesto-keychain";
constexpr int kVersion = 1;
// nullopt when an attribute is not valid UTF-8 (JSON cannot hold it).
std::optional<std::string> serialise(const std::vector<KeychainItem>& items) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : items) {
        list.push_back({{"service", item.service},
                        {"account", item.account},
                        {"label", item.label},
                        {"description", item.description},
                        {"generic", item.generic},
                        {"data", Base64::encode(item.data)}});
    }
    nlohmann::ordered_json doc = {{"format", kFormat}, {"version", kVersion}, {"items", std::move(list)}};
    try {
        return doc.dump(2) + "\n";
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

// The items, or the reason the text is not a keychain file. The reason never
// quotes the file, which holds secrets.
std::variant<std::vector<KeychainItem>, std::string> parseDocument(const std::string& text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return "not JSON (error at byte " + std::to_string(e.byte) + ")";
    }
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (!doc.is_object() || format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat)
        return std::string("not a keychain file");
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion)
        return std::string("unknown keychain file version");
    if (!doc.contains("items") || !doc["items"].is_array()) return std::string("no item list");
    KeychainItemList list;
    size_t index = 0;
    for (const auto& entry : doc["items"]) {
        const std::string where = "item " + std::to_string(index++);
        if (!entry.is_object()) return where + " is not an object";
        KeychainAttributes a;
        for (auto [name, field] : {std::pair{"service", &a.service}, std::pair{"account", &a.account},
                                   std::pair{"label", &a.label}, std::pair{"description", &a.description},
                                   std::pair{"generic", &a.generic}}) {
            auto it = entry.find(name);
            if (it == entry.end() || !it->is_string()) return where + " has no text \"" + name + "\"";
            *field = it->get<std::string>();
        }
        auto data = entry.find("data");
        if (data == entry.end() || !data->is_string()) return where + " has no text \"data\"";
        a.data = Base64::decode(data->get<std::string>());
        if (!a.data) return where + " has data that is not base64";
        if (list.add(a) != KeychainStatus::ok) return where + " repeats a service and account";
    }
    return list.items();
}

std::variant<std::vector<KeychainItem>, std::string> parse(const std::string& text) {
    // Every shape is checked before it is read; this only keeps a reading fault
    // from escaping as an exception (the message would not be ours to show).
    try {
        return parseDocument(text);
    } catch (const nlohmann::json::exception&) {
        return std::string("not a keychain file");
    }
}

}  // namespace

std::shared_ptr<FileKeychainStore> FileKeychainStore::open(Path path) {
    std::shared_ptr<FileKeychainStore> store(new FileKeychainStore(std::move(path)));
    store->load();
    return store;
}

FileKeychainStore::Path FileKeychainStore::defaultPath() {
    if (const char* path = std::getenv("KESTO_KEYCHAIN_PATH"); path && *path) return path;
    return FileSystem::userDataFolder() / "kesto" / "keychain" / "keychain.json";
}

namespace {

// The folder holds nothing but the keychain: private to the user, like the
// sandbox root. A folder that exists already (made by hand, or by an older
// build) is tightened too. A link in its place is left as it is.
void makeFolderPrivate(const std::filesystem::path& folder) {
    struct stat st {};
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if ((st.st_mode & 07777) != 0700 && st.st_uid == ::geteuid()) ::chmod(folder.c_str(), 0700);
}

}  // namespace

void FileKeychainStore::load() {
    makeFolderPrivate(path_.parent_path());
    // Copies of earlier keychains left by a write that was killed half-way.
    FileSystem::removeStaleTemporaries(path_);
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        usable_ = false;
        openProblem_ = "the keychain file could not be looked at (" + ec.message() + ")";
        return;
    }
    if (!std::filesystem::exists(status)) return;  // a first start: no items yet

    std::string problem;
    if (auto text = FileSystem::readText(path_)) {
        auto parsed = parse(*text);
        if (auto* items = std::get_if<std::vector<KeychainItem>>(&parsed)) {
            items_ = KeychainItemList(std::move(*items));
            ::chmod(path_.c_str(), 0600);  // someone may have widened it
            return;
        }
        problem = std::get<std::string>(parsed);
    } else {
        problem = "not readable";
    }
    keptAside_ = FileSystem::keepAside(path_);
    if (keptAside_) {
        openProblem_ = "the keychain file was unreadable (" + problem + "); kept as " +
                       keptAside_->filename().string() + ", starting empty";
    } else {
        usable_ = false;
        openProblem_ = "the keychain file was unreadable (" + problem +
                       ") and could not be moved aside; the keychain is unavailable";
    }
}

KeychainStatus FileKeychainStore::commit(KeychainItemList next) {
    const auto folder = path_.parent_path();
    if (!folder.empty() && !FileSystem::isDirectory(folder) && !FileSystem::createDirectories(folder))
        return KeychainStatus::ioError;
    makeFolderPrivate(folder);
    const auto text = serialise(next.items());
    if (!text || !FileSystem::writeAtomically(path_, *text, 0600)) return KeychainStatus::ioError;
    items_ = std::move(next);
    return KeychainStatus::ok;
}

KeychainStatus FileKeychainStore::add(const KeychainAttributes& attributes) {
    std::lock_guard lock(mutex_);
    if (!usable_) return KeychainStatus::ioError;
    KeychainItemList next = items_;
    const auto status = next.add(attributes);
    return status == KeychainStatus::ok ? commit(std::move(next)) : status;
}

KeychainResult FileKeychainStore::copyMatching(const KeychainAttributes& query) {
    std::lock_guard lock(mutex_);
    if (!usable_) return {KeychainStatus::ioError, std::nullopt};
    return items_.copyMatching(query);
}

KeychainStatus FileKeychainStore::update(const KeychainAttributes& query, const KeychainAttributes& changes) {
    std::lock_guard lock(mutex_);
    if (!usable_) return KeychainStatus::ioError;
    KeychainItemList next = items_;
    const auto status = next.update(query, changes);
    return status == KeychainStatus::ok ? commit(std::move(next)) : status;
}

KeychainStatus FileKeychainStore::remove(const KeychainAttributes& query) {
    std::lock_guard lock(mutex_);
    if (!usable_) return KeychainStatus::ioError;
    KeychainItemList next = items_;
    const auto status = next.remove(query);
    return status == KeychainStatus::ok ? commit(std::move(next)) : status;
}

std::vector<KeychainItem> FileKeychainStore::allItems() {
    std::lock_guard lock(mutex_);
    return items_.items();
}

std::optional<std::string> FileKeychainStore::openProblem() const {
    std::lock_guard lock(mutex_);
    return openProblem_;
}

std::optional<FileKeychainStore::Path> FileKeychainStore::keptAsidePath() const {
    std::lock_guard lock(mutex_);
    return keptAside_;
}

bool FileKeychainStore::isUsable() const {
    std::lock_guard lock(mutex_);
    return usable_;
}

}  // namespace platform
