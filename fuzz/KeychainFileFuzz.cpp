// The keychain file, as the store finds it at opening. Properties: a file the
// store reads is rewritten as one that reads back to the same items (and keeps
// taking changes); a file it cannot read is never written over but kept aside
// byte for byte, and the store starts empty; the reason it gives never quotes
// the file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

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
        static const std::regex ownReason(
            "the keychain file was unreadable \\((not readable|not JSON \\(error at byte [0-9]+\\)|"
            "not a keychain file|unknown keychain file version|no item list|item [0-9]+ (is not an object|"
            "has no text \"(service|account|label|description|generic|data)\"|has data that is not base64|"
            "repeats a service and account))\\); kept as keychain\\.json\\.corrupt-[0-9]{8}T[0-9]{6}Z(-[0-9]+)?, "
            "starting empty");
        check(std::regex_match(*problem, ownReason), "the reason is the store's own", *problem);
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
