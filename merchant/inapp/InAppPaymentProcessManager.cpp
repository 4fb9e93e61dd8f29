/*
 * Turns the URL a merchant app opens into a checked payment request, and later into the URL that
 * answers it. readUrl cuts the query into items, decodes each once and passes them through
 * parseUrlComponents to setQueryValue, which fills the fields. isInAppDataValid then judges those
 * fields and also normalises some of them, so it has to run before the amount or version is used.
 * getFallbackUrlWithIsSuccessStatus builds the answer from the same object, so the transaction id
 * and error message must be set before it is called.
 */
#include "merchant/inapp/InAppPaymentProcessManager.h"

#include <cctype>

#include "model/CustomerProfile.h"
#include "platform/PercentDecoding.h"
#include "platform/Unicode.h"

namespace kesto {

namespace {

// The platform's white space and line breaks, in UTF-8: the ASCII ones, the
// next line, the no-break space, the Ogham space mark, the spaces from the en
// quad to the hair space (U+2000 to U+200A, the thin space among them), the
// line and paragraph separators, the narrow no-break, medium mathematical and
// ideographic spaces.
const char* const kWhiteSpace[] = {
    " ",            "\t",           "\n",           "\r",           "\v",           "\f",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

// Limits count UTF-16 units, not bytes: "é" is two bytes but counts 1, while an emoji above U+FFFF
// counts 2.
size_t length(const std::string& text) { return platform::Unicode::utf16Length(text); }

}  // namespace

InAppPaymentProcessManager& InAppPaymentProcessManager::sharedManager() {
    static InAppPaymentProcessManager manager;
    return manager;
}

// Assigns over the same static object, so references handed out earlier stay valid and see the
// defaults; the completion callback goes too.
void InAppPaymentProcessManager::resetForTests() { sharedManager() = InAppPaymentProcessManager{}; }

bool InAppPaymentProcessManager::isAppAddress(const std::string& address) {
    // An address with a control character names nothing the phone can open.
    if (isControlCharacterPresent(address)) return false;
    const size_t colon = address.find(':');
    // The casts here and below keep bytes above 0x7F from reaching the ctype functions as negative
    // values, which is undefined.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        // A colon further along the text does not make a scheme: in "shop/a:b" the "/" before the
        // colon fails here.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
        scheme += static_cast<char>(std::tolower(c));
    }
    for (const char* refused : {"javascript", "data", "file", "about"})
        if (scheme == refused) return false;
    return true;
}

// queryDecodes is not reset here either; readUrl does that itself right after this call.
void InAppPaymentProcessManager::clearAllData() {
    actionString.clear();
    appIdString.clear();
    amountString.clear();
    orderIdString.clear();
    messageString.clear();
    merchantSerialNumberString.clear();
    dataString.clear();
    fallbackUrlString.clear();
    versionNumberString.clear();
}

// Copied field by field, because assigning the whole object would also overwrite the time limit,
// error code and completion callback. A new request field has to be added both here and in
// clearAllData.
void InAppPaymentProcessManager::takeRequestOf(const InAppPaymentProcessManager& read) {
    actionString = read.actionString;
    appIdString = read.appIdString;
    amountString = read.amountString;
    orderIdString = read.orderIdString;
    messageString = read.messageString;
    merchantSerialNumberString = read.merchantSerialNumberString;
    dataString = read.dataString;
    fallbackUrlString = read.fallbackUrlString;
    versionNumberString = read.versionNumberString;
    appIdentifierString = read.appIdentifierString;
    queryDecodes = read.queryDecodes;
}

std::optional<std::string> InAppPaymentProcessManager::decodeURLString(const std::string& text) {
    return platform::percentDecoded(text, platform::PercentDecoding::brokenEscapeOrNotUtf8Fails);
}

std::string InAppPaymentProcessManager::escape(const std::string& text) {
    return platform::percentEncoded(text, [](unsigned char c) {
        return platform::isAsciiLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == '~';
    });
}

void InAppPaymentProcessManager::readUrl(const std::string& url) {
    clearAllData();
    queryDecodes = true;
    const auto mark = url.find('?');
    // Without a query the request stays empty and still counts as decoded; isInAppDataValid then
    // fails it on the missing app id.
    if (mark == std::string::npos) return;
    std::string query = url.substr(mark + 1);
    if (const auto fragment = query.find('#'); fragment != std::string::npos) query.resize(fragment);
    std::vector<QueryItem> items;
    size_t start = 0;
    // Each round takes the text up to the next "&". For "a=1&b=2" (7 bytes) end is 3 and start
    // becomes 4, then end is 7 and start becomes 8, which stops the loop. After a trailing "&"
    // start equals the size, where substr still gives an empty item that is skipped.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string item = query.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        const auto equals = item.find('=');
        const auto name = decodeURLString(item.substr(0, equals));
        // Only the first "=" splits, so "data=a=b" gives the value "a=b". An item without "=" gets
        // an empty text here, so that the test below does not take it for a failed decoding.
        const auto decoded = equals == std::string::npos ? std::optional<std::string>("")
                                                         : decodeURLString(item.substr(equals + 1));
        // A piece that does not decode makes the whole request invalid (201),
        // even in a value that may be empty; the others are still read, so the
        // answer reaches the merchant app's fallback URL.
        if (!name || !decoded) {
            queryDecodes = false;
            continue;
        }
        items.push_back({*name, equals == std::string::npos ? std::nullopt : decoded});
    }
    parseUrlComponents(items);
}

// Names are matched exactly, case included. An unknown action becomes "", which isInAppDataValid
// does not look at; isActionSale is the check that turns it down.
void InAppPaymentProcessManager::setQueryValue(const std::string& name, const std::string& value) {
    if (name == "version") versionNumberString = value;
    else if (name == "action") actionString = value == "inAppPayment" ? "sale" : value == "inAppReserve" ? "reserve" : "";
    else if (name == "appID") appIdString = value;
    else if (name == "amount") amountString = value;
    else if (name == "orderID") orderIdString = value;
    else if (name == "merchantSerialNumber") merchantSerialNumberString = value;
    else if (name == "fallbackURL") fallbackUrlString = value;
    else if (name == "message") messageString = value;
    else if (name == "data") dataString = value;
    else if (name == "appIdentifier") appIdentifierString = value;
}

void InAppPaymentProcessManager::parseUrlComponents(const std::vector<QueryItem>& items) {
    for (const auto& item : items) setQueryValue(item.name, item.value.value_or(""));
}

void InAppPaymentProcessManager::parseUrlComponentsLowerversion7(const std::vector<std::string>& pieces) {
    static const char* const kKeys[] = {"version", "action",  "appID", "amount",      "orderID",
                                        "message", "merchantSerialNumber", "data", "fallbackURL", "appIdentifier"};
    for (const auto& piece : pieces) {
        for (const char* key : kKeys) {
            // rfind from position 0 is a "begins with" test. No key begins with another ("appID"
            // and "appIdentifier" part at the fifth letter's case), so at most one key fits a
            // piece.
            if (piece.rfind(key, 0) != 0) continue;
            std::string value;
            if (const auto equals = piece.find('='); equals != std::string::npos) {
                const auto next = piece.find('=', equals + 1);
                // For "amount=100=x" equals is 6 and next is 10, so 3 characters are taken: "100".
                // readUrl would keep "100=x".
                value = piece.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
            }
            setQueryValue(key, value);
            break;
        }
    }
}

std::string InAppPaymentProcessManager::encodecomponent(const std::string& text) {
    std::string out;
    for (char c : text) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

std::string InAppPaymentProcessManager::decodecomponent(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Near the end compare sees only the characters left, so a cut-off "%2" is copied as it
        // is. Other escapes are copied too.
        if (text.compare(i, 3, "%20") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void InAppPaymentProcessManager::getUserDetails() {
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(onRequestCompletion);
}

// A plain byte search is enough: in valid UTF-8 a character's first byte never occurs inside
// another character, so no match starts midway.
bool InAppPaymentProcessManager::isWhiteSpacePresent(const std::string& text) {
    for (const char* space : kWhiteSpace)
        if (text.find(space) != std::string::npos) return true;
    return false;
}

bool InAppPaymentProcessManager::isControlCharacterPresent(const std::string& text, bool whiteSpaceAllowed) {
    // The loop has no step of its own; decodeUtf8 moves i past the character it reads.
    for (size_t i = 0; i < text.size();) {
        const char32_t c = platform::Unicode::decodeUtf8(text, i);
        if (!platform::Unicode::isControl(c)) continue;
        std::string one;
        platform::Unicode::appendUtf8(one, c);
        // The character is encoded again so that the white-space table decides: a tab passes when
        // white space is allowed, a NUL never does.
        if (!whiteSpaceAllowed || !isWhiteSpacePresent(one)) return true;
    }
    return false;
}

bool InAppPaymentProcessManager::isAmountValid(const std::string& amount) {
    std::string digits;
    for (char c : amount) {
        // Only the plain space is skipped; a no-break space or a sign, a point or a comma fails
        // the next test.
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    // Leading zeros say nothing; what is left must be 100 to 99999999 minor units.
    const auto first = digits.find_first_not_of('0');
    // "007 500" leaves "7500" and passes; "0099" leaves "99" and is too small; only zeros, or
    // nothing, leaves "" and fails.
    const std::string significant = first == std::string::npos ? "" : digits.substr(first);
    // Eight digits cap the amount at 99999999, and checking the length before stoll keeps a long
    // run of digits from making it throw.
    if (significant.size() > 8) return false;
    return !significant.empty() && std::stoll(significant) >= 100;
}

// Changes the object even when it returns false: the error message is emptied, a missing version
// becomes "1", and the amount may already have lost its spaces when a later check fails. Use a
// copy to test a request without touching it.
bool InAppPaymentProcessManager::isInAppDataValid() {
    errorMessageString.clear();
    if (versionNumberString.empty()) versionNumberString = "1";
    if (versionNumberString != "1") return false;
    // Comes after the version check, but both failures give the same false: the caller does not
    // learn which check failed.
    if (!queryDecodes) return false;
    // No control character in what names the app, the order, the merchant or
    // the answer's address (the address's own check), and none but white
    // space in the message and data: a NUL in an order id is shown, recorded
    // and answered as another order than the merchant's.
    if (appIdString.empty() || isWhiteSpacePresent(appIdString) || isControlCharacterPresent(appIdString)) return false;
    if (!isAmountValid(amountString)) return false;
    // The amount checked is the amount used: its digits only.
    std::erase(amountString, ' ');
    // The values are already decoded here, so a space sent as "%20" counts as white space. Exactly
    // 200 units still pass.
    if (orderIdString.empty() || length(orderIdString) > 200 || isWhiteSpacePresent(orderIdString) ||
        isControlCharacterPresent(orderIdString))
        return false;
    if (merchantSerialNumberString.empty() || length(merchantSerialNumberString) > 6 ||
        isWhiteSpacePresent(merchantSerialNumberString) || isControlCharacterPresent(merchantSerialNumberString))
        return false;
    if (fallbackUrlString.empty() || isWhiteSpacePresent(fallbackUrlString) || !isAppAddress(fallbackUrlString))
        return false;
    // Message and data are optional: no check for empty, and ordinary spaces and line breaks may
    // stay.
    if (length(messageString) > 200 || isControlCharacterPresent(messageString, true)) return false;
    if (length(dataString) > 128 || isControlCharacterPresent(dataString, true)) return false;
    return true;
}

std::string InAppPaymentProcessManager::getFallbackUrlWithIsSuccessStatus(bool success, const std::string& status) const {
    // No answer goes to an address that is not an app's.
    if (!isAppAddress(fallbackUrlString)) return "";
    std::string query;
    // On success the status argument is not used; the answer says paid whatever the caller passed.
    if (success) {
        query = "?status=" + InAppStatus::text(InAppStatus::paid);
        // The id is left out when shorter than two units, so a paid answer can go out without one.
        if (length(transactionIdString) >= 2) query += "&transactionId=" + transactionIdString;
    } else {
        query = "?status=" + status + "&errorMessage=" + errorMessageString;
    }
    // The merchant's own data and order id are sent back so that it can match the answer to its
    // order; empty ones are left out.
    if (!dataString.empty()) query += "&data=" + dataString;
    if (!orderIdString.empty()) query += "&orderID=" + orderIdString;
    // The answer is escaped as one piece, separators included, so "?status=" is appended as
    // "%3Fstatus%3D". The fallback address itself goes out as it was read.
    return fallbackUrlString + escape(query);
}

}  // namespace kesto
