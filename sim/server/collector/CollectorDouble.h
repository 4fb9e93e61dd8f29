#pragma once
// The analytics collection server's double: a loopback HTTPS listener for
// "<base>/<data source>/events.svc" posts (also under "/v1//", which a
// collection address ending in "/v1/" makes). Each form-encoded post is
// recorded and decoded into its pairs; the answers can be scripted as a
// sequence of statuses, each with a delay (a delay past the client's time-out
// plays a connection that never answers), after which it accepts with 200.
//
// Owns its server and listening thread; safe from any thread.
#include "sim/server/HttpsServer.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kesto::sim {

struct CollectedEvent {
    std::string path;  // the request path
    std::string body;  // as posted
    std::vector<std::pair<std::string, std::string>> pairs;  // decoded, in order
    std::string value(const std::string& name) const;         // "" when absent
    // The same event made at the same moment in the same visit (an event the
    // app posted again because it never read the collector's answer).
    bool sameEventAs(const CollectedEvent& other) const;
};

class CollectorDouble {
public:
    struct Answer {
        int status = 200;
        std::chrono::milliseconds delay{0};
    };

    // The collector of `dataSource` (the 30-character id), presenting `identity`.
    CollectorDouble(std::string dataSource, ServerIdentity identity);
    ~CollectorDouble();

    bool start();
    void stop();
    int port() const;
    // The collection address the app is configured with: "https://<host>:<port>/v1".
    std::string collectionUrl(const std::string& host) const;

    // Answers the next posts with these, in order; then 200 again.
    void script(std::vector<Answer> answers);
    // Answers every post with `status` (after the scripted ones) until changed.
    void setStandingStatus(int status);

    // The posts accepted (answered below 400), oldest first.
    std::vector<CollectedEvent> received() const;
    // Every post, whatever the answer.
    size_t postsSeen() const;
    // The accepted events, each once (a repeat of an earlier one left out).
    std::vector<CollectedEvent> receivedEachOnce() const;
    // Called on the listening thread after each post is answered (a journey
    // wakes its main loop with it); empty for none.
    void setOnPost(std::function<void()> onPost);

    // The pairs of a form body, percent escapes and "+" decoded.
    static std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& body);

private:
    std::optional<ScriptedReply> answer(const RecordedRequest& request);

    const std::string dataSource_;
    std::unique_ptr<HttpsServer> server_;
    mutable platform::Mutex mutex_;
    std::deque<Answer> script_ KESTO_GUARDED_BY(mutex_);
    int standing_ KESTO_GUARDED_BY(mutex_) = 200;
    std::vector<CollectedEvent> received_ KESTO_GUARDED_BY(mutex_);
    size_t seen_ KESTO_GUARDED_BY(mutex_) = 0;
    std::function<void()> onPost_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace kesto::sim
