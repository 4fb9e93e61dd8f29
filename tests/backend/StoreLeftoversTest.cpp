// Every store that writes through a temporary file and a rename removes, when
// it opens, the temporary copies that a write killed half-way left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AppEnvironment.h"
#include "backend/road/ISPCertificatePinning.h"
#include "platform/ContactsStore.h"
#include "platform/DeviceInfo.h"
#include "platform/Sandbox.h"

namespace kesto::testing {
namespace {

namespace fs = std::filesystem;

// What a writer killed between creating and renaming its copy leaves.
fs::path leaveCopyOf(const fs::path& store) {
    // The stores have not been opened yet, so a store's folder may not exist, and without it the
    // stream on the next lines would write nothing. For a store file called consent the copy is
    // named .consent.k1Ll3d and lies in the same folder.
    fs::create_directories(store.parent_path());
    const fs::path copy = store.parent_path() / ("." + store.filename().string() + ".k1Ll3d");
    // The stream is a temporary, so the copy is written and closed when this statement ends,
    // before the store is opened.
    std::ofstream(copy) << "an old copy";
    return copy;
}

TEST(StoreLeftovers, EachStoreRemovesTheCopiesAKilledWriteLeftWhenItOpens) {
    AppEnvironment environment;
    const auto sandbox = platform::Sandbox::current();
    sandbox->ensureFolders();
    struct Store {
        const char* name;
        fs::path file;
        std::function<void()> open;
    };
    const Store stores[] = {
        {"pin list", ISPCertificatePinning::pinFilePath(),
         [] {
             // A failed ASSERT in here returns from the lambda only, so the loop still goes on to
             // its two file checks.
             ASSERT_TRUE(ISPCertificatePinning::setupSSLPinsUsingDictionnary(
                 platform::Value::object({{"example.test", platform::Value::array({})}})));
         }},
        {"vendor identifier", sandbox->library() / platform::DeviceInfo::vendorIdentifierFileName,
         [] { EXPECT_FALSE(platform::DeviceInfo::current().identifierForVendor().empty()); }},
        {"address-book consent", platform::ContactsStore::defaultFile().parent_path() / "consent",
         [] { platform::ContactsStore::fromFile(platform::ContactsStore::defaultFile()); }},
    };
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        const auto copy = leaveCopyOf(store.file);
        // It shares the folder and the suffix with the copy and differs only in the store's name,
        // so a clean-up that matched by suffix alone would fail the last check.
        const auto unrelated = store.file.parent_path() / ".someone-else.k1Ll3d";
        std::ofstream(unrelated) << "not ours";
        store.open();
        EXPECT_FALSE(fs::exists(copy)) << "the leftover copy is gone";
        EXPECT_TRUE(fs::exists(unrelated)) << "another file's copy is left alone";
    }
}

}  // namespace
}  // namespace kesto::testing
