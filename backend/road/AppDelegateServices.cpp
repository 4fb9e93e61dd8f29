/*
 * Keeps the process-wide services pointer that shared() hands out.
 */
#include "backend/road/AppDelegateServices.h"

namespace kesto {

namespace {
std::shared_ptr<AppDelegateServices>& registered() {
    // Starts empty, so shared() gives null until setShared() has stored an instance.
    static std::shared_ptr<AppDelegateServices> services;
    return services;
}
}  // namespace

std::shared_ptr<AppDelegateServices> AppDelegateServices::shared() { return registered(); }

void AppDelegateServices::setShared(std::shared_ptr<AppDelegateServices> services) {
    registered() = std::move(services);
}

}  // namespace kesto
