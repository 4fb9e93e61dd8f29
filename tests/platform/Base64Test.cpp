/*
 * Checks Base64 in both directions against known pairs, then the inputs that decoding must turn
 * down. A refusal is an empty optional, which keeps it apart from the empty result that empty text
 * decodes to. White space counts as a foreign character unless the second argument of decode is
 * true.
 */
#include "platform/Base64.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(PlatformBase64, EncodesAndDecodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(platform::Base64::encode(bytesOf(plain)), encoded);
        EXPECT_EQ(platform::Base64::decode(encoded), bytesOf(plain));
    }
    Bytes all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(platform::Base64::decode(platform::Base64::encode(all)), all);
    // These bytes reach the last two letters of the alphabet: the bits split into 62, 63 and 60,
    // giving '+', '/' and '8', and one '=' fills the group.
    EXPECT_EQ(platform::Base64::encode(Bytes{0xFB, 0xFF}), "+/8=");
    EXPECT_EQ(platform::Base64::encode(nullptr, 3), "");
}

TEST(PlatformBase64, RefusesAnythingButWholePaddedGroups) {
    const std::vector<std::string> refused = {
        "Zg",        // not a whole group
        "Zg=",       // padding cut short
        "Z===",      // three padding characters
        "Zg==Zm8=",  // data after padding
        "Zm=8",      // padding inside a group
        "Zm9*",      // outside the alphabet
        "Zm9v\n",    // a line break when white space is not skipped
        "Zm 9v",
    };
    for (const auto& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::Base64::decode(text), std::nullopt);
    }
}

TEST(PlatformBase64, SkipsWhiteSpaceOnlyWhenAsked) {
    EXPECT_EQ(platform::Base64::decode(" Zm9v\n\tYmE=\r\n", true), bytesOf("fooba"));
    // Once the line break is skipped, three characters are left, which is still no whole group.
    EXPECT_EQ(platform::Base64::decode("Zm\n9", true), std::nullopt);
    EXPECT_EQ(platform::Base64::decode("Zm9*", true), std::nullopt);
}

}  // namespace
