#pragma once
// The back-end double behind the URL transport interface, without sockets or
// TLS: each request is answered by the BackendDouble on a later turn of the
// main loop, one callback per turn (answer header, body, end), like the real
// transport. A reply delayed past the request's time-out fails with -1001
// after the time-out instead. Records the most recent requests it was given.
// Main thread only; shares the backend with whoever made it.
#include <memory>
#include <vector>

#include "platform/UrlLoading.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/RecentRecords.h"

namespace kesto::sim {

class InProcessTransport final : public platform::UrlTransport {
public:
    explicit InProcessTransport(std::shared_ptr<BackendDouble> backend);

    std::shared_ptr<platform::UrlTask> start(const platform::UrlRequest& request,
                                             std::shared_ptr<platform::UrlDelegate> delegate) override;

    std::vector<platform::UrlRequest> requests() const { return requests_.list(); }
    const std::shared_ptr<BackendDouble>& backend() const { return backend_; }

    // Drops every exchange still under way, its answer and its delegate, for
    // a run that ends: an answer held back past the run's end is never
    // delivered, and the request and its delegate, which hold each other
    // until then, go with it.
    void abandonAll();

    struct Exchange;

private:
    std::shared_ptr<BackendDouble> backend_;
    RecentRecords<platform::UrlRequest> requests_;
    std::vector<std::weak_ptr<Exchange>> open_;
};

}  // namespace kesto::sim
