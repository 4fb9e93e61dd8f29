/*
 * Builds the one services object on first use; a reset assigns over it in place.
 */
#include "shell/ShellServices.h"

#include "platform/ThreadCheck.h"

namespace kesto {

ShellServices& ShellServices::shared() {
    KESTO_MAIN_THREAD_ONLY();
    static ShellServices services;
    return services;
}

void ShellServices::resetForTests() { shared() = ShellServices{}; }

}  // namespace kesto
