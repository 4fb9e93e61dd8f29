/*
 * Hands out random bytes through one replaceable process-wide source. bytes() picks up the current
 * source under the lock and fills a new buffer from it, while setSource() swaps it under the same
 * lock. A failed fill yields no buffer at all.
 */
#include "platform/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>
#include <mutex>

#include "platform/ThreadSafety.h"

namespace platform {

bool SystemRandomSource::fill(uint8_t* out, size_t count) {
    while (count > 0) {
        // RAND_bytes takes its length as an int, so larger requests go in pieces of at most
        // INT_MAX.
        const int chunk = count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
        if (RAND_bytes(out, chunk) != 1) return false;
        out += chunk;
        count -= static_cast<size_t>(chunk);
    }
    return true;
}

bool SeededRandomSource::fill(uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Xorshift can never leave a zero state, which is why the constructor replaces a zero
        // seed.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        out[i] = static_cast<uint8_t>(state_ >> 24);
    }
    return true;
}

namespace {
Mutex sourceMutex;
std::shared_ptr<RandomSource>& currentSource() KESTO_REQUIRES(sourceMutex) {
    static std::shared_ptr<RandomSource> current = std::make_shared<SystemRandomSource>();
    return current;
}
}  // namespace

namespace SecureRandom {

void setSource(std::shared_ptr<RandomSource> source) {
    MutexLock lock(sourceMutex);
    currentSource() = source ? std::move(source) : std::make_shared<SystemRandomSource>();
}

std::optional<std::vector<uint8_t>> bytes(size_t count) {
    // This copy keeps the source alive if setSource() replaces it while fill() runs outside the
    // lock.
    std::shared_ptr<RandomSource> held;
    {
        MutexLock lock(sourceMutex);
        held = currentSource();
    }
    std::vector<uint8_t> out(count);
    // A request for zero bytes succeeds with an empty vector, even when the source would fail.
    if (count > 0 && !held->fill(out.data(), count)) return std::nullopt;
    return out;
}

}  // namespace SecureRandom
}  // namespace platform
