#pragma once
// The back-end double's side of the session and log-on: it opens key-exchange
// channels (OpenSSL big numbers), derives the channel key on finalize from the
// app's public value and nonce, unwraps the data key of each token request
// under that channel key and the fixed IV (one data key per token), answers
// the configuration, and accepts and checks the four log-on bodies
// (deciphering PIN and number under the token's data key). Everything it
// receives is recorded, deciphered where it can, for tests; secrets stay in the
// record and are never printed.
//
// It can be told to answer any endpoint otherwise: any status, any code,
// missing or null or extra fields, a body that is not JSON, a delay.
//
// Thread-safe (one mutex): the loopback server calls it from its own thread,
// tests read it from the main thread. Owned by the test or the simulator that
// made it; transports and servers hold it shared.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.h"
#include "sim/server/DiffieHellmanGroup.h"
#include "sim/server/ServiceUrlTable.h"

namespace kesto::sim {

class SessionBackend {
public:
    using Bytes = std::vector<uint8_t>;

    struct Reply {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };

    // How to answer an endpoint instead of (or on top of) the normal answer.
    struct Fault {
        std::optional<int> status;                                // HTTP status
        std::optional<platform::Value> errorCode;                 // replaces "errorCode"
        std::vector<std::pair<std::string, platform::Value>> setFields;
        std::vector<std::string> nullFields;                      // set to JSON null
        std::vector<std::string> removeFields;
        std::optional<std::string> rawBody;                       // sent as it is
        std::chrono::milliseconds delay{0};
        // Only the next request to the endpoint; otherwise until cleared.
        bool once = false;
    };

    // One request as the double saw it.
    struct Record {
        std::string endpointKey;  // "" for a path not in the endpoint list
        std::string path;
        std::string body;
        std::optional<platform::Value> json;
        std::map<std::string, std::string> deciphered;  // "dataKey", "pinNumber", "mobileNumber", ...
        std::vector<std::string> problems;               // what the checks found wrong
        std::string logOnTemplate;                       // "plain", "bankId", "termsBankId", "terms"
        Reply reply;
    };

    struct User {
        std::string mobileNumber;
        std::string pin;
        std::string touchIdToken;  // empty: no fingerprint log-on
    };

    explicit SessionBackend(DiffieHellmanGroup group = DiffieHellmanGroup::modp2048());
    ~SessionBackend();
    SessionBackend(const SessionBackend&) = delete;
    SessionBackend& operator=(const SessionBackend&) = delete;

    // Answers one request to `path` ("/p2pMobileWebService/...").
    Reply handle(const std::string& path, const std::string& body);

    void setFault(const std::string& endpointKey, Fault fault);
    void clearFaults();
    // The configuration reply (without "errorCode", which is added).
    void setConfiguration(platform::Value reply);
    platform::Value configuration() const;
    void addUser(User user);

    std::vector<Record> records() const;
    std::vector<std::string> endpointKeys() const;
    void clearRecords();

    // The channel key agreed with a device, and the data key of a token.
    std::optional<Bytes> channelKeyFor(const std::string& deviceId) const;
    std::optional<Bytes> dataKeyFor(const std::string& token) const;

    static platform::Value defaultConfiguration();

    struct Channel;

private:
    platform::Value openChannel(Record& record);
    platform::Value finalize(Record& record);
    platform::Value requestToken(Record& record);
    platform::Value configurationReply(Record& record);
    platform::Value logOn(Record& record);
    platform::Value logOut(Record& record);
    static platform::Value failure(Record& record, const std::string& code, const std::string& problem);
    std::optional<Bytes> unwrap(const Bytes& key, const std::string& base64) const;
    std::string newToken();

    mutable std::mutex mutex_;
    DiffieHellmanGroup group_;
    ServiceUrlTable endpoints_;
    std::map<std::string, std::shared_ptr<Channel>> channels_;  // device id -> channel
    std::map<std::string, Bytes> dataKeys_;                     // token -> data key
    std::map<std::string, Fault> faults_;
    std::vector<User> users_;
    platform::Value configuration_;
    std::vector<Record> records_;
    uint64_t tokenCounter_ = 0;
};

}  // namespace kesto::sim
