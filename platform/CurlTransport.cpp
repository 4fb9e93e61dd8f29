#include "platform/CurlTransport.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include "platform/ThreadSafety.h"
#include "platform/VirtualClock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// libcurl's global state is shared by every transport in the process: set up
// by the first, torn down by the last.
Mutex gGlobalMutex;
int gGlobalUsers KESTO_GUARDED_BY(gGlobalMutex) = 0;

void acquireCurl() {
    MutexLock lock(gGlobalMutex);
    if (gGlobalUsers++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
}

void releaseCurl() {
    MutexLock lock(gGlobalMutex);
    if (--gGlobalUsers == 0) curl_global_cleanup();
}

}  // namespace

// The worker's own types sit in a named namespace: the worker (a member type
// of the transport) holds them, and a type with a name outside this file must
// not hold one that has none.
namespace curl_detail {

// One request as both threads see it. The delegate and `ended` are read where
// the poster runs callbacks (the main loop, or the worker itself with an
// inline poster) and let go of where the task is cancelled, which can be
// another thread: they sit behind their own lock. The challenge hand-over is
// guarded by the other mutex.
class TaskState final : public UrlTask, public std::enable_shared_from_this<TaskState> {
public:
    MainPoster post;
    std::weak_ptr<CurlTransport::Worker> worker;
    // Set once before the task starts (setDelegate).
    std::shared_ptr<UrlDelegate> delegate KESTO_GUARDED_BY(delegateMutex_);
    std::atomic<bool> cancelled{false};

    void cancel() override;

    // Gives the task its delegate, before it starts.
    void setDelegate(std::shared_ptr<UrlDelegate> given) {
        MutexLock lock(delegateMutex_);
        delegate = std::move(given);
    }

    // Stops the task without asking the worker to drop it (the worker is
    // going away). The delegate is let go of on the calling thread.
    void abandon() {
        markCancelled();
        std::shared_ptr<UrlDelegate> released;
        {
            MutexLock lock(delegateMutex_);
            released.swap(delegate);
        }
    }

    // Worker thread: puts the challenge to the delegate on the main loop and
    // waits for its answer. A cancelled task answers "cancel".
    TrustDisposition askTrust(const TrustChallenge& challenge) {
        {
            MutexLock lock(mutex_);
            if (cancelled) return TrustDisposition::cancelChallenge;
            answer_.reset();
        }
        auto self = shared_from_this();
        post([self, challenge] {
            TrustDisposition disposition = TrustDisposition::cancelChallenge;
            if (!self->cancelled) {
                if (auto held = self->liveDelegate(false)) disposition = held->didReceiveTrustChallenge(challenge);
            }
            MutexLock lock(self->mutex_);
            self->answer_ = disposition;
            self->answered_.notify_all();
        });
        MutexLock lock(mutex_);
        while (!answer_.has_value() && !cancelled.load()) lock.wait(answered_);
        return answer_.value_or(TrustDisposition::cancelChallenge);
    }

    // Hands a callback to the main loop; it runs only while the task is
    // neither cancelled nor ended. A terminal callback ends the task and lets
    // go of the delegate.
    void deliver(std::function<void(UrlDelegate&)> call, bool terminal) {
        auto self = shared_from_this();
        post([self, call = std::move(call), terminal] {
            if (self->cancelled) return;
            if (auto held = self->liveDelegate(terminal)) call(*held);
        });
    }

private:
    // The delegate while the task has not ended; a terminal callback ends the
    // task and takes the delegate with it.
    std::shared_ptr<UrlDelegate> liveDelegate(bool terminal) {
        MutexLock lock(delegateMutex_);
        if (ended_) return nullptr;
        if (!terminal) return delegate;
        ended_ = true;
        return std::move(delegate);
    }

    void markCancelled() {
        MutexLock lock(mutex_);
        cancelled = true;
        answered_.notify_all();
    }

    Mutex delegateMutex_;
    bool ended_ KESTO_GUARDED_BY(delegateMutex_) = false;
    Mutex mutex_;
    std::condition_variable answered_;
    std::optional<TrustDisposition> answer_ KESTO_GUARDED_BY(mutex_);
};

struct Transfer {
    std::shared_ptr<TaskState> task;
    std::shared_ptr<TrustStore> trust;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* resolve = nullptr;
    std::vector<uint8_t> body;
    HeaderList blockHeaders;
    bool skippingRedirectBody = false;
    bool responseDelivered = false;
    bool trustRefused = false;
    bool redirectRefused = false;
    bool bodyTooLong = false;
    size_t maxBodyBytes = 0;
    size_t bodyBytes = 0;  // of the answer being delivered
    std::string origin;  // "scheme://host:port" of the request; redirects stay on it
    curl_off_t uploaded = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // On the transport's virtual clock the request's time-out counts on that
    // clock: `deadline` is its loop time, and `rest` has the worker woken each
    // time the clock moves. Null on the machine's clock (libcurl times the
    // request then).
    std::shared_ptr<VirtualClock> clock;
    double deadline = 0;
    std::shared_ptr<void> rest;

    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        curl_slist_free_all(resolve);
    }
};

}  // namespace curl_detail

namespace {

using curl_detail::TaskState;
using curl_detail::Transfer;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return text.substr(start);
}

std::string hostOfCurrentUrl(CURL* easy) {
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective == nullptr) return {};
    std::string host;
    CURLU* url = curl_url();
    char* part = nullptr;
    if (curl_url_set(url, CURLUPART_URL, effective, 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(url);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Host names are case-insensitive; pins and hosts are kept in lower case.
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return host;
}

// "scheme://host:port" (lower case, the scheme's default port filled in) of
// `reference` read against `base` (a redirect's Location may be relative), or
// "" when it is not a URL.
std::string originOf(const char* base, const std::string& reference) {
    CURLU* url = curl_url();
    std::string origin;
    if (url != nullptr && (base == nullptr || curl_url_set(url, CURLUPART_URL, base, 0) == CURLUE_OK) &&
        curl_url_set(url, CURLUPART_URL, reference.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = std::string(scheme) + "://" + host + ":" + port;
            for (char& c : origin)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(url);
    return origin;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    const std::string line = trimmed(std::string(data, length));
    if (line.rfind("HTTP/", 0) == 0) {
        transfer->blockHeaders.clear();
        return length;
    }
    if (!line.empty()) {
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            transfer->blockHeaders.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
        }
        return length;
    }
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {  // an interim answer; the real one follows
        transfer->blockHeaders.clear();
        return length;
    }
    const std::string* location = nullptr;
    for (const auto& header : transfer->blockHeaders)
        if (headerNameEquals(header.first, "Location")) location = &header.second;
    if (location != nullptr && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
        // Only redirects that stay on the request's scheme, host and port are
        // followed: the body (tokens, enciphered fields) goes to no one else,
        // pinned or not. Anything else ends the request before it connects.
        char* current = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &current);
        const std::string target = current != nullptr ? originOf(current, *location) : std::string();
        if (target.empty() || target != transfer->origin) {
            transfer->redirectRefused = true;
            return 0;
        }
        // The redirect is followed; its own answer is not the caller's.
        transfer->skippingRedirectBody = true;
        transfer->blockHeaders.clear();
        return length;
    }
    transfer->skippingRedirectBody = false;
    transfer->bodyBytes = 0;
    UrlResponse response;
    char* effective = nullptr;
    curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective != nullptr) response.url = effective;
    response.statusCode = static_cast<int>(status);
    response.headers = std::move(transfer->blockHeaders);
    transfer->blockHeaders.clear();
    transfer->responseDelivered = true;
    transfer->task->deliver([response](UrlDelegate& d) { d.didReceiveResponse(response); }, false);
    return length;
}

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer->skippingRedirectBody || length == 0) return length;
    if (length > transfer->maxBodyBytes - std::min(transfer->bodyBytes, transfer->maxBodyBytes)) {
        transfer->bodyTooLong = true;
        return 0;  // ends the transfer; nothing of it is handed over
    }
    transfer->bodyBytes += length;
    std::vector<uint8_t> chunk(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + length);
    transfer->task->deliver([chunk = std::move(chunk)](UrlDelegate& d) { d.didReceiveData(chunk); }, false);
    return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->task->cancelled) return 1;                     // stop the transfer; nobody listens any more
    if (uploadNow < transfer->uploaded) transfer->uploaded = 0;  // a redirect sends the body again
    if (uploadNow > transfer->uploaded) {
        const int64_t written = uploadNow - transfer->uploaded;
        transfer->uploaded = uploadNow;
        transfer->task->deliver([written, uploadNow, uploadTotal](
                                    UrlDelegate& d) { d.didSendBodyData(written, uploadNow, uploadTotal); },
                                false);
    }
    return 0;
}

// Replaces OpenSSL's own chain check for the connection: the system
// evaluation and the delegate's answer decide together.
int onVerifyPeer(X509_STORE_CTX* context, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string host = hostOfCurrentUrl(transfer->easy);
    TrustEvaluation evaluation = transfer->trust->evaluate(X509_STORE_CTX_get0_cert(context),
                                                           X509_STORE_CTX_get0_untrusted(context), host);
    TrustChallenge challenge{host, std::move(evaluation.chain), evaluation.result};
    const TrustDisposition answer = transfer->task->askTrust(challenge);
    const bool accepted =
        answer == TrustDisposition::useCredential ||
        (answer == TrustDisposition::performDefaultHandling && evaluation.result == TrustResult::unspecified);
    if (accepted) {
        X509_STORE_CTX_set_error(context, X509_V_OK);
        return 1;
    }
    transfer->trustRefused = answer == TrustDisposition::cancelChallenge;
    X509_STORE_CTX_set_error(context, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

CURLcode onSslContext(CURL*, void* sslContext, void* user) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_cert_verify_callback(context, onVerifyPeer, user);
    // A resumed session skips the certificate check, so none is kept.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
    return CURLE_OK;
}

}  // namespace

struct CurlTransport::Worker {
    CurlTransportConfig config;
    CURLM* multi = nullptr;
    std::thread thread;

    Mutex mutex;
    bool stopping KESTO_GUARDED_BY(mutex) = false;
    std::vector<std::unique_ptr<Transfer>> incoming KESTO_GUARDED_BY(mutex);
    std::vector<std::shared_ptr<TaskState>> drops KESTO_GUARDED_BY(mutex);
    std::vector<std::weak_ptr<TaskState>> tasks KESTO_GUARDED_BY(mutex);

    std::vector<std::unique_ptr<Transfer>> running;  // worker thread only

    Worker() { acquireCurl(); }
    ~Worker() {
        incoming.clear();
        if (multi != nullptr) curl_multi_cleanup(multi);
        releaseCurl();
    }

    void wake() { curl_multi_wakeup(multi); }

    std::vector<std::unique_ptr<Transfer>>::iterator remove(std::vector<std::unique_ptr<Transfer>>::iterator position) {
        curl_multi_remove_handle(multi, (*position)->easy);
        return running.erase(position);
    }

    // Ends, as timed out, every request whose time on its clock is up. An
    // answer that came in the same turn was delivered first.
    void endOverdue() {
        for (auto it = running.begin(); it != running.end();) {
            const Transfer& transfer = **it;
            if (!transfer.clock || transfer.clock->loopTime() < transfer.deadline) {
                ++it;
                continue;
            }
            transfer.task->deliver(
                [](UrlDelegate& d) { d.didFailWithError({UrlErrorCode::timedOut, "The request timed out."}); }, true);
            it = remove(it);
        }
    }

    void finish(Transfer& transfer, CURLcode result) {
        if (result == CURLE_OK) {
            if (!transfer.responseDelivered) {
                long status = 0;
                curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
                UrlResponse response;
                response.statusCode = static_cast<int>(status);
                char* effective = nullptr;
                curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
                if (effective != nullptr) response.url = effective;
                transfer.task->deliver([response](UrlDelegate& d) { d.didReceiveResponse(response); }, false);
            }
            transfer.task->deliver([](UrlDelegate& d) { d.didFinishLoading(); }, true);
            return;
        }
        long osErrno = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osErrno);
        UrlError error;
        error.code = transfer.redirectRefused ? UrlErrorCode::cannotConnectToHost
                     : transfer.bodyTooLong   ? UrlErrorCode::dataLengthExceedsMaximum
                                              : errorCodeFor(result, osErrno, transfer.trustRefused);
        error.description = transfer.redirectRefused          ? "redirected to another server; not followed"
                            : transfer.bodyTooLong            ? "the answer is longer than the phone takes"
                            : transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer
                                                              : curl_easy_strerror(result);
        transfer.task->deliver([error](UrlDelegate& d) { d.didFailWithError(error); }, true);
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> added;
            std::vector<std::shared_ptr<TaskState>> dropped;
            {
                MutexLock lock(mutex);
                if (stopping) break;
                added.swap(incoming);
                dropped.swap(drops);
            }
            for (auto& transfer : added) {
                if (transfer->task->cancelled) continue;
                curl_multi_add_handle(multi, transfer->easy);
                running.push_back(std::move(transfer));
            }
            for (const auto& task : dropped) {
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if ((*it)->task == task) {
                        remove(it);
                        break;
                    }
                }
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if ((*it)->easy == message->easy_handle) {
                        finish(**it, message->data.result);
                        remove(it);
                        break;
                    }
                }
            }
            endOverdue();
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        while (!running.empty()) remove(running.begin());
    }
};

void TaskState::cancel() {
    if (cancelled.exchange(true)) return;
    abandon();
    if (auto held = worker.lock()) {
        {
            MutexLock lock(held->mutex);
            held->drops.push_back(shared_from_this());
        }
        held->wake();
    }
}

CurlTransport::CurlTransport(CurlTransportConfig config) : worker_(std::make_shared<Worker>()) {
    if (!config.post) config.post = mainLoopPoster();
    if (!config.trust) config.trust = TrustStore::system();
    worker_->config = std::move(config);
    worker_->multi = curl_multi_init();
    // The thread shares the worker, so a worker left to end on its own (see
    // the destructor) outlives the transport.
    worker_->thread = std::thread([worker = worker_] { worker->run(); });
}

void CurlTransport::invalidateAndCancel() {
    std::vector<std::shared_ptr<TaskState>> live;
    {
        MutexLock lock(worker_->mutex);
        worker_->stopping = true;
        for (auto& weak : worker_->tasks) {
            if (auto task = weak.lock()) live.push_back(std::move(task));
        }
        worker_->tasks.clear();
    }
    // The delegates are let go of here, on the caller's thread.
    for (auto& task : live) task->abandon();
    worker_->wake();
    if (!worker_->thread.joinable()) return;
    if (worker_->thread.get_id() == std::this_thread::get_id()) {
        // The worker itself let go of the transport's last owner: it stops
        // after this turn and ends on its own.
        worker_->thread.detach();
        return;
    }
    worker_->thread.join();
}

CurlTransport::~CurlTransport() { invalidateAndCancel(); }

std::shared_ptr<UrlTask> CurlTransport::start(const UrlRequest& request,
                                              std::shared_ptr<UrlDelegate> delegate) {
    auto task = std::make_shared<TaskState>();
    task->post = worker_->config.post;
    task->worker = worker_;
    task->setDelegate(std::move(delegate));
    bool stopped = false;
    {
        MutexLock lock(worker_->mutex);
        stopped = worker_->stopping;
    }
    if (stopped) {
        // The network has ended: the request fails on a later turn, as a
        // cancelled one does, and is never sent.
        task->deliver([](UrlDelegate& d) { d.didFailWithError({UrlErrorCode::cancelled, "cancelled"}); }, true);
        return task;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->task = task;
    transfer->trust = worker_->config.trust;
    transfer->body = request.body;
    transfer->maxBodyBytes = worker_->config.maxBodyBytes;
    transfer->origin = originOf(nullptr, request.url);
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr || !transfer->trust) {
        task->deliver(
            [](UrlDelegate& d) {
                d.didFailWithError({UrlErrorCode::unknown, "cannot start the request"});
            },
            true);
        return task;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request is never redirected to cleartext: the body (the session
    // token among it) would travel unencrypted and past the server-trust check.
    const bool secure = request.url.size() >= 8 && headerNameEquals(request.url.substr(0, 8), "https://");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);

    const std::string& method = request.method;
    if (method == "GET" && request.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        static const char emptyBody[] = "";
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         transfer->body.empty() ? static_cast<const void*>(emptyBody)
                                                : static_cast<const void*>(transfer->body.data()));
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    bool hasExpect = false;
    for (const auto& [name, value] : request.headers) {
        hasExpect |= headerNameEquals(name, "Expect");
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (!hasExpect) transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (request.timeoutSeconds > 0) {
        // The phone's wait for an answer counts on the clock the server's late
        // answers count on: on a clock that moves only when a test or a journey
        // moves it, a time-out of libcurl's own would pass in real time while
        // the phone's minute has not, or the other way round.
        if (const auto& clock = worker_->config.timeoutClock) {
            transfer->deadline = clock->loopTime() + request.timeoutSeconds;
            // The rest lives with the transfer, which the worker holds, so the
            // multi handle outlives every wake.
            CURLM* multi = worker_->multi;
            transfer->rest = clock->wakeOnEachMove([multi] { curl_multi_wakeup(multi); });
            transfer->clock = clock;
        } else {
            const long milliseconds = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
        }
    }
    for (const auto& entry : worker_->config.resolve) {
        transfer->resolve = curl_slist_append(transfer->resolve, entry.c_str());
    }
    if (transfer->resolve != nullptr) curl_easy_setopt(easy, CURLOPT_RESOLVE, transfer->resolve);

    // Every connection is checked: verification on, no session resumption,
    // no reuse of a connection that an earlier check let through.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // The chain is judged by onVerifyPeer against the shared TrustStore alone,
    // so libcurl is given no CA locations: it would read the whole bundle
    // again for every connection only to leave it unused.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, transfer.get());

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());

    {
        MutexLock lock(worker_->mutex);
        std::erase_if(worker_->tasks, [](const auto& weak) { return weak.expired(); });
        worker_->tasks.push_back(task);
        worker_->incoming.push_back(std::move(transfer));
    }
    worker_->wake();
    return task;
}

int CurlTransport::errorCodeFor(int curlCode, long osErrno, bool trustRefused) {
    if (curlCode == CURLE_OK) return 0;
    if (trustRefused) return UrlErrorCode::userCancelledAuthentication;
    switch (curlCode) {
        case CURLE_OPERATION_TIMEDOUT:
            return UrlErrorCode::timedOut;
        case CURLE_URL_MALFORMAT:
            return UrlErrorCode::badUrl;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return UrlErrorCode::unsupportedUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
            return UrlErrorCode::cannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return osErrno == ENETUNREACH || osErrno == ENETDOWN ? UrlErrorCode::notConnectedToInternet
                                                                 : UrlErrorCode::cannotConnectToHost;
        case CURLE_PEER_FAILED_VERIFICATION:
            return UrlErrorCode::serverCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
            return UrlErrorCode::secureConnectionFailed;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return UrlErrorCode::networkConnectionLost;
        default:
            return UrlErrorCode::unknown;
    }
}

}  // namespace platform
