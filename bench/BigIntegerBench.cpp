// Modular power of the session's key agreement: our BigInteger against
// OpenSSL's BN_mod_exp on the same operands (1024- and 2048-bit group primes,
// 256-bit exponents with the top bit set). After the runs a summary line gives
// the ratio of our time to OpenSSL's for each size.

#include "BenchReport.h"

#include "foundation/BigInteger.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using kesto::BigInteger;

struct Operands {
    BIGNUM* base;
    BIGNUM* exponent;
    BIGNUM* modulus;
    BigInteger::Ptr ourBase, ourExponent, ourModulus;
};

BIGNUM* randomBits(std::mt19937_64& rng, int bits) {
    std::vector<uint8_t> raw(static_cast<size_t>(bits) / 8);
    for (auto& b : raw) b = static_cast<uint8_t>(rng());
    BIGNUM* b = BN_bin2bn(raw.data(), static_cast<int>(raw.size()), nullptr);
    return b;
}

BigInteger::Ptr ours(const BIGNUM* b) {
    char* hex = BN_bn2hex(b);
    BigInteger::Ptr p = BigInteger::bigintWithString(std::string(hex), 16);
    OPENSSL_free(hex);
    return p;
}

const Operands& operands(int modulusBits) {
    static std::map<int, Operands> made;
    auto it = made.find(modulusBits);
    if (it != made.end()) return it->second;
    std::mt19937_64 rng(static_cast<uint64_t>(modulusBits));
    Operands o{};
    o.modulus = modulusBits == 2048 ? BN_get_rfc3526_prime_2048(nullptr) : BN_get_rfc2409_prime_1024(nullptr);
    BIGNUM* wide = randomBits(rng, modulusBits);
    o.base = BN_new();
    BN_CTX* ctx = BN_CTX_new();
    BN_mod(o.base, wide, o.modulus, ctx);
    BN_CTX_free(ctx);
    BN_free(wide);
    o.exponent = randomBits(rng, 256);
    BN_set_bit(o.exponent, 255);
    o.ourBase = ours(o.base);
    o.ourExponent = ours(o.exponent);
    o.ourModulus = ours(o.modulus);
    return made.emplace(modulusBits, o).first->second;
}

void ourModPow(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(o.ourBase->exp(o.ourExponent, o.ourModulus));
}

void openSslModPow(benchmark::State& state) {
    const Operands& o = operands(static_cast<int>(state.range(0)));
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* r = BN_new();
    for (auto _ : state) {
        BN_mod_exp(r, o.base, o.exponent, o.modulus, ctx);
        benchmark::DoNotOptimize(r);
    }
    BN_free(r);
    BN_CTX_free(ctx);
}

BENCHMARK(ourModPow)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(openSslModPow)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* bits : {"1024", "2048"}) {
        const auto ourRun = reporter.time(std::string("ourModPow/") + bits);
        const auto theirRun = reporter.time(std::string("openSslModPow/") + bits);
        if (!ourRun || !theirRun) continue;
        std::printf("modular power, %s-bit modulus, 256-bit exponent: ours %.1f us, OpenSSL %.1f us, ratio %.2f\n", bits,
                    *ourRun, *theirRun, *ourRun / *theirRun);
    }
    benchmark::Shutdown();
    return 0;
}
