/*
 * Keeps the installed location state in a function-local static that both accessors reach through
 * stateSlot(); it starts out null, so callers of shared() must check.
 */
#include "backend/loyalty/DeviceLocationState.h"

namespace kesto {

namespace {

std::shared_ptr<DeviceLocationState>& stateSlot() {
    static std::shared_ptr<DeviceLocationState> state;
    return state;
}

}  // namespace

std::shared_ptr<DeviceLocationState> DeviceLocationState::shared() { return stateSlot(); }

void DeviceLocationState::setShared(std::shared_ptr<DeviceLocationState> state) { stateSlot() = std::move(state); }

}  // namespace kesto
