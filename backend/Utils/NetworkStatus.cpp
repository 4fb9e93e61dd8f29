/*
 * Takes a fresh reachability reading and, if the network is down, raises the standard alert
 * through the application delegate.
 */
#include "backend/Utils/NetworkStatus.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/Reachability.h"
#include "platform/Resources.h"

namespace kesto::Utils {

bool isReachableOnNetWork() {
    const auto reachability = Reachability::reachabilityForInternetConnection();
    // A reachability object that could not be made counts as no network.
    return reachability && reachability->currentReachabilityStatus() != 0;
}

void checkNetworkConnection() {
    if (isReachableOnNetWork()) return;
    const auto app = AppDelegateServices::shared();
    // Without a delegate the outage passes silently.
    if (!app) return;
    const auto& texts = platform::Resources::main();
    app->customAlert(texts.text("ERROR_TEXT"), texts.text("NETWORK_NOT_AVAILABLE"),
                     texts.text("OK_BUTTON_TEXT"));
}

}  // namespace kesto::Utils
