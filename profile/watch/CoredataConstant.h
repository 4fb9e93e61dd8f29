#pragma once
// The phone's copy of the three settings it handed to the watch: the favourite
// people, the quick message texts and the maximum amount, in the SQLite file
// "iWatchConfigure.sqlite" in the Documents folder with the tables
// "FavoriteContact", "MessageTemplate" and "Maximumprice". Rows are written
// only after the watch confirmed a sync, so the store mirrors the watch.
//
// One instance serves the process (sharedDBManager); the watch link, the three
// settings screens, the settings screen and the profile deletion all use it, so
// a clearing is seen by every one of them at once. Rows are handed out as
// shared records; a clearing makes every row fetched before it stale, and a
// stale row is never written or deleted.
//
// A store file that cannot be opened is kept aside under another name and an
// empty store is made in its place; when even that fails, the store runs
// without a file (reads answer no rows, writes do nothing) and the app goes on.
// Main thread only.

#include "platform/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

class P2pUser;

// A favourite person, keyed by phoneNumber.
struct FavoriteContact {
    int64_t rowId = 0;
    uint64_t generation = 0;
    std::string userName;
    std::string phoneNumber;
    // The person's photo as PNG, or the single byte "\n" for none.
    std::vector<uint8_t> userImage;
    // A column of the table that the app never writes or reads.
    std::string userImageBase64;
    std::string isP2PRegistered;
};

// One quick message text, keyed by message.
struct MessageTemplate {
    int64_t rowId = 0;
    uint64_t generation = 0;
    std::string message;
};

// The maximum amount the watch may send or request; at most one row.
struct Maximumprice {
    int64_t rowId = 0;
    uint64_t generation = 0;
    std::string priceMaximum;
};

class CoredataConstant {
public:
    static constexpr const char* kStoreFileName = "iWatchConfigure.sqlite";
    static constexpr const char* kFavoriteContact = "FavoriteContact";
    static constexpr const char* kMessageTemplate = "MessageTemplate";
    static constexpr const char* kMaximumprice = "Maximumprice";
    // The error the opening reports when it could not add the store.
    static constexpr const char* kErrorDomain = "YOUR_ERROR_DOMAIN";
    static constexpr int kOpenErrorCode = 9999;

    // The one instance, made (and its store opened) on the first call.
    static std::shared_ptr<CoredataConstant> sharedDBManager();
    static void resetForTests();
    // The app's Documents folder, where the store's file lies.
    static std::filesystem::path applicationDocumentsDirectory();

    explicit CoredataConstant(std::filesystem::path file);

    // Every row of a table, in the store's order; nullopt when the store could
    // not read it (callers count that as no rows).
    std::optional<std::vector<std::shared_ptr<FavoriteContact>>> retriveFavoriteContacts();
    std::optional<std::vector<std::shared_ptr<MessageTemplate>>> retriveMessageTemplates();
    std::optional<std::vector<std::shared_ptr<Maximumprice>>> retriveMaximumprices();
    // Whether at least one of the three tables holds a row.
    bool holdsAnyRow();

    // Adds a favourite for each person whose number is not stored yet
    // (compared exactly); persons added earlier in the same call do not count.
    void saveContactList(const std::vector<std::shared_ptr<P2pUser>>& persons);
    void deleteContactList(const std::vector<std::shared_ptr<FavoriteContact>>& rows);
    // Adds each text not stored yet (compared ignoring letter case only).
    void saveMessageList(const std::vector<std::string>& texts);
    void deleteMessageList(const std::vector<std::shared_ptr<MessageTemplate>>& rows);
    // The maximum amount into the first row, or a new one; false when the
    // store could not save it.
    bool saveMaximumPrice(const std::string& digits);
    // Empties the store all at once: its file is replaced, in one rename, by an
    // empty one, so a kill at any moment leaves either every row or none (and
    // no journal that could bring rows back). False when the file could not be
    // replaced; the rows are then as they were.
    bool clearAlltheData();

    // Whether the store has a file to work on.
    // Nothing in the app calls it.
    bool isOpen() const { return database_.isOpen(); }
    const std::filesystem::path& file() const { return file_; }
    // The description of the last opening failure ("" when none).
    const std::string& openError() const { return openError_; }

    // The favourite's picture: the PNG bytes of a person's loaded photo, else "\n".
    static std::vector<uint8_t> pictureOf(const P2pUser& person);
    static bool isNoPicture(const std::vector<uint8_t>& userImage);

private:
    bool openStore();
    bool makeTables();
    bool isCurrent(uint64_t generation) const { return generation == generation_; }

    std::filesystem::path file_;
    platform::SqliteDatabase database_;
    uint64_t generation_ = 1;
    std::string openError_;
};

}  // namespace kesto
