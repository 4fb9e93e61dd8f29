/*
 * Turns OpenSSL's built-in MODP primes into decimal text, so that a group is plain strings.
 */
#include "sim/server/DiffieHellmanGroup.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>

namespace kesto::sim {

namespace {
// Takes ownership of `number` and frees it; a null number or a failed conversion gives "".
std::string decimalOf(BIGNUM* number) {
    std::string text;
    if (number) {
        char* digits = BN_bn2dec(number);
        if (digits) text = digits;
        OPENSSL_free(digits);
        BN_free(number);
    }
    return text;
}
}  // namespace

DiffieHellmanGroup DiffieHellmanGroup::modp2048() {
    return {decimalOf(BN_get_rfc3526_prime_2048(nullptr)), "2", 2048};
}

DiffieHellmanGroup DiffieHellmanGroup::modp768() { return {decimalOf(BN_get_rfc2409_prime_768(nullptr)), "2", 768}; }

}  // namespace kesto::sim
