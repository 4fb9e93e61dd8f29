/*
 * Finds files in one resource folder and answers values and texts from them, reading property
 * lists and texts files on first use and caching the results. Lookups take one mutex, fill the
 * cache if the entry is not there yet, and answer from it. Changing the folder empties the caches
 * under the same mutex. Failures to read or parse add a line to a shared list of problems and
 * leave an empty or partial result instead of throwing. Choosing localisations combines the info
 * values with the phone's languages in a free function that touches no shared state.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cctype>

#include "platform/FileSystem.h"
#include "platform/PropertyList.h"
#include "platform/Unicode.h"

#ifndef KESTO_RESOURCE_DIR
// Used when the build defines no folder; being relative, it resolves against the process's working
// directory.
#define KESTO_RESOURCE_DIR "resources"
#endif

namespace platform {

namespace {

// Reads `"key" = "value";` entries. Stops at the first malformed entry and
// says where; the entries before it are kept.
class StringsParser {
public:
    explicit StringsParser(std::string_view text) : text_(text) {}

    // Returns nullopt on success and the problem's description on failure. The only successful end
    // is running out of text where a new key would start, so a text cut off inside an entry is
    // reported.
    std::optional<std::string> parse(std::map<std::string, std::string, std::less<>>& into) {
        while (true) {
            skipSpaceAndComments();
            if (i_ >= text_.size()) return std::nullopt;
            auto key = quoted();
            if (!key) return problem("a quoted key");
            skipSpaceAndComments();
            if (!take('=')) return problem("\"=\"");
            skipSpaceAndComments();
            auto value = quoted();
            if (!value) return problem("a quoted text");
            skipSpaceAndComments();
            if (!take(';')) return problem("\";\"");
            // A key that appears twice keeps its last value.
            into[std::move(*key)] = std::move(*value);
        }
    }

private:
    std::optional<std::string> problem(const char* expected) const {
        size_t line = 1;
        for (size_t k = 0; k < i_ && k < text_.size(); ++k) line += text_[k] == '\n';
        std::string message = "expected ";
        message += expected;
        message += " on line ";
        message += std::to_string(line);
        return message;
    }

    // Advances only on a match, so a failed check leaves the position at the unexpected character
    // for problem() to report.
    bool take(char c) {
        if (i_ < text_.size() && text_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    void skipSpaceAndComments() {
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i_;
            } else if (text_.substr(i_, 2) == "//") {
                while (i_ < text_.size() && text_[i_] != '\n') ++i_;
            } else if (text_.substr(i_, 2) == "/*") {
                const size_t end = text_.find("*/", i_ + 2);
                i_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // Returns the text between the quotes with escapes resolved, or nullopt when there is no
    // opening quote, no closing quote or a broken escape. Other bytes, line breaks included, are
    // copied unchanged.
    std::optional<std::string> quoted() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (i_ < text_.size()) {
            const char c = text_[i_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= text_.size()) return std::nullopt;
            const char e = text_[i_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'u': case 'U': {
                // Checked once up front so that the four reads below stay inside the text.
                if (i_ + 4 > text_.size()) return std::nullopt;
                char32_t cp = 0;
                // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 0xe, 0xe9.
                for (int k = 0; k < 4; ++k) {
                    const char h = text_[i_++];
                    cp <<= 4;
                    if (h >= '0' && h <= '9') cp |= static_cast<char32_t>(h - '0');
                    else if (h >= 'a' && h <= 'f') cp |= static_cast<char32_t>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F') cp |= static_cast<char32_t>(h - 'A' + 10);
                    else return std::nullopt;
                }
                Unicode::appendUtf8(out, cp);
                break;
            }
            // An unknown escape drops the backslash and keeps the character, so "\q" gives "q".
            default: out += e;
            }
        }
        return std::nullopt;  // unterminated
    }

    std::string_view text_;
    size_t i_ = 0;
};

}  // namespace

Resources::Resources(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path Resources::defaultFolder() { return KESTO_RESOURCE_DIR; }

Resources& Resources::main() {
    // Created on the first call and changed in place afterwards, which keeps references to it
    // valid when the folder changes.
    static Resources instance(defaultFolder());
    return instance;
}

void Resources::setMainFolder(std::filesystem::path folder) { main().setFolder(std::move(folder)); }

void Resources::resetMain() { main().setFolder(defaultFolder()); }

std::filesystem::path Resources::folder() const {
    MutexLock lock(mutex_);
    return folder_;
}

// The folder and everything read from it change under one lock, so no lookup can pair the new
// folder with old contents.
void Resources::setFolder(std::filesystem::path folder) {
    MutexLock lock(mutex_);
    folder_ = std::move(folder);
    info_.reset();
    tables_.clear();
    propertyLists_.clear();
    problems_.clear();
}

std::optional<std::filesystem::path> Resources::pathForResource(std::string_view name,
                                                                std::string_view extension) const {
    // folder() hands over a copy taken under the lock, so the file system is asked without holding
    // it.
    return fileIn(folder(), name, extension);
}

std::optional<std::filesystem::path> Resources::fileIn(const std::filesystem::path& folder, std::string_view name,
                                                       std::string_view extension) {
    // A resource is a file of the resource folder itself, never a path that
    // climbs out of it.
    if (name.empty() || name.find('/') != std::string_view::npos || extension.find('/') != std::string_view::npos)
        return std::nullopt;
    std::string file(name);
    if (!extension.empty()) {
        file += '.';
        file += extension;
    }
    std::filesystem::path path = folder / file;
    // With an error code, a failed check counts as "no such file" instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
}

// Uses folder_ directly because the mutex is already held here. A missing file is not a problem,
// whereas one that cannot be read as a property list is recorded.
std::optional<Value> Resources::propertyList(std::string_view name) const {
    MutexLock lock(mutex_);
    if (auto it = propertyLists_.find(name); it != propertyLists_.end()) return it->second;
    std::optional<Value> list;
    if (auto path = fileIn(folder_, name, "plist")) {
        auto result = PropertyList::readFile(*path);
        if (result.ok())
            list = std::move(result.value);
        else
            problems_.push_back(path->filename().string() + ": " + result.error->message);
    }
    // Failures are stored as nullopt too, so a file is tried once and its problem recorded once; a
    // file added later stays unseen until setFolder().
    return propertyLists_.emplace(std::string(name), std::move(list)).first->second;
}

std::optional<Value> Resources::infoValue(std::string_view key) const {
    MutexLock lock(mutex_);
    if (!info_) {
        const auto result = PropertyList::readFile(folder_ / "Info.plist");
        if (result.ok() && result.value->isObject()) {
            info_ = *result.value;
        } else {
            problems_.push_back("Info.plist: " +
                                (result.ok() ? std::string("not a dictionary") : result.error->message));
            // An empty dictionary marks the file as tried, so later calls neither read it again
            // nor repeat the problem.
            info_ = Value::object();
        }
    }
    return info_->get(key);
}

std::string Resources::displayName() const {
    const auto value = infoValue("CFBundleDisplayName");
    return value && value->isText() ? *value->asText() : std::string();
}

std::string Resources::shortVersion() const {
    const auto value = infoValue("CFBundleShortVersionString");
    return value && value->isText() ? *value->asText() : std::string();
}

std::string Resources::developmentRegion() const {
    const auto value = infoValue("CFBundleDevelopmentRegion");
    // An empty text counts as absent and also gives "en".
    return value && value->isText() && !value->asText()->empty() ? *value->asText() : std::string("en");
}

// Entries that are empty or not text are skipped. The result always has at least one element,
// because the development region fills an empty list.
std::vector<std::string> Resources::localizations() const {
    std::vector<std::string> found;
    if (const auto value = infoValue("CFBundleLocalizations"); value && value->isArray())
        for (const auto& item : value->elements())
            if (item.isText() && !item.asText()->empty()) found.push_back(*item.asText());
    if (found.empty()) found.push_back(developmentRegion());
    return found;
}

std::vector<std::string> Resources::preferredLocalizations(const std::vector<std::string>& preferredLanguages) const {
    return preferredLocalizationsFrom(localizations(), preferredLanguages, developmentRegion());
}

namespace {

std::string languageKey(std::string_view tag) {
    std::string key;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be. "nb_NO" becomes "nb-no".
    for (char c : tag) key += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

std::vector<std::string> preferredLocalizationsFrom(const std::vector<std::string>& localizations,
                                                    const std::vector<std::string>& preferredLanguages,
                                                    const std::string& developmentRegion) {
    std::vector<std::string> chosen;
    // Answers true for a localisation already chosen as well, so a repeated language adds nothing
    // yet still counts as matched. What is added is the app's own spelling, not the lowered key.
    auto take = [&](const std::string& key) {
        for (const auto& localization : localizations) {
            if (languageKey(localization) != key) continue;
            if (std::find(chosen.begin(), chosen.end(), localization) == chosen.end()) chosen.push_back(localization);
            return true;
        }
        return false;
    };
    for (const auto& language : preferredLanguages) {
        const std::string key = languageKey(language);
        // With localisations "en" and "nb", the languages "nb-NO", "en-GB", "en" give "nb", "en":
        // the first two match by language code and the third is already there. A key without "-"
        // is simply tried twice.
        if (!take(key)) take(key.substr(0, key.find('-')));
    }
    if (!chosen.empty()) return chosen;
    if (take(languageKey(developmentRegion))) return chosen;
    if (!localizations.empty()) return {localizations.front()};
    return {developmentRegion};
}

// The caller must hold the mutex for as long as it uses the returned reference. Adding other
// tables does not move this one, but setFolder() destroys it.
const Resources::Table& Resources::tableLocked(std::string_view name) const {
    if (auto it = tables_.find(name); it != tables_.end()) return it->second;
    Table table;
    const std::filesystem::path path = folder_ / (std::string(name) + ".strings");
    if (const auto text = FileSystem::readText(path); !text) {
        problems_.push_back(path.filename().string() + ": cannot open");
    } else if (auto problem = StringsParser(*text).parse(table)) {
        problems_.push_back(path.filename().string() + ": " + *problem);
    }
    // The table is kept even when empty or cut short by a malformed entry, so the file is read and
    // reported once.
    return tables_.emplace(std::string(name), std::move(table)).first->second;
}

std::string Resources::text(std::string_view key, std::string_view table) const {
    MutexLock lock(mutex_);
    const Table& texts = tableLocked(table);
    if (auto it = texts.find(key); it != texts.end()) return it->second;
    return std::string(key);
}

// Compares against the values, not the keys, and walks the table until one matches, so the cost
// grows with its size.
bool Resources::isTextOfTable(std::string_view text, std::string_view table) const {
    MutexLock lock(mutex_);
    const Table& texts = tableLocked(table);
    return std::any_of(texts.begin(), texts.end(), [&](const auto& entry) { return entry.second == text; });
}

std::vector<std::string> Resources::problems() const {
    MutexLock lock(mutex_);
    return problems_;
}

}  // namespace platform
