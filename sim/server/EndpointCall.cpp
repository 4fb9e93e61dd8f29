/*
 * Checks a request's token and body and builds the replies a handler returns. `caller`,
 * `bodyHasKeys` and `deciphered` note what is wrong in the shared `record`, and `deciphered` also
 * keeps the clear text there. Where fields are enciphered `caller` has to run first, since it
 * finds the data key that `deciphered` needs. A failed check only gives nullopt or false: the
 * handler still has to answer, and `fail` or `failEnveloped` then adds a problem of its own.
 */
#include "sim/server/EndpointCall.h"

#include <algorithm>
#include <cctype>

#include "sim/server/FieldCipher.h"

namespace kesto::sim {

using platform::Value;

std::optional<std::string> EndpointCall::text(const char* key) const {
    const auto* value = body().find(key);
    if (!value || !value->isText()) return std::nullopt;
    return *value->asText();
}

std::optional<std::string> EndpointCall::header(std::string_view name) const {
    auto lower = [](std::string_view text) {
        std::string out(text);
        // The cast to unsigned char is needed because std::tolower is undefined for the negative
        // values a plain char can hold.
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(name);
    // Headers are searched in the order sent, so the first of several with the same name wins.
    for (const auto& [key, value] : record.headers)
        if (lower(key) == wanted) return value;
    return std::nullopt;
}

std::optional<std::string> EndpointCall::headerToken() const {
    static constexpr std::string_view prefix = "Token ";
    const auto value = header("Authorization");
    // The scheme is matched with its letter case and its one space: "Token abc" gives "abc",
    // "token abc" gives nullopt. A bare "Token " gives an empty token, not nullopt.
    if (!value || value->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return value->substr(prefix.size());
}

std::optional<CallerSession> EndpointCall::caller(TokenPlace place, Caller need) {
    const auto inHeader = headerToken();
    const auto inBody = text("tokenID");
    std::optional<std::string> token;
    switch (place) {
        case TokenPlace::header:
            if (!inHeader) record.problems.push_back("no \"Authorization: Token\" header");
            token = inHeader;
            break;
        case TokenPlace::body:
            if (!inBody) record.problems.push_back("no tokenID in the body");
            token = inBody;
            break;
        case TokenPlace::both:
            // Also covers a token missing from both places. It returns here because `inHeader` may
            // hold a token even though the call is refused.
            if (!inHeader || !inBody || *inHeader != *inBody) {
                record.problems.push_back("the header and the body do not carry the same token");
                return std::nullopt;
            }
            token = inHeader;
            break;
    }
    // The case above has already recorded why there is no token.
    if (!token) return std::nullopt;
    const SessionState& session = world.session;
    const auto key = session.dataKeys.find(*token);
    if (key == session.dataKeys.end()) {
        record.problems.push_back("the double never handed out the token");
        return std::nullopt;
    }
    CallerSession found{*token, key->second, "", nullptr};
    // A token with a data key but no log-on entry keeps the empty mobile number and the null
    // customer.
    if (const auto loggedOn = session.loggedOn.find(*token); loggedOn != session.loggedOn.end()) {
        found.mobileNumber = loggedOn->second;
        found.customer = world.customerWithMobileNumber(loggedOn->second);
    }
    // Tests the customer, not the log-on entry, so a number the world finds no customer for is
    // refused too. Under `anyToken` the same call passes with a null `customer`, which the handler
    // must allow for.
    if (need == Caller::loggedOn && !found.customer) {
        record.problems.push_back("the token names no logged-on customer");
        return std::nullopt;
    }
    return found;
}

bool EndpointCall::bodyHasKeys(std::initializer_list<const char*> required,
                               std::initializer_list<const char*> optional) {
    bool complete = true;
    for (const char* key : required) {
        // Goes on after a missing key so that the record lists them all: with "a" required, a body
        // holding just "b" records both the missing "a" and the unexpected "b".
        if (body().contains(key)) continue;
        record.problems.push_back(std::string("body has no ") + key);
        complete = false;
    }
    for (const auto& entry : body().entries()) {
        const auto& key = entry.first;
        auto named = [&key](const char* name) { return key == name; };
        // `complete` is left alone here, so an extra key shows up in the record without refusing
        // the call.
        if (std::none_of(required.begin(), required.end(), named) &&
            std::none_of(optional.begin(), optional.end(), named))
            record.problems.push_back("body has an unexpected " + key);
    }
    return complete;
}

bool EndpointCall::bodyHasExactly(const std::vector<std::string>& keys, bool inOrder) const {
    const std::vector<std::string> sent = body().keys();
    if (inOrder) return sent == keys;
    // Equal counts with every wanted key present leave no room for an extra one, provided `keys`
    // names none twice.
    if (sent.size() != keys.size()) return false;
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& key) { return body().contains(key); });
}

std::optional<std::string> EndpointCall::deciphered(const std::vector<uint8_t>& dataKey, const Value& value,
                                                    const std::string& name) {
    std::optional<std::string> plain;
    // A value that is not text leaves `plain` empty and is reported like a text that fails to
    // decipher.
    if (value.isText()) plain = FieldCipher::decipherText(dataKey, *value.asText());
    if (!plain) {
        record.problems.push_back(name + " does not decipher under the token's data key");
        return std::nullopt;
    }
    // A second value under the same name replaces the first, so list elements need names of their
    // own to be kept apart.
    record.deciphered[name] = *plain;
    return plain;
}

std::optional<std::string> EndpointCall::deciphered(const std::vector<uint8_t>& dataKey, const std::string& key) {
    const auto* value = body().find(key);
    if (!value) {
        // A missing field gets its own problem text, so the record tells it from one that does not
        // decipher.
        record.problems.push_back("body has no " + key);
        return std::nullopt;
    }
    return deciphered(dataKey, *value, key);
}

Value EndpointCall::fail(const std::string& code, const std::string& problem) {
    record.problems.push_back(problem);
    return Value::object({{"errorCode", code}});
}

Value EndpointCall::success(std::initializer_list<Value::Entry> fields) {
    Value reply = Value::object({{"errorCode", "9000"}});
    for (const auto& [key, value] : fields) reply.set(key, value);
    return reply;
}

// Starts from `success`, so the success code of this reply form is written in one place.
Value EndpointCall::successWith(const Value& fields) {
    Value reply = success();
    for (const auto& [key, value] : fields.entries()) reply.set(key, value);
    return reply;
}

Value EndpointCall::enveloped(Value result) {
    return Value::object(
        {{"responseInfo", Value::object({{"responseCode", "9000"}})}, {"result", std::move(result)}});
}

Value EndpointCall::failEnveloped(const std::string& code, const std::string& problem) {
    record.problems.push_back(problem);
    // `result` stays in the reply as null, so a failure has the same two top-level keys as
    // `enveloped`.
    return Value::object(
        {{"responseInfo", Value::object({{"responseCode", code}})}, {"result", Value::null()}});
}

}  // namespace kesto::sim
