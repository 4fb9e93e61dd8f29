/*
 * Checks UTF-8 validation, strict and lenient decoding, the control character test and the
 * conversions to and from UTF-16. Tables pair an input with its expected answer and place cases on
 * both sides of a boundary. The decoding test instead walks one string with a shared index, so its
 * steps depend on the order in which they run.
 */
#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace {

using platform::Unicode::decodeUtf8;
using platform::Unicode::decodeUtf8Strictly;
using platform::Unicode::isValidUtf8;

TEST(Unicode, ValidatesUtf8) {
    // A literal is split where the next letter is also a hex digit: "\xA5" "b" stays two
    // characters, while "\xA5b" would be read as a single escape.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain ASCII", true},
        {"bl\xC3\xA5" "b\xC3\xA6r", true},           // blåbær
        {"\xE2\x82\xAC", true},                      // U+20AC
        {"\xF0\x9F\x98\x80", true},                  // U+1F600
        {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF, the last code point
        {"\xFF", false},                             // never a lead byte
        {"\x80", false},                             // a stray continuation byte
        {"\xC3", false},                             // cut short
        {"\xC3\x28", false},                         // second byte not a continuation
        {"\xC0\xAF", false},                         // overlong "/"
        {"\xE0\x80\xAF", false},                     // overlong, three bytes
        {"\xED\xA0\x80", false},                     // a surrogate
        {"\xF4\x90\x80\x80", false},                 // past U+10FFFF
        {"ok \xE2\x82", false},                      // cut short at the end
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(isValidUtf8(text), valid);
    }
}

TEST(Unicode, StrictDecodingStaysPutOnABadSequenceWhileLenientSkipsOneByte) {
    // One good two-byte sequence is followed by two bytes that cannot start or form a valid one,
    // so the index shows how far each decoder moves.
    const std::string text = "\xC3\xA5\xC0\xAF";
    size_t i = 0;
    EXPECT_EQ(decodeUtf8Strictly(text, i), char32_t{0xE5});
    EXPECT_EQ(i, 2u);
    // Failure leaves i at 2, so a caller of the strict decoder must stop or move on by itself, or
    // it would loop forever.
    EXPECT_EQ(decodeUtf8Strictly(text, i), std::nullopt);
    EXPECT_EQ(i, 2u);
    // The lenient decoder gives U+FFFD and advances one byte, so the two bad bytes yield two
    // replacement characters.
    EXPECT_EQ(decodeUtf8(text, i), char32_t{0xFFFD});
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(decodeUtf8(text, i), char32_t{0xFFFD});
    EXPECT_EQ(i, 4u);
}

TEST(Unicode, ControlCharactersAreTheTwoBlocksOfControls) {
    struct Case {
        char32_t codePoint;
        bool control;
    };
    // The pairs 0x1F/0x20, 0x7E/0x7F and 0x9F/0xA0 pin the edges of both blocks.
    const Case cases[] = {
        {0x00, true}, {0x09, true},  {0x0A, true},   {0x1F, true},   {0x20, false},  {0x7E, false},
        {0x7F, true}, {0x85, true},  {0x9F, true},   {0xA0, false},  {0x200B, false}, {0x2028, false},
        {0xFFFD, false}, {0x10FFFF, false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Unicode::isControl(c.codePoint), c.control) << std::hex << static_cast<unsigned>(c.codePoint);
}

TEST(Unicode, Utf16LengthsCountCodeUnits) {
    struct Case {
        const char* text;
        size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"Bjørn", 5},
        {"\xe2\x82\xac", 1},           // euro sign: 3 bytes, 1 unit
        {"a\xf0\x9f\x98\x80" "b", 4},  // an emoji outside the basic plane: 2 units
        {"\xff" "a", 2},               // an invalid byte counts as one unit
    };
    for (const Case& c : cases) {
        // utf16Length must agree with the size of the real conversion, invalid bytes included.
        EXPECT_EQ(platform::Unicode::utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(platform::Unicode::toUtf16(c.text).size(), c.units) << c.text;
    }
    // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00.
    EXPECT_EQ(platform::Unicode::toUtf16("a\xC3\xA5\xF0\x9F\x98\x80"), (std::u16string{u'a', 0xE5, 0xD83D, 0xDE00}));
    EXPECT_EQ(platform::Unicode::fromUtf16(platform::Unicode::toUtf16("Bjørn \xf0\x9f\x98\x80")), "Bjørn \xf0\x9f\x98\x80");
    EXPECT_EQ(platform::Unicode::fromUtf16(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");  // lone surrogate
}

}  // namespace
