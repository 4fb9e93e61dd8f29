#pragma once
// The one-off network test before a request, and the standard alert when the
// network is down. Main thread only.

namespace kesto::Utils {

// A fresh internet reachability reading: YES for status 1 or 2. Leaves no
// notifier running.
bool isReachableOnNetWork();
// When the network cannot be reached, shows "ERROR_TEXT" / "NETWORK_NOT_AVAILABLE"
// / "OK_BUTTON_TEXT" in the app-wide alert; otherwise does nothing.
void checkNetworkConnection();

}  // namespace kesto::Utils
