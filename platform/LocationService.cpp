/*
 * Passes positions to one listener from two sources, setPosition and a script stepped by timers.
 * Both go through deliver, which drops a position while there is no listener or permission.
 * Callbacks on the main loop hold the service weakly, so a pending one does not keep it alive.
 */
#include "platform/LocationService.h"

#include "platform/MainLoop.h"

namespace platform {
namespace {

std::shared_ptr<LocationService>& serviceSlot() {
    static std::shared_ptr<LocationService> service;
    return service;
}

}  // namespace

LocationService::~LocationService() = default;

void LocationService::setPosition(Position position) {
    position_ = position;
    deliver();
}

void LocationService::startUpdating(Listener listener) {
    // Only status 0 takes the answer; an earlier refusal stands.
    if (authorization_ == 0) authorization_ = answerToRequest_;
    listener_ = std::move(listener);
    // Needs a service owned by a shared_ptr; otherwise this is empty and the posted delivery does
    // nothing.
    std::weak_ptr<LocationService> weakSelf = weak_from_this();
    MainLoop::main().post([weakSelf] {
        if (auto self = weakSelf.lock()) self->deliver();
    });
    if (!script_.empty()) scheduleMove(0);
}

void LocationService::stopUpdating() {
    listener_ = nullptr;
    moveTimer_.reset();
}

void LocationService::deliver() {
    if (listener_ && position_ && isPermitted()) listener_(*position_);
}

void LocationService::scheduleMove(size_t index) {
    if (index >= script_.size()) return;
    std::weak_ptr<LocationService> weakSelf = weak_from_this();
    moveTimer_ = MainLoop::main().postAfter(script_[index].afterSeconds, [weakSelf, index] {
        auto self = weakSelf.lock();
        if (!self || !self->listener_) return;
        self->setPosition(self->script_[index].position);
        // Delays count from the previous move: 2 and 3 seconds deliver at about 2 and 5.
        self->scheduleMove(index + 1);
    });
}

std::shared_ptr<LocationService> LocationService::shared() {
    if (!serviceSlot()) serviceSlot() = std::make_shared<LocationService>();
    return serviceSlot();
}

void LocationService::setShared(std::shared_ptr<LocationService> service) { serviceSlot() = std::move(service); }

void LocationService::resetForTests() { serviceSlot().reset(); }

}  // namespace platform
