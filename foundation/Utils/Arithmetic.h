#pragma once
// Small whole-number arithmetic on machine words. Stateless; any thread.

#include <cstdint>

namespace kesto::Utils {

// base^power mod modulus by square-and-multiply over the 32 bits of the power,
// from the top, with 64-bit intermediates (so no step overflows). A modulus
// of 0 has no remainders and answers 0.
// Nothing in the app calls it.
uint32_t powerMod(uint32_t base, uint32_t power, uint32_t modulus);

}  // namespace kesto::Utils
