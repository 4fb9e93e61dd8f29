#pragma once
// What the business search asks of the app about the device's position: the
// last known coordinate the application delegate keeps, whether location
// services are on and the app's permission. The app shell implements it and
// installs it at launch; with none installed there is no usable position and
// no permission, and searches go out without a location.
//
// The installed instance is shared and replaceable between tests. Main
// thread only.
#include <memory>

namespace kesto {

class DeviceLocationState {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    virtual ~DeviceLocationState() = default;
    // The last position the location updates delivered (0, 0 before the first).
    virtual Coordinate currentCoordinate() const = 0;
    virtual bool locationServicesEnabled() const = 0;
    // 0 not asked yet, 1 restricted, 2 denied, 3 always, 4 while in use.
    virtual int authorizationStatus() const = 0;

    static std::shared_ptr<DeviceLocationState> shared();
    static void setShared(std::shared_ptr<DeviceLocationState> state);
};

}  // namespace kesto
