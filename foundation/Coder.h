#pragma once
// A minimal archiving coder for objects that can write themselves out and be
// read back by key (the big integer is the only one). Keyed coders answer
// allowsKeyedCoding() true; an object that supports only keyed archiving
// refuses any other coder. The coder owns the values written to it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

class Coder {
public:
    virtual ~Coder() = default;
    // Nothing in the app calls it.
    virtual bool allowsKeyedCoding() const = 0;

    // Nothing in the app calls them.
    virtual void encodeBool(bool value, const std::string& key) = 0;
    virtual void encodeInteger(int64_t value, const std::string& key) = 0;
    virtual void encodeBytes(const std::vector<uint8_t>& value, const std::string& key) = 0;

    // Missing keys read as NO, 0 and nil.
    // Nothing in the app calls them.
    virtual bool decodeBool(const std::string& key) = 0;
    virtual int64_t decodeInteger(const std::string& key) = 0;
    virtual std::optional<std::vector<uint8_t>> decodeBytes(const std::string& key) = 0;
};

}  // namespace kesto
