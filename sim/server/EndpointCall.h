#pragma once
// One request while an endpoint handler answers it, and the one set of checks
// every area's handlers make with it: who calls (the token, where the call
// carries it, the session and customer behind it), what the body holds (its
// keys, its enciphered fields deciphered under the token's data key), and the
// replies (success and failure, in the older form or the service reply
// envelope). What is deciphered goes into the request's record for tests
// (never to a log); what is wrong goes into its problems.
//
// Plain values; the double calls handlers under its lock.
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Value.h"
#include "sim/server/World.h"

namespace kesto::sim {

// What the double sent back.
struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    std::string contentType = "application/json;charset=UTF-8";
    // The connection ends without an answer once the request was handled.
    bool dropConnection = false;
};

// One request as the double saw it.
struct RequestRecord {
    std::string endpointKey;  // "" for a path not in the endpoint list
    std::string path;
    std::string body;
    std::optional<platform::Value> json;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    std::map<std::string, std::string> deciphered;  // "dataKey", "pinNumber", "mobileNumber", ...
    std::vector<std::string> problems;               // what the checks found wrong
    std::string logOnTemplate;                       // "plain", "bankId", "termsBankId", "terms"
    Reply reply;
};

// Where a call carries the session token: the header "Authorization: Token
// <t>", the body key "tokenID", or both (then they must name the same token).
enum class TokenPlace { header, body, both };

// Which tokens a call takes: any the double handed out (the calls made before
// the log-on, with the unauthorised token), or only a logged-on customer's.
enum class Caller { anyToken, loggedOn };

// The session behind the token a call carries.
struct CallerSession {
    std::string token;
    std::vector<uint8_t> dataKey;  // the token's data key
    std::string mobileNumber;      // the logged-on customer's; "" for a token from before the log-on
    Customer* customer = nullptr;  // that customer; nullptr for a token from before the log-on
};

// The codes handlers of every area answer when the caller or the body is wrong.
namespace ReplyCode {
inline constexpr const char* tokenRefused = "1003";  // no session (or no logged-on one) behind the token
inline constexpr const char* badBody = "1024";       // a key missing, extra or of the wrong kind
}  // namespace ReplyCode

// One request while a handler answers it. The body is always a JSON object:
// the double refuses any other body before a handler is called.
class EndpointCall {
public:
    EndpointCall(RequestRecord& record, World& world) : record(record), world(world) {}

    RequestRecord& record;
    World& world;

    // ---- what the call carries
    const platform::Value& body() const { return *record.json; }
    // The text value of `key`; nullopt when missing or of another kind.
    std::optional<std::string> text(const char* key) const;
    // The value of the request header `name` in any letter case; nullopt when absent.
    std::optional<std::string> header(std::string_view name) const;
    // The token of an "Authorization: Token <t>" header; nullopt without one.
    std::optional<std::string> headerToken() const;

    // ---- who calls
    // The session of the token the call carries where `place` says; nullopt,
    // with the problem recorded, when the token is missing, the two places
    // disagree, the double never handed the token out, or (for `loggedOn`)
    // it names no logged-on customer.
    std::optional<CallerSession> caller(TokenPlace place, Caller need = Caller::loggedOn);

    // ---- what the body holds
    // Records a problem for each key of `required` the body lacks and each key
    // that is neither required nor `optional`; false when a required key is
    // missing (an extra key alone does not refuse the call).
    bool bodyHasKeys(std::initializer_list<const char*> required, std::initializer_list<const char*> optional = {});
    // True when the body holds exactly `keys` (in this order when `inOrder`);
    // records nothing, for the calls that refuse any other body outright.
    bool bodyHasExactly(const std::vector<std::string>& keys, bool inOrder = false) const;
    // The clear text of the enciphered text field `key`, recorded under `key`;
    // nullopt (and a problem) when it is missing or does not decipher.
    std::optional<std::string> deciphered(const std::vector<uint8_t>& dataKey, const std::string& key);
    // The same for an enciphered text that is not a body field of its own (an
    // element of a list), recorded under `name`.
    std::optional<std::string> deciphered(const std::vector<uint8_t>& dataKey, const platform::Value& value,
                                          const std::string& name);

    // ---- replies
    // Records `problem` and answers the failure reply {"errorCode": code}.
    platform::Value fail(const std::string& code, const std::string& problem);
    // {"errorCode": "9000"} followed by `fields`.
    static platform::Value success(std::initializer_list<platform::Value::Entry> fields = {});
    // {"errorCode": "9000"} followed by the fields of the object `fields`.
    static platform::Value successWith(const platform::Value& fields);

    // The service reply envelope of the newer services:
    // {"responseInfo": {"responseCode": "9000"}, "result": result}.
    static platform::Value enveloped(platform::Value result = platform::Value::object());
    // Records `problem` and answers {"responseInfo": {"responseCode": code}, "result": null}.
    // No message: the app shows its own text for the code.
    platform::Value failEnveloped(const std::string& code, const std::string& problem);
};

// The refusals most older endpoints share: a token the double never issued,
// and a body that misses or garbles a value (`problem` says which, for the
// record of what the app sent).
inline platform::Value unknownToken(EndpointCall& call) { return call.fail(ReplyCode::tokenRefused, "unknown token"); }
inline platform::Value badBody(EndpointCall& call, const std::string& problem = "body misses or garbles a value") {
    return call.fail(ReplyCode::badBody, problem);
}

// "true" / "false", as the older replies write flags.
inline const char* flagText(bool value) { return value ? "true" : "false"; }

}  // namespace kesto::sim
