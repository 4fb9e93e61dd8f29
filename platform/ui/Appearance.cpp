/*
 * Keeps one process-wide set of looks, which reset overwrites in place.
 */
#include "platform/ui/Appearance.h"

namespace platform::ui {

Appearance& Appearance::shared() {
    static Appearance appearance;
    return appearance;
}

void Appearance::reset() { shared() = Appearance{}; }

}  // namespace platform::ui
