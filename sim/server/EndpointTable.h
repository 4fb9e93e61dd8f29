#pragma once
// How the back-end double answers an endpoint: a handler registered under the
// endpoint's key from the app's endpoint list ("ServiceURL.plist"), given the
// request and the shared world, answering the reply object. Each endpoint
// area registers its handlers from its own folder (sim/server/session/, ...);
// the table refuses a key the endpoint list does not have, so a misspelled
// key fails when the double is made instead of answering 404 for ever.
//
// Plain values; the double calls handlers under its lock.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Value.h"
#include "sim/server/ServiceUrlTable.h"
#include "sim/server/World.h"

namespace kesto::sim {

// What the double sent back.
struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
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

// The logged-on customer a call's token names, and that token.
struct SignedOn {
    Customer* customer = nullptr;
    std::string token;
    explicit operator bool() const { return customer != nullptr; }
};

// One request while a handler answers it. The body is always a JSON object:
// the double refuses any other body before a handler is called.
class EndpointCall {
public:
    EndpointCall(RequestRecord& record, World& world) : record(record), world(world) {}

    RequestRecord& record;
    World& world;

    const platform::Value& body() const { return *record.json; }
    // The text value of `key`; nullopt when missing or of another kind.
    std::optional<std::string> text(const char* key) const;
    // The value of the request header `name` in any letter case; nullopt when absent.
    std::optional<std::string> header(std::string_view name) const;
    // The token of an "Authorization: Token <t>" header; nullopt without one.
    std::optional<std::string> headerToken() const;
    // The logged-on customer whose token the call carries where `place` says;
    // empty, with the problem recorded, when the token is missing, the two
    // places disagree, or the token names no logged-on customer.
    SignedOn signedOn(TokenPlace place);
    // Records `problem` and answers the failure reply {"errorCode": code}.
    platform::Value fail(const std::string& code, const std::string& problem);
    // {"errorCode": "9000"} followed by `fields`.
    static platform::Value success(std::initializer_list<platform::Value::Entry> fields = {});

    // The service reply envelope of the newer services:
    // {"responseInfo": {"responseCode": "9000"}, "result": result}.
    static platform::Value enveloped(platform::Value result = platform::Value::object());
    // Records `problem` and answers {"responseInfo": {"responseCode": code}, "result": null}.
    // No message: the app shows its own text for the code.
    platform::Value failEnveloped(const std::string& code, const std::string& problem);
};

using EndpointHandler = std::function<platform::Value(EndpointCall&)>;

class EndpointTable {
public:
    EndpointTable();

    // Throws std::invalid_argument for a key the endpoint list does not name
    // or one that already has a handler.
    void add(const std::string& endpointKey, EndpointHandler handler);
    // The calls the app addresses by a literal path on one of the two service
    // bases instead of by a key of the list (the newer road, the dictionary
    // bodies): registered under their request path, which is then also their
    // key for faults and records ("/p2bMobileWebService/v1/payment/p2b/approve").
    // Throws std::invalid_argument for a path on neither base or one that
    // already has a handler.
    void addPath(const std::string& requestPath, EndpointHandler handler);
    // The key a request path is handled under: the list's key for its path,
    // else the path itself when a handler was registered for it, else "".
    std::string keyForRequestPath(const std::string& requestPath) const;
    const EndpointHandler* find(const std::string& endpointKey) const;
    std::vector<std::string> keys() const;
    const ServiceUrlTable& urls() const { return urls_; }

private:
    ServiceUrlTable urls_;
    std::map<std::string, EndpointHandler> handlers_;
};

// The table with every area's handlers.
EndpointTable standardEndpoints();

}  // namespace kesto::sim
