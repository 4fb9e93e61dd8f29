/*
 * Plays the server's side of the app's session protocol: a key agreement per device, a token with
 * its data key, then configuration, log-on and log-out under that token. handle() finds the
 * endpoint by path, runs its step, applies any fault set for it and records request and reply. The
 * steps build on each other through two tables, channels by device ID and data keys by token, so a
 * call out of order is answered with an error code. handle() holds the mutex throughout, and the
 * private steps rely on that.
 */
#include "sim/server/SessionBackend.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/Crypto.h"
#include "platform/Json.h"

namespace kesto::sim {

using platform::Value;
namespace Crypto = platform::Crypto;

namespace {

// The app's field cipher runs AES-256-CBC with this fixed IV; the double must
// use the same one to read what the app sends.
constexpr char kFieldCipherIv[] = "mxqzrvkwtlpjyhsn";

struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using BnCtx = std::unique_ptr<BN_CTX, CtxFree>;

// Checks for digits first because BN_dec2bn stops at the first character it cannot use and would
// read "12x" as 12. It would also take a minus sign. Null means empty or unreadable text.
Bn bnFromDecimal(const std::string& text) {
    if (text.empty()) return nullptr;
    for (char c : text)
        if (c < '0' || c > '9') return nullptr;
    // Starting from null makes BN_dec2bn allocate the number, which the returned Bn then owns.
    BIGNUM* number = nullptr;
    if (!BN_dec2bn(&number, text.c_str())) return nullptr;
    return Bn(number);
}

std::string decimalOf(const BIGNUM* number) {
    // OpenSSL allocates the digits, so they are copied into the string and freed with its own
    // call.
    char* digits = BN_bn2dec(number);
    std::string text = digits ? digits : "";
    OPENSSL_free(digits);
    return text;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    // Every 3 bytes begun take 4 characters: 16 bytes give 4 * ((16 + 2) / 3) = 24. The zero that
    // EVP_EncodeBlock adds after them falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string base64(const std::string& text) { return base64(std::vector<uint8_t>(text.begin(), text.end())); }

// Empty text is valid and gives no bytes; nullopt is kept for a length that is not a multiple of 4
// or for characters outside the alphabet.
std::optional<std::vector<uint8_t>> unbase64(const std::string& text) {
    if (text.empty()) return std::vector<uint8_t>();
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so they are taken off here: "QQ==" decodes to
    // 3 bytes, less 2 for the signs, leaving the single byte "A".
    size_t length = static_cast<size_t>(decoded);
    if (text.size() >= 1 && text[text.size() - 1] == '=') --length;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
    out.resize(length);
    return out;
}

// Missing body, missing key and a value that is not text all give nullopt. An empty text is
// returned as such, so callers that need content must check for it.
std::optional<std::string> textField(const std::optional<Value>& json, const char* key) {
    if (!json) return std::nullopt;
    const auto* value = json->find(key);
    if (!value || !value->isText()) return std::nullopt;
    return *value->asText();
}

std::string randomHex(size_t bytes) {
    std::vector<uint8_t> raw(bytes);
    RAND_bytes(raw.data(), static_cast<int>(raw.size()));
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Two digits per byte, high half first: 0xA7 becomes "a7", and 16 bytes give 32 characters.
    for (uint8_t b : raw) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// The order of the keys is part of each template: logOn() compares the whole list, so a field
// added, missing or moved makes the body match none. A change in what the app sends must be made
// here at the same position.
const std::vector<std::pair<std::string, std::vector<std::string>>>& logOnTemplates() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> templates = {
        {"bankId",
         {"tokenID", "pinNumber", "applicationVersion", "deviceID", "encryptionKey", "deviceOS", "devicePlatform",
          "mobileNumber", "notificationToken", "forcedBankIDAuthenticated", "languageCode", "touchToken",
          "isLockScreenTokenRequired"}},
        {"termsBankId",
         {"tokenID", "pinNumber", "applicationVersion", "deviceID", "encryptionKey", "deviceOS", "devicePlatform",
          "mobileNumber", "notificationToken", "isTermsConditionsAccepted", "languageCode",
          "forcedBankIDAuthenticated", "touchToken", "isLockScreenTokenRequired"}},
        {"terms",
         {"tokenID", "pinNumber", "deviceID", "encryptionKey", "deviceOS", "devicePlatform", "mobileNumber",
          "notificationToken", "isTermsConditionsAccepted", "languageCode", "applicationVersion", "touchToken",
          "isLockScreenTokenRequired"}},
        {"plain",
         {"tokenID", "pinNumber", "applicationVersion", "deviceID", "encryptionKey", "deviceOS", "devicePlatform",
          "mobileNumber", "notificationToken", "languageCode", "touchToken", "isLockScreenTokenRequired"}},
    };
    return templates;
}

}  // namespace

// One device's key agreement. openChannel() fills in the two numbers; `key` stays empty until
// finalize() has derived it, which is how requestToken() tells an open channel from an agreed one.
struct SessionBackend::Channel {
    Bn secret;        // y
    Bn serverPublic;  // B = g^y mod p
    std::optional<Bytes> key;
};

SessionBackend::SessionBackend(DiffieHellmanGroup group)
    : group_(std::move(group)), configuration_(defaultConfiguration()) {}

SessionBackend::~SessionBackend() = default;

Value SessionBackend::defaultConfiguration() {
    return Value::object({
        {"inactiveTimeOutPeriod", 5},
        {"otpFreezeTime", 2},
        {"faqURL", "https://www.kesto.test/faq"},
        {"privacyURL", "https://www.kesto.test/privacy"},
        {"termsAndConditionURL", "https://www.kesto.test/terms"},
        {"redirectURL", "https://www.kesto.test/psp/return"},
        {"contactsURL", "https://www.kesto.test/contact"},
        {"tutorialURL", "https://www.kesto.test/tutorial"},
        {"timeOutConfigParam", Value::object({{"INAPP", 5}, {"INSTORE", 5}, {"ECOMMERCE", 5}})},
        {"isP2BEnabled", "true"},
        {"receiptValidationTime", "30"},
    });
}

void SessionBackend::setFault(const std::string& endpointKey, Fault fault) {
    // A second fault for the same endpoint replaces the first.
    std::lock_guard lock(mutex_);
    faults_[endpointKey] = std::move(fault);
}

void SessionBackend::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void SessionBackend::setConfiguration(Value reply) {
    std::lock_guard lock(mutex_);
    configuration_ = std::move(reply);
}

Value SessionBackend::configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void SessionBackend::addUser(User user) {
    std::lock_guard lock(mutex_);
    users_.push_back(std::move(user));
}

std::vector<SessionBackend::Record> SessionBackend::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> SessionBackend::endpointKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    for (const auto& record : records_) keys.push_back(record.endpointKey);
    return keys;
}

void SessionBackend::clearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

// Gives nullopt both for a device that opened no channel and for one that has not finalized it
// yet.
std::optional<SessionBackend::Bytes> SessionBackend::channelKeyFor(const std::string& deviceId) const {
    std::lock_guard lock(mutex_);
    auto found = channels_.find(deviceId);
    if (found == channels_.end()) return std::nullopt;
    return found->second->key;
}

// Each token has its own key. After a log-on the new token leads to the key sent in that request,
// while the earlier token keeps the one it had.
std::optional<SessionBackend::Bytes> SessionBackend::dataKeyFor(const std::string& token) const {
    std::lock_guard lock(mutex_);
    auto found = dataKeys_.find(token);
    if (found == dataKeys_.end()) return std::nullopt;
    return found->second;
}

// The problem text goes into the record for the test to read; the app gets the code alone.
Value SessionBackend::failure(Record& record, const std::string& code, const std::string& problem) {
    record.problems.push_back(problem);
    return Value::object({{"errorCode", code}});
}

// Undoes the app's field cipher: base64, then AES under `key`. It does not check the length of the
// result, so callers expecting a key must test for 32 bytes themselves.
std::optional<SessionBackend::Bytes> SessionBackend::unwrap(const Bytes& key, const std::string& base64Text) const {
    auto cipher = unbase64(base64Text);
    if (!cipher) return std::nullopt;
    const std::string iv = kFieldCipherIv;
    auto plain = Crypto::aes256CbcDecrypt(key, Bytes(iv.begin(), iv.end()), *cipher);
    if (!plain.ok()) return std::nullopt;
    return plain.bytes;
}

std::string SessionBackend::newToken() {
    std::string token = "T";
    // The counter makes tokens differ and shows their order: the first starts with "T1-", the
    // second with "T2-". Callers hold the mutex.
    token += std::to_string(++tokenCounter_);
    token += '-';
    token += randomHex(16);
    return token;
}

SessionBackend::Reply SessionBackend::handle(const std::string& path, const std::string& body) {
    std::lock_guard lock(mutex_);
    Record record;
    record.path = path;
    record.body = body;
    // An unlisted path gets an empty key, matches no branch below and ends as a 404, as does a
    // listed endpoint with no branch here.
    record.endpointKey = endpoints_.keyForPath(path).value_or("");
    auto parsed = platform::Json::read(std::string_view(body));
    if (parsed.ok() && parsed.value->isObject()) record.json = parsed.value;

    std::optional<Value> answer;
    // Answers a known endpoint before any step runs, so the steps can count on a JSON object being
    // there.
    if (!record.json && !record.endpointKey.empty()) {
        answer = failure(record, "1024", "body is not a JSON object");
    } else if (record.endpointKey == "OPEN_CHANNEL_FOR_DHA_URL") {
        answer = openChannel(record);
    } else if (record.endpointKey == "FINALIZE_CHANNEL_FOR_DHA_URL") {
        answer = finalize(record);
    } else if (record.endpointKey == "REQUEST_UNAUTHORIZED_TOKEN_URL") {
        answer = requestToken(record);
    } else if (record.endpointKey == "GET_CONFIG_PARAMETERS_URL") {
        answer = configurationReply(record);
    } else if (record.endpointKey == "LOGIN_P2P_USER_URL") {
        answer = logOn(record);
    } else if (record.endpointKey == "LOGOUT_P2P_URL") {
        answer = logOut(record);
    }

    Reply reply;
    if (!answer) {
        reply.status = 404;
    } else {
        // The step has already run, so a fault changes what the app is told and not what happened:
        // a log-on with a faulted answer has still issued its token.
        auto fault = faults_.find(record.endpointKey);
        if (fault != faults_.end()) {
            const Fault& f = fault->second;
            // Later changes win: errorCode overrides the same key in setFields, and a key that is
            // also in removeFields ends up gone. A raw body replaces the JSON altogether.
            for (const auto& [key, value] : f.setFields) answer->set(key, value);
            if (f.errorCode) answer->set("errorCode", *f.errorCode);
            for (const auto& key : f.nullFields) answer->set(key, Value::null());
            for (const auto& key : f.removeFields) answer->remove(key);
            if (f.status) reply.status = *f.status;
            reply.delay = f.delay;
            reply.body = f.rawBody ? *f.rawBody : platform::Json::write(*answer).value_or("");
            // Comes last because `f` refers into the entry being erased.
            if (f.once) faults_.erase(fault);
        } else {
            reply.body = platform::Json::write(*answer).value_or("");
        }
    }
    // Records the reply as it goes out, with the fault applied.
    record.reply = reply;
    records_.push_back(std::move(record));
    return reply;
}

// The server's half of a Diffie-Hellman exchange: pick a secret y and send B = g^y mod p. In small
// numbers, g = 5, p = 23 and y = 6 give B = 15625 mod 23 = 8.
Value SessionBackend::openChannel(Record& record) {
    const auto deviceId = textField(record.json, "deviceID");
    if (!deviceId || deviceId->empty()) return failure(record, "1024", "no deviceID");
    const Bn p = bnFromDecimal(group_.primeDecimal);
    const Bn g = bnFromDecimal(group_.generatorDecimal);
    auto channel = std::make_shared<Channel>();
    channel->secret.reset(BN_new());
    channel->serverPublic.reset(BN_new());
    BnCtx ctx(BN_CTX_new());
    // Asks for a secret of exactly 256 bits, its top bit set.
    if (!p || !g || !ctx || !BN_priv_rand(channel->secret.get(), 256, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) ||
        !BN_mod_exp(channel->serverPublic.get(), g.get(), channel->secret.get(), p.get(), ctx.get())) {
        return failure(record, "1024", "key agreement failed");
    }
    // Stored only once the numbers are ready, so a failed attempt leaves an earlier channel as it
    // was. A successful one replaces it, and the device must finalize again.
    channels_[*deviceId] = channel;
    // Numbers travel as the base64 of their decimal digits, not of their bytes: 23 is sent as
    // "MjM=".
    return Value::object({
        {"errorCode", "9000"},
        {"modulo", base64(group_.primeDecimal)},
        {"primitiveRootModulo", base64(group_.generatorDecimal)},
        {"publicKey", base64(decimalOf(channel->serverPublic.get()))},
        {"length", group_.length},
    });
}

// Completes the agreement: the shared number is a^y mod p, with `a` the app's public number. With
// p = 23, y = 6 and a = 19 it is 2, the same number the app reaches from B and its own secret.
Value SessionBackend::finalize(Record& record) {
    const auto deviceId = textField(record.json, "deviceID");
    const auto publicKey = textField(record.json, "publicKey");
    const auto cnonce = textField(record.json, "cNonce");
    if (!deviceId || !publicKey || !cnonce) return failure(record, "1024", "finalize misses a value");
    auto found = channels_.find(*deviceId);
    if (found == channels_.end()) return failure(record, "1024", "no channel open for the device");
    const auto channel = found->second;
    const auto publicDigits = unbase64(*publicKey);
    const auto salt = unbase64(*cnonce);
    if (!publicDigits || !salt || salt->size() != 16) return failure(record, "1024", "publicKey or cNonce unreadable");
    const Bn p = bnFromDecimal(group_.primeDecimal);
    const Bn a = bnFromDecimal(std::string(publicDigits->begin(), publicDigits->end()));
    if (!p || !a) return failure(record, "1024", "publicKey is not a decimal number");
    // Only 2 to p - 2 is accepted, so 2 to 21 for p = 23. With 0, 1 or p - 1 the shared number
    // could only be 0, 1 or p - 1, whatever the secret is.
    Bn pMinusTwo(BN_dup(p.get()));
    BN_sub_word(pMinusTwo.get(), 2);
    if (BN_cmp(a.get(), BN_value_one()) <= 0 || BN_cmp(a.get(), pMinusTwo.get()) > 0)
        return failure(record, "1024", "publicKey outside the group");
    Bn shared(BN_new());
    BnCtx ctx(BN_CTX_new());
    if (!BN_mod_exp(shared.get(), a.get(), channel->secret.get(), p.get(), ctx.get()))
        return failure(record, "1024", "key agreement failed");
    // The key is derived from the decimal digits as text, so a shared number of 2 goes in as the
    // character "2". The app must do the same or the keys differ.
    const std::string secret = decimalOf(shared.get());
    auto key = Crypto::pbkdf2HmacSha1(Bytes(secret.begin(), secret.end()), *salt, 256, 32);
    if (!key) return failure(record, "1024", "key derivation failed");
    // The channel is shared with the table, so this is what makes the key visible to
    // requestToken() and channelKeyFor().
    channel->key = *key;
    record.deciphered["channelKey"] = base64(*key);
    return Value::object({{"errorCode", "9000"}});
}

Value SessionBackend::requestToken(Record& record) {
    const auto deviceId = textField(record.json, "deviceID");
    const auto wrapped = textField(record.json, "encryptionKey");
    const auto version = textField(record.json, "applicationVersion");
    const auto os = textField(record.json, "deviceOS");
    // Comparing the optional itself also turns away a missing deviceOS, since nullopt equals no
    // text.
    if (!deviceId || !wrapped || !version || os != std::optional<std::string>("iOS"))
        return failure(record, "1024", "token request misses a value");
    auto found = channels_.find(*deviceId);
    if (found == channels_.end() || !found->second->key)
        return failure(record, "1024", "no agreed channel key for the device");
    auto dataKey = unwrap(*found->second->key, *wrapped);
    // A wrong channel key can still decrypt to something, so the length is checked too: an AES-256
    // key has 32 bytes.
    if (!dataKey || dataKey->size() != 32)
        return failure(record, "1024", "data key does not unwrap under the channel key");
    const std::string token = newToken();
    // From here on the token alone leads to the data key; the later steps do not look at the
    // channel.
    dataKeys_[token] = *dataKey;
    record.deciphered["dataKey"] = base64(*dataKey);
    return Value::object({{"errorCode", "9000"}, {"tokenID", token}});
}

Value SessionBackend::configurationReply(Record& record) {
    const auto token = textField(record.json, "tokenID");
    if (!token || !dataKeys_.count(*token)) return failure(record, "1003", "unknown token");
    if (!textField(record.json, "languageCode")) return failure(record, "1024", "no languageCode");
    Value reply = Value::object({{"errorCode", "9000"}});
    // The configured fields are set after errorCode, so a configuration that has its own errorCode
    // replaces "9000" in the reply.
    for (const auto& [key, value] : configuration_.entries()) reply.set(key, value);
    return reply;
}

// Checks go from form to content: key order, value types, token, ciphers, user, then PIN or touch
// token. The first that fails decides the error code, so a malformed body is reported as such even
// when its token is unknown.
Value SessionBackend::logOn(Record& record) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.json->entries()) {
        keys.push_back(key);
        if (!value.isText()) record.problems.push_back("value of " + key + " is not text");
    }
    // The templates all differ, so at most one can match.
    for (const auto& [name, order] : logOnTemplates())
        if (order == keys) record.logOnTemplate = name;
    if (record.logOnTemplate.empty()) return failure(record, "1024", "log-on body follows no template");
    if (!record.problems.empty()) return failure(record, "1024", "log-on body has a value that is not text");
    // The template check has shown that the fields read below are present, and the check above
    // that they are text; the unchecked dereferences rest on both.
    const std::string token = *textField(record.json, "tokenID");
    auto key = dataKeys_.find(token);
    if (key == dataKeys_.end()) return failure(record, "1003", "unknown token");
    const Bytes& dataKey = key->second;
    // Reads a field enciphered under the key of the token the request came with, not under the new
    // key it brings along.
    auto decipher = [&](const char* name) -> std::optional<std::string> {
        auto plain = unwrap(dataKey, *textField(record.json, name));
        if (!plain) return std::nullopt;
        return std::string(plain->begin(), plain->end());
    };
    const auto mobile = decipher("mobileNumber");
    const auto nextKey = unwrap(dataKey, *textField(record.json, "encryptionKey"));
    if (!mobile) return failure(record, "1024", "mobileNumber does not decipher under the token's data key");
    if (!nextKey || nextKey->size() != 32) return failure(record, "1024", "encryptionKey does not unwrap");
    record.deciphered["mobileNumber"] = *mobile;
    record.deciphered["encryptionKey"] = base64(*nextKey);
    const std::string pinText = *textField(record.json, "pinNumber");
    const std::string touchToken = *textField(record.json, "touchToken");
    const User* user = nullptr;
    // The scan does not stop at a match, so of several users with the same number the one added
    // last is used.
    for (const auto& candidate : users_)
        if (candidate.mobileNumber == *mobile) user = &candidate;
    if (!user) return failure(record, "4002", "no such user");
    bool accepted = false;
    // A PIN that is sent decides alone: if it is wrong, the touch token is not tried. With both
    // fields empty the log-on is refused with 4000.
    if (!pinText.empty()) {
        const auto pin = decipher("pinNumber");
        if (!pin) return failure(record, "1024", "pinNumber does not decipher under the token's data key");
        record.deciphered["pinNumber"] = *pin;
        accepted = *pin == user->pin;
    } else if (!touchToken.empty() && !user->touchIdToken.empty()) {
        // The app proves it has the touch token by sending its HMAC under the current data key, so
        // the expected value changes with that key. The 64 bytes are compared as 88 base64
        // characters.
        const Bytes mac = Crypto::hmacSha512(dataKey, Bytes(user->touchIdToken.begin(), user->touchIdToken.end()));
        accepted = base64(mac) == touchToken;
    }
    if (!accepted) return failure(record, "4000", "wrong PIN");
    const std::string authorised = newToken();
    // The new token takes the key that came in this request, so what is sent under it must be
    // enciphered with that one.
    dataKeys_[authorised] = *nextKey;
    return Value::object({
        {"errorCode", "9000"},
        {"tokenID", authorised},
        {"isNewDevice", "false"},
        {"termsUpdated", "false"},
        {"infoCardId", ""},
        {"lockScreenToken", randomHex(16)},
    });
}

// Needs a known token. The entry stays in the table, so dataKeyFor() still answers for it after
// the log-out.
Value SessionBackend::logOut(Record& record) {
    const auto token = textField(record.json, "tokenID");
    if (!token || !dataKeys_.count(*token)) return failure(record, "1003", "unknown token");
    return Value::object({{"errorCode", "9000"}});
}

}  // namespace kesto::sim
