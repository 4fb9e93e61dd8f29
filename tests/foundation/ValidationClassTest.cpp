/*
 * Runs the yes/no text rules, the modulus-11 arithmetic and the day count of ValidationClass over
 * fixed inputs. The text rules go through expectRule, which takes a rule as a function pointer and
 * a table of texts with expected answers; functions that return numbers are compared directly.
 * Each table holds both empty text and nullopt, because the rules disagree on empty text while
 * nullopt must fail throughout.
 */
#include "foundation/ValidationClass.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace kesto {
namespace {

struct Case {
    Text text;
    bool expected;
};

// A rule must be static and take the optional text itself to fit this plain function pointer.
// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row, and value_or
// keeps the message printable for absent text.
void expectRule(bool (*rule)(const Text&), std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(rule(c.text), c.expected) << "text: " << c.text.value_or("(nil)");
    }
}

// Empty text passes, so a caller that requires a name has to test for that separately. One
// character outside the set fails the whole text.
TEST(ValidationClass, Names) {
    expectRule(&ValidationClass::validateName, {
                                                   {"Åø é-ß", true},
                                                   {"Anne-Lise Ødegård", true},
                                                   {"Zoë Çelik", true},
                                                   {"", true},
                                                   {std::nullopt, false},
                                                   {"O'Neil", false},
                                                   {"Ola2", false},
                                                   {"Dr. Nordmann", false},
                                                   {"Ola_Nordmann", false},
                                                   {"Олег", false},
                                               });
}

// Two descriptions of the name set disagree on its size (147 or 152); the
// listed letters decide: a to z, A to Z, hyphen, space and 93 further letters,
// 147 characters in all (the longer list repeats some letters). Every
// character up to U+024F is tried one by one.
TEST(ValidationClass, NameSetHoldsExactlyTheListedCharacters) {
    // Handles one- and two-byte UTF-8, enough for the loop's top value 0x24F. Ø is 0xD8 and
    // becomes 0xC3 0x98. From 0x800 on the result would be an empty string, which the name rule
    // accepts, so a wider loop needs a three-byte branch first or the count is inflated.
    auto utf8 = [](char32_t c) {
        std::string out;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        return out;
    };
    size_t accepted = 0;
    for (char32_t c = 1; c <= 0x24F; ++c) accepted += ValidationClass::validateName(utf8(c)) ? 1 : 0;
    // 26 + 26 + 2 + 93 = 147. The count alone would miss one letter swapped for another, so the
    // two lists below pin some letters on either side.
    EXPECT_EQ(accepted, 147u);
    for (const char* listed : {"Ÿ", "ß", "Ł", "ø", "Ø", "Œ", "Ż", "Ī"})
        EXPECT_TRUE(ValidationClass::validateName(std::string(listed))) << listed;
    for (const char* unlisted : {"Ő", "Ð", "Þ", "ý", "Ÿ-Ő"})
        EXPECT_FALSE(ValidationClass::validateName(std::string(unlisted))) << unlisted;
}

// Order counts: AB passes and BA does not. Empty text must fail here, although a plain substring
// search would report it as found in any string.
TEST(ValidationClass, IndexString) {
    expectRule(&ValidationClass::validateCharacterStringOrnot, {
                                                                   {"a", true},
                                                                   {"ø", true},
                                                                   {"Ö", true},
                                                                   {"#", true},
                                                                   {"LK", true},  // "K" follows "L" once more
                                                                   {"AB", true},
                                                                   {"BA", false},
                                                                   {"1", false},
                                                                   {"", false},
                                                                   {std::nullopt, false},
                                                               });
}

// The first rule wants at least one digit somewhere, so abc1 passes and empty text fails. The
// other two want nothing but digits, so empty text passes.
TEST(ValidationClass, DigitRules) {
    expectRule(&ValidationClass::validateNumber, {{"abc1", true}, {"abc", false}, {"", false}, {std::nullopt, false}});
    expectRule(&ValidationClass::validateNumericString,
               {{"0123", true}, {"", true}, {"12a", false}, {"١٢", false}, {std::nullopt, false}});
    // ASCII digits only: digits of other scripts would be valued 0 by the number rules.
    expectRule(&ValidationClass::isAllDigits, {{"0123456789", true},
                                               {"", true},
                                               {std::nullopt, false},
                                               {"١٢٣", false},
                                               {"１２３", false},
                                               {"12 3", false},
                                               {"-12", false}});
}

// Digits with at most one dot, where either side of the dot may be empty. Since a lone dot and
// empty text pass, a true answer does not promise a convertible number.
TEST(ValidationClass, NumberPattern) {
    expectRule(&ValidationClass::numberValidation, {
                                                       {"12.5", true},
                                                       {"12.", true},
                                                       {".5", true},
                                                       {".", true},
                                                       {"", true},
                                                       {"1234", true},
                                                       {"12,5", false},
                                                       {"1.2.3", false},
                                                       {"-1", false},
                                                       {"1e3", false},
                                                       {std::nullopt, false},
                                                   });
}

// Letter case decides the answer on both sides of the @, so the same address can pass or fail
// depending on how it was typed.
TEST(ValidationClass, EmailAddresses) {
    expectRule(&ValidationClass::validateEmailWithString, {
                                                              {"ola.nordmann@example.no", true},
                                                              {"ola@sub.example.museum", true},
                                                              {"o_l-a+x@my-host.com", true},
                                                              {"kari@bank.travel", true},
                                                              {"Ola@example.no", false},  // any upper case
                                                              {"ola@Example.no", false},
                                                              {"ola@example.NO", false},
                                                              {"ola@example.xyz", false},  // not in the suffix list
                                                              {"ola@example", false},
                                                              {"ola.example.no", false},
                                                              {"123@456.78", false},
                                                              {"ola@@example.no", false},
                                                              {"ola @example.no", false},
                                                              {"", false},
                                                              {std::nullopt, false},
                                                          });
}

// The answers fit dropping each +47 and then requiring 4 or 9 as the first character left: +47+479
// comes down to 9 and passes, +47 leaves nothing and fails, and 0047912345678 fails on its leading
// 0.
TEST(ValidationClass, MobileNumbers) {
    expectRule(&ValidationClass::validateMobileNumber, {
                                                           {"+4791234567", true},
                                                           {"+4741234567", true},
                                                           {"91234567", true},
                                                           {"4", true},  // no length test
                                                           {"+47+479", true},
                                                           {"+4781234567", false},
                                                           {"0047912345678", false},
                                                           {"+47", false},
                                                           {"", false},
                                                           {std::nullopt, false},
                                                       });
}

// The result is 11 minus the remainder, with 11 turned into 0: 37 leaves 4 and gives 7, 44 leaves
// 0 and gives 0. A remainder of 1 gives 10, which no single check digit can match.
TEST(ValidationClass, ModulusEleven) {
    const struct {
        int64_t x;
        int64_t expected;
    } cases[] = {{37, 7}, {44, 0}, {45, 10}, {0, 0}, {1, 10}, {10, 1}};
    for (const auto& c : cases) EXPECT_EQ(ValidationClass::modulusEleven(c.x), c.expected) << c.x;

    EXPECT_EQ(ValidationClass::calculateSSN("123", {1, 2, 3}), 14);
    EXPECT_EQ(ValidationClass::calculateSSN("1a3", {1, 2, 3}), 10);  // a non-digit is valued 0
    EXPECT_EQ(ValidationClass::calculateSSN("123", {1}), 1);         // a character without weight adds nothing
    EXPECT_EQ(ValidationClass::calculateSSN(std::nullopt, {1}), 0);

    // The last digit is the check digit and the four before it take the weights: 5 + 8 + 9 + 8 =
    // 30, which leaves 8, and 11 - 8 = 3. Two empty lists must fail rather than count as a match.
    EXPECT_TRUE(ValidationClass::Modulo11Check({1, 2, 3, 4, 3}, {5, 4, 3, 2}));
    EXPECT_FALSE(ValidationClass::Modulo11Check({1, 2, 3, 4, 4}, {5, 4, 3, 2}));
    EXPECT_FALSE(ValidationClass::Modulo11Check({1, 2, 3, 4}, {5, 4, 3, 2}));  // counts do not fit
    EXPECT_FALSE(ValidationClass::Modulo11Check({}, {}));
}

// The second check digit covers the first. In 31129945616 the first nine digits, weighted 3 7 6 1
// 8 9 4 5 2, sum to 230 and give 1; the first ten, weighted 5 4 3 2 7 6 5 4 3 2, sum to 203 and
// give 6. The sums value a letter as 0, so without a digit test 010191020A5 would pass like
// 01019102005. All zeros satisfy both sums and need their own refusal.
TEST(ValidationClass, NationalIdentityNumbers) {
    expectRule(&ValidationClass::isValidSSN, {
                                                 {"31129945616", true},
                                                 {"15058598701", true},
                                                 {"29020032144", true},
                                                 {"01019102005", true},    // first check digit 0
                                                 {" 17088654374 ", true},  // trimmed before the length test
                                                 {"31129945617", false},   // second check digit wrong
                                                 {"31129945626", false},   // first check digit wrong
                                                 {"01019012300", false},   // first check value is 10
                                                 {"01010000030", false},   // second check value is 10
                                                 {"01010000039", false},
                                                 {"010191020A5", false},   // a letter where 0 is expected
                                                 {"0101910200٥", false},
                                                 {"311299456161", false},  // 12 characters
                                                 {"3112994561", false},    // 10 characters
                                                 {"00000000000", false},   // integer value 0
                                                 {"", false},
                                                 {std::nullopt, false},
                                             });
}

// With weights 5 4 3 2 7 6 5 4 3 2, 12345678903 sums to 195, which leaves 8 and gives check digit
// 3. In 12340012343 the digits 1234 after the 00 sum to 30 and also give 3. Over all ten digits
// that sum would be 60 and the check digit 6, so 12340012346 catches a check that ignores the 00
// rule.
TEST(ValidationClass, AccountNumbers) {
    expectRule(&ValidationClass::isValidAccountNumber, {
                                                           {"12345678903", true},
                                                           {"86011117947", true},
                                                           {"12345678904", false},
                                                           {"97100500110", false},  // check value 10
                                                           {"97100500119", false},
                                                           // Special bank codes: no check digit at all.
                                                           {"50080312345", true},
                                                           {"50080412340", true},
                                                           {"52085912349", true},
                                                           {"50480300001", true},
                                                           {"5008031234", false},  // 10 digits
                                                           {"50081312345", false},  // not a special kind: checked
                                                           // "00" as fifth and sixth digits: only the last five count.
                                                           {"12340012343", true},
                                                           {"99990012343", true},
                                                           {"12340012346", false},
                                                           {" 12345678903\n", true},
                                                           {"1234567890A", false},
                                                           {"1234567890٣", false},
                                                           {"00000000000", false},
                                                           {"123456789031", false},
                                                           {"", false},
                                                           {std::nullopt, false},
                                                       });
}

TEST(ValidationClass, DaysBetweenDatesCountCalendarDays) {
    platform::Clock::setLocalTimeZoneId("Europe/Oslo");
    // 2015-03-12 23:30 and 2015-03-13 00:10 in Oslo (UTC+1).
    const double lateEvening = 1426199400.0;
    // Forty minutes after lateEvening. In UTC both moments fall on 12 March (22:30 and 23:10), so
    // the expected 1 depends on the zone set above, and on counting dates instead of elapsed
    // 24-hour spans.
    const double justAfterMidnight = 1426201800.0;
    EXPECT_EQ(ValidationClass::daysBetweenDate(lateEvening, justAfterMidnight), 1);
    EXPECT_EQ(ValidationClass::daysBetweenDate(justAfterMidnight, lateEvening), -1);
    EXPECT_EQ(ValidationClass::daysBetweenDate(lateEvening, lateEvening + 10 * 86400.0), 10);
    EXPECT_EQ(ValidationClass::daysBetweenDate(justAfterMidnight, justAfterMidnight + 3600.0), 0);
    // The zone is shared clock state, so it is put back for later tests. EXPECT_EQ does not leave
    // the function, so this line runs after a failed comparison too.
    platform::Clock::resetForTests();
}

}  // namespace
}  // namespace kesto
