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
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-fuzz-keychain-XXXXXX").string();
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
        // Quoting even a short stretch of the file could show a secret.
        const std::string quoted = kesto::fuzz::text(data, size);
        if (size >= 6) check(problem->find(quoted) == std::string::npos, "the reason never quotes the file");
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
