// The customer profile: every field of a user-detail reply (DTO against top
// level, the flag readers, "(null)", a missing status), the card list and the
// default card, the limits reply, the routing of refused user-detail replies,
// offline and transport failures, the request and reply of every profile
// call, calls that run side by side, and the reset after a logout.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "backend/Utils/ErrorMessages.h"
#include "backend/session/LoginP2PUserParser.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "model/CustomerProfile.h"
#include "model/testing/RecordingCustomerProfileHost.h"
#include "platform/Json.h"
#include "platform/ui/Image.h"
#include "tests/backend/EndpointTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::BaseBO;
using kesto::CardInfoBO;
using kesto::CustomerProfile;
using kesto::Text;
using platform::Decimal;
using platform::Value;
using platform::testing::FakeReply;

using kesto::testing::t;
// An absent text shows as "nil" and an empty one as "", so the tables can tell the two apart after
// everything has been turned into strings.
std::string show(const Text& text) { return text ? *text : "nil"; }
// Needed beside the int32_t overload: without it a bool would be promoted to an integer and show
// as 1 or 0.
std::string show(bool flag) { return flag ? "YES" : "NO"; }
std::string show(int32_t number) { return std::to_string(number); }
// Decimals are compared by their digits, so 12345.67 must come back as exactly that, with no
// binary rounding in between.
std::string show(const std::optional<Decimal>& number) { return number ? number->toString() : "nil"; }

// What a profile call's block heard.
struct Heard {
    // Counted rather than flagged, because a block that runs twice is as wrong as one that never
    // runs.
    int calls = 0;
    std::any object;
    // Starts at a value that is not 0, so a block that never ran cannot pass for a success.
    int32_t code = -7;
    int32_t tag = 0;
};

// Builds on EndpointTest, whose fake transport answers the requests and whose env runs the pending
// work. A test sets a reply, starts a call with listen(), runs env, and then looks at the Heard,
// the shared profile and the recorded events.
class CustomerProfileTest : public kesto::testing::EndpointTest {
protected:
    void SetUp() override {
        // The base comes first: the lines after it, and cipher() in the tests, work in the
        // environment it sets up.
        EndpointTest::SetUp();
        profileHost = kesto::testing::RecordingCustomerProfileHost::install();
        // The same shared object that the app's code reaches, so what the parsers write there is
        // visible through this pointer.
        profile = CustomerProfile::customerProfileShareInsatnce();
    }

    // Dereferenced unchecked, so a session key must be in place. Replies carry card, mobile and
    // account numbers in this form, and the profile has to decipher them.
    static std::string cipher(const std::string& plain) { return *kesto::Utils::encryptData(plain); }

    // One entry of the card list. The flags are passed as text and not as bool, so that a caller
    // can vary their letter case, as in "True" for an expired card. Expiry, deleted and active are
    // the same for each card made here.
    static Value card(const char* number, const char* type, const char* id, const char* isDefault,
                      const char* isExpired) {
        return Value::object({{"paymentCardNumber", Value(cipher(number))},
                              {"paymentCardType", Value(type)},
                              {"paymentCardExpiryMonth", Value("08")},
                              {"paymentCardExpiryYear", Value("2019")},
                              {"paymentCardDetailID", Value(id)},
                              {"isExpired", Value(isExpired)},
                              {"isDeleted", Value("false")},
                              {"isActive", Value("true")},
                              {"isDefault", Value(isDefault)}});
    }

    // A believable user-detail reply. Top-level decoys carry the names of
    // keys that must be read from the DTO.
    static Value userDetails() {
        // Built anew on each call, so a case may edit its copy without touching the next one. The
        // decoys are the top-level counts of 99 and the weekly amount of 9: the DTO holds 10, 30
        // and 1200 under the same names, and a reader that looked at the wrong level would show at
        // once.
        return Value::object({
            {"errorCode", Value("9000")},
            {"userLoyaltyCount", Value("4")},
            {"profilePhotoId", Value("42")},
            {"profilePhotoUpdatedDate", Value(int64_t{12032016101112})},
            {"firstName", Value("\xC3\x85se")},
            {"lastName", Value("Nordmann")},
            {"mobileNumber", Value(cipher("98765432"))},
            {"emailAddress", Value("ase@example.no")},
            {"bankAccountNumber", Value(cipher("12345678903"))},
            {"balanceAmount", Value("1500.50")},
            {"invoiceOpted", Value("N")},
            {"totalAvailableLimit", Value("25000")},
            {"bankAccountStatus", Value(200)},
            {"dailyRequestPaymentCountLimit", Value("10")},
            {"weeklyRequestPaymentCountLimit", Value("30")},
            {"dailyRequestPaymentCount", Value("2")},
            {"weeklyRequestPaymentCount", Value("5")},
            {"isCardExpirationAlertRequired", Value("false")},
            {"isBankIdAuthenticated", Value("TRUE")},
            {"paymentCardInfoList",
             Value::array({card("4925000011112222", "VISA", "C1", "false", "false"),
                           card("5555444433332222", "MASTERCARD", "C2", "true", "True")})},
            {"receiverbankIDAmountLimit", Value("100000")},
            {"senderbankIDAmountLimit", Value("50000")},
            {"dailySentTransactionCount", Value("3")},
            {"weeklySentTransactionCount", Value("7")},
            {"currentYear", Value("2017")},
            {"defaultPaymentSourceDetails", Value::object({{"source", Value("card")}})},
            {"paymentCardInfo", Value::object({{"paymentCardNumber", Value(cipher("5555444433332222"))},
                                               {"paymentCardExpiryYear", Value("2019")},
                                               {"paymentCardExpiryMonth", Value("08")},
                                               {"paymentCardCVV", Value::null()},
                                               {"paymentCardType", Value("MASTERCARD")},
                                               {"paymentCardStatus", Value("100")},
                                               {"paymentCardDetailID", Value("C2")}})},
            {"dailySentTransactionCountLimit", Value("99")},
            {"weeklySentTransactionCountLimit", Value("99")},
            {"sentWeeklyAmount", Value("9")},
            {"transactionViewDTO", Value::object({{"forcedBankIDAuthenticationRequired", Value("TRUE")},
                                                  {"maxReceivedAmountWithBankId", Value("200000")},
                                                  {"maxReceivedAmountWithoutBankId", Value("20000")},
                                                  {"maxSentAmountWithBankId", Value("100000")},
                                                  {"maxSentAmountWithoutBankId", Value("50000")},
                                                  {"sentYearlyAmount", Value("12345.67")},
                                                  {"receivedYearlyAmount", Value("800.1")},
                                                  {"sentWeeklyAmount", Value("1200")},
                                                  {"yearlyReceivedAmountLimit", Value("250000.5")},
                                                  {"weeklySentAmountLimit", Value("5000")},
                                                  {"yearlySentAmountLimit", Value("100000.25")},
                                                  {"transferLimitText", Value("Up to 5000 a week")},
                                                  {"dailySentTransactionCountLimit", Value("10")},
                                                  {"weeklySentTransactionCountLimit", Value("30")}})},
        });
    }

    // The default reply stays in force for all later requests until another one replaces it, so
    // one call may serve several profile calls.
    void answerWith(const std::string& body, int status = 200) {
        fake->setDefaultReply(FakeReply::body(status, body));
    }
    void answerWith(const Value& reply) { answerWith(*platform::Json::write(reply)); }
    // Keeps a literal a raw body. Texts such as "<html/>" must reach the parser as they stand and
    // not as a JSON string.
    void answerWith(const char* body) { answerWith(std::string(body)); }

    // The callback holds a reference, so the Heard has to outlive the call. Two calls may share
    // one Heard, and their counts then add up.
    static BaseBO::WebserviceCallback listen(Heard& heard) {
        return [&heard](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
            ++heard.calls;
            heard.object = object;
            heard.code = code;
            heard.tag = tag;
        };
    }

    // Loads `reply` as the user details; answers what the block heard.
    Heard load(const Value& reply) {
        // The reply has to be in place before the call starts, since the request may be answered
        // as soon as env runs.
        answerWith(reply);
        Heard heard;
        profile->getUserdetailfromWebservice(listen(heard));
        // The block must have run before this returns: it writes into the local heard, which is
        // gone afterwards.
        env.run();
        return heard;
    }

    std::shared_ptr<kesto::testing::RecordingCustomerProfileHost> profileHost;
    std::shared_ptr<CustomerProfile> profile;
};

// ---------------------------------------------------------------- field mapping

TEST_F(CustomerProfileTest, UserDetailReplyFillsEveryField) {
    // Both are set beforehand so that the reply has something to clear. The table below then
    // expects isUserdetailmodified and isImageLoaded to be NO.
    profile->setIsUserdetailmodified(true);
    profile->setProfileImage("/cache/42.png");
    const Heard heard = load(userDetails());
    ASSERT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, 0);
    EXPECT_EQ(heard.tag, 1538);
    // On success the user details pass no object to the block. The caller reads the shared profile
    // instead, unlike the limits call, which hands over its reply.
    EXPECT_FALSE(heard.object.has_value());

    const auto& p = *profile;
    const auto credit = p.creditCard();
    // The rows of the table dereference credit and the default payment while it is being built, so
    // both must be known to exist before that.
    ASSERT_NE(credit, nullptr);
    ASSERT_TRUE(p.strDefaultpayment().has_value());
    // Everything is compared as text, so that one table can hold numbers, flags, decimals and
    // absent values. Two flags differ on purpose: "TRUE" turns isBankIDAuthenticated on, but
    // leaves the forced BankID flag off, since that one takes only an exact "true". The card
    // number 5555444433332222 shows as "3.2222": its last five characters with a dot after the
    // first.
    const struct {
        const char* field;
        std::string actual;
        const char* expected;
    } rows[] = {
        {"statusCode", show(p.statusCode()), "9000"},
        {"intTotalLoyatyCount", show(p.intTotalLoyatyCount()), "4"},
        {"profilePhotoId", show(p.profilePhotoId()), "42"},
        {"ProfilePhotoUpdatedTime (text form of a number)", show(p.ProfilePhotoUpdatedTime()),
         "12032016101112"},
        {"isImageLoaded cleared", show(p.isImageLoaded()), "NO"},
        {"firstName", show(p.firstName()), "\xC3\x85se"},
        {"lastName", show(p.lastName()), "Nordmann"},
        {"mobileNumber deciphered", show(p.mobileNumber()), "98765432"},
        {"emailAddress", show(p.emailAddress()), "ase@example.no"},
        {"accountNumber deciphered", show(p.accountNumber()), "12345678903"},
        {"accountNumberDisplay", show(p.accountNumberDisplay()), "1234.56.78903"},
        {"strBalanceLimit", show(p.strBalanceLimit()), "1500.50"},
        {"invoiceStatus", show(p.invoiceStatus()), "2"},
        {"strtotalAvailableLimit", show(p.strtotalAvailableLimit()), "25000"},
        {"accountSatus (a number)", show(p.accountSatus()), "200"},
        {"dailyRequestPaymentCountLimit", show(p.dailyRequestPaymentCountLimit()), "10"},
        {"weeklyRequestPaymentCountLimit", show(p.weeklyRequestPaymentCountLimit()), "30"},
        {"dailyRequestPaymentCount", show(p.dailyRequestPaymentCount()), "2"},
        {"weeklyRequestPaymentCount", show(p.weeklyRequestPaymentCount()), "5"},
        {"isCardExpirationAlertRequired", show(p.isCardExpirationAlertRequired()), "NO"},
        {"isBankIDAuthenticated (TRUE, any case)", show(p.isBankIDAuthenticated()), "YES"},
        {"receiverbankIDAmountLimit", show(p.receiverbankIDAmountLimit()), "100000"},
        {"senderbankIDAmountLimit", show(p.senderbankIDAmountLimit()), "50000"},
        {"dailySentTransactionCount", show(p.dailySentTransactionCount()), "3"},
        {"weeklySentTransactionCount", show(p.weeklySentTransactionCount()), "7"},
        {"currentYear", show(p.currentYear()), "2017"},
        {"strDefaultpayment kept as it came", p.strDefaultpayment()->isObject() ? "object" : "other",
         "object"},
        {"creditCard number", show(credit->strCardNumber), "5555444433332222"},
        {"creditCard expiry", show(credit->strExpMonth) + "/" + show(credit->strExpYear), "08/2019"},
        {"creditCard CVV (null)", show(credit->strCVVNUmber), ""},
        {"creditCard type", show(credit->strCardType), "MASTERCARD"},
        {"creditCard id", show(credit->strCardId), "C2"},
        {"paymentCardStatus", show(p.paymentCardStatus()), "100"},
        {"isForcedBankIDAuthenticationRequired (TRUE, exact only)",
         show(p.isForcedBankIDAuthenticationRequired()), "NO"},
        {"maxReceivedAmountWithBankId", show(p.maxReceivedAmountWithBankId()), "200000"},
        {"maxReceivedAmountWithoutBankId", show(p.maxReceivedAmountWithoutBankId()), "20000"},
        {"maxSentAmountWithBankId", show(p.maxSentAmountWithBankId()), "100000"},
        {"maxSentAmountWithoutBankId", show(p.maxSentAmountWithoutBankId()), "50000"},
        {"yearlySentAmount (DTO)", show(p.yearlySentAmount()), "12345.67"},
        {"yearlyReceiveAmount (DTO)", show(p.yearlyReceiveAmount()), "800.1"},
        {"weeklySentAmount (DTO, not top level)", show(p.weeklySentAmount()), "1200"},
        {"maxYearlyReceiveLimit", show(p.maxYearlyReceiveLimit()), "250000.5"},
        {"maxWeeklySendLimit", show(p.maxWeeklySendLimit()), "5000"},
        {"maxYearlySendLimit", show(p.maxYearlySendLimit()), "100000.25"},
        {"transferLimitText", show(p.transferLimitText()), "Up to 5000 a week"},
        {"maxDailySentTransactionCountLimit (DTO, not top level)",
         show(p.maxDailySentTransactionCountLimit()), "10"},
        {"maxWeeklySentTransactionCountLimit (DTO, not top level)",
         show(p.maxWeeklySentTransactionCountLimit()), "30"},
        {"isCardExpire (default card, True)", show(p.isCardExpire()), "YES"},
        {"strCardNumber (default card masked)", show(p.strCardNumber()), "3.2222"},
        {"strCardType", show(p.strCardType()), "MASTERCARD"},
        {"session card id", show(kesto::Utils::getCardID()), "C2"},
        {"isUserdetailmodified cleared", show(p.isUserdetailmodified()), "NO"},
        {"fields no reply fills", show(p.ssnNumber()) + show(p.bankname()) + show(p.profileId()), "0"},
    };
    // EXPECT and not ASSERT, so that one run names all the fields that differ.
    for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << row.field;

    // Stops before the indexing below if an entry was lost.
    ASSERT_EQ(p.paymentCardInfoArray().size(), 2u);
    const auto& first = *p.paymentCardInfoArray()[0];
    EXPECT_EQ(first.strCardNumber, "4925000011112222");
    // Made while the profile reads its list: the last five characters 12222 become "1.2222". The
    // full number stays beside it in strCardNumber.
    EXPECT_EQ(first.strLast4CardNumber, "1.2222");
    EXPECT_EQ(first.strCardType, "VISA");
    EXPECT_EQ(first.strCardId, "C1");
    EXPECT_EQ(first.strExpMonth, "08");
    EXPECT_EQ(first.strExpYear, "2019");
    EXPECT_TRUE(first.isCardActive);
    EXPECT_FALSE(first.isCardDeleted || first.isCardExpired || first.isDefaultCard);
    // Compares pointers: the default card is the very entry of the list, not a copy. It is C2, the
    // only one marked "true".
    EXPECT_EQ(p.getDefaultCard(), p.paymentCardInfoArray()[1]);
}

TEST_F(CustomerProfileTest, ReplyVariationsFollowTheReadingRules) {
    // edit changes a full reply, read turns the fields of interest into one text, and expected is
    // that text. A case therefore states only what differs from userDetails().
    struct Case {
        const char* name;
        std::function<void(Value&)> edit;
        std::function<std::string(const CustomerProfile&)> read;
        std::string expected;
    };
    // Packs the card count, masked number, type, expired flag and session card id into one text,
    // for example "2|3.2222|MASTERCARD|YES|C2". The last part is read from the session and not
    // from the profile, so the cases also prove that the two change together.
    auto cardFields = [](const CustomerProfile& p) {
        return std::to_string(p.paymentCardInfoArray().size()) + "|" + show(p.strCardNumber()) + "|" +
               show(p.strCardType()) + "|" + show(p.isCardExpire()) + "|" + show(kesto::Utils::getCardID());
    };
    // Missing and null are separate cases because they do not read alike. A null photo id becomes
    // empty and means no picture, while a missing one becomes the text "(null)" and counts as a
    // picture. Likewise a missing first name is absent, but a null last name is empty.
    const std::vector<Case> cases = {
        {"photo id null: empty, no picture", [](Value& r) { r.set("profilePhotoId", Value::null()); },
         [](const CustomerProfile& p) { return show(p.profilePhotoId()) + "|" + show(p.isImageAvailable()); },
         "|NO"},
        {"photo id missing: the text (null), a picture", [](Value& r) { r.remove("profilePhotoId"); },
         [](const CustomerProfile& p) { return show(p.profilePhotoId()) + "|" + show(p.isImageAvailable()); },
         "(null)|YES"},
        {"photo id \"<null>\" counts as null", [](Value& r) { r.set("profilePhotoId", Value("<null>")); },
         [](const CustomerProfile& p) { return show(p.profilePhotoId()); }, ""},
        {"account status missing: 0, not 300", [](Value& r) { r.remove("bankAccountStatus"); },
         [](const CustomerProfile& p) { return show(p.accountSatus()); }, "0"},
        {"account status null: 0", [](Value& r) { r.set("bankAccountStatus", Value::null()); },
         [](const CustomerProfile& p) { return show(p.accountSatus()); }, "0"},
        {"account status as text", [](Value& r) { r.set("bankAccountStatus", Value("300")); },
         [](const CustomerProfile& p) { return show(p.accountSatus()); }, "300"},
        {"invoice Y", [](Value& r) { r.set("invoiceOpted", Value("Y")); },
         [](const CustomerProfile& p) { return show(p.invoiceStatus()); }, "1"},
        {"invoice missing", [](Value& r) { r.remove("invoiceOpted"); },
         [](const CustomerProfile& p) { return show(p.invoiceStatus()); }, "3"},
        {"invoice lower-case y is another value", [](Value& r) { r.set("invoiceOpted", Value("y")); },
         [](const CustomerProfile& p) { return show(p.invoiceStatus()); }, "3"},
        {"forced BankID exactly true",
         [](Value& r) {
             // find() gives a pointer into the reply being edited, so the nested object is changed
             // in place and needs no setting back.
             r.find("transactionViewDTO")->set("forcedBankIDAuthenticationRequired", Value("true"));
         },
         [](const CustomerProfile& p) { return show(p.isForcedBankIDAuthenticationRequired()); }, "YES"},
        {"BankID flag false", [](Value& r) { r.set("isBankIdAuthenticated", Value("false")); },
         [](const CustomerProfile& p) { return show(p.isBankIDAuthenticated()); }, "NO"},
        {"BankID flag as a JSON true", [](Value& r) { r.set("isBankIdAuthenticated", Value(true)); },
         [](const CustomerProfile& p) { return show(p.isBankIDAuthenticated()); }, "YES"},
        {"first name missing: absent; last name null: empty",
         [](Value& r) {
             r.remove("firstName");
             r.set("lastName", Value::null());
         },
         [](const CustomerProfile& p) { return show(p.firstName()) + "|" + show(p.lastName()); }, "nil|"},
        {"count that is no number: 0", [](Value& r) { r.set("dailySentTransactionCount", Value("many")); },
         [](const CustomerProfile& p) { return show(p.dailySentTransactionCount()); }, "0"},
        {"yearly amounts as JSON numbers stay exact",
         [](Value& r) {
             // The same amounts arrive here as JSON numbers, one with a fraction and one whole,
             // and must show the digits that their text forms would give.
             r.find("transactionViewDTO")->set("sentYearlyAmount", Value(12345.67));
             r.find("transactionViewDTO")->set("receivedYearlyAmount", Value(int64_t{800}));
         },
         [](const CustomerProfile& p) {
             return show(p.yearlySentAmount()) + "|" + show(p.yearlyReceiveAmount());
         },
         "12345.67|800"},
        {"yearly amount empty: not a number",
         [](Value& r) { r.find("transactionViewDTO")->set("sentYearlyAmount", Value("")); },
         [](const CustomerProfile& p) { return show(p.yearlySentAmount()); }, "NaN"},
        {"empty DTO leaves its fields", [](Value& r) { r.set("transactionViewDTO", Value::object()); },
         [](const CustomerProfile& p) {
             // These values come from the full load before the case: an empty DTO overwrites
             // nothing. A reader that wrote defaults for absent keys would show 0 and nil here.
             return show(p.maxWeeklySendLimit()) + "|" + show(p.transferLimitText());
         },
         "5000|Up to 5000 a week"},
        {"card list null: no cards, no default card, no card id",
         [](Value& r) { r.set("paymentCardInfoList", Value::null()); }, cardFields, "0|nil|nil|NO|nil"},
        {"no card marked default clears the default-card fields",
         [](Value& r) { r.find("paymentCardInfoList")->elementAt(1)->set("isDefault", Value("false")); },
         cardFields, "2|nil|nil|NO|nil"},
        {"two defaults: the first in reply order",
         [](Value& r) { r.find("paymentCardInfoList")->elementAt(0)->set("isDefault", Value("TRUE")); },
         cardFields, "2|1.2222|VISA|NO|C1"},
        {"a list entry that is no object is skipped",
         [](Value& r) { r.find("paymentCardInfoList")->insertAt(0, Value("card")); }, cardFields,
         "2|3.2222|MASTERCARD|YES|C2"},
        {"default payment source null: none kept; its status stays",
         [](Value& r) { r.set("paymentCardInfo", Value::null()); },
         [](const CustomerProfile& p) {
             // The two parts behave differently on null. The card object goes, but the status of
             // 100 from the load before is kept.
             return std::string(p.creditCard() ? "card" : "none") + "|" + show(p.paymentCardStatus());
         },
         "none|100"},
        {"account number of 10 characters has no dots",
         [](Value& r) { r.set("bankAccountNumber", Value(cipher("1234567890"))); },
         [](const CustomerProfile& p) { return show(p.accountNumberDisplay()); }, "1234567890"},
        {"a number that does not decipher is absent",
         [](Value& r) { r.set("mobileNumber", Value("garbage")); },
         [](const CustomerProfile& p) { return show(p.mobileNumber()); }, "nil"},
    };
    for (const auto& c : cases) {
        load(userDetails());  // a full profile first, so that kept values show
        // A second, separate reply: the first one stays as the known starting point and only this
        // one is edited.
        Value reply = userDetails();
        c.edit(reply);
        const Heard heard = load(reply);
        // None of these variations counts as a failure. The block still hears 0, and the oddity
        // shows only in the field concerned.
        EXPECT_EQ(heard.code, 0) << c.name;
        EXPECT_EQ(c.read(*profile), c.expected) << c.name;
    }
}

TEST_F(CustomerProfileTest, LimitsReplyUpdatesTheLimitsOnly) {
    // Fills the profile first, so that the checks at the end can tell an untouched field from one
    // that was never set.
    load(userDetails());
    // Set by hand, because the load leaves this flag off: its "TRUE" is not the exact "true". Only
    // a flag that is on can show that the limits reply leaves it alone.
    profile->setIsForcedBankIDAuthenticationRequired(true);
    // The limits lie at the top level here, with no DTO around them, and the two BankID limits are
    // spelt with "BankId" where the user details have "bankID". The first name and the limit text
    // are decoys that must not be taken.
    const Value limits = Value::object({{"errorCode", Value("9000")},
                                        {"dailyRequestPaymentCountLimit", Value("11")},
                                        {"weeklyRequestPaymentCountLimit", Value("31")},
                                        {"dailyRequestPaymentCount", Value("1")},
                                        {"weeklyRequestPaymentCount", Value("6")},
                                        {"receiverBankIdAmountLimit", Value("110000")},
                                        {"senderBankIdAmountLimit", Value("60000.5")},
                                        {"dailySentTransactionCount", Value("4")},
                                        {"weeklySentTransactionCount", Value("8")},
                                        {"sentYearlyAmount", Value("13000.01")},
                                        {"receivedYearlyAmount", Value("900")},
                                        {"sentWeeklyAmount", Value("1300")},
                                        {"weeklySentAmountLimit", Value("6000")},
                                        {"dailySentTransactionCountLimit", Value("12")},
                                        {"weeklySentTransactionCountLimit", Value("32")},
                                        {"isBankIdAuthenticated", Value("false")},
                                        {"firstName", Value("Other")},
                                        {"transferLimitText", Value("Other")}});
    answerWith(limits);
    Heard heard;
    profile->getUserLimitsdetailfromWebservice(listen(heard));
    env.run();
    ASSERT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, 0);
    EXPECT_EQ(heard.tag, 1539);
    // any_cast throws when the type is not the one asked for, an empty object included, so its
    // presence is settled first.
    ASSERT_TRUE(heard.object.has_value());
    EXPECT_EQ(std::any_cast<Value>(heard.object), limits);

    const auto& p = *profile;
    // Four counts in one text: 11, 31, 1 and 6 give "113116". Each differs from what the load had
    // set, 10, 30, 2 and 5.
    EXPECT_EQ(show(p.dailyRequestPaymentCountLimit()) + show(p.weeklyRequestPaymentCountLimit()) +
                  show(p.dailyRequestPaymentCount()) + show(p.weeklyRequestPaymentCount()),
              "113116");
    EXPECT_EQ(p.receiverbankIDAmountLimit(), "110000");
    // Kept as text just as it came, fraction included, whereas the weekly amounts below are whole
    // numbers.
    EXPECT_EQ(p.senderbankIDAmountLimit(), "60000.5");
    EXPECT_EQ(p.dailySentTransactionCount(), 4);
    EXPECT_EQ(p.weeklySentTransactionCount(), 8);
    EXPECT_EQ(show(p.yearlySentAmount()), "13000.01");
    EXPECT_EQ(show(p.yearlyReceiveAmount()), "900");
    EXPECT_EQ(p.weeklySentAmount(), 1300);
    EXPECT_EQ(p.maxWeeklySendLimit(), 6000);
    EXPECT_EQ(p.maxDailySentTransactionCountLimit(), "12");
    EXPECT_EQ(p.maxWeeklySentTransactionCountLimit(), "32");
    // The load had turned this on, so the limits reply can also take it back.
    EXPECT_FALSE(p.isBankIDAuthenticated());
    // Only the limits change.
    EXPECT_TRUE(p.isForcedBankIDAuthenticationRequired());
    EXPECT_EQ(p.firstName(), "\xC3\x85se");
    EXPECT_EQ(p.transferLimitText(), "Up to 5000 a week");
}

// ---------------------------------------------------------------- refused user details

TEST_F(CustomerProfileTest, RefusedUserDetailsAreRoutedByMerchantKindAndCode) {
    using Strings = std::vector<std::string>;
    // Names the empty list for rows in which the app must hear nothing at all.
    const Strings none;
    // Without an in-app payment waiting, the code picks the app event and the block stays silent.
    // With one waiting (kind 3), the block gets the code and the app does nothing. Kind 4 behaves
    // like no payment at all. The same unreadable body therefore gives 0 on the first way and 8787
    // on the second.
    struct Case {
        const char* name;
        std::string body;
        std::optional<int> merchantType;
        std::optional<int32_t> blockCode;  // nullopt: the block is not called
        Strings appEvents;
        bool logout;  // the shell manager drops the payments and logs out
    } cases[] = {
        {"1031: logged on elsewhere",
         R"({"errorCode":"1031"})",
         std::nullopt,
         std::nullopt,
         {"logoutOtherDevice 1"},
         false},
        {"1003: session expired",
         R"({"errorCode":1003})",
         std::nullopt,
         std::nullopt,
         {"logoutOtherDevice 0"},
         false},
        {"4060: service down",
         R"({"errorCode":"4060"})",
         std::nullopt,
         std::nullopt,
         {"logoutServerDown"},
         false},
        {"other code: its error, then the logout", R"({"errorCode":"4002"})", std::nullopt, std::nullopt,
         kesto::testing::SessionTestEnvironment::shown(4002), true},
        {"a body that is no JSON reads as code 0", "<html>Bad gateway</html>", std::nullopt, std::nullopt,
         kesto::testing::SessionTestEnvironment::shown(0), true},
        {"a web-shop payment waits: as without one",
         R"({"errorCode":"1031"})",
         4,
         std::nullopt,
         {"logoutOtherDevice 1"},
         false},
        {"in-app payment waits: only the block, 4002", R"({"errorCode":"4002"})", 3, 4002, none, false},
        {"in-app payment waits: only the block, 1031", R"({"errorCode":"1031"})", 3, 1031, none, false},
        {"in-app payment waits: a body that is no JSON is unreadable, not 0", "<html/>", 3, 8787, none,
         false},
        {"in-app payment waits: a reply without a code is unreadable, not 0", R"({"firstName":"X"})", 3, 8787,
         none, false},
    };
    for (const auto& c : cases) {
        // Gives the profile known contents, so that the name check at the end can show that the
        // refused reply changed nothing.
        load(userDetails());
        // Set after the load, because a successful load clears it. Set earlier, it would be off
        // already and the last check of the round would fail.
        profile->setIsUserdetailmodified(true);
        // The three recorders are emptied here, after the load, so that they hold only what the
        // refused reply causes and nothing from the load or the row before.
        env.app->events.clear();
        env.host->events.clear();
        profileHost->events.clear();
        // Set or reset in each round, since the host keeps its value from one row to the next.
        if (c.merchantType) env.host->merchantType = kesto::MerchantType{*c.merchantType};
        else env.host->merchantType.reset();

        answerWith(c.body);
        Heard heard;
        profile->getUserdetailfromWebservice(listen(heard));
        env.run();

        // With a block code the caller stays in charge: it is told once and no loader event is
        // recorded, so taking down its overlay is left to it.
        if (c.blockCode) {
            EXPECT_EQ(heard.calls, 1) << c.name;
            EXPECT_EQ(heard.code, *c.blockCode) << c.name;
            EXPECT_EQ(heard.tag, 1538) << c.name;
            EXPECT_TRUE(env.host->eventsStartingWith("loader").empty()) << c.name << ": the caller's loader";
        } else {
            // The block stays silent, so the caller gets no chance to take its own overlay down.
            // The profile does it instead, exactly once.
            EXPECT_EQ(heard.calls, 0) << c.name;
            // The overlay the caller put up comes down before anything is shown.
            EXPECT_EQ(env.host->eventsStartingWith("loader"), Strings{"loader 0"}) << c.name;
        }
        EXPECT_EQ(env.app->events, c.appEvents) << c.name;
        // The logout leaves one event with the profile's host. The codes with a route of their own
        // (1031, 1003, 4060) leave none there and are seen only in the app events.
        EXPECT_EQ(profileHost->events.size(), c.logout ? 1u : 0u) << c.name;
        // Nothing of the refused reply is taken, and the profile is fetched again next time.
        EXPECT_EQ(profile->firstName(), "\xC3\x85se") << c.name;
        // The flag is what asks for another fetch. Clearing it on a refusal would leave the old
        // data looking current.
        EXPECT_TRUE(profile->isUserdetailmodified()) << c.name;
    }
}

TEST_F(CustomerProfileTest, OfflineUserDetailsAnswerOnceWhateverPaymentWaits) {
    // The three situations are no payment, kind 3 and kind 4. Refusals are routed differently for
    // them, but being offline must look the same in all three.
    for (const std::optional<int> merchantType :
         {std::optional<int>{}, std::optional<int>{3}, std::optional<int>{4}}) {
        // Loaded while the connection flag is still on. That is why the flag goes off further down
        // and is put back before the next round.
        load(userDetails());
        profile->setIsUserdetailmodified(true);
        env.app->events.clear();
        env.host->events.clear();
        if (merchantType) env.host->merchantType = kesto::MerchantType{*merchantType};
        else env.host->merchantType.reset();
        // Only the call under test runs offline. The flag stays off through env.run() as well, so
        // it makes no difference when during the call it is looked at.
        env.host->internetFlag = false;

        Heard heard;
        profile->getUserdetailfromWebservice(listen(heard));
        env.run();
        env.host->internetFlag = true;

        const std::string name = "merchant kind " + (merchantType ? std::to_string(*merchantType) : "none");
        EXPECT_EQ(heard.calls, 1) << name;
        // The offline code has nine digits, 123456789. The code for a lost connection, 12345678,
        // is one digit shorter and easily taken for it.
        EXPECT_EQ(heard.code, 123456789) << name;
        EXPECT_TRUE(env.app->events.empty()) << name << ": no alert, no logout";
        EXPECT_TRUE(profileHost->events.empty()) << name;
        EXPECT_TRUE(profile->isUserdetailmodified()) << name;
        EXPECT_EQ(profile->firstName(), "\xC3\x85se") << name;
    }
}

TEST_F(CustomerProfileTest, UserDetailsWithoutAnHttpAnswerReportTheFailureCode) {
    // The two connection errors, -1005 and -1004, are folded into 12345678, while the time-out
    // passes through as -1001. A caller can thus tell a slow answer from no connection.
    struct Case {
        const char* name;
        FakeReply reply;
        int32_t code;
    } cases[] = {
        {"connection lost", FakeReply::failure(-1005), 12345678},
        {"cannot connect", FakeReply::failure(-1004), 12345678},
        {"time-out", FakeReply::failure(-1001), -1001},
    };
    for (const auto& c : cases) {
        profile->setIsUserdetailmodified(true);
        env.app->events.clear();
        fake->setDefaultReply(c.reply);
        Heard heard;
        profile->getUserdetailfromWebservice(listen(heard));
        env.run();
        EXPECT_EQ(heard.calls, 1) << c.name;
        EXPECT_EQ(heard.code, c.code) << c.name;
        // Without an answer from the service there is nothing to route, so even with no payment
        // waiting the customer stays logged on and the block gets the code.
        EXPECT_TRUE(env.app->events.empty()) << c.name << ": no logout";
        EXPECT_TRUE(profileHost->events.empty()) << c.name;
        EXPECT_TRUE(profile->isUserdetailmodified()) << c.name;
    }
    // An HTTP answer is read whatever its status.
    answerWith(R"({"errorCode":"4060"})", 503);
    // Status 503 does not count as a failure here. The body is read, its 4060 takes the usual
    // route to logoutServerDown, and so the block is not called.
    Heard heard;
    profile->getUserdetailfromWebservice(listen(heard));
    env.run();
    EXPECT_EQ(heard.calls, 0);
    EXPECT_EQ(env.app->events, std::vector<std::string>{"logoutServerDown"});
}

// ---------------------------------------------------------------- every profile call

using CallWith = std::function<void(CustomerProfile&, BaseBO::WebserviceCallback)>;

// One row describes one call of the profile: how to start it, its tag, the path below the P2P
// address, the exact body, and whether a success hands over the reply.
struct ProfileCall {
    const char* name;
    // Takes only the profile and the block. Any further arguments are fixed inside the lambda, so
    // the tests can treat all the calls alike.
    CallWith call;
    int32_t tag;
    std::string path;
    // Compared as one string, so the order of the keys and the lack of spaces count too.
    std::string body;
    bool answersReply;  // the block gets the reply object on success
};

// The shared list for the tests on sending, offline, refusal and a missing token. A call added
// here is covered by them all, but it must then follow the same rules on tags and codes.
std::vector<ProfileCall> everyCall() {
    // Held by a shared pointer that the card update's lambda copies, so the card lives as long as
    // the returned row.
    auto cardToUpdate = std::make_shared<CardInfoBO>();
    cardToUpdate->strCardId = "C7";
    // Shows up in the expected body as "isDefault":"true". The expired flag is left at its initial
    // false and is sent as "false", so both flags travel as text and not as JSON booleans.
    cardToUpdate->isDefaultCard = true;
    // The bodies show what a call adds on its own. The token T1 comes from the session, and
    // "pspStatus":"OK" is written by the card update and the card addition, as the test passes
    // only the transaction id.
    return {
        {"user details", [](auto& p, auto b) { p.getUserdetailfromWebservice(b); }, 1538,
         "profile/getProfileInfoV02", R"({"tokenID":"T1","isImageNotRequired":"Y"})", false},
        {"limits", [](auto& p, auto b) { p.getUserLimitsdetailfromWebservice(b); }, 1539,
         "profile/fetchLimits", R"({"tokenID":"T1"})", true},
        {"photo", [](auto& p, auto b) { p.updateUserPhoto(t("/9j/4AAQ"), b); }, 1541,
         "profile/UpdateP2PProfilePhoto", R"({"tokenID":"T1","profileImage":"/9j/4AAQ"})", false},
        {"log-out", [](auto& p, auto b) { p.logOutApplicationWithBlock(b); }, 1542, "login/logoutP2PUser",
         R"({"tokenID":"T1"})", false},
        {"deletion", [](auto& p, auto b) { p.deleteApplicationWithBlock(b); }, 1543,
         "profile/deleteP2PProfile", R"({"tokenID":"T1"})", false},
        {"e-mail", [](auto& p, auto b) { p.updateMailId(t("ny@example.no"), b); }, 1550,
         "profile/updateEmailAddress", R"({"tokenID":"T1","emailAddress":"ny@example.no"})", false},
        {"card registration session", [](auto& p, auto b) { p.initiatePSPwithBLock(b); }, 1564,
         "psp/initializePSP", R"({"tokenID":"T1"})", true},
        {"card deletion", [](auto& p, auto b) { p.deletePaymentCardId(t("C7"), b); }, 1565,
         "paymentCard/deletePaymentCard", R"({"tokenID":"T1","paymentCardDetailID":"C7"})", true},
        {"card update", [cardToUpdate](auto& p, auto b) { p.updatePaymentCard(t("PSP1"), cardToUpdate, b); },
         1566, "paymentCard/updatePaymentCard",
         R"({"tokenID":"T1","pspTransactionId":"PSP1","pspStatus":"OK","paymentCardDetailID":"C7","isDefault":"true","isExpired":"false"})",
         true},
        {"another card", [](auto& p, auto b) { p.addMorePaymentCard(t("PSP2"), b); }, 1567,
         "paymentCard/addPaymentCard", R"({"tokenID":"T1","pspTransactionId":"PSP2","pspStatus":"OK"})",
         true},
    };
}

TEST_F(CustomerProfileTest, EveryCallSendsItsBodyAndAnswersItsBlock) {
    for (const auto& c : everyCall()) {
        // Success: the exact request, then the block once with its tag.
        const Value success = c.tag == 1538 ? userDetails()
                                            : Value::object({{"errorCode", Value("9000")},
                                                             {"pspTransactionId", Value("PSP9")},
                                                             {"terminalURL", Value("https://psp.test/t")}});
        // The user details need their full reply. The other calls are content with a 9000 and
        // share one small object, whose two further keys show that the reply is handed on whole.
        answerWith(success);
        // The fake keeps its requests over all rounds, so the count is taken relative to this
        // point.
        const size_t before = fake->requests().size();
        Heard heard;
        c.call(*profile, listen(heard));
        env.run();
        // Stops the test if nothing was sent, because back() would otherwise give an older request
        // or none.
        ASSERT_EQ(fake->requests().size(), before + 1) << c.name;
        const auto& request = fake->requests().back();
        EXPECT_EQ(request.url, std::string(kP2P) + c.path) << c.name;
        // The body is held as bytes and is turned into a string, so that a mismatch prints
        // readably.
        EXPECT_EQ(std::string(request.body.begin(), request.body.end()), c.body) << c.name;
        EXPECT_EQ(heard.calls, 1) << c.name;
        EXPECT_EQ(heard.code, 0) << c.name;
        EXPECT_EQ(heard.tag, c.tag) << c.name;
        // Checked in both directions: a call that should pass nothing must leave the object empty,
        // too.
        EXPECT_EQ(heard.object.has_value(), c.answersReply) << c.name;
        if (c.answersReply) {
            // The whole reply is compared, so a call that handed over only a part of it would
            // fail.
            EXPECT_EQ(std::any_cast<Value>(heard.object), success) << c.name;
        }

        // Offline: nothing is sent, the block hears 123456789 once.
        env.host->internetFlag = false;
        // A new Heard, so that the one call counted above is not mixed in.
        Heard offline;
        c.call(*profile, listen(offline));
        env.run();
        // Back on before the refusal below, which needs a request to go out.
        env.host->internetFlag = true;
        // The count has not moved since the successful call, which proves that the offline one
        // stopped before the transport.
        EXPECT_EQ(fake->requests().size(), before + 1) << c.name;
        EXPECT_EQ(offline.calls, 1) << c.name;
        EXPECT_EQ(offline.code, 123456789) << c.name;
        EXPECT_EQ(offline.tag, c.tag) << c.name;

        // A refused reply reaches the block (the user details only with an
        // in-app payment waiting; other codes log out, tested above).
        env.host->merchantType = kesto::MerchantType::inApp;
        answerWith(R"({"errorCode":"4002"})");
        Heard refused;
        c.call(*profile, listen(refused));
        env.run();
        // Cleared before the next round, so that its successful and offline calls again run with
        // no payment waiting.
        env.host->merchantType.reset();
        EXPECT_EQ(refused.calls, 1) << c.name;
        EXPECT_EQ(refused.code, 4002) << c.name;
        EXPECT_EQ(refused.tag, c.tag) << c.name;
        // Even the calls that hand over their reply on success pass only the code on a refusal.
        EXPECT_FALSE(refused.object.has_value()) << c.name;
    }
}

TEST_F(CustomerProfileTest, CallsWithoutASessionTokenSendNothingAndStillAnswer) {
    // Takes away the token that goes into each body as tokenID. The connection is still there, so
    // what stops the calls is the missing token alone.
    kesto::Utils::setDeviceTokenId(std::nullopt);
    for (const auto& c : everyCall()) {
        const size_t before = fake->requests().size();
        Heard heard;
        c.call(*profile, listen(heard));
        env.run();
        EXPECT_EQ(fake->requests().size(), before) << c.name;
        EXPECT_EQ(heard.calls, 1) << c.name;
        // The same code as for a lost connection, not the offline one, so a caller cannot tell a
        // missing token from a failed connection by the code.
        EXPECT_EQ(heard.code, 12345678) << c.name;
        // This includes the user details: a missing token is reported to the block and does not
        // count as a refusal, which would log the customer out.
        EXPECT_TRUE(env.app->events.empty()) << c.name << ": no logout";
    }
}

// Decision: calls started by different screens run side by side; none
// cancels another, so every caller hears its own answer.
TEST_F(CustomerProfileTest, CallsRunningTogetherEachAnswerTheirOwnBlock) {
    FakeReply held = FakeReply::body(200, *platform::Json::write(userDetails()));
    // A held reply waits in the fake until releaseHeld(). This keeps all three calls open at the
    // same time, which an immediate answer would not.
    held.held = true;
    fake->setDefaultReply(held);
    // One Heard for each caller, since the point is that each block hears its own call and not
    // merely that three answers arrive.
    Heard tabBar;
    Heard payment;
    Heard limits;
    profile->getUserdetailfromWebservice(listen(tabBar));
    // The same call twice while the first is still open: the second must neither replace the first
    // nor be joined to it.
    profile->getUserdetailfromWebservice(listen(payment));
    profile->getUserLimitsdetailfromWebservice(listen(limits));
    env.run();
    // Run only after env.run(), which brings the requests to the fake. Three held answers show
    // that three separate requests were sent.
    EXPECT_EQ(fake->releaseHeld(), 3u);
    env.run();
    for (const Heard* heard : {&tabBar, &payment, &limits}) {
        EXPECT_EQ(heard->calls, 1);
        // The limits call is also served the user-detail body, which will do here: its 9000 is
        // enough for a success.
        EXPECT_EQ(heard->code, 0);
    }
    EXPECT_EQ(tabBar.tag, 1538);
    EXPECT_EQ(payment.tag, 1538);
    // The tag tells the limits answer from the two others, although all three replies are the same
    // text.
    EXPECT_EQ(limits.tag, 1539);

    // Giving up every running call: no block runs.
    fake->setDefaultReply(held);
    // Both calls below write into this one Heard, so a single count of 0 covers them both.
    Heard dropped;
    profile->getUserdetailfromWebservice(listen(dropped));
    profile->deletePaymentCardId(t("C1"), listen(dropped));
    env.run();
    // The order matters: the calls are out and unanswered when they are given up. Releasing the
    // replies afterwards shows that a late answer does not reach a block either.
    profile->cancelAllWebresponce();
    fake->releaseHeld();
    env.run();
    EXPECT_EQ(dropped.calls, 0);
}

// ---------------------------------------------------------------- reset and local operations

TEST_F(CustomerProfileTest, ResetAfterLogoutEmptiesTheCustomersData) {
    // Fills the profile with values that differ from the empty ones, so that the checks below
    // prove a reset and not just a blank start.
    load(userDetails());
    // The lock-screen token does not come with the profile reply. The log-on parser puts it into
    // the shared profile, and it is one of the things that outlive the reset.
    kesto::LoginP2PUserParser().parseJSONResponse(t(R"({"errorCode":"9000","lockScreenToken":"LST"})"));
    auto screen = std::make_shared<kesto::CustomerProfile_delegate>();
    profile->setCallBackUserDetail(screen);
    // These setters cover what the load leaves unset or has just cleared. The card alert flag, for
    // one, came as "false" and has to be turned on before its clearing can be seen.
    profile->setProfileImage("/cache/42.png");
    profile->setIsPaymentStart(true);
    profile->setIsUserdetailmodified(true);
    profile->setIsPaymentProcessStart(true);
    profile->setIsCardExpirationAlertRequired(true);
    profile->setStrUserMobileNumber("98765432");

    profile->makeCustomerProfileobjectNilAfterlogout();

    // A profile made on its own, not the shared one. It serves at the end to show that the token
    // is no part of a new profile.
    const CustomerProfile fresh;
    const auto& p = *profile;
    EXPECT_TRUE(p.paymentCardInfoArray().empty());
    EXPECT_EQ(p.getProfileImage(), "");
    EXPECT_FALSE(p.isImageLoaded());
    EXPECT_EQ(p.cardDetails(), nullptr);
    // The reset sets 300, while a reply without a status gives 0. The two states stay distinct.
    EXPECT_EQ(p.accountSatus(), 300);
    // These texts become empty and not absent. Comparing an absent value with "" fails, so the
    // loop would notice if the reset dropped one instead of emptying it.
    for (const auto& [name, value] : std::vector<std::pair<const char*, Text>>{
             {"firstName", p.firstName()},
             {"lastName", p.lastName()},
             {"mobileNumber", p.mobileNumber()},
             {"emailAddress", p.emailAddress()},
             {"accountNumber", p.accountNumber()},
             {"strBalanceLimit", p.strBalanceLimit()},
             {"strtotalAvailableLimit", p.strtotalAvailableLimit()},
             {"profilePhotoId", p.profilePhotoId()},
             {"ProfilePhotoUpdatedTime", p.ProfilePhotoUpdatedTime()},
             {"receiverbankIDAmountLimit", p.receiverbankIDAmountLimit()},
             {"senderbankIDAmountLimit", p.senderbankIDAmountLimit()},
             {"currentYear", p.currentYear()},
             {"maxSentAmountWithBankId", p.maxSentAmountWithBankId()},
             {"maxDailySentTransactionCountLimit", p.maxDailySentTransactionCountLimit()},
             {"maxWeeklySentTransactionCountLimit", p.maxWeeklySentTransactionCountLimit()},
             {"paymentCardStatus", p.paymentCardStatus()}})
        EXPECT_EQ(value, "") << name;
    // The default payment was an object after the load. The reset leaves a text value that is
    // empty, so a reader has to ask for the type before it looks for keys.
    EXPECT_EQ(p.strDefaultpayment(), Value(""));
    EXPECT_EQ(p.strUserMobileNumber(), "");
    EXPECT_EQ(p.statusCode(), 0);
    // The yearly amounts become absent and not zero, so that an unknown limit is not taken for a
    // limit of nothing.
    for (const auto& decimal :
         {p.maxYearlySendLimit(), p.maxYearlyReceiveLimit(), p.yearlySentAmount(), p.yearlyReceiveAmount()})
        EXPECT_FALSE(decimal.has_value());
    EXPECT_FALSE(p.transferLimitText().has_value());
    // Eight whole numbers in one text, one 0 for each. A longer or different text means that one
    // of them kept its value.
    EXPECT_EQ(show(p.maxWeeklySendLimit()) + show(p.weeklySentAmount()) +
                  show(p.dailySentTransactionCount()) + show(p.dailyRequestPaymentCountLimit()) +
                  show(p.weeklyRequestPaymentCountLimit()) + show(p.dailyRequestPaymentCount()) +
                  show(p.weeklyRequestPaymentCount()) + show(p.intTotalLoyatyCount()),
              "00000000");
    // Seven flags, each showing as "NO". Four of them were turned on by the setters above, the
    // BankID and expired-card flags by the load.
    EXPECT_EQ(show(p.isBankIDAuthenticated()) + show(p.isForcedBankIDAuthenticationRequired()) +
                  show(p.isCardExpirationAlertRequired()) + show(p.isPaymentStart()) +
                  show(p.isUserdetailmodified()) + show(p.isPaymentProcessStart()) + show(p.isCardExpire()),
              "NONONONONONONO");
    // The logged-out customer's card and account leave with them.
    EXPECT_EQ(p.creditCard(), nullptr);
    // These three become absent, unlike the texts in the loop above, which become empty. Code that
    // shows them has to allow for both forms.
    EXPECT_FALSE(p.strCardNumber().has_value());
    EXPECT_FALSE(p.strCardType().has_value());
    EXPECT_FALSE(p.accountNumberDisplay().has_value());
    // The card id is kept in the session and not in the profile, and the load had set it to C2.
    // Left behind, it would still name the former customer's card.
    EXPECT_FALSE(kesto::Utils::getCardID().has_value());
    // What the reset leaves.
    EXPECT_EQ(p.weeklySentTransactionCount(), 7);
    // The 2 stems from the "N" in the loaded reply. A profile filled for another customer gets a
    // new value from that customer's own reply.
    EXPECT_EQ(p.invoiceStatus(), 2);
    EXPECT_EQ(p.strLockScreentoken(), "LST");
    EXPECT_EQ(p.callBackUserDetail(), screen);
    // The token in the reset profile thus came from the log-on and is no initial value.
    EXPECT_EQ(fresh.strLockScreentoken(), std::nullopt);
}

TEST_F(CustomerProfileTest, SharedProfileTakesTheLockScreenTokenAndTheKeychainNumber) {
    // Asking twice gives the same object. The parsers and the fixture rely on this, since neither
    // passes the profile to the other.
    EXPECT_EQ(CustomerProfile::customerProfileShareInsatnce(), profile);
    // The parser is a temporary and its result is not used: what counts is its side effect on the
    // shared profile.
    kesto::LoginP2PUserParser().parseJSONResponse(t(R"({"errorCode":"9000","lockScreenToken":"LST2"})"));
    EXPECT_EQ(profile->strLockScreentoken(), "LST2");
    // Storing the number in the keychain also updates the shared profile, without any profile call
    // in between.
    ASSERT_TRUE(kesto::Utils::setMobileNumberInKeychain(t("41234567")));
    EXPECT_EQ(profile->strUserMobileNumber(), "41234567");
    // A reset process makes a fresh profile.
    CustomerProfile::resetForTests();
    // The fixture still holds the old profile, so both objects are alive at once and their
    // addresses are sure to differ.
    EXPECT_NE(CustomerProfile::customerProfileShareInsatnce(), profile);
}

TEST_F(CustomerProfileTest, LocalHelpers) {
    // From five characters on, the last five are kept with a dot after the first: 12345 becomes
    // "1.2345". Four or fewer come back whole, so "1234" stays as it is, and an absent number
    // gives an empty text.
    const struct {
        Text number;
        std::string masked;
    } masks[] = {{t("5555444433332222"), "3.2222"},
                 {t("12345"), "1.2345"},
                 {t("1234"), "1234"},
                 {t(""), ""},
                 {std::nullopt, ""}};
    for (const auto& m : masks)
        EXPECT_EQ(CustomerProfile::maskedCardNumber(m.number), m.masked) << show(m.number);

    // From eleven characters on, dots follow the fourth and the sixth: 12345678903 becomes
    // 1234.56.78903, and a twelfth character simply lengthens the last part. Shorter texts stay as
    // they are. An absent number stays absent here, unlike in the mask above.
    const struct {
        Text number;
        Text dotted;
    } accounts[] = {{t("12345678903"), t("1234.56.78903")},
                    {t("1234567890"), t("1234567890")},
                    {t("123456789012"), t("1234.56.789012")},
                    {t(""), t("")},
                    {std::nullopt, std::nullopt}};
    for (const auto& a : accounts)
        EXPECT_EQ(CustomerProfile::accountNumberWithDots(a.number), a.dotted) << show(a.number);

    // Y gives 1 and N gives 2. Anything else gives 3, be it empty, absent or, as in the reply
    // cases, a lower-case y.
    EXPECT_EQ(CustomerProfile::getInvoiceStatusFromServerValue(t("Y")), 1);
    EXPECT_EQ(CustomerProfile::getInvoiceStatusFromServerValue(t("N")), 2);
    EXPECT_EQ(CustomerProfile::getInvoiceStatusFromServerValue(t("")), 3);
    EXPECT_EQ(CustomerProfile::getInvoiceStatusFromServerValue(std::nullopt), 3);

    // Only the small logos are registered, because getCardType() answers with the small form. They
    // have to be there before the first lookup.
    platform::ui::ImageRegistry::shared().add("logo_mastercard_small", {20, 12});
    platform::ui::ImageRegistry::shared().add("logo_visa_small", {20, 12});
    profile->setStrCardType(t("visa"));
    // The name is read through this pointer on the next line, so a missing picture has to stop the
    // test here.
    ASSERT_NE(profile->getCardType(), nullptr);
    EXPECT_EQ(profile->getCardType()->name(), "logo_visa_small");
    profile->setStrCardType(t("MasterCard"));
    EXPECT_EQ(profile->getCardType()->name(), "logo_mastercard_small");
    profile->setStrCardType(t("AMEX"));
    // The profile held the MasterCard logo a moment before. An unknown type gives no picture, not
    // the last one.
    EXPECT_EQ(profile->getCardType(), nullptr);

    EXPECT_FALSE(profile->isImageLoaded());
    // Setting the image also turns isImageLoaded on. The field test depends on this when it
    // expects a reply to turn it off again.
    profile->setProfileImage("/cache/42.png");
    EXPECT_EQ(profile->getProfileImage(), "/cache/42.png");
    EXPECT_TRUE(profile->isImageLoaded());
}

}  // namespace
