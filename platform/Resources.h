#pragma once
// The app's shipped resource folder: files looked up by name and extension,
// the app's info values (Info.plist: display name, short version, ...) and
// texts by key from "<table>.strings" files ("Localizable" by default).
//
// Texts files hold lines of the form
//     "KEY" = "English text";
// with /* */ and // comments; inside quotes \" \\ \n \t and \uXXXX are
// escapes. A key missing from the table answers the key itself.
//
// Resources::main() is the process-wide instance. Its folder is the build's
// KESTO_RESOURCE_DIR unless setMainFolder() points it elsewhere (tests, the
// device simulator); resetMain() restores the default and drops everything
// cached. The main instance itself never moves, so references to it stay valid. Files are read once, on first use, and the instance is safe to use
// from any thread. A missing or malformed Info.plist or texts file leaves
// those values empty (texts answer their keys) and is reported in problems().

#include "platform/ThreadSafety.h"
#include "platform/Value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Of the app's `localizations`, those the phone's `preferredLanguages` ask
// for, in the phone's order: a language is matched whole ("nb-NO"), else by
// its language code ("nb"); case and "_" for "-" do not matter. When none
// matches, the development region alone (or the first localisation when the
// app has no localisation of that name).
std::vector<std::string> preferredLocalizationsFrom(const std::vector<std::string>& localizations,
                                                    const std::vector<std::string>& preferredLanguages,
                                                    const std::string& developmentRegion);

class Resources {
public:
    explicit Resources(std::filesystem::path folder);

    static Resources& main();
    static void setMainFolder(std::filesystem::path folder);
    static void resetMain();
    static std::filesystem::path defaultFolder();

    std::filesystem::path folder() const;
    // Points this instance at another folder and drops everything cached.
    void setFolder(std::filesystem::path folder);

    // The path of "<name>.<extension>" (or "<name>" when the extension is
    // empty) in the folder, or nullopt when no such file exists.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view extension) const;

    // The property list "<name>.plist" of the folder, read on first use and
    // kept until the folder changes; nullopt when there is no such file or it
    // is not a property list (the latter reported in problems()).
    std::optional<Value> propertyList(std::string_view name) const;

    // A value of Info.plist, nullopt when absent.
    std::optional<Value> infoValue(std::string_view key) const;
    // "CFBundleDisplayName" and "CFBundleShortVersionString" as text ("" when absent).
    std::string displayName() const;
    std::string shortVersion() const;

    // The app's localisations: "CFBundleLocalizations" of Info.plist, else
    // its development region alone. The development region is
    // "CFBundleDevelopmentRegion", "en" when absent.
    std::vector<std::string> localizations() const;
    std::string developmentRegion() const;
    // The app's localisations in the order the phone prefers them, as the
    // app's bundle answers them (see preferredLocalizationsFrom).
    std::vector<std::string> preferredLocalizations(const std::vector<std::string>& preferredLanguages) const;

    // The text for `key` in the table, or the key itself when missing.
    std::string text(std::string_view key, std::string_view table = "Localizable") const;
    // Whether `text` is, whole, the text of some key of the table.
    bool isTextOfTable(std::string_view text, std::string_view table = "Localizable") const;

    // Problems met while reading the folder's files, for logs and tests.
    std::vector<std::string> problems() const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    const Table& tableLocked(std::string_view name) const KESTO_REQUIRES(mutex_);
    static std::optional<std::filesystem::path> fileIn(const std::filesystem::path& folder, std::string_view name,
                                                       std::string_view extension);

    std::filesystem::path folder_;
    mutable Mutex mutex_;
    mutable std::optional<Value> info_ KESTO_GUARDED_BY(mutex_);
    mutable std::map<std::string, Table, std::less<>> tables_ KESTO_GUARDED_BY(mutex_);
    mutable std::map<std::string, std::optional<Value>, std::less<>> propertyLists_ KESTO_GUARDED_BY(mutex_);
    mutable std::vector<std::string> problems_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform
