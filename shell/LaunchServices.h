#pragma once
// What the launch starts in other parts of the app besides the session: the
// picture disk-cache index, the app-wide application business object, and the
// device's location updates. Each is reached through ShellServices, where the app
// installs the real one and tests a recording fake; one that is not installed is
// not called. Main thread only.

#include "backend/road/ResponseCompletion.h"
#include "backend/road/ResponseInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kesto {

// The picture loader's disk cache.
class PictureCacheIndex {
public:
    virtual ~PictureCacheIndex() = default;
    // Builds the index of the cached pictures from the cache folder (once, at
    // launch).
    virtual void intilizeLruChache() = 0;
};

// The app-wide business object of unread counts and the invoice opt-in; the
// application delegate holds the one made at launch.
class ApplicationBMOAccess {
public:
    virtual ~ApplicationBMOAccess() = default;
    // Fetches the unread counts of the tabs; the handler runs once with the whole
    // answer, the counts already in the object on success.
    virtual void fetchUnreadCountForAllTabsWithCompletionHandler(ResponseCompletion handler) = 0;
    // Tells the back end whether the customer receives invoices in the app
    // ("profile/invoice/true" or ".../false"); the handler runs once with the
    // answer's reply information (nil when there is no answer object).
    using ResponseInfoCompletion = std::function<void(const std::shared_ptr<ResponseInfo>& info)>;
    virtual void updateReceiveInvoiceStatus(bool optIn, ResponseInfoCompletion handler) = 0;
    // The counts as the server last sent them (nil before the first answer).
    virtual std::optional<std::string> peopleUnreadCount() const = 0;
    virtual std::optional<std::string> groupUnreadCount() const = 0;
    virtual std::optional<std::string> duePaymentsUnreadCount() const = 0;
};

// The device's location manager.
class LocationUpdates {
public:
    virtual ~LocationUpdates() = default;
    // Asks for permission while in use (where the platform asks for it), sets the
    // best accuracy and `distanceFilter` metres, and starts updates; each new
    // position is handed to `onUpdate` on the main thread. Failures are dropped.
    virtual void startUpdatingLocation(double distanceFilter,
                                       std::function<void(double latitude, double longitude)> onUpdate) = 0;
    // Whether the device's location services are on.
    virtual bool locationServicesEnabled() const { return false; }
    // The app's permission: 0 not asked yet, 1 restricted, 2 denied, 3 always,
    // 4 while in use.
    virtual int authorizationStatus() const { return 0; }
};

}  // namespace kesto
