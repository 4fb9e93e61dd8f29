/*
 * Looks the key up in the main resources on every call.
 */
#include "platform/Localized.h"

#include "platform/Resources.h"

namespace platform {

std::string localized(std::string_view key) { return Resources::main().text(key); }

}  // namespace platform
