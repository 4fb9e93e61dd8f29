#include "platform/FileKeychainStore.h"

#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/FileSystem.h"
#include "platform/SecureRandom.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <variant>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kFormat = "kesto-keychain";
constexpr int kVersion = 1;
constexpr const char* kSealedFormat = "kesto-keychain-sealed";
constexpr int kSealedVersion = 1;
// The key file: 32 bytes of cipher key, then 32 of MAC key.
constexpr size_t kKeyLength = 64;
constexpr size_t kMacLength = Crypto::kSha512Length;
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


Crypto::ByteView cipherKey(const std::vector<uint8_t>& key) { return Crypto::ByteView(key).first(32); }
Crypto::ByteView macKey(const std::vector<uint8_t>& key) { return Crypto::ByteView(key).subspan(32); }

// What the MAC covers: the form's name and version, the IV and the cipher text,
// so neither can be swapped or cut without the key.
std::vector<uint8_t> macInput(const std::vector<uint8_t>& iv, const std::vector<uint8_t>& cipherText) {
    const std::string head = std::string(kSealedFormat) + "/" + std::to_string(kSealedVersion);
    std::vector<uint8_t> input(head.begin(), head.end());
    input.insert(input.end(), iv.begin(), iv.end());
    input.insert(input.end(), cipherText.begin(), cipherText.end());
    return input;
}

// The clear document enciphered (AES-256-CBC, then HMAC-SHA-512 over the
// result); nullopt when no IV could be drawn or the cipher failed.
std::optional<std::string> seal(const std::string& clear, const std::vector<uint8_t>& key) {
    const auto iv = SecureRandom::bytes(Crypto::kAesBlockLength);
    if (!iv) return std::nullopt;
    const std::vector<uint8_t> plain(clear.begin(), clear.end());
    auto cipher = Crypto::aes256CbcEncrypt(cipherKey(key), *iv, plain);
    if (!cipher.ok()) return std::nullopt;
    const auto mac = Crypto::hmacSha512(macKey(key), macInput(*iv, cipher.bytes));
    nlohmann::ordered_json doc = {{"format", kSealedFormat},
                                  {"version", kSealedVersion},
                                  {"iv", Base64::encode(*iv)},
                                  {"data", Base64::encode(cipher.bytes)},
                                  {"mac", Base64::encode(mac)}};
    return doc.dump(2) + "\n";
}

bool isSealed(const std::string& text) {
    try {
        const auto doc = nlohmann::json::parse(text);
        const auto format = doc.is_object() ? doc.find("format") : doc.end();
        return format != doc.end() && format->is_string() && format->get<std::string>() == kSealedFormat;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The clear document inside a sealed file, or the reason it cannot be had.
// `key` is empty when the key file is missing or unreadable.
std::variant<std::string, std::string> unseal(const std::string& text, const std::vector<uint8_t>& key) {
    using Result = std::variant<std::string, std::string>;
    const auto fail = [](const char* reason) { return Result(std::in_place_index<1>, reason); };
    try {
        const auto doc = nlohmann::json::parse(text);
        const auto version = doc.find("version");
        if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != kSealedVersion)
            return fail("unknown keychain file version");
        std::optional<std::vector<uint8_t>> parts[3];
        const char* names[3] = {"iv", "data", "mac"};
        for (int i = 0; i < 3; ++i) {
            const auto field = doc.find(names[i]);
            if (field != doc.end() && field->is_string()) parts[i] = Base64::decode(field->get<std::string>());
            if (!parts[i]) return fail("not a sealed keychain file");
        }
        if (key.size() != kKeyLength) return fail("its key file is missing or unreadable");
        const auto& [iv, cipherText, mac] = parts;
        const auto expected = Crypto::hmacSha512(macKey(key), macInput(*iv, *cipherText));
        if (mac->size() != kMacLength || !Crypto::constantTimeEqual(expected, *mac))
            return fail("it does not match its key file");
        auto plain = Crypto::aes256CbcDecrypt(cipherKey(key), *iv, *cipherText);
        if (!plain.ok()) return fail("it does not match its key file");
        return Result(std::in_place_index<0>, std::string(plain.bytes.begin(), plain.bytes.end()));
    } catch (const nlohmann::json::exception&) {
        return fail("not a sealed keychain file");
    }
}

}  // namespace

std::shared_ptr<FileKeychainStore> FileKeychainStore::open(Path path) {
    std::shared_ptr<FileKeychainStore> store(new FileKeychainStore(std::move(path)));
    MutexLock lock(store->mutex_);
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
        const bool sealed = isSealed(*text);
        std::optional<std::string> clear;
        if (sealed) {
            auto opened = unseal(*text, readKey());
            if (auto* document = std::get_if<0>(&opened)) clear = std::move(*document);
            else problem = std::get<1>(opened);
        } else {
            clear = std::move(*text);
        }
        if (clear) {
            auto parsed = parse(*clear);
            Crypto::wipe(*clear);
            if (auto* items = std::get_if<std::vector<KeychainItem>>(&parsed)) {
                items_ = KeychainItemList(std::move(*items));
                ::chmod(path_.c_str(), 0600);  // someone may have widened it
                // A file kept in the clear by an older build is enciphered at
                // once; should that fail, it stays readable as it was and the
                // next change or start tries again.
                if (!sealed) commit(items_);
                return;
            }
            problem = std::get<std::string>(parsed);
        }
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
    auto clear = serialise(next.items());
    if (!clear) return KeychainStatus::ioError;
    const auto key = keyForWriting();
    const auto text = key ? seal(*clear, *key) : std::nullopt;
    Crypto::wipe(*clear);
    if (!text || !FileSystem::writeAtomically(path_, *text, 0600)) return KeychainStatus::ioError;
    items_ = std::move(next);
    return KeychainStatus::ok;
}

KeychainStatus FileKeychainStore::add(const KeychainAttributes& attributes) {
    MutexLock lock(mutex_);
    if (!usable_) return KeychainStatus::ioError;
    KeychainItemList next = items_;
    const auto status = next.add(attributes);
    return status == KeychainStatus::ok ? commit(std::move(next)) : status;
}

KeychainResult FileKeychainStore::copyMatching(const KeychainAttributes& query) {
    MutexLock lock(mutex_);
    if (!usable_) return {KeychainStatus::ioError, std::nullopt};
    return items_.copyMatching(query);
}

KeychainStatus FileKeychainStore::update(const KeychainAttributes& query, const KeychainAttributes& changes) {
    MutexLock lock(mutex_);
    if (!usable_) return KeychainStatus::ioError;
    KeychainItemList next = items_;
    const auto status = next.update(query, changes);
    return status == KeychainStatus::ok ? commit(std::move(next)) : status;
}

KeychainStatus FileKeychainStore::remove(const KeychainAttributes& query) {
    MutexLock lock(mutex_);
    if (!usable_) return KeychainStatus::ioError;
    KeychainItemList next = items_;
    const auto status = next.remove(query);
    return status == KeychainStatus::ok ? commit(std::move(next)) : status;
}

FileKeychainStore::Path FileKeychainStore::keyPath() const { return Path(path_.string() + ".key"); }

std::vector<uint8_t> FileKeychainStore::readKey() {
    if (key_) return *key_;
    auto bytes = FileSystem::readAll(keyPath());
    if (!bytes || bytes->size() != kKeyLength) return {};
    ::chmod(keyPath().c_str(), 0600);
    key_ = std::move(*bytes);
    return *key_;
}

std::optional<std::vector<uint8_t>> FileKeychainStore::keyForWriting() {
    if (auto key = readKey(); !key.empty()) return key;
    // No usable key: a new one. A key file that cannot be read is kept aside
    // rather than overwritten, like the keychain file it may belong to.
    if (FileSystem::exists(keyPath()) && !FileSystem::keepAside(keyPath())) return std::nullopt;
    auto fresh = SecureRandom::bytes(kKeyLength);
    if (!fresh || !FileSystem::writeAtomically(keyPath(), *fresh, 0600)) return std::nullopt;
    key_ = std::move(*fresh);
    return *key_;
}

std::vector<KeychainItem> FileKeychainStore::allItems() {
    MutexLock lock(mutex_);
    return items_.items();
}

std::optional<std::string> FileKeychainStore::openProblem() const {
    MutexLock lock(mutex_);
    return openProblem_;
}

std::optional<FileKeychainStore::Path> FileKeychainStore::keptAsidePath() const {
    MutexLock lock(mutex_);
    return keptAside_;
}

bool FileKeychainStore::isUsable() const {
    MutexLock lock(mutex_);
    return usable_;
}

}  // namespace platform
