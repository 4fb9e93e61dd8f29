#pragma once
// The phone's location service as the app sees it: whether location services
// are on, the app's permission (0 not asked yet, 1 restricted, 2 denied,
// 3 always, 4 while in use) and the positions it delivers. The position is
// fixed, or scripted: a list of positions each delivered after its delay on
// the main loop's clock. Asking for permission while not yet asked gets the
// answer the device was told to give (while in use unless told otherwise).
//
// Updates reach the one listener only while services are on and the app may
// use them. The service is shared, replaceable and resettable between tests.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Timer.h"

namespace platform {

class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    struct Position {
        double latitude = 0;
        double longitude = 0;
    };
    // One scripted move: `position` is reached `afterSeconds` after the
    // previous one (or after updates started, for the first).
    struct Move {
        double afterSeconds = 0;
        Position position;
    };
    using Listener = std::function<void(Position position)>;

    LocationService() = default;
    ~LocationService();

    bool servicesEnabled() const { return servicesEnabled_; }
    void setServicesEnabled(bool enabled) { servicesEnabled_ = enabled; }
    int authorizationStatus() const { return authorization_; }
    void setAuthorizationStatus(int status) { authorization_ = status; }
    // What the customer answers when the app asks (3 or 4 grant, 2 refuses).
    void setAnswerToRequest(int status) { answerToRequest_ = status; }
    // Services on and permission always or while in use.
    bool isPermitted() const { return servicesEnabled_ && (authorization_ == 3 || authorization_ == 4); }

    // The position the device stands at; delivered at once while updating.
    void setPosition(Position position);
    std::optional<Position> position() const { return position_; }
    // Moves to come once updates run (replaces an earlier script).
    void setScript(std::vector<Move> moves) { script_ = std::move(moves); }

    // Asks for permission while not asked yet, then delivers the current
    // position (on a later turn) and every later one to `listener`.
    void startUpdating(Listener listener);
    void stopUpdating();
    bool isUpdating() const { return static_cast<bool>(listener_); }

    static std::shared_ptr<LocationService> shared();
    static void setShared(std::shared_ptr<LocationService> service);
    static void resetForTests();

private:
    void deliver();
    void scheduleMove(size_t index);

    bool servicesEnabled_ = true;
    int authorization_ = 0;
    int answerToRequest_ = 4;
    std::optional<Position> position_;
    std::vector<Move> script_;
    Listener listener_;
    // The next scripted move; stopped when updates stop or the service goes.
    TimerHandle moveTimer_;
};

}  // namespace platform
