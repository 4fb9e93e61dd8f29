/*
 * Reads and writes an address book as vCard text and puts it behind a stored consent. Parsing runs
 * in layers: folded lines are joined, each line is cut into name, parameters and value, and
 * escapes are undone only once the separators have been found. fromFile() combines the parsed
 * people with the consent kept beside them, and later changes go through setAuthorizationStatus(),
 * which also writes them to disk. Consent is checked when people are read, not when they are
 * loaded. The shared store sits in one slot without a lock.
 */
#include "platform/ContactsStore.h"

#include <algorithm>
#include <cctype>

#include "platform/Base64.h"
#include "platform/FileSystem.h"
#include "platform/MainLoop.h"
#include "platform/Sandbox.h"

namespace platform {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    // toupper() needs a value in the unsigned char range; a negative char, as UTF-8 text can hold,
    // would be undefined behaviour.
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Undoes the value escapes "\\", "\,", "\;", "\n" and "\N".
std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string escape(std::string_view value) {
    std::string out;
    for (char c : value) {
        // The backslash itself is escaped too, or unescape() would swallow it on the way back.
        if (c == '\\' || c == ',' || c == ';') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// The components of a structured value, split at unescaped ";".
std::vector<std::string> components(std::string_view value) {
    std::vector<std::string> out;
    std::string current;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The pair is copied with its backslash, so an escaped ";" does not split the value,
            // and unescape() resolves it afterwards. "Berg\;Dahl;Kari" gives "Berg;Dahl" and
            // "Kari".
            current += value[i];
            current += value[++i];
        } else if (value[i] == ';') {
            out.push_back(unescape(current));
            current.clear();
        } else {
            current += value[i];
        }
    }
    // Pushed even when empty, so the result has at least one element and front() is valid for the
    // caller.
    out.push_back(unescape(current));
    return out;
}

// The physical lines joined where a line continues with a blank or a tab.
std::vector<std::string> unfoldedLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The equality lets text that ends in a line break yield one last empty line, which the parser
    // skips for want of a colon.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only one blank is removed, so "ab" followed by "  cd" joins to "ab cd". A first line
        // that starts with a blank has nothing to join and stays a line of its own.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
            lines.back().append(line.substr(1));
        else
            lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::shared_ptr<ContactsStore>& storeSlot() {
    static std::shared_ptr<ContactsStore> store;
    return store;
}

}  // namespace

std::vector<AddressBookPerson> ContactsStore::parseVCards(std::string_view text) {
    std::vector<AddressBookPerson> people;
    std::optional<AddressBookPerson> card;
    // Held back until END, since N or ORG may come after FN.
    std::string formattedName;
    for (const auto& line : unfoldedLines(text)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string head = line.substr(0, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        // "item1.TEL;TYPE=CELL" -> name "TEL", parameters "TYPE=CELL".
        std::string name = head.substr(0, head.find(';'));
        if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
        name = upper(name);
        const std::string parameters = upper(head.size() > name.size() ? head.substr(head.find(';') + 1) : "");
        if (name == "BEGIN" && upper(value) == "VCARD") {
            // A new BEGIN discards a card that was not ended; a card still open when the text runs
            // out is dropped as well.
            card.emplace();
            formattedName.clear();
            continue;
        }
        if (!card) continue;
        if (name == "END" && upper(value) == "VCARD") {
            // A card with a formatted name only reads it as the first name.
            if (card->firstName.empty() && card->lastName.empty() && card->organization.empty())
                card->firstName = formattedName;
            people.push_back(std::move(*card));
            card.reset();
        } else if (name == "N") {
            const auto parts = components(value);
            // The family name comes first in N. Parts after the second are ignored, and missing
            // ones read as empty.
            card->lastName = parts.size() > 0 ? parts[0] : "";
            card->firstName = parts.size() > 1 ? parts[1] : "";
        } else if (name == "FN") {
            formattedName = unescape(value);
        } else if (name == "ORG") {
            card->organization = components(value).front();
        } else if (name == "TEL") {
            std::string number = unescape(value);
            if (number.rfind("tel:", 0) == 0) number = number.substr(4);
            card->phoneNumbers.push_back(number);
        } else if (name == "PHOTO") {
            // Inline pictures only ("ENCODING=b" or a data address).
            std::string_view data = value;
            // The 8 characters skipped are ";base64," itself. A picture given only as a link
            // reaches the continue and is left out.
            if (const size_t comma = data.find(";base64,"); data.rfind("data:", 0) == 0 && comma != std::string::npos)
                data = data.substr(comma + 8);
            else if (parameters.find("ENCODING=B") == std::string::npos)
                continue;
            // A picture that does not decode leaves imageData as it was, and the rest of the card
            // is kept.
            if (auto bytes = Base64::decode(data, true)) card->imageData = std::move(*bytes);
        }
    }
    return people;
}

std::string ContactsStore::writeVCards(const std::vector<AddressBookPerson>& people) {
    std::string out;
    for (const auto& person : people) {
        out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        // The separators are written outside escape(), so a ";" inside a name stays within its own
        // part when read back.
        out += "N:" + escape(person.lastName) + ";" + escape(person.firstName) + ";;;\r\n";
        std::string full = person.firstName;
        if (!person.lastName.empty()) full += (full.empty() ? "" : " ") + person.lastName;
        // A person with only an organization gets it as FN. parseVCards() does not turn that into
        // a first name, because ORG has been read by the time END is reached.
        out += "FN:" + escape(full.empty() ? person.organization : full) + "\r\n";
        if (!person.organization.empty()) out += "ORG:" + escape(person.organization) + "\r\n";
        for (const auto& number : person.phoneNumbers) out += "TEL;TYPE=CELL:" + escape(number) + "\r\n";
        if (person.imageData) out += "PHOTO;ENCODING=b;TYPE=PNG:" + Base64::encode(*person.imageData) + "\r\n";
        out += "END:VCARD\r\n";
    }
    return out;
}

ContactsStore::ContactsStore(std::vector<AddressBookPerson> people, Authorization authorization)
    : people_(std::move(people)), authorization_(authorization) {}

std::shared_ptr<ContactsStore> ContactsStore::fromFile(const std::filesystem::path& vcardFile) {
    const auto text = FileSystem::readText(vcardFile);
    auto store = std::make_shared<ContactsStore>(text ? parseVCards(*text) : std::vector<AddressBookPerson>{});
    // Set only here, so a store built from people in memory keeps its consent in memory too.
    store->consentFile_ = vcardFile.parent_path() / "consent";
    FileSystem::removeStaleTemporaries(*store->consentFile_);  // left by a killed write
    if (const auto consent = FileSystem::readText(*store->consentFile_)) {
        // atoi() gives 0, notDetermined, for text that is no number. A number outside 0 to 3 is
        // ignored, which leaves the constructor's default, notDetermined as well.
        const int value = std::atoi(consent->c_str());
        if (value >= 0 && value <= 3) store->authorization_ = static_cast<Authorization>(value);
    }
    return store;
}

std::filesystem::path ContactsStore::defaultFile() {
    return Sandbox::current()->library() / "AddressBook" / "contacts.vcf";
}

void ContactsStore::setAuthorizationStatus(Authorization authorization) {
    authorization_ = authorization;
    keepConsent();
}

void ContactsStore::keepConsent() const {
    if (!consentFile_) return;
    // The book may be missing, so its directory may not exist yet.
    FileSystem::createDirectories(consentFile_->parent_path());
    FileSystem::writeAtomically(*consentFile_, std::to_string(static_cast<int>(authorization_)), 0600);
}

void ContactsStore::requestAccess(std::function<void(bool granted)> completion) {
    ++requestCount_;
    // Only an undecided consent takes the scripted answer. A settled one stands, restricted
    // included, though the request has still been counted.
    if (authorization_ == Authorization::notDetermined)
        setAuthorizationStatus(answerToRequest_ ? Authorization::authorized : Authorization::denied);
    // Fixed now, so a consent changed before the posted task runs does not alter the answer.
    const bool granted = authorization_ == Authorization::authorized;
    if (completion) MainLoop::main().post([completion = std::move(completion), granted] { completion(granted); });
}

std::vector<AddressBookPerson> ContactsStore::allPeople() const {
    if (authorization_ != Authorization::authorized) return {};
    return people_;
}

std::shared_ptr<ContactsStore> ContactsStore::shared() {
    if (!storeSlot()) storeSlot() = fromFile(defaultFile());
    return storeSlot();
}

// Passing null empties the slot, and the next shared() loads the default file again.
void ContactsStore::setShared(std::shared_ptr<ContactsStore> store) { storeSlot() = std::move(store); }

// Clears memory only: the book and consent files stay on disk for the next shared() to read.
void ContactsStore::resetForTests() { storeSlot().reset(); }

}  // namespace platform
