// The reply parsers: how each reads its code (direct, as text, null-safe) from
// fixture replies, what a body that is not JSON, not an object or missing
// gives, and the fields each one reads.
#include <gtest/gtest.h>

#include <functional>

#include "backend/session/FinalizeChannelForDHA.h"
#include "backend/session/GenerateOTPParser.h"
#include "backend/profile/GetAccountCheckParser.h"
#include "backend/profile/GetBankNameForAccountNumberParser.h"
#include "backend/profile/GetBankNameParser.h"
#include "backend/road/GetErrorCodeParser.h"
#include "backend/profile/GetTermsAndConditionParser.h"
#include "backend/profile/InitializePSPParser.h"
#include "backend/session/LoginP2PUserParser.h"
#include "backend/profile/MultiplePaymentCardParser.h"
#include "backend/session/OpenChannelForDHA.h"
#include "backend/profile/ReactiveProfileByMobileParser.h"
#include "backend/profile/ReactiveProfileParser.h"
#include "backend/session/RequestTokenParser.h"
#include "backend/profile/UpdateBankDetailParser.h"
#include "backend/profile/UpdateEmailAddressParser.h"
#include "backend/session/UpdateNotificationTokenParser.h"
#include "backend/profile/UpdatePINParser.h"
#include "backend/session/ValidateBankIDParser.h"
#include "backend/profile/ValidateCardParser.h"
#include "backend/session/ValidateOTPParser.h"
#include "backend/profile/ValidateSSNANDMobileNumberParser.h"
#include "SessionTestSupport.h"

namespace {

using kesto::Text;

// Makes a table entry for parsers whose parseJSONResponse returns the code itself. A new parser is
// built for each body, so nothing read from one reply can colour the next. With this and statusOf
// below, parsers that share no common type can stand in one table as plain functions from body to
// code.
template <typename Parser>
std::function<int32_t(const Text&)> codeOf() {
    return [](const Text& body) { return Parser().parseJSONResponse(body); };
}

// For parsers that return something other than the code, such as the bank object of
// GetBankNameForAccountNumberParser. The return value is ignored and the code is fetched
// afterwards from statusCode(), so the order of the two calls matters.
template <typename Parser>
std::function<int32_t(const Text&)> statusOf() {
    return [](const Text& body) {
        Parser parser;
        parser.parseJSONResponse(body);
        return parser.statusCode();
    };
}

// How a parser treats errorCode. Among the bodies tested here the ways part only on a JSON null:
// direct then gives 8787, while the other two give 0. The columns for asText and nullSafe are the
// same throughout this table.
enum Reading { direct, asText, nullSafe };

// Pairs a parser with the reading it is expected to follow; code hides whether codeOf or statusOf
// supplied it.
struct ParserUnderTest {
    const char* name;
    Reading reading;
    std::function<int32_t(const Text&)> code;
};

// Sets up the session environment around each test. RequestTokenParser needs it, because it leaves
// its decision about a new version on the host and not in itself.
class ReplyParserTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUp(); }
    void TearDown() override { env.tearDown(); }
    kesto::testing::SessionTestEnvironment env;
};

// Runs every parser against every body, 21 times 11 or 231 checks. A new parser needs one line
// with its reading and is then covered for all the malformed replies as well.
TEST_F(ReplyParserTest, EveryParserReadsItsCodeInItsOwnWay) {
    const ParserUnderTest parsers[] = {
        {"UpdatePINParser", asText, codeOf<kesto::UpdatePINParser>()},
        {"GenerateOTPParser", nullSafe, codeOf<kesto::GenerateOTPParser>()},
        {"UpdateEmailAddressParser", nullSafe, codeOf<kesto::UpdateEmailAddressParser>()},
        {"ReactiveProfileParser", direct, codeOf<kesto::ReactiveProfileParser>()},
        {"ValidateOTPParser", direct, codeOf<kesto::ValidateOTPParser>()},
        {"ValidateBankIDParser", direct, codeOf<kesto::ValidateBankIDParser>()},
        {"ValidateCardParser", direct, codeOf<kesto::ValidateCardParser>()},
        {"MultiplePaymentCardParser", direct, codeOf<kesto::MultiplePaymentCardParser>()},
        {"GetAccountCheckParser", nullSafe, codeOf<kesto::GetAccountCheckParser>()},
        {"ReactiveProfileByMobileParser", asText, codeOf<kesto::ReactiveProfileByMobileParser>()},
        {"GetErrorCodeParser", direct, codeOf<kesto::GetErrorCodeParser>()},
        {"UpdateNotificationTokenParser", direct, codeOf<kesto::UpdateNotificationTokenParser>()},
        {"FinalizeChannelForDHA", direct, codeOf<kesto::FinalizeChannelForDHA>()},
        {"OpenChannelForDHA", direct, codeOf<kesto::OpenChannelForDHA>()},
        {"UpdateBankDetailParser", asText, codeOf<kesto::UpdateBankDetailParser>()},
        {"LoginP2PUserParser", nullSafe, statusOf<kesto::LoginP2PUserParser>()},
        {"ValidateSSNANDMobileNumberParser", nullSafe, statusOf<kesto::ValidateSSNANDMobileNumberParser>()},
        {"InitializePSPParser", asText, statusOf<kesto::InitializePSPParser>()},
        {"GetTermsAndConditionParser", asText, statusOf<kesto::GetTermsAndConditionParser>()},
        {"RequestTokenParser", nullSafe, codeOf<kesto::RequestTokenParser>()},
        {"GetBankNameForAccountNumberParser", nullSafe, statusOf<kesto::GetBankNameForAccountNumberParser>()},
    };
    // One reply and the code that each reading must give for it. Text that is not JSON, such as
    // "oops" or the empty text, gives 0, whereas a list or a missing body gives 8787. A caller can
    // therefore not take 0 to mean that all went well, nor 8787 to mean every kind of unreadable
    // reply.
    struct Body {
        Text text;
        int32_t direct, asText, nullSafe;
    } bodies[] = {
        {R"({"errorCode":"9000"})", 9000, 9000, 9000},
        {R"({"errorCode":9000})", 9000, 9000, 9000},
        {R"({"errorCode":"4011","other":1})", 4011, 4011, 4011},
        {R"({"errorCode":null})", 8787, 0, 0},
        {R"({"errorCode":"<null>"})", 0, 0, 0},
        {R"({"errorCode":"x12"})", 0, 0, 0},
        {R"({})", 0, 0, 0},
        {"oops", 0, 0, 0},
        {"", 0, 0, 0},
        {"[1,2]", 8787, 8787, 8787},
        {std::nullopt, 8787, 8787, 8787},
    };
    for (const auto& parser : parsers) {
        for (const auto& body : bodies) {
            // The body is part of the trace because one parser meets eleven of them. A missing
            // body is shown as <nil>, to tell it from the empty text.
            SCOPED_TRACE(std::string(parser.name) + " " + body.text.value_or("<nil>"));
            // Picks the column that belongs to the parser's reading. For {"errorCode":null} this
            // is 8787 for ValidateOTPParser, which reads directly, and 0 for UpdatePINParser,
            // which reads as text.
            const int32_t expected = parser.reading == direct ? body.direct
                                     : parser.reading == asText ? body.asText
                                                                : body.nullSafe;
            EXPECT_EQ(parser.code(body.text), expected);
        }
    }
}

TEST_F(ReplyParserTest, LogOnAnswerFieldsAndTheProfilesLockScreenToken) {
    // Records each write in order instead of only the last token, so that the clearing write
    // before the real one can be seen too.
    struct Holder : kesto::LockScreenTokenHolder {
        std::vector<std::string> written;
        void setStrLockScreentoken(const std::string& token) override { written.push_back(token); }
    };
    auto holder = std::make_shared<Holder>();
    // Has to be in place before parsing, since the token is written while the reply is read.
    kesto::LockScreenTokenHolder::setShared(holder);

    kesto::LoginP2PUserParser full;
    full.parseJSONResponse(
        R"({"errorCode":"9000","tokenID":"auth-1","isNewDevice":"TRUE","termsUpdated":"false","infoCardId":null,"lockScreenToken":"lock-7"})");
    EXPECT_EQ(full.statusCode(), 9000);
    EXPECT_EQ(full.authorisedTokenID(), "auth-1");
    // The text "TRUE" counts as true here, while "yes" further down does not.
    EXPECT_TRUE(full.isNewDevice());
    EXPECT_FALSE(full.termsUpdated());
    EXPECT_EQ(full.infoCardId(), "");  // null becomes the empty text
    // Two writes for one reply: the old token is cleared first and the new one follows. Should the
    // reply bring no token, the clearing has already happened and no stale token stays behind.
    EXPECT_EQ(holder->written, (std::vector<std::string>{"", "lock-7"}));

    // Without the key the earlier token is overwritten with the empty text.
    holder->written.clear();
    kesto::LoginP2PUserParser bare;
    bare.parseJSONResponse(R"({"errorCode":"9000","isNewDevice":"yes"})");
    // A single write: the clearing, with nothing after it because the key is missing.
    EXPECT_EQ(holder->written, (std::vector<std::string>{""}));
    EXPECT_FALSE(bare.isNewDevice());
    // A missing key and a null differ: the null infoCardId above became the empty text, while this
    // field holds no value at all.
    EXPECT_FALSE(bare.authorisedTokenID());  // missing key: nil

    // The MAC helpers: HMAC-SHA512 as Base64 (a known answer).
    EXPECT_EQ(kesto::LoginP2PUserParser::convertHMACToString(
                  kesto::LoginP2PUserParser::doHmacSha512("The quick brown fox jumps over the lazy dog", "key")),
              "tCrwkFe6weLUFwjkipAuCbX/fxKrQopP6GZTxz3SSPuC+UilSfe3kaW0GRXuTR7Dk1NX5OIxclDQNyr6Lr7rOg==");
    // The holder is global, so it is taken out again before later tests parse their own log-on
    // answers.
    kesto::LockScreenTokenHolder::setShared({});
}

// Covers two parsers: one returns a bank object and a numeric code, the other keeps its fields in
// itself and its code as text.
TEST_F(ReplyParserTest, BankNameLookups) {
    struct Case {
        const char* body;
        // True for "1" as text and for 1 as a number. "2" and even "true" count as false.
        bool accountExists;
        // Of the values tried here only "True" gives true; "yes" and a missing key give false.
        bool qel;
    } cases[] = {
        {R"({"errorCode":"9000","bankName":"Fjordbanken","isQEL":"True","checkBankAccountExists":"1"})", true, true},
        {R"({"errorCode":"9000","bankName":"Fjordbanken","isQEL":"yes","checkBankAccountExists":"2"})", false, false},
        {R"({"errorCode":"9000","bankName":"Fjordbanken","checkBankAccountExists":"true"})", false, false},
        {R"({"errorCode":"9000","bankName":"Fjordbanken","checkBankAccountExists":1})", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        kesto::GetBankNameForAccountNumberParser parser;
        auto bank = parser.parseJSONResponse(c.body);
        // ASSERT, because the checks below read through the pointer.
        ASSERT_TRUE(bank);
        // The returned bank and the one kept by the parser must be the same, so a caller may use
        // either.
        EXPECT_EQ(bank, parser.objBankName());
        EXPECT_EQ(parser.statusCode(), 9000);
        EXPECT_EQ(bank->bankName(), "Fjordbanken");
        EXPECT_EQ(bank->isAccountExist(), c.accountExists);
        EXPECT_EQ(bank->isQELAccount(), c.qel);
    }
    kesto::GetBankNameForAccountNumberParser broken;
    // A list gives no bank, yet the code is still set, so callers have to test the pointer before
    // using it.
    EXPECT_FALSE(broken.parseJSONResponse("[1]"));
    EXPECT_EQ(broken.statusCode(), 8787);

    // The plain bank-name answer keeps its code as text, and an unreadable
    // answer changes nothing.
    kesto::GetBankNameParser names;
    // The same parser then reads two more replies. That is deliberate: only reuse can show which
    // fields survive a reply.
    names.parseJSONResponse(R"({"errorCode":"9000","bankName":"Fjordbanken","bankAccountNumber":"12345678903"})");
    EXPECT_EQ(names.statusCode(), "9000");
    EXPECT_EQ(names.bankAccountNumber(), "12345678903");
    // No body at all: the code and the name of the first reply must both remain.
    names.parseJSONResponse(std::nullopt);
    EXPECT_EQ(names.statusCode(), "9000");
    EXPECT_EQ(names.bankName(), "Fjordbanken");
    // This one can be read, so it does replace the earlier state. The number 4011 becomes the text
    // "4011", and the missing bankName removes "Fjordbanken" instead of leaving it beside a code
    // it does not belong to.
    names.parseJSONResponse(R"({"errorCode":4011})");
    EXPECT_EQ(names.statusCode(), "4011");
    EXPECT_FALSE(names.bankName());
}

// Each parser has its own rule for null and odd values, and a shared helper that evened them out
// would change what the screens receive.
TEST_F(ReplyParserTest, FieldReadersKeepTheNullRuleApart) {
    kesto::ValidateSSNANDMobileNumberParser identity;
    // A real null and the text "<null>" must both end up as the empty text, and the numeric
    // errorCode does not disturb the other fields.
    identity.parseJSONResponse(R"({"errorCode":9000,"firstName":"Kari","lastName":null,"profileId":"<null>"})");
    EXPECT_EQ(identity.firstName(), "Kari");
    EXPECT_EQ(identity.lastName(), "");
    EXPECT_EQ(identity.profileId(), "");

    kesto::InitializePSPParser psp;
    // profileId comes as the number 77 and is read as the text "77".
    psp.parseJSONResponse(R"({"errorCode":"9000","profileId":77,"pspTransactionId":"p-1","terminalURL":"https://psp.test/t"})");
    EXPECT_EQ(psp.statusCode(), 9000);
    EXPECT_EQ(psp.profileId(), "77");
    EXPECT_EQ(psp.strPspTransactionId(), "p-1");
    EXPECT_EQ(psp.strTerminalURL(), "https://psp.test/t");

    kesto::UpdateBankDetailParser bank;
    EXPECT_EQ(bank.parseJSONResponse(R"~({"errorCode":"9000","terminalURL":"(null)","pspTransactionId":"p-2"})~"), 9000);
    EXPECT_EQ(bank.strPspTransactUrlForPayment(), "(null)");  // this rule leaves "(null)" alone
    EXPECT_EQ(bank.strPspTransactionId(), "p-2");

    kesto::GetTermsAndConditionParser terms;
    terms.parseJSONResponse(R"({"errorCode":"9000","terms":null,"privacy":"p","versionNumber":3})");
    // Guards the reads through termsData() below.
    ASSERT_TRUE(terms.termsData());
    // The field holds a JSON null, which is not the same as holding nothing; releaseDate, whose
    // key is missing, holds nothing.
    EXPECT_TRUE(terms.termsData()->isNull());  // as it comes
    EXPECT_EQ(terms.privacyData()->describe(), "p");
    // The number 3 is kept as a JSON value and turns into text only when it is described.
    EXPECT_EQ(terms.versionNumber()->describe(), "3");
    EXPECT_FALSE(terms.releaseDate());
}

// The three key values are handed on as the text they arrive in, without decoding, while the
// length is turned from "2048" into the number 2048.
TEST_F(ReplyParserTest, OpenChannelAnswerFieldsAndAnUnreadableLength) {
    kesto::OpenChannelForDHA parser;
    EXPECT_EQ(parser.parseJSONResponse(
                  R"({"errorCode":"9000","modulo":"MjM=","primitiveRootModulo":"NQ==","publicKey":"OA==","length":"2048"})"),
              9000);
    EXPECT_EQ(parser.primeNumber(), "MjM=");
    EXPECT_EQ(parser.generator(), "NQ==");
    EXPECT_EQ(parser.keySharedByServer(), "OA==");
    EXPECT_EQ(parser.length(), 2048);

    kesto::OpenChannelForDHA nullLength;
    // The reply carries the good code 9000, but a null length makes the whole reading fail and
    // 8787 is returned in its place.
    EXPECT_EQ(nullLength.parseJSONResponse(R"({"errorCode":"9000","modulo":"MjM=","length":null})"), 8787);
    // Fields read before the failure keep their values, so a filled primeNumber does not prove
    // that the answer was complete. The returned code has to be checked first.
    EXPECT_EQ(nullLength.primeNumber(), "MjM=");  // read before the raise
}

// Only the lower-case text "true" sets the decision; the JSON value true and the text "TRUE" do
// not.
TEST_F(ReplyParserTest, TokenAnswerDecidesTheForcedUpdateOnlyWithTheTextTrue) {
    struct Case {
        const char* body;
        // The state of the host before parsing. It is chosen so that a write can be told from no
        // write: "false" starts from true and must end as false, while a reply without the key is
        // tried from both states and must change neither.
        bool before;
        bool after;
    } cases[] = {
        {R"({"errorCode":"9000","tokenID":"t","isNewVersionAvailable":"true"})", false, true},
        {R"({"errorCode":"9000","tokenID":"t","isNewVersionAvailable":true})", false, false},
        {R"({"errorCode":"9000","tokenID":"t","isNewVersionAvailable":"TRUE"})", false, false},
        {R"({"errorCode":"9000","tokenID":"t","isNewVersionAvailable":"false"})", true, false},
        {R"({"errorCode":"9000","tokenID":"t"})", true, true},  // no key: the earlier decision stands
        {R"({"errorCode":"9000","tokenID":"t"})", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Set anew for each row, because the parser changes the host and the next row would
        // otherwise start from this row's result.
        env.host->appNewDownload = c.before;
        kesto::RequestTokenParser parser;
        EXPECT_EQ(parser.parseJSONResponse(c.body), 9000);
        EXPECT_EQ(parser.tokenID(), "t");
        EXPECT_EQ(env.host->appNewDownload, c.after);
    }
    kesto::RequestTokenParser listReply;
    // For a list the two sources of the code disagree: 8787 is returned, but statusCode() keeps 0.
    // Code that switches from one to the other would take a different path for this reply.
    EXPECT_EQ(listReply.parseJSONResponse("[]"), 8787);
    EXPECT_EQ(listReply.statusCode(), 0);  // the step reads this one
}

}  // namespace
