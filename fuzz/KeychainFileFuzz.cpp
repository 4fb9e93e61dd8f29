// The keychain file, as the store finds it at opening. Properties: a file the
// store reads is rewritten as one that reads back to the same items (and keeps
// taking changes); a file it cannot read is never written over but kept aside
// byte for byte, and the store starts empty; the reason it gives never quotes
// the file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzCheck.h"
#include "platform/FileKeychainStore.h"
#include "platform/FileSystem.h"

namespace {

// One private folder for the run, removed when it ends.
struct Folder {
    std::filesystem::path path;
    Folder() {
        // Memory-backed where there is one: every write is flushed to disk.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kesto-fuzz-keychain-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) kesto::fuzz::fail("a temporary folder");
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Every run of digits as "N" ("base64" too becomes "baseN").
std::string digitsAsN(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        const bool afterDigit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
        if (!digit) out += text[i];
        else if (!afterDigit) out += 'N';
    }
    return out;
}

// The end the store puts after the reason: where the file was kept.
std::string ownEnding(const std::string& reason) {
    const std::string plain = "); kept as keychain.json.corrupt-NTNZ, starting empty";
    const std::string again = "); kept as keychain.json.corrupt-NTNZ-N, starting empty";
    return reason.size() >= again.size() && reason.compare(reason.size() - again.size(), again.size(), again) == 0
               ? again
               : plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kesto::fuzz::check;
    using platform::FileKeychainStore;
    static Folder folder;
    const auto file = folder.path / "keychain.json";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path, ec)) std::filesystem::remove_all(entry, ec);
    const std::vector<uint8_t> contents(data, data + size);
    check(platform::FileSystem::writeAtomically(file, contents, 0600), "the input is written");

    auto store = FileKeychainStore::open(file);
    check(store->isUsable(), "a file that can be moved aside never makes the store unusable");
    if (const auto problem = store->openProblem()) {
        check(store->allItems().empty(), "an unreadable file starts the store empty");
        check(!platform::FileSystem::exists(file), "an unreadable file is moved away");
        const auto aside = store->keptAsidePath();
        check(aside && platform::FileSystem::readAll(*aside) == contents, "kept aside byte for byte");
        // The reason is one of the store's own, with numbers and names it
        // made; quoting any of the file could show a secret.
        const std::string reason = digitsAsN(*problem);
        bool own = false;
        for (const char* form : {"not readable", "not JSON (error at byte N)", "not a keychain file",
                                 "unknown keychain file version", "no item list", "item N is not an object",
                                 "item N has data that is not baseN", "item N repeats a service and account",
                                 "not a sealed keychain file", "its key file is missing or unreadable",
                                 "it does not match its key file"})
            own |= reason == "the keychain file was unreadable (" + std::string(form) + ownEnding(reason);
        for (const char* field : {"service", "account", "label", "description", "generic", "data"})
            own |= reason == "the keychain file was unreadable (item N has no text \"" + std::string(field) + "\"" +
                                 ownEnding(reason);
        check(own, "the reason is the store's own", *problem);
        return 0;
    }
    const auto items = store->allItems();
    // One change makes the store write the file out again.
    platform::KeychainAttributes added;
    added.service = "fuzz";
    added.account = "fuzz-account-not-in-any-input";
    added.generic = "FUZZ";
    added.label = "";
    added.description = "";
    added.data = {0, 1, 2};
    const auto status = store->add(added);
    check(status == platform::KeychainStatus::ok || status == platform::KeychainStatus::duplicateItem,
          "a readable store takes a change", platform::describe(status));
    auto expected = store->allItems();
    auto reopened = FileKeychainStore::open(file);
    check(!reopened->openProblem().has_value(), "the rewritten file reads", *reopened->openProblem());
    check(reopened->allItems() == expected, "the rewritten file holds the same items");
    return 0;
}
