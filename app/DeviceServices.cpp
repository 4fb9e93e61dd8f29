/*
 * Connects the app's device interfaces to the platform's address book, photo library and location
 * service. install() puts three adapters into the shell's service slots and one into the shared
 * device location, so it must run before those slots are used. The adapters have no fields of
 * their own. Position travels two ways: Location pushes updates from the service to a callback,
 * while Position answers on demand with the application delegate's coordinate.
 */
#include "app/DeviceServices.h"

#include "backend/loyalty/DeviceLocationState.h"
#include "platform/ContactsStore.h"
#include "platform/LocationService.h"
#include "platform/PhotoLibrary.h"
#include "shell/AppDelegate.h"
#include "shell/ShellServices.h"

namespace kesto::DeviceServices {
namespace {

class AddressBook : public AddressBookAccess {
public:
    int authorizationStatus() const override {
        // The platform's enum leaves as its bare number, so whoever reads it depends on the order
        // of the platform's values.
        return static_cast<int>(platform::ContactsStore::shared()->authorizationStatus());
    }
    void requestAccess(std::function<void(bool granted)> completion) override {
        platform::ContactsStore::shared()->requestAccess(std::move(completion));
    }
};

class Photos : public PhotoLibraryAccess {
public:
    int authorizationStatus() const override {
        return static_cast<int>(platform::PhotoLibrary::shared()->authorizationStatus());
    }
    void enumerateGroups(std::function<void(bool last, bool& stop)> onGroup,
                         std::function<void()> onFailure) override {
        // The platform marks the end of the list with a null group, which becomes last = true; the
        // group itself is not handed on. stop stays a reference all the way, so a callback that
        // sets it reaches the platform's own loop.
        platform::PhotoLibrary::shared()->enumerateGroups(
            [onGroup = std::move(onGroup)](const platform::PhotoLibrary::Group* group, bool& stop) {
                // Calling an empty std::function throws, so a missing callback is skipped.
                if (onGroup) onGroup(group == nullptr, stop);
            },
            std::move(onFailure));
    }
};

class Location : public LocationUpdates {
public:
    // The first argument is ignored: whatever number the caller passes, the service is started the
    // same way.
    void startUpdatingLocation(double, std::function<void(double, double)> onUpdate) override {
        platform::LocationService::shared()->startUpdating(
            [onUpdate = std::move(onUpdate)](platform::LocationService::Position p) {
                if (onUpdate) onUpdate(p.latitude, p.longitude);
            });
    }
    bool locationServicesEnabled() const override { return platform::LocationService::shared()->servicesEnabled(); }
    int authorizationStatus() const override { return platform::LocationService::shared()->authorizationStatus(); }
};

// The position the application delegate last heard, with the service's permission.
class Position : public DeviceLocationState {
public:
    Coordinate currentCoordinate() const override {
        // No permission is consulted here, so a caller that cares must ask for the status
        // separately.
        const auto c = AppDelegate::shared()->currentCoordinate();
        return {c.latitude, c.longitude};
    }
    bool locationServicesEnabled() const override { return platform::LocationService::shared()->servicesEnabled(); }
    int authorizationStatus() const override { return platform::LocationService::shared()->authorizationStatus(); }
};

}  // namespace

// A second call replaces all four objects; as they keep no state, nothing is lost.
void install() {
    ShellServices::shared().addressBook = std::make_shared<AddressBook>();
    ShellServices::shared().photoLibrary = std::make_shared<Photos>();
    ShellServices::shared().location = std::make_shared<Location>();
    DeviceLocationState::setShared(std::make_shared<Position>());
}

}  // namespace kesto::DeviceServices
