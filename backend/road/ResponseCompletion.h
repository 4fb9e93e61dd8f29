#pragma once
// The completion every data-handler operation of the newer request road ends
// with: one Response (nil when the call's result object was missing).
#include <functional>
#include <memory>

#include "backend/road/Response.h"

namespace kesto {

using ResponseCompletion = std::function<void(const std::shared_ptr<Response>& response)>;

}  // namespace kesto
