#pragma once
// The back-end double's loopback HTTPS server: listens on 127.0.0.1 on a free
// port and answers every request with a scripted reply (status, body,
// headers, delay). The certificate it presents can be changed between
// connections, so a test can serve a wrong or another certificate.
//
// A delay is real time unless the server is told to count delays on a
// virtual clock (the phone's, when a journey runs on one): an answer then
// waits until that clock has moved past its delay, so the phone's time-out
// and the late answer fall in the order their times say, however busy the
// machine, and nothing sleeps. The request itself is handled at once; only
// its answer waits.
//
// A run that moves such a clock asks first whether a request is still in
// progress here (taken, its answer not yet written out) other than those
// whose answers wait for the clock: a move past a request's time-out while
// its answer is on its way would end it as timed out on the phone.
//
// The server owns its listening thread; stop() (or the destructor) ends
// pending delays at once and joins it. Scripting and reading the record are
// safe from any thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ThreadSafety.h"
#include "sim/server/RecentRecords.h"
#include "sim/server/TestCertificate.h"

namespace httplib {
class SSLServer;
}
namespace platform {
class VirtualClock;
}

namespace kesto::sim {

// The certificate a server presents, and the certificates it sends after it.
struct ServerIdentity {
    std::shared_ptr<TestCertificate> leaf;
    std::vector<std::shared_ptr<TestCertificate>> chain;
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=UTF-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};
    // The connection is closed after the delay without an answer.
    bool dropConnection = false;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<std::string> header(const std::string& name) const;
};

class HttpsServer {
public:
    // Answers a request, or nullopt to fall back to the path table.
    using Handler = std::function<std::optional<ScriptedReply>(const RecordedRequest&)>;

    explicit HttpsServer(ServerIdentity identity);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Binds a free loopback port and starts answering; false when it cannot.
    bool start();
    void stop();
    int port() const { return port_; }
    // "https://<host>:<port>"
    std::string baseUrl(const std::string& host = "localhost") const;

    // Connections made from now on present this identity.
    void setIdentity(ServerIdentity identity);
    // TLS handshakes in which the server presented a certificate.
    int handshakeCount() const;

    void setReply(const std::string& path, ScriptedReply reply);
    void setDefaultReply(ScriptedReply reply);
    void setHandler(Handler handler);
    // Delays of answers begun from now on count on `clock`; nullptr: real time.
    void countDelaysOn(std::shared_ptr<platform::VirtualClock> clock);
    // Answers handled and now waiting out their delay.
    int answersHeldBack() const;
    // Requests taken whose answers have not been written out yet, apart from
    // those held back until the virtual clock the delays count on has moved
    // past their delay (an answer whose moment has come counts again).
    int requestsInProgress() const;
    // The most recent requests, oldest first.
    std::vector<RecordedRequest> requests() const;
    void clearRequests();

private:
    // Answers whether the connection is to be dropped instead.
    bool answer(const RecordedRequest& request, int& status, std::string& body, std::string& contentType,
                std::vector<std::pair<std::string, std::string>>& headers);
    static int selectCertificate(struct ssl_st* ssl, void* self);
    // Holds the answer back for `delay`, or until the server stops.
    void waitOut(std::chrono::milliseconds delay);
    // Called once the answer to `request` was written out (or failed to be).
    void answered(const void* request);
    // An answer held back on a virtual clock until a moment of it.
    struct ClockHold {
        std::shared_ptr<platform::VirtualClock> clock;
        double until;
    };

    mutable platform::Mutex mutex_;
    // Wakes delays: the server stops, or the clock they count on moved.
    std::condition_variable stopping_;
    std::shared_ptr<platform::VirtualClock> delayClock_ KESTO_GUARDED_BY(mutex_);
    int heldBack_ KESTO_GUARDED_BY(mutex_) = 0;
    // The requests taken and not yet answered (httplib's request objects,
    // which live until their answer was written), and those of them whose
    // answers wait for a virtual clock.
    std::vector<const void*> inProgress_ KESTO_GUARDED_BY(mutex_);
    std::vector<ClockHold> clockHolds_ KESTO_GUARDED_BY(mutex_);
    bool stopRequested_ KESTO_GUARDED_BY(mutex_) = false;
    ServerIdentity identity_ KESTO_GUARDED_BY(mutex_);
    int handshakes_ KESTO_GUARDED_BY(mutex_) = 0;
    std::map<std::string, ScriptedReply> replies_ KESTO_GUARDED_BY(mutex_);
    ScriptedReply defaultReply_ KESTO_GUARDED_BY(mutex_) = {
        404, "", "text/plain", {}, std::chrono::milliseconds(0)};
    Handler handler_ KESTO_GUARDED_BY(mutex_);
    RecentRecords<RecordedRequest> requests_ KESTO_GUARDED_BY(mutex_);

    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace kesto::sim
