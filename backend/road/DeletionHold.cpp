/*
 * Asks the user defaults anew on each call; nothing is cached.
 */
#include "backend/road/DeletionHold.h"

#include "platform/UserDefaults.h"

namespace kesto {

bool DeletionHold::underway() { return platform::UserDefaults::standard()->boolForKey(kUnderwayKey); }

}  // namespace kesto
