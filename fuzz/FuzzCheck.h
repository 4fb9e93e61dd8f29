#pragma once
// What the fuzz targets share. Each target checks a property of what it reads
// (a round trip, an agreement between two readers), not only that nothing
// crashed; a broken property stops the run with its reason, so the fuzzer
// keeps the input and the replay test fails on it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kesto::fuzz {

[[noreturn]] inline void fail(const char* property, const std::string& detail = {}) {
    std::fprintf(stderr, "property broken: %s%s%s\n", property, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

inline void check(bool holds, const char* property, const std::string& detail = {}) {
    if (!holds) fail(property, detail);
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace kesto::fuzz
