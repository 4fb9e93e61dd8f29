#pragma once
// Modular power for an odd modulus on 64-bit words with Montgomery
// multiplication: the fast road under bigint_modpow. The key agreement raises
// to a secret exponent at every start, so the exponent is walked in fixed
// windows with a multiplication for every window and a table read that touches
// every entry; the number of operations depends only on the sizes.
// Keeps no shared state.

#include "foundation/BigintRoutines.h"

namespace kesto::MontgomeryPower {

// x = |a|^|e| mod m for an odd modulus m > 1 and e != 0; x is non-negative.
// x may be the same record as any operand.
void modPow(BIGINT* x, const BIGINT* a, const BIGINT* e, const BIGINT* m);

}  // namespace kesto::MontgomeryPower
