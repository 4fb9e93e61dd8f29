#pragma once
// The request object a split-bill business object runs its calls on: known to
// the business object, owned by the call. While a call runs, the transport's
// task (or the local failure waiting on the main loop) holds the request
// object, the request object holds the call's completion, and the completion
// holds the business object until the answer. Ownership so runs one way only,
// and whatever ends a call (its answer, a cancel, the transport's end when the
// app ends) lets go of all three. Were the business object to own its request
// object, a call that never answers (one still out when the app ends) would
// leave the two holding each other for good.
//
// Main thread only.
#include <memory>

namespace kesto {

template <class Service>
class RequestSlot {
public:
    // The request object of the call still out, or a new one when none is.
    // The caller keeps it until its call has started.
    std::shared_ptr<Service> reuse() {
        if (auto running = running_.lock()) return running;
        return fresh();
    }

    // A new request object; it becomes the one a cancel drops, while one
    // started before runs on to its own answer.
    std::shared_ptr<Service> fresh() {
        auto made = std::make_shared<Service>();
        running_ = made;
        return made;
    }

    // Cancels the connection of the call still out, if any: its completion is
    // never called, and the request object goes with its connection.
    void cancel() {
        // Held here while it cancels: the task it lets go of may be its last owner.
        if (auto running = running_.lock()) running->removeConnection();
    }

private:
    std::weak_ptr<Service> running_;
};

}  // namespace kesto
