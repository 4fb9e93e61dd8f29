#pragma once
// The back-end double: the bank's REST service as the app sees it. A request
// is matched to its endpoint key by path (the app's own endpoint list),
// answered by the handler registered under that key (EndpointTable: one
// folder of handlers per endpoint area) over one shared in-memory world
// (World, seeded from a JSON fixture), and recorded, deciphered where the
// handler could, for tests. Secrets stay in the record and are never printed.
//
// It can be told to answer any endpoint otherwise: any status, any code,
// missing or null or extra fields, a body that is not JSON, a delay.
//
// Thread-safe (one mutex): the loopback server calls it from its own thread,
// tests read it from the main thread. Owned by the test or the simulator that
// made it; transports and servers hold it shared.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ThreadSafety.h"
#include "platform/Value.h"
#include "sim/server/DiffieHellmanGroup.h"
#include "sim/server/EndpointTable.h"
#include "sim/server/RecentRecords.h"
#include "sim/server/World.h"

namespace kesto::sim {

class BackendDouble {
public:
    using Bytes = std::vector<uint8_t>;
    using Reply = sim::Reply;
    using Record = RequestRecord;
    using User = Customer;

    // How to answer an endpoint instead of (or on top of) the normal answer.
    struct Fault {
        std::optional<int> status;                                // HTTP status
        // Replaces "errorCode", or "responseInfo"."responseCode" of an enveloped reply.
        std::optional<platform::Value> errorCode;
        // Fields of the reply by name, or by a path of names into the objects
        // inside it ("result/transactionInfo/amount"); a path through anything
        // but objects changes nothing.
        std::vector<std::pair<std::string, platform::Value>> setFields;
        std::vector<std::string> nullFields;                      // set to JSON null
        std::vector<std::string> removeFields;
        std::optional<std::string> rawBody;                       // sent as it is
        std::chrono::milliseconds delay{0};
        // The request is handled, then the connection ends without an answer.
        bool dropConnection = false;
        // Only the next request to the endpoint; otherwise until cleared.
        bool once = false;
        // The back end fails before doing anything: the handler does not run,
        // so the world stays as it was (otherwise the fault only replaces the
        // answer to a request that was carried out).
        bool refuse = false;
    };

    // The standard world (sim/server/world.json) offering `group`.
    explicit BackendDouble(DiffieHellmanGroup group = DiffieHellmanGroup::modp2048());
    BackendDouble(World world, DiffieHellmanGroup group);
    BackendDouble(const BackendDouble&) = delete;
    BackendDouble& operator=(const BackendDouble&) = delete;

    using Headers = std::vector<std::pair<std::string, std::string>>;

    // Answers one request to `path` ("/p2pMobileWebService/...") with the
    // request's headers (the newer road's token travels in one).
    Reply handle(const std::string& path, const std::string& body, const Headers& headers = {});
    // Answers a GET of `path`: a picture the world serves at that path (its
    // bytes, "image/png" or "image/jpeg"), or 404. Recorded like any request.
    Reply fetchFile(const std::string& path, const Headers& headers = {});

    void setFault(const std::string& endpointKey, Fault fault);
    void clearFaults();

    // The world, read or changed under the double's lock.
    void withWorld(const std::function<void(World&)>& change);
    // The configuration reply (without "errorCode", which is added).
    void setConfiguration(platform::Value reply);
    platform::Value configuration() const;
    void addUser(User user);

    // The most recent requests, oldest first (at most recordLimit()).
    std::vector<Record> records() const;
    // Those records from the `first` on (0: the oldest kept), without
    // copying the ones before it.
    std::vector<Record> recordsFrom(size_t first) const;
    std::vector<std::string> endpointKeys() const;
    void clearRecords();
    void setRecordLimit(size_t limit);
    size_t recordLimit() const;

    // The channel key agreed with a device, and the data key of a token.
    std::optional<Bytes> channelKeyFor(const std::string& deviceId) const;
    std::optional<Bytes> dataKeyFor(const std::string& token) const;

    // The endpoint keys that have a handler.
    std::vector<std::string> handledEndpoints() const;

    // The configuration of the standard world.
    static platform::Value defaultConfiguration();

private:
    void applyFault(const std::string& endpointKey, platform::Value& answer, Reply& reply)
        KESTO_REQUIRES(mutex_);

    mutable platform::Mutex mutex_;
    const EndpointTable endpoints_;  // made once, read by every thread
    World world_ KESTO_GUARDED_BY(mutex_);
    std::map<std::string, Fault> faults_ KESTO_GUARDED_BY(mutex_);
    RecentRecords<Record> records_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace kesto::sim
