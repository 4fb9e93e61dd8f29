/*
 * Keeps three small tables in one SQLite file and turns their rows into records that carry a row
 * id and a generation. Construction opens the file, makes missing tables and checks their columns;
 * if that fails, it moves the file aside and tries once more. The save methods read the table
 * first to decide what to insert or update, and the delete methods go by row id, but only for
 * records of the current generation. Clearing swaps the file for an empty one, raises the
 * generation and opens the store again.
 */
#include "profile/watch/CoredataConstant.h"

#include "model/P2pUser.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Sandbox.h"
#include "platform/TextCompare.h"

#include <cstdio>

namespace kesto {

using platform::SqliteDatabase;

namespace {

// The static lives in a function so that resetForTests can drop the pointer and the next
// sharedDBManager call makes a new store. Whoever still holds the old pointer keeps the old
// instance.
std::shared_ptr<CoredataConstant>& sharedInstance() {
    static std::shared_ptr<CoredataConstant> instance;
    return instance;
}

constexpr const char* kSchema[] = {
    ("CREATE TABLE IF NOT EXISTS FavoriteContact (userName TEXT, phoneNumber TEXT, userImage BLOB, "
     "userImageBase64 TEXT, isP2PRegistered TEXT)"),
    "CREATE TABLE IF NOT EXISTS MessageTemplate (message TEXT)",
    "CREATE TABLE IF NOT EXISTS Maximumprice (priceMaximum TEXT)",
};

}  // namespace

std::shared_ptr<CoredataConstant> CoredataConstant::sharedDBManager() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_shared<CoredataConstant>(applicationDocumentsDirectory() / kStoreFileName);
    }
    return instance;
}

std::filesystem::path CoredataConstant::applicationDocumentsDirectory() {
    return platform::Sandbox::current()->documents();
}

void CoredataConstant::resetForTests() { sharedInstance().reset(); }

CoredataConstant::CoredataConstant(std::filesystem::path file) : file_(std::move(file)) {
    // The empty file of a clearing killed before its rename holds nothing.
    platform::FileSystem::removeStaleTemporaries(file_);
    if (openStore()) return;
    // The file is not a store this app can use: it is kept aside, never
    // deleted, and the app starts with an empty store in its place.
    openError_ = std::string(kErrorDomain) + " " + std::to_string(kOpenErrorCode) +
                 ": Failed to initialize the application's saved data. There was an error creating or loading the "
                 "application's saved data. (" + database_.lastError() + ")";
    std::fprintf(stderr, "watch settings store: %s\n", openError_.c_str());
    // There may be no file at all, for instance when its folder could not be made; then nothing
    // has to be kept aside.
    if (platform::FileSystem::exists(file_)) platform::FileSystem::keepAside(file_);
    // A second failure is only logged. openError_ keeps the cause of the first one, which was read
    // before this attempt could replace the database's last error.
    if (!openStore()) std::fprintf(stderr, "watch settings store: running without a store file\n");
}

bool CoredataConstant::openStore() {
    platform::FileSystem::createDirectories(file_.parent_path());
    if (!database_.open(file_)) return false;
    if (makeTables()) return true;
    // A file that opens but has unusable tables is closed again, so isOpen answers false and the
    // constructor does not move a file that is still in use.
    database_.close();
    return false;
}

// IF NOT EXISTS leaves an existing table alone, whatever its columns. The queries with LIMIT 0
// fetch nothing, but SQLite still has to resolve each column name: a FavoriteContact table without
// isP2PRegistered passes the CREATE and fails here. The column userImageBase64 is not checked
// because no statement but the CREATE names it.
bool CoredataConstant::makeTables() {
    for (const char* statement : kSchema)
        if (!database_.execute(statement)) return false;
    // The tables must be the ones this app writes: a store of another shape
    // would fail on the first write.
    return database_.query("SELECT userName, phoneNumber, userImage, isP2PRegistered FROM FavoriteContact LIMIT 0") &&
           database_.query("SELECT message FROM MessageTemplate LIMIT 0") &&
           database_.query("SELECT priceMaximum FROM Maximumprice LIMIT 0");
}

std::optional<std::vector<std::shared_ptr<FavoriteContact>>> CoredataConstant::retriveFavoriteContacts() {
    auto rows = database_.query(
        "SELECT rowid, userName, phoneNumber, userImage, isP2PRegistered FROM FavoriteContact ORDER BY rowid");
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<FavoriteContact>> out;
    for (const auto& row : *rows) {
        auto contact = std::make_shared<FavoriteContact>();
        // The indices follow the order of the columns in the SELECT above, so a change to one
        // needs the other.
        contact->rowId = SqliteDatabase::integer(row[0]);
        // The stamp ties the row id to the present file. After a clearing, row ids start over, and
        // the number alone could point to a different row.
        contact->generation = generation_;
        contact->userName = SqliteDatabase::text(row[1]);
        contact->phoneNumber = SqliteDatabase::text(row[2]);
        contact->userImage = SqliteDatabase::bytes(row[3]);
        contact->isP2PRegistered = SqliteDatabase::text(row[4]);
        out.push_back(std::move(contact));
    }
    return out;
}

std::optional<std::vector<std::shared_ptr<MessageTemplate>>> CoredataConstant::retriveMessageTemplates() {
    auto rows = database_.query("SELECT rowid, message FROM MessageTemplate ORDER BY rowid");
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<MessageTemplate>> out;
    for (const auto& row : *rows) {
        auto text = std::make_shared<MessageTemplate>();
        text->rowId = SqliteDatabase::integer(row[0]);
        text->generation = generation_;
        text->message = SqliteDatabase::text(row[1]);
        out.push_back(std::move(text));
    }
    return out;
}

std::optional<std::vector<std::shared_ptr<Maximumprice>>> CoredataConstant::retriveMaximumprices() {
    auto rows = database_.query("SELECT rowid, priceMaximum FROM Maximumprice ORDER BY rowid");
    if (!rows) return std::nullopt;
    std::vector<std::shared_ptr<Maximumprice>> out;
    for (const auto& row : *rows) {
        auto price = std::make_shared<Maximumprice>();
        price->rowId = SqliteDatabase::integer(row[0]);
        price->generation = generation_;
        price->priceMaximum = SqliteDatabase::text(row[1]);
        out.push_back(std::move(price));
    }
    return out;
}

bool CoredataConstant::holdsAnyRow() {
    auto favourites = retriveFavoriteContacts();
    auto texts = retriveMessageTemplates();
    auto prices = retriveMaximumprices();
    // A table that could not be read counts as empty, so false does not prove that the store holds
    // nothing.
    return (favourites && !favourites->empty()) || (texts && !texts->empty()) || (prices && !prices->empty());
}

std::vector<uint8_t> CoredataConstant::pictureOf(const P2pUser& person) {
    // A real PNG starts with the byte 0x89, so a single newline cannot be mistaken for a picture.
    static const std::vector<uint8_t> kNoPicture{'\n'};
    if (!person.isImageAvailable() || !person.isImageLoaded() || person.profileImage.value_or("").empty())
        return kNoPicture;
    // The photo is decoded and encoded again, so the column holds PNG whatever format the file
    // had. A file that cannot be read, decoded or encoded ends up as the no-picture byte. The path
    // is known to be set, since the check above turned away an unset or empty one.
    auto bytes = platform::FileSystem::readAll(*person.profileImage);
    auto pixels = bytes ? platform::ImageCodec::decode(*bytes) : std::nullopt;
    auto png = pixels ? platform::ImageCodec::encodePng(pixels->width, pixels->height, pixels->rgba) : std::nullopt;
    return png ? *png : kNoPicture;
}

bool CoredataConstant::isNoPicture(const std::vector<uint8_t>& userImage) {
    // An empty value counts as no picture as well, besides the newline byte that pictureOf writes.
    return userImage.empty() || (userImage.size() == 1 && userImage[0] == '\n');
}

void CoredataConstant::saveContactList(const std::vector<std::shared_ptr<P2pUser>>& persons) {
    // The stored numbers are read once: persons of the same new number in one
    // call are each added, as the watch received each of them.
    const auto stored = retriveFavoriteContacts().value_or(std::vector<std::shared_ptr<FavoriteContact>>{});
    for (const auto& person : persons) {
        if (!person) continue;
        // A person without a number is keyed by the empty string, so once such a row is stored,
        // further persons without a number are skipped.
        const std::string number = person->strMobileNumber.value_or("");
        bool known = false;
        for (const auto& row : stored) known = known || row->phoneNumber == number;
        if (known) continue;
        database_.execute(
            "INSERT INTO FavoriteContact (userName, phoneNumber, userImage, isP2PRegistered) VALUES (?, ?, ?, ?)",
            {person->strUserName.value_or(""), number, pictureOf(*person), person->strRegisterInP2P.value_or("N")});
    }
}

void CoredataConstant::deleteContactList(const std::vector<std::shared_ptr<FavoriteContact>>& rows) {
    // Suppose a record with row id 1 was read in generation 1 and the store was cleared since. The
    // generation is now 2 and a new favourite may have row id 1; the check skips the old record,
    // so the new row survives.
    for (const auto& row : rows)
        if (row && isCurrent(row->generation))
            database_.execute("DELETE FROM FavoriteContact WHERE rowid = ?", {row->rowId});
}

void CoredataConstant::saveMessageList(const std::vector<std::string>& texts) {
    const auto stored = retriveMessageTemplates().value_or(std::vector<std::shared_ptr<MessageTemplate>>{});
    for (const auto& text : texts) {
        bool known = false;
        // With "Hello" stored, the texts "HELLO" and "Bye" add only "Bye". The comparison covers
        // rows stored before the call, so two equal new texts in one call are both inserted.
        for (const auto& row : stored) known = known || platform::TextCompare::caseInsensitiveCompare(row->message, text) == 0;
        if (known) continue;
        database_.execute("INSERT INTO MessageTemplate (message) VALUES (?)", {text});
    }
}

void CoredataConstant::deleteMessageList(const std::vector<std::shared_ptr<MessageTemplate>>& rows) {
    for (const auto& row : rows)
        if (row && isCurrent(row->generation))
            database_.execute("DELETE FROM MessageTemplate WHERE rowid = ?", {row->rowId});
}

bool CoredataConstant::saveMaximumPrice(const std::string& digits) {
    auto rows = retriveMaximumprices();
    // An unreadable table is not the same as an empty one: inserting here could add a second row
    // beside one that merely could not be read.
    if (!rows) return false;
    if (rows->empty()) return database_.execute("INSERT INTO Maximumprice (priceMaximum) VALUES (?)", {digits});
    // The rows come ordered by row id, so this changes the lowest one. Updating in place is what
    // keeps the table at one row.
    return database_.execute("UPDATE Maximumprice SET priceMaximum = ? WHERE rowid = ?", {digits, rows->front()->rowId});
}

bool CoredataConstant::clearAlltheData() {
    // Closed cleanly, the store keeps no journal: nothing a later opening could
    // roll back into the empty file is left beside it.
    database_.close();
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        platform::FileSystem::removeItem(std::filesystem::path(file_.string() + suffix));
    // An empty file is an empty database; the tables are made when it opens.
    const bool replaced = platform::FileSystem::writeAtomically(file_, platform::FileSystem::Bytes{}, 0644);
    // The generation rises even when the file could not be replaced. The rows are then still
    // there, but records read earlier must be fetched again before they can be deleted.
    ++generation_;
    // Opening makes the tables in the empty file, so the store can be used at once. The return
    // value speaks only of the replacement, not of this opening.
    openStore();
    return replaced;
}

}  // namespace kesto
