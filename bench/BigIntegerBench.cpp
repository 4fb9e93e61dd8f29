// Big integers against OpenSSL's BN on the same operands, in one run:
// - modular power with the key agreement's 2048-bit group prime (and the
//   1024-bit one), a random base below it, and a 256-bit exponent with its top
//   bit set, also a full 2048-bit exponent, against BN_mod_exp;
// - multiply (2048 x 2048 bits), divide (4096 by 2048 bits), decimal and
//   hexadecimal parse and print of a 2048-bit number.
// Our side goes through the public BigInteger API (a new object per answer);
// BN's side reuses its result and context. The summary prints our CPU time over
// OpenSSL's for each pair.
#include "BenchReport.h"

#include "foundation/BigInteger.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kesto::BigInteger;

// The caller owns the result. Bits should be a multiple of 8, as the byte count is a whole
// division: 256 bits fill 32 bytes.
BIGNUM* randomBits(std::mt19937_64& rng, int bits) {
    std::vector<uint8_t> raw(static_cast<size_t>(bits) / 8);
    for (auto& b : raw) b = static_cast<uint8_t>(rng());
    BIGNUM* b = BN_bin2bn(raw.data(), static_cast<int>(raw.size()), nullptr);
    // Fixes the length: without it about half of the numbers would come out shorter than asked,
    // and the sizes in the summary would not hold.
    BN_set_bit(b, bits - 1);
    return b;
}

std::string hexText(const BIGNUM* b) {
    // OpenSSL allocates this text, so it is copied into a string and then given back with
    // OPENSSL_free.
    char* hex = BN_bn2hex(b);
    std::string text(hex);
    OPENSSL_free(hex);
    return text;
}

std::string decimalText(const BIGNUM* b) {
    char* dec = BN_bn2dec(b);
    std::string text(dec);
    OPENSSL_free(dec);
    return text;
}

// Goes through hexadecimal text, so both libraries hold exactly the same value.
BigInteger::Ptr ours(const BIGNUM* b) { return BigInteger::bigintWithString(hexText(b), 16); }

// One value in both libraries' forms. Copies of a Pair share the one BIGNUM, so none of them may
// free it.
struct Pair {
    BIGNUM* bn;
    BigInteger::Ptr big;
};

Pair pair(BIGNUM* bn) { return Pair{bn, ours(bn)}; }

struct Operands {
    Pair modulus1024, modulus2048, base1024, base2048, exponent256, exponent2048;
    Pair a2048, b2048, a4096;
    std::string decimal, hex;
};

// Built once, on first use. The fixed seed gives every run the same operands, and the draws follow
// one another from one generator, so a new draw in the middle changes all the later numbers.
const Operands& operands() {
    static const Operands o = [] {
        std::mt19937_64 rng(2048);
        BN_CTX* ctx = BN_CTX_new();
        // The random number has as many bits as m with its top bit set, so it is less than twice m
        // and the reduction takes m away at most once. The power cases need a base below the
        // modulus.
        const auto below = [&](const BIGNUM* m) {
            BIGNUM* wide = randomBits(rng, BN_num_bits(m));
            BN_mod(wide, wide, m, ctx);
            return wide;
        };
        Operands made;
        // Passing nullptr makes OpenSSL allocate a new number for the prime.
        made.modulus1024 = pair(BN_get_rfc2409_prime_1024(nullptr));
        made.modulus2048 = pair(BN_get_rfc3526_prime_2048(nullptr));
        made.base1024 = pair(below(made.modulus1024.bn));
        made.base2048 = pair(below(made.modulus2048.bn));
        made.exponent256 = pair(randomBits(rng, 256));
        made.exponent2048 = pair(randomBits(rng, 2048));
        made.a2048 = pair(randomBits(rng, 2048));
        made.b2048 = pair(randomBits(rng, 2048));
        made.a4096 = pair(randomBits(rng, 4096));
        // Both texts are of the same number, 617 digits in decimal and 512 in hexadecimal, so the
        // two parse cases differ only in radix.
        made.decimal = decimalText(made.a2048.bn);
        made.hex = hexText(made.a2048.bn);
        BN_CTX_free(ctx);
        return made;
    }();
    return o;
}

// Made once before a timed loop, so allocating the results and the context is not measured. It
// must not be copied, since a copy would free the same pointers again.
struct Bn {
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* r = BN_new();
    BIGNUM* s = BN_new();
    ~Bn() {
        BN_free(r);
        BN_free(s);
        BN_CTX_free(ctx);
    }
};

// The modular power cases: modulus bits, exponent bits.
const Pair& modulusFor(int64_t bits) { return bits == 1024 ? operands().modulus1024 : operands().modulus2048; }
const Pair& baseFor(int64_t bits) { return bits == 1024 ? operands().base1024 : operands().base2048; }
// Anything but 256 picks the 2048-bit exponent, and the modulus and base choices fall back to 2048
// bits in the same way. A new size in the BENCHMARK lines therefore needs an operand and a branch
// here, or it is measured with the wrong numbers.
const Pair& exponentFor(int64_t bits) { return bits == 256 ? operands().exponent256 : operands().exponent2048; }

void ourModPow(benchmark::State& state) {
    // Range 0 is the modulus size, which also picks the base, and range 1 the exponent size.
    // Looking them up before the loop keeps building the operands out of the time.
    const Pair &m = modulusFor(state.range(0)), &b = baseFor(state.range(0)), &e = exponentFor(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(b.big->exp(e.big, m.big));
}

void openSslModPow(benchmark::State& state) {
    const Pair &m = modulusFor(state.range(0)), &b = baseFor(state.range(0)), &e = exponentFor(state.range(1));
    Bn bn;
    for (auto _ : state) {
        BN_mod_exp(bn.r, b.bn, e.bn, m.bn, bn.ctx);
        benchmark::DoNotOptimize(bn.r);
    }
}

void ourMultiply(benchmark::State& state) {
    const Operands& o = operands();
    // With both top bits set, the product has 4095 or 4096 bits.
    for (auto _ : state) benchmark::DoNotOptimize(o.a2048.big->multiply(o.b2048.big));
}

void openSslMultiply(benchmark::State& state) {
    const Operands& o = operands();
    Bn bn;
    for (auto _ : state) {
        BN_mul(bn.r, o.a2048.bn, o.b2048.bn, bn.ctx);
        benchmark::DoNotOptimize(bn.r);
    }
}

void ourDivide(benchmark::State& state) {
    const Operands& o = operands();
    for (auto _ : state) {
        // Declared inside the loop, so releasing each remainder counts towards our time.
        BigInteger::Ptr remainder;
        // A 4096-bit number over a 2048-bit one, both with the top bit set, gives a quotient of
        // 2048 or 2049 bits.
        benchmark::DoNotOptimize(o.a4096.big->divide(o.a2048.big, remainder));
    }
}

void openSslDivide(benchmark::State& state) {
    const Operands& o = operands();
    Bn bn;
    for (auto _ : state) {
        BN_div(bn.r, bn.s, o.a4096.bn, o.a2048.bn, bn.ctx);
        benchmark::DoNotOptimize(bn.r);
    }
}

// Parse and print in radix 10 (range 0 = 10) or 16.
void ourParse(benchmark::State& state) {
    const int radix = static_cast<int>(state.range(0));
    const std::string& text = radix == 10 ? operands().decimal : operands().hex;
    for (auto _ : state) benchmark::DoNotOptimize(BigInteger::bigintWithString(text, radix));
}

void openSslParse(benchmark::State& state) {
    const std::string& text = state.range(0) == 10 ? operands().decimal : operands().hex;
    // Both parse calls write into an existing number when the pointer is not null, so only the
    // first parses may have to grow it.
    BIGNUM* r = BN_new();
    for (auto _ : state) {
        if (state.range(0) == 10) BN_dec2bn(&r, text.c_str());
        else BN_hex2bn(&r, text.c_str());
        benchmark::DoNotOptimize(r);
    }
    BN_free(r);
}

void ourPrint(benchmark::State& state) {
    const int radix = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(operands().a2048.big->toRadix(radix));
}

void openSslPrint(benchmark::State& state) {
    for (auto _ : state) {
        char* text = state.range(0) == 10 ? BN_bn2dec(operands().a2048.bn) : BN_bn2hex(operands().a2048.bn);
        benchmark::DoNotOptimize(text);
        // Freed inside the loop, since each print allocates a new text; this matches our side,
        // which also makes a new answer each time.
        OPENSSL_free(text);
    }
}

}  // namespace

// The arguments become part of the run's name, as in "ourModPow/1024/256". Each of our lines needs
// an OpenSSL line with the same arguments, or the summary finds no partner for it.
BENCHMARK(ourModPow)->Args({1024, 256})->Args({2048, 256})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);
BENCHMARK(openSslModPow)->Args({1024, 256})->Args({2048, 256})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);
BENCHMARK(ourMultiply)->Unit(benchmark::kMicrosecond);
BENCHMARK(openSslMultiply)->Unit(benchmark::kMicrosecond);
BENCHMARK(ourDivide)->Unit(benchmark::kMicrosecond);
BENCHMARK(openSslDivide)->Unit(benchmark::kMicrosecond);
BENCHMARK(ourParse)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(openSslParse)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(ourPrint)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(openSslPrint)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter(kesto::bench::RatioReporter::Measure::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each name is completed with "our" or "openSsl": "Parse/10" looks up "ourParse/10" and
    // "openSslParse/10". Renaming a benchmark function without changing this table drops its line
    // without a message.
    const std::pair<const char*, const char*> cases[] = {
        {"ModPow/1024/256", "modular power, 1024-bit modulus, 256-bit exponent"},
        {"ModPow/2048/256", "modular power, 2048-bit modulus, 256-bit exponent"},
        {"ModPow/2048/2048", "modular power, 2048-bit modulus, 2048-bit exponent"},
        {"Multiply", "multiply, 2048 x 2048 bits"},
        {"Divide", "divide, 4096 by 2048 bits"},
        {"Parse/10", "parse, 2048 bits in decimal"},
        {"Parse/16", "parse, 2048 bits in hexadecimal"},
        {"Print/10", "print, 2048 bits in decimal"},
        {"Print/16", "print, 2048 bits in hexadecimal"},
    };
    std::printf("\n");
    for (const auto& [name, label] : cases) {
        const auto ourRun = reporter.time(std::string("our") + name);
        const auto theirRun = reporter.time(std::string("openSsl") + name);
        // A run left out by a benchmark filter has no time, so its pair is passed over.
        if (!ourRun || !theirRun) continue;
        // The times come in the run's own unit, so "us" is right only while the benchmarks are
        // registered in microseconds.
        std::printf("%-52s ours %9.3f us, OpenSSL %9.3f us, ratio %.2f\n", label, *ourRun, *theirRun, *ourRun / *theirRun);
    }
    benchmark::Shutdown();
    return 0;
}
