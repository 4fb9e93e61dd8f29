#include "shell/ShellServices.h"

namespace kesto {

ShellServices& ShellServices::shared() {
    static ShellServices services;
    return services;
}

void ShellServices::resetForTests() { shared() = ShellServices{}; }

}  // namespace kesto
