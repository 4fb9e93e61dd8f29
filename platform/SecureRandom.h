#pragma once
// Source of cryptographically secure random bytes for keys, nonces and
// key-agreement exponents. The process-wide source is OpenSSL's generator;
// tests swap in a deterministic or failing source and restore it afterwards.
// A failure is always reported to the caller: a key is never made from bytes
// that were not filled.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills `out` with `count` bytes; false when the source could not.
    virtual bool fill(uint8_t* out, size_t count) = 0;
};

// OpenSSL's RAND_bytes.
class SystemRandomSource final : public RandomSource {
public:
    bool fill(uint8_t* out, size_t count) override;
};

// Reproducible bytes from a seed (xorshift), or a source that always fails;
// for tests only, never for keys.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    bool fill(uint8_t* out, size_t count) override;

private:
    uint64_t state_;
};

class FailingRandomSource final : public RandomSource {
public:
    bool fill(uint8_t*, size_t) override { return false; }
};

namespace SecureRandom {
// Replaces the source (nullptr restores the system source).
void setSource(std::shared_ptr<RandomSource> source);
// `count` random bytes, or nullopt when the source failed.
std::optional<std::vector<uint8_t>> bytes(size_t count);
}  // namespace SecureRandom

}  // namespace platform
