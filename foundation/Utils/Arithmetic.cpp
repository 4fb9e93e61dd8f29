/*
 * Computes modular powers in a fixed 32 steps.
 */
#include "foundation/Utils/Arithmetic.h"

namespace kesto::Utils {

uint32_t powerMod(uint32_t base, uint32_t power, uint32_t modulus) {
    if (modulus == 0) return 0;
    uint64_t result = 1;
    for (int bit = 31; bit >= 0; --bit) {
        // 3^5 mod 7: bits 101 give 3, 2, then 12 mod 7 = 5.
        result = (result * result) % modulus;
        if ((power >> bit) & 1u) result = (result * base) % modulus;
    }
    return static_cast<uint32_t>(result);
}

}  // namespace kesto::Utils
