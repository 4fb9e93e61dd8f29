// The three Base64 decoders: the platform's strict one, the app's lenient one
// (skips what is not in the alphabet) and the table-driven one (strict length,
// lenient content). Properties: where the input is canonical Base64 the three
// agree; the lenient decoder is the strict one after dropping the other
// characters; white space skipped by the platform decoder is skipped alike; and
// the bytes of the input, encoded by each encoder, give the same text that all
// three decode back to those bytes.
#include <algorithm>

#include "foundation/Base64.h"
#include "foundation/TFLEncodeDecode.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kesto::fuzz::check;
    const std::string text = kesto::fuzz::text(data, size);
    const auto strict = platform::Base64::decode(text);
    const auto lenient = kesto::TFLEncodeDecode::decodeBase64WithString(text);
    const auto table = kesto::Base64::decode(text.data(), text.size());

    std::string kept;
    for (char c : text)
        if (platform::Base64::isAlphabet(c) || c == '=') kept += c;
    check(lenient == platform::Base64::decode(kept), "lenient is strict without the other characters");
    if (strict) {
        check(lenient == strict, "lenient agrees on canonical text");
        check(table == strict, "table-driven agrees on canonical text");
        check(platform::Base64::decode(text, true) == strict, "skipping white space changes nothing here");
    }
    if (const auto spaced = platform::Base64::decode(text, true)) {
        check(lenient == spaced, "lenient skips white space alike");
    }

    const std::vector<uint8_t> bytes(data, data + size);
    const std::string encoded = platform::Base64::encode(bytes);
    check(kesto::Base64::encode(bytes) == encoded, "table-driven encoder agrees");
    check(kesto::TFLEncodeDecode::encodeByBase64(bytes) == encoded, "app encoder agrees");
    check(platform::Base64::decode(encoded) == bytes, "strict decodes the encoding");
    check(kesto::TFLEncodeDecode::decodeBase64WithString(encoded) == bytes, "lenient decodes the encoding");
    check(kesto::Base64::decode(encoded.data(), encoded.size()) == bytes, "table-driven decodes the encoding");
    return 0;
}
