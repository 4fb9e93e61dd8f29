#pragma once
// A key-agreement group the back-end double offers in its open-channel answer:
// the prime, the generator (decimal texts) and the "length" that sizes the
// app's secret exponent. The default is the 2048-bit MODP group with
// generator 2; a 768-bit MODP group keeps unit tests fast. Plain values.
#include <string>

namespace kesto::sim {

struct DiffieHellmanGroup {
    std::string primeDecimal;
    std::string generatorDecimal;
    int length = 0;

    static DiffieHellmanGroup modp2048();
    static DiffieHellmanGroup modp768();
};

}  // namespace kesto::sim
