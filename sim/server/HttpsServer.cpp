/*
 * Serves scripted HTTPS replies on loopback: httplib accepts a connection, OpenSSL asks for the
 * certificate to present, and the dispatch lambda made in start() records the request, picks a
 * reply and waits out its delay. httplib then writes the answer and its logger reports the request
 * as done. The script, the record and the counters are shared between httplib's threads and the
 * test's, so they are read and changed under one mutex, which is let go of while a scripted
 * handler runs. A stopped server can be started again.
 */
#include "sim/server/HttpsServer.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include "platform/TextCompare.h"
#include "platform/VirtualClock.h"

#include <algorithm>

namespace kesto::sim {

// Header names compare without regard to case, as HTTP has them. The first match in the list wins,
// so a repeated header gives one value; a header that is present but empty gives "" and not
// nullopt.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (platform::TextCompare::caseInsensitiveCompare(key, name) == 0) return value;
    }
    return std::nullopt;
}

HttpsServer::HttpsServer(ServerIdentity identity) : identity_(std::move(identity)) {}

HttpsServer::~HttpsServer() { stop(); }

// OpenSSL calls this when a handshake needs a certificate, with the `self` that start()
// registered. Returning 1 lets the handshake go on, 0 ends it.
int HttpsServer::selectCertificate(SSL* ssl, void* self) {
    auto* server = static_cast<HttpsServer*>(self);
    ServerIdentity identity;
    {
        // The copy shares ownership of the certificates, so they stay alive here even if
        // setIdentity() swaps the identity before OpenSSL has taken them.
        platform::MutexLock lock(server->mutex_);
        identity = server->identity_;
        ++server->handshakes_;
    }
    if (!identity.leaf) return 0;
    // The certificate goes in before the key because OpenSSL checks a key against the certificate
    // already set. Clearing the chain keeps earlier entries from being sent with this leaf.
    if (SSL_use_certificate(ssl, identity.leaf->certificate()) != 1 ||
        SSL_use_PrivateKey(ssl, identity.leaf->key()) != 1 || SSL_clear_chain_certs(ssl) != 1) {
        return 0;
    }
    for (const auto& extra : identity.chain) {
        // The add1 call takes its own reference, so the local copy may go when this function
        // returns.
        if (SSL_add1_chain_cert(ssl, extra->certificate()) != 1) return 0;
    }
    return 1;
}

// A call while the server runs changes nothing and answers true. Each failure empties server_, so
// start() can be tried again.
bool HttpsServer::start() {
    if (server_) return true;
    server_ = std::make_unique<httplib::SSLServer>([this](SSL_CTX& context) {
        // Choosing the certificate per handshake, not once per context, is what lets setIdentity()
        // take effect without a restart.
        SSL_CTX_set_cert_cb(&context, &HttpsServer::selectCertificate, this);
        return true;
    });
    if (!server_->is_valid()) {
        server_.reset();
        return false;
    }
    // Without these a request costs ~40 ms (Nagle) and stopping waits for
    // idle connections for the default five seconds.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_timeout(1);
    auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
        {
            platform::MutexLock lock(mutex_);
            // The address serves as a key: the logger passes the same object to answered(), which
            // takes the entry out again.
            inProgress_.push_back(&in);
        }
        RecordedRequest request;
        request.method = in.method;
        request.path = in.path;
        request.body = in.body;
        for (const auto& [name, value] : in.headers) request.headers.emplace_back(name, value);
        int status = 200;
        std::string body;
        std::string contentType;
        std::vector<std::pair<std::string, std::string>> headers;
        // The announced length is one more than the body, so even an empty body announces 1 byte
        // and the provider is asked for it; its false breaks the answer off. The scripted status
        // and headers are not used here.
        if (answer(request, status, body, contentType, headers)) {
            // Headers go out, then the connection closes before the body.
            out.set_content_provider(body.size() + 1, contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        out.status = status;
        for (const auto& [name, value] : headers) out.set_header(name, value);
        out.set_content(body, contentType);
    };
    server_->Get(R"(.*)", dispatch);
    server_->Post(R"(.*)", dispatch);
    server_->Put(R"(.*)", dispatch);
    server_->Delete(R"(.*)", dispatch);
    // httplib calls its logger once the answer has been written out (or the
    // writing failed), with the request the handler was given.
    server_->set_logger([this](const httplib::Request& in, const httplib::Response&) { answered(&in); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        server_.reset();
        return false;
    }
    {
        // Clears the flag an earlier stop() left, before the thread can take a request; otherwise
        // delays would end at once after a restart.
        platform::MutexLock lock(mutex_);
        stopRequested_ = false;
    }
    // The raw pointer stays valid because stop() joins this thread before it frees the server.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() before the server runs would be lost and leave listen() running.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: a handler still waiting in waitOut() would hold up the join, so the flag is
// set and the waits woken first. The script, the record and the handshake count outlive a stop.
void HttpsServer::stop() {
    if (!server_) return;
    {
        platform::MutexLock lock(mutex_);
        stopRequested_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    platform::MutexLock lock(mutex_);
    inProgress_.clear();
    clockHolds_.clear();
}

void HttpsServer::answered(const void* request) {
    platform::MutexLock lock(mutex_);
    // Requests no handler took (a method not served) were never counted.
    const auto found = std::find(inProgress_.begin(), inProgress_.end(), request);
    if (found != inProgress_.end()) inProgress_.erase(found);
}

std::string HttpsServer::baseUrl(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_);
}

void HttpsServer::setIdentity(ServerIdentity identity) {
    platform::MutexLock lock(mutex_);
    identity_ = std::move(identity);
}

int HttpsServer::handshakeCount() const {
    platform::MutexLock lock(mutex_);
    return handshakes_;
}

void HttpsServer::setReply(const std::string& path, ScriptedReply reply) {
    platform::MutexLock lock(mutex_);
    replies_[path] = std::move(reply);
}

void HttpsServer::setDefaultReply(ScriptedReply reply) {
    platform::MutexLock lock(mutex_);
    defaultReply_ = std::move(reply);
}

void HttpsServer::setHandler(Handler handler) {
    platform::MutexLock lock(mutex_);
    handler_ = std::move(handler);
}

// An answer already in waitOut() has its own copy of the pointer and goes on waiting on the clock
// it began with.
void HttpsServer::countDelaysOn(std::shared_ptr<platform::VirtualClock> clock) {
    platform::MutexLock lock(mutex_);
    delayClock_ = std::move(clock);
}

int HttpsServer::answersHeldBack() const {
    platform::MutexLock lock(mutex_);
    return heldBack_;
}

int HttpsServer::requestsInProgress() const {
    platform::MutexLock lock(mutex_);
    // With three requests taken, two of them held until 5.0 and 8.0, and the clock at 6.0, one
    // hold still waits and the result is 3 - 1 = 2.
    const auto waiting = std::count_if(clockHolds_.begin(), clockHolds_.end(),
                                       [](const ClockHold& hold) { return hold.clock->loopTime() < hold.until; });
    return static_cast<int>(inProgress_.size()) - static_cast<int>(waiting);
}

std::vector<RecordedRequest> HttpsServer::requests() const {
    platform::MutexLock lock(mutex_);
    return requests_.list();
}

void HttpsServer::clearRequests() {
    platform::MutexLock lock(mutex_);
    requests_.clear();
}

// The handler's reply comes first, then the entry for the exact path, then the default. The reply
// is settled before the delay, so script changes made during the wait do not alter it.
bool HttpsServer::answer(const RecordedRequest& request, int& status, std::string& body,
                         std::string& contentType,
                         std::vector<std::pair<std::string, std::string>>& headers) {
    Handler handler;
    ScriptedReply reply;
    {
        // Handler and reply are copied out so that the handler runs without the lock and may
        // itself call setReply() or requests().
        platform::MutexLock lock(mutex_);
        requests_.add(request);
        handler = handler_;
        const auto found = replies_.find(request.path);
        reply = found != replies_.end() ? found->second : defaultReply_;
    }
    if (handler) {
        if (auto handled = handler(request)) reply = std::move(*handled);
    }
    if (reply.delay.count() > 0) waitOut(reply.delay);
    status = reply.status;
    body = std::move(reply.body);
    contentType = std::move(reply.contentType);
    headers = std::move(reply.headers);
    return reply.dropConnection;
}

void HttpsServer::waitOut(std::chrono::milliseconds delay) {
    std::shared_ptr<platform::VirtualClock> clock;
    {
        platform::MutexLock lock(mutex_);
        clock = delayClock_;
    }
    if (!clock) {
        // The deadline is a fixed moment, so being woken early does not lengthen the delay.
        const auto deadline = std::chrono::steady_clock::now() + delay;
        platform::MutexLock lock(mutex_);
        ++heldBack_;
        while (!stopRequested_ && lock.waitUntil(stopping_, deadline)) {
        }
        --heldBack_;
        return;
    }
    // Loop time is in seconds: a delay of 1500 ms begun at 10.0 ends at 11.5.
    const double until = clock->loopTime() + std::chrono::duration<double>(delay).count();
    // The clock wakes the wait each time it moves (holding its own lock, then
    // taking ours), so the rest is taken and let go of outside our lock: the
    // lock below goes before the rest does.
    const auto rest = clock->restUntil(until, [this] {
        platform::MutexLock lock(mutex_);
        stopping_.notify_all();
    });
    platform::MutexLock lock(mutex_);
    ++heldBack_;
    clockHolds_.push_back({clock, until});
    while (!stopRequested_ && clock->loopTime() < until) lock.wait(stopping_);
    --heldBack_;
    // Two answers may wait for the same moment of the same clock. Their entries are
    // interchangeable, so each wait removes just one.
    const auto hold = std::find_if(clockHolds_.begin(), clockHolds_.end(), [&](const ClockHold& held) {
        return held.clock == clock && held.until == until;
    });
    if (hold != clockHolds_.end()) clockHolds_.erase(hold);
}

}  // namespace kesto::sim
