#pragma once
// The production UrlTransport: libcurl (OpenSSL build) driven by one worker
// thread through a multi handle. Callbacks hop to the main loop through the
// configured poster.
//
// Trust: every TLS connection is evaluated against the configured TrustStore
// and the result is put to the delegate as a server-trust challenge (on the
// main loop; the handshake waits for the answer). So that no request can
// slip past that check, peer verification stays on, TLS sessions are never
// resumed and no connection is reused: each request opens a fresh one.
// Redirects are followed only on the request's own scheme, host and port; one
// that leads anywhere else fails as cannotConnectToHost before connecting
// there (and its new connection is checked again all the same).
//
// A request's time-out is libcurl's own on the machine's clock, unless the
// transport is given a virtual clock (a test's or a journey's, moved only when
// moved) that the server's late answers count on too: the worker then ends the
// request as timed out once that clock has passed it, so the phone's minute
// and the server's delay fall in the order their times say. A server that
// answers in real time keeps the machine's clock for the time-out: a clock
// moved faster than real time would end a request the server already has
// before its answer could arrive.
//
// The transport owns its worker; invalidateAndCancel() (or destroying it)
// cancels whatever still runs, without callbacks, and joins the worker. The
// last owner may let go of the transport on the worker itself (a request's
// delegate that holds it, released there): the worker is then told to stop and
// left to end on its own, never joined by itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/TrustStore.h"
#include "platform/UrlLoading.h"

namespace platform {

class VirtualClock;

struct CurlTransportConfig {
    MainPoster post;                    // where callbacks are delivered; empty: the shared main loop
    std::shared_ptr<TrustStore> trust;  // nullptr: the machine's authorities only
    // "host:port:address" entries that bypass name resolution (curl's
    // resolve list), so that loopback servers can be reached by host name.
    std::vector<std::string> resolve;
    // The longest answer body taken: past it the transfer is cut off and fails
    // with dataLengthExceedsMaximum, so no reply is ever held whole however
    // long it is. Above the largest picture the app keeps.
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
    static constexpr size_t kDefaultMaxBodyBytes = 16u * 1024u * 1024u;
    // The clock a request's time-out counts on, shared with the server whose
    // late answers count on it; nullptr: libcurl times it on the machine's clock.
    std::shared_ptr<VirtualClock> timeoutClock = nullptr;
};

class CurlTransport final : public UrlTransport {
public:
    explicit CurlTransport(CurlTransportConfig config);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    std::shared_ptr<UrlTask> start(const UrlRequest& request, std::shared_ptr<UrlDelegate> delegate) override;
    void invalidateAndCancel() override;

    // The platform failure code for a libcurl result. `osErrno` is the
    // system error of the failed connect (CURLINFO_OS_ERRNO), and
    // `trustRefused` tells whether the server-trust challenge was refused.
    static int errorCodeFor(int curlCode, long osErrno, bool trustRefused);

    struct Worker;

private:
    std::shared_ptr<Worker> worker_;
};

}  // namespace platform
