// The merchant records read from replies: amounts in minor units, the 3-D
// Secure address, nested order ids, month labels, the masked card, the
// address line, the merchant kind and account status, nulls that keep what
// was read before, the status attributes and the reply-writing steps of the
// merchant payment (top-level ids, month grouping over pages, purchase lines).
#include <gtest/gtest.h>

#include <memory>

#include "app/AppEnvironment.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "model/Look.h"
#include "model/merchant/MerchantTransactionInfoBO.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::P2BMerchantInfo;
using kesto::P2BTransactionBMO;
using kesto::P2BTransactionInfo;
using platform::Value;

// The read result is dereferenced without a check, so a literal passed here has to be valid JSON;
// a typo in a case would otherwise show up far from its cause.
Value json(const char* text) { return *platform::Json::read(std::string_view(text)).value; }

// Googletest builds a new fixture object for each test, so the environment, time zone and key set
// here are made afresh and no test depends on the one before it.
class MerchantRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment = std::make_unique<kesto::AppEnvironment>();
        // The zone is pinned so that the month labels and display times expected below do not
        // depend on the zone of the machine running the tests.
        platform::Clock::setLocalTimeZoneId(std::string("Europe/Oslo"));
        // A fixed 32-byte key, passed in as base64 text. The card-number test calls encryptData
        // without giving a key and then has the record decipher the result, so the key must be in
        // place before a test body runs.
        kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x3C)));
    }
    void TearDown() override {
        // The set-up is undone in reverse: the zone override is dropped first, then the
        // environment goes, so neither reaches a later test.
        platform::Clock::setLocalTimeZoneId(std::nullopt);
        environment.reset();
    }
    // Writes the replies one after another into a single new record. A case with two replies
    // therefore shows what the second one keeps, replaces or clears of the first: a missing
    // address clears secure3dUrl, while a null transactionText leaves "Kake" standing.
    static P2BTransactionInfo transactionFrom(std::initializer_list<const char*> replies) {
        P2BTransactionInfo info;
        for (const char* reply : replies) info.writeToObject(json(reply), std::nullopt);
        return info;
    }

    // Held by pointer so that its life runs from SetUp to TearDown rather than with the fixture
    // object. No test reads it directly.
    std::unique_ptr<kesto::AppEnvironment> environment;
};

// Each row gives the replies, a getter for the text to compare and the expected result. Amounts
// arrive in minor units, so 12345 becomes "123,45". Case must stay an aggregate filled with
// braces: that is what keeps the arrays behind the initializer lists alive as long as the table.
// With a constructor taking the list, replies would point at arrays already gone when the loop
// runs.
TEST_F(MerchantRecordsTest, TransactionFieldsReadByTheirRules) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> replies;
        std::function<std::string(const P2BTransactionInfo&)> field;
        std::string expected;
    } cases[] = {
        {"amount as a number", {R"({"amount":12345})"}, [](auto& t) { return t.amount; }, "123,45"},
        {"amount as text", {R"({"amount":"12345"})"}, [](auto& t) { return t.amount; }, "123,45"},
        // An amount that does not read is no amount (never 0,00, which a screen would offer to pay).
        {"amount \"NaN\"", {R"({"amount":100})", R"({"amount":"NaN"})"}, [](auto& t) { return t.amount; }, ""},
        {"amount with letters after it", {R"({"amount":"12abc"})"}, [](auto& t) { return t.amount; }, ""},
        {"amount as a flag", {R"({"amount":true})"}, [](auto& t) { return t.amount; }, ""},
        {"amount as a list", {R"({"amount":[100]})"}, [](auto& t) { return t.amount; }, ""},
        {"amount as an object", {R"({"amount":{"value":100}})"}, [](auto& t) { return t.amount; }, ""},
        {"3-D Secure address from either key",
         {R"({"terminalURL":"https://a.test"})"}, [](auto& t) { return t.secure3dUrl; }, "https://a.test"},
        {"both keys: terminalUrl wins",
         {R"({"terminalURL":"https://a.test","terminalUrl":"https://b.test"})"},
         [](auto& t) { return t.secure3dUrl; }, "https://b.test"},
        {"a later reply without an address clears it",
         {R"({"terminalUrl":"https://b.test"})", R"({"amount":100})"}, [](auto& t) { return t.secure3dUrl; }, ""},
        {"nested order id wins",
         {R"({"orderId":"TOP","transactionSupportData":{"orderId":77}})"}, [](auto& t) { return t.orderId; }, "77"},
        {"top-level order id alone", {R"({"orderId":"TOP"})"}, [](auto& t) { return t.orderId; }, "TOP"},
        {"December 2015 month label",
         {R"({"transactionTimeStamp":"30.12.2015 10:00:00:000"})"},
         [](auto& t) { return t.transactionMonth; }, kesto::testing::text("December") + " 2015"},
        {"display time stamp",
         {R"({"transactionTimeStamp":"30.12.2015 10:00:00:000"})"},
         [](auto& t) { return t.transactionTimeStamp; }, "30.12.2015 - 10:00"},
        {"an unreadable time stamp leaves the derived texts empty",
         {R"({"transactionTimeStamp":"yesterday"})"}, [](auto& t) { return t.transactionMonth + t.duePaymentMonth; },
         ""},
        {"due month falls back to the transaction month",
         {R"({"transactionTimeStamp":"01.03.2026 10:00:00:000"})"},
         [](auto& t) { return t.duePaymentMonth; }, kesto::testing::text("March") + " 2026"},
        {"due month kept when a later reply has no due date",
         {R"({"transactionTimeStamp":"01.03.2026 10:00:00:000","dueDate":"20.04.2026 00:00:00:000"})",
          R"({"transactionTimeStamp":"01.05.2026 10:00:00:000"})"},
         [](auto& t) { return t.duePaymentMonth; }, kesto::testing::text("April") + " 2026"},
        {"due date display form", {R"({"dueDate":"20.04.2026 13:05:00:000"})"}, [](auto& t) { return t.dueDate; },
         "20.04.2026 - 13:05"},
        {"check-out time", {R"({"checkOutTime":"20.04.2026 13:05:00:000"})"},
         [](auto& t) { return t.checkOutTime; }, "20.04.2026-13:05"},
        {"checked out", {R"({"isCheckedOut":"ITEM_ALREADY_CHECKED_OUT"})"},
         [](auto& t) { return std::to_string(t.checkOutStatus); }, "0"},
        {"not checked out", {R"({"isCheckedOut":"ITEM_NOT_CHECKED_OUT"})"},
         [](auto& t) { return std::to_string(t.checkOutStatus); }, "1"},
        {"odd check-out answer", {R"({"isCheckedOut":"MAYBE"})"},
         [](auto& t) { return std::to_string(t.checkOutStatus); }, "3"},
        {"invoice id with capital D", {R"({"kestoInvoiceID":"INV-1","kestoInvoiceId":"other"})"},
         [](auto& t) { return t.kestoInvoiceId; }, "INV-1"},
        {"due in as digits", {R"({"dueIn":"-3"})"}, [](auto& t) { return t.dueIn; }, "-3"},
        {"null keeps the old value", {R"({"transactionText":"Kake"})", R"({"transactionText":null,"amount":null})"},
         [](auto& t) { return t.transactionText + "|" + t.amount; }, "Kake|"},
        {"status as text", {R"({"kestoTransactionStatus":"21"})"},
         [](auto& t) { return std::to_string(t.kestoTransactionStatus); }, "21"},
        {"a list where text belongs reads as empty", {R"({"transactionText":[1,2]})"},
         [](auto& t) { return t.transactionText; }, ""},
    };
    // Every row gets its own record, so rows can be added or moved freely. EXPECT lets the loop go
    // on after a mismatch, and the name tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(c.field(transactionFrom(c.replies)), c.expected) << c.name;
}

// An amount is offered for payment only when it is a whole, positive number
// of øre within the bound, whether a number or its text; anything else
// is no amount, which no road pays. The bound is 999 999,99 kr.
TEST_F(MerchantRecordsTest, OnlyAWholePositiveAmountWithinTheBoundIsAnAmountToPay) {
    // The rows stand on both sides of each limit: 0 is refused and 1 gives "0,01"; 99999999 is the
    // last number accepted and 100000000 the first refused. Most values appear both bare and
    // quoted, because number and text must be judged alike.
    struct Case {
        const char* amount;  // the reply's value, as JSON
        std::string shown;   // "" : no amount to pay
    } cases[] = {
        {"15000", "150,00"},       {R"("15000")", "150,00"},  {"1", "0,01"},
        {"99999999", "999999,99"}, {R"("99999999")", "999999,99"},
        {"-150", ""},              {R"("-150")", ""},         {"0", ""},
        {R"("0")", ""},            {"-0", ""},                {"1.5", ""},
        {R"("1.5")", ""},          {"1e30", ""},              {R"("1e30")", ""},
        {"100000000", ""},         {R"("100000000")", ""},    {R"("NaN")", ""},
        {R"("")", ""},             {"true", ""},              {"[15000]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // The amount is pasted in as raw JSON, which lets one column hold numbers, quoted text,
        // flags and lists. The row R"("15000")" yields {"amount":"15000"}, and the row 15000
        // yields {"amount":15000}.
        const std::string reply = std::string(R"({"amount":)") + c.amount + "}";
        const P2BTransactionInfo info = transactionFrom({reply.c_str()});
        EXPECT_EQ(info.amount, c.shown);
        // The shown text and the answer to hasAmountToPay must agree: an empty text goes with
        // false, any other with true. A screen relying on one and a payment relying on the other
        // would otherwise part ways.
        EXPECT_EQ(info.hasAmountToPay(), !c.shown.empty());
        // A payment read whole from a registration or details reply holds the same.
        P2BTransactionBMO payment;
        // The same reply is wrapped as {"transactionInfo":{"amount":15000}}, so the payment's own
        // reading of a nested transaction is held to the same bound as a direct write.
        payment.writeToObject(json((R"({"transactionInfo":)" + reply + "}").c_str()), std::nullopt);
        EXPECT_EQ(payment.transaction->amount, c.shown);
    }
}

// Covers the two enciphered numbers and the log entries. One record is written to several times,
// so the later checks depend on what the earlier writes left in it.
TEST_F(MerchantRecordsTest, TransactionLogAndCardNumbers) {
    auto cipher = [](const char* plain) { return *kesto::Utils::encryptData(std::string(plain)); };
    P2BTransactionInfo info;
    // This reply is assembled in code because the enciphered numbers are known only at run time;
    // the log, which is plain, can still come from a literal.
    info.writeToObject(Value::object({{"senderCardNumber", cipher("4571000000001234")},
                                      {"receiverAccountNumber", cipher("12345678901")},
                                      {"transactionLogHistory",
                                       json(R"([{"transactionTimeStamp":"02.03.2026 08:00:00:000","amount":500,
                                               "kestoTransactionId":"S-1","kestoTransactionStatus":"3"},
                                              {"amount":"250"}])")}}),
                       std::nullopt);
    // Only the last two digits survive the mask: 4571000000001234 ends in 34, giving "x.xx34". The
    // receiver's account number below is deciphered too, but kept whole.
    EXPECT_EQ(info.senderCardNumber, "x.xx34");
    EXPECT_EQ(info.receiverAccountNumber, "12345678901");
    // ASSERT rather than EXPECT, since the lines after it index into the list and must not run if
    // it is shorter.
    ASSERT_EQ(info.transactionLogHistory.size(), 2u);
    // A log entry shows the date alone, unlike the transaction's own time stamp, which also keeps
    // hours and minutes.
    EXPECT_EQ(info.transactionLogHistory[0]->dateTime, "02.03.2026");
    EXPECT_EQ(info.transactionLogHistory[0]->amount, "5,00");
    EXPECT_EQ(info.transactionLogHistory[0]->enumTransactionStatus, 3);
    // The second entry has an amount and nothing else, yet it still takes its place in the list.
    // Its amount comes as text, 250, and reads like the number 500 above it.
    EXPECT_EQ(info.transactionLogHistory[1]->amount, "2,50");
    // A short number is not shortened; one that deciphers to nothing leaves the field.
    info.writeToObject(Value::object({{"senderCardNumber", cipher("123")}}), std::nullopt);
    // With three digits there is nothing to cut, so all of 123 follows the prefix.
    EXPECT_EQ(info.senderCardNumber, "x.xx123");
    info.writeToObject(Value::object({{"senderCardNumber", "not a cipher"}}), std::nullopt);
    // Text that cannot be deciphered leaves the earlier mask in place. This differs from an amount
    // that does not read, which empties the field.
    EXPECT_EQ(info.senderCardNumber, "x.xx123");
    // A new log replaces the old one whole.
    info.writeToObject(json(R"({"transactionLogHistory":[]})"), std::nullopt);
    EXPECT_TRUE(info.transactionLogHistory.empty());
}

// The saleUnitType of a reply is not the kind number that is stored: 2 becomes 3, 4 becomes 2 and
// 5 becomes 4, while 1 and 6 keep their number. Types 3 and 7 leave the kind as it was. The status
// codes 200 and 400 trade places on the way in.
TEST_F(MerchantRecordsTest, MerchantKindStatusAddressAndLogo) {
    struct Case {
        const char* name;
        int kindBefore;
        const char* reply;
        int kind;
        bool isP2BMerchant;
        int status;
    } cases[] = {
        {"till", 0, R"({"saleUnitType":"1"})", 1, true, 0},
        {"a payment request stays one", 7, R"({"saleUnitType":1})", 7, false, 0},
        {"merchant app", 0, R"({"saleUnitType":"2"})", 3, false, 0},
        {"sale-unit type 4", 0, R"({"saleUnitType":"4"})", 2, false, 0},
        {"web shop", 0, R"({"saleUnitType":"5"})", 4, false, 0},
        {"invoice", 0, R"({"saleUnitType":"6"})", 6, false, 0},
        {"type 3 changes nothing", 4, R"({"saleUnitType":"3"})", 4, false, 0},
        {"type 7 changes nothing", 0, R"({"saleUnitType":"7"})", 0, false, 0},
        {"a kind of no name is carried through", 9, R"({"saleUnitType":"3"})", 9, false, 0},
        {"active", 0, R"({"status":"100"})", 0, false, 100},
        {"400 reads as 200", 0, R"({"status":"400"})", 0, false, 200},
        {"200 reads as 400", 0, R"({"status":200})", 0, false, 400},
        {"empty status reads as 300", 0, R"({"status":""})", 0, false, 300},
        {"no status keeps 0", 0, R"({"saleUnitName":"X"})", 0, false, 0},
    };
    for (const auto& c : cases) {
        P2BMerchantInfo merchant;
        // The record starts from a raw number so that a row can show what survives the write. Kind
        // 7 withstands a type 1 reply, and isP2BMerchant then stays false although the same reply
        // turns kind 0 into a till.
        merchant.enumTypeOfMerchant = kesto::MerchantType{c.kindBefore};
        merchant.writeToObject(json(c.reply), std::nullopt);
        EXPECT_EQ(kesto::wireValue(merchant.enumTypeOfMerchant), c.kind) << c.name;
        EXPECT_EQ(merchant.isP2BMerchant, c.isP2BMerchant) << c.name;
        EXPECT_EQ(merchant.status, c.status) << c.name;
    }

    P2BMerchantInfo merchant;
    merchant.writeToObject(json(R"({"address":{"city":"Oslo"},"imageLogo":{"logoId":"301","updatedOn":"01.03.2026 10:15:00:000"}})"),
                           std::nullopt);
    // With only a city there are no stray commas or spaces from the missing parts.
    EXPECT_EQ(merchant.merchantAddress, "Oslo");
    EXPECT_EQ(merchant.merchantImage.logoId, 301);
    // The address of the logo is its id, a slash and the update stamp stripped to its digits:
    // 01.03.2026 10:15:00:000 becomes 01032026101500000. A new stamp therefore gives a new address
    // for the same id.
    EXPECT_EQ(merchant.merchantImage.logoUrl, "301/01032026101500000");
    merchant.writeToObject(json(R"({"address":{"address1":"Torget 3","address2":"Bygg B","postalCode":"0150","city":"Oslo"},
                                   "imageLogo":null})"),
                           std::nullopt);
    // The line is rebuilt from the new reply, not added to the earlier "Oslo". Commas part the
    // street lines and the postal code, but only a space stands between the code and the city.
    EXPECT_EQ(merchant.merchantAddress, "Torget 3, Bygg B, 0150 Oslo");
    EXPECT_EQ(merchant.merchantImage.logoId, 301) << "a null logo keeps the old one";
}

// Two status numbers often share one look, such as 2 and 13 or 3 and 10. Status 6 uses the same
// image and colour as 3 but does not show the card, so those two cannot be merged.
TEST_F(MerchantRecordsTest, StatusAttributesByStatus) {
    using platform::ui::Color;
    const Color red = Color::rgb(224, 1, 119), teal = kesto::look::kBrand;
    struct Case {
        int status;
        const char* image;
        const char* showCard;
        // An empty value means that the status sets no colour at all, as for 8 and 21; it is not
        // the same as black, which status 20 sets.
        std::optional<Color> statusColour;
    } cases[] = {
        {2, "icnrefundnew", "0", red},        {13, "icnrefundnew", "0", red},
        {3, "delivered", "1", teal},           {10, "delivered", "1", teal},
        {4, "rejected", "0", red},             {16, "rejected", "0", red},
        {5, "PendingTransaction", "0", Color::white(0.4)}, {12, "PendingTransaction", "0", Color::white(0.4)},
        {6, "delivered", "0", teal},           {20, "icnHistoryArchive", "0", Color::black()},
        {8, "icnTimeout", "1", std::nullopt},  {21, "icnTimeout", "1", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto attributes = P2BTransactionInfo::getTransactionStatus(c.status);
        EXPECT_EQ(attributes.transactionImage, c.image) << c.status;
        EXPECT_EQ(attributes.showCard, c.showCard) << c.status;
        EXPECT_EQ(attributes.transactionSatusColor, c.statusColour) << c.status;
    }
    // transactionColor is a separate value from the status colour checked in the table: for status
    // 6 the one is a half-white grey and the other teal.
    EXPECT_EQ(P2BTransactionInfo::getTransactionStatus(6).transactionColor, Color::white(0.5));
    P2BTransactionInfo card;
    card.cardType = "visa";
    // The card type is turned into an image name, and a type without one gives an empty text
    // instead of a default image.
    EXPECT_EQ(card.getCardType(), "logo_visa_small");
    card.cardType = "AMEX";
    EXPECT_EQ(card.getCardType(), "");
}

// Six replies go into one payment in turn, and the checks build on each other: the merchant SU-1
// comes from the first reply, the transaction T-2 from the second. Moving a step changes what the
// later ones should find.
TEST_F(MerchantRecordsTest, PaymentReplyStepsAndTopLevelReplacements) {
    auto payment = std::make_shared<P2BTransactionBMO>();
    payment->writeToObject(json(R"({"merchantInfo":{"saleUnitId":"SU-1","saleUnitName":"Kafe","saleUnitType":"1"},
        "transactionInfo":{"kestoTransactionId":"T-1","amount":4950,"transactionTimeStamp":"03.11.2026 08:12:40:000",
                           "kestoTransactionStatus":3},
        "surchargeFee":"5.00","netsTransactionId":"N-1","secureValidationRequired":"false"})"),
                           std::nullopt);
    EXPECT_EQ(payment->merchant->enumTypeOfMerchant, kesto::MerchantType::till);
    // Status 3 picks the "sent" wording and the amount 4950 gives 49,50; the line is built while
    // the reply is written, with no further call.
    EXPECT_EQ(payment->purchaseSettlementText, kesto::testing::text("YOU_SENT") + " kr 49,50");
    // This fee arrives with a decimal point and already in whole units, so "5.00" becomes "5,00".
    // Reading it in minor units, like the amount beside it, would be wrong by a factor of a
    // hundred.
    EXPECT_EQ(payment->surchrgeFee, "5,00");
    EXPECT_EQ(payment->netsTransactionId, "N-1");
    // The flag comes as the text "false" and must be read by its content; a test for non-empty
    // text would make it true.
    EXPECT_FALSE(payment->secureValidationRequired);

    // A flat reply with its own transaction id: the transaction is built from the top-level keys only.
    payment->writeToObject(json(R"({"kestoTransactionId":"T-2","amount":100,"transactionInfo":{"transactionText":"nested"}})"),
                           std::nullopt);
    EXPECT_EQ(payment->transaction->kestoTransactionId, "T-2");
    EXPECT_EQ(payment->transaction->amount, "1,00");
    // The nested transactionInfo is passed over because the reply has a transaction id at the top.
    // Its text "nested" must not leak into the new transaction.
    EXPECT_EQ(payment->transaction->transactionText, "");

    // A null sale-unit name keeps the merchant; both present replace it whole.
    payment->writeToObject(json(R"({"saleUnitId":"SU-9","saleUnitName":null})"), std::nullopt);
    // SU-9 is not taken either: id and name count as a pair, and half a pair must not mix a new id
    // with the old merchant's name.
    EXPECT_EQ(payment->merchant->saleUnitId, "SU-1");
    payment->writeToObject(json(R"({"saleUnitId":"SU-9","saleUnitName":"Ny","saleUnitType":"6"})"), std::nullopt);
    EXPECT_EQ(payment->merchant->saleUnitName, "Ny");
    EXPECT_EQ(payment->merchant->enumTypeOfMerchant, kesto::MerchantType::invoice);

    // A flat reply carrying the 3-D Secure address goes into the transaction held.
    payment->writeToObject(json(R"({"terminalUrl":"https://issuer.test/3ds"})"), std::nullopt);
    EXPECT_EQ(payment->transaction->secure3dUrl, "https://issuer.test/3ds");
    // The address reply has no transaction id, so it adds to T-2 rather than starting a new
    // transaction. Losing the id here would cut the 3-D Secure step off from the payment it
    // belongs to.
    EXPECT_EQ(payment->transaction->kestoTransactionId, "T-2");

    // Invoice details go into the transaction held.
    payment->writeToObject(json(R"({"invoiceInfo":{"invoiceURL":"https://f.test/1.pdf","kestoInvoiceID":"INV-1"}})"),
                           std::nullopt);
    EXPECT_EQ(payment->transaction->invoiceURL, "https://f.test/1.pdf");
    EXPECT_EQ(payment->transaction->kestoInvoiceId, "INV-1");
}

// The wording depends on the status, and so does whether the amount is in it. Refunded and sent
// lines carry it, and so does cancelled status 7, but cancelled 14 and 16 do not. Statuses 0 and
// 21 get the failed text, just like 4.
TEST_F(MerchantRecordsTest, PurchaseLinesAndMerchantStatusTexts) {
    struct Case {
        int status;
        std::string line;
    } cases[] = {
        {2, kesto::testing::text("REFUNDED_TEXT") + " kr 10,00"},  {17, kesto::testing::text("REFUNDED_TEXT") + " kr 10,00"},
        {3, kesto::testing::text("YOU_SENT") + " kr 10,00"},       {10, kesto::testing::text("YOU_SENT") + " kr 10,00"},
        {7, kesto::testing::text("PAYMENT_CANCELLED_TEXT") + " kr 10,00"}, {14, kesto::testing::text("PAYMENT_CANCELLED_TEXT")},
        {16, kesto::testing::text("PAYMENT_CANCELLED_TEXT")},      {5, kesto::testing::text("PAYMENT_PENDING_TEXT")},
        {4, kesto::testing::text("PAYMENT_FAILED_TEXT")},          {0, kesto::testing::text("PAYMENT_FAILED_TEXT")},
        {21, kesto::testing::text("PAYMENT_FAILED_TEXT")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P2BTransactionBMO::createPurchaseMessageFromTransctionAmount("10,00", "x", c.status), c.line)
            << c.status;
    // The expected lines come from the same kind of lookup as the real ones. If a missing text
    // came back as its own key, both sides would match and the table would prove nothing; this
    // line rules that out for one key.
    EXPECT_NE(kesto::testing::text("PAYMENT_PENDING_TEXT"), "PAYMENT_PENDING_TEXT") << "the texts are shipped";

    P2BTransactionBMO payment;
    // A new payment already holds a merchant, whose status is 0 before any reply, and that reads
    // as a profile still in progress.
    EXPECT_EQ(payment.checkForBusinessUserStatus(), kesto::testing::text("PROFILE_INPROGRESS_TEXT"));
    // Status 100 gives back its own number as text rather than a message, so a caller can tell an
    // active account from one with something to show.
    const std::pair<int, std::string> statuses[] = {{100, "100"},
                                                    {200, kesto::testing::text("FRAUD_MESSAGE")},
                                                    {300, kesto::testing::text("FRAUD_MESSAGE")},
                                                    {400, kesto::testing::text("INACTIVE_PROFILE_TEXT")}};
    for (const auto& [status, expected] : statuses) {
        // Sets the stored status directly, after the point where a reply's codes are exchanged. A
        // reply with "400" is stored as 200 and so leads to the fraud text, not the inactive one.
        payment.merchant->status = status;
        EXPECT_EQ(payment.checkForBusinessUserStatus(), expected) << status;
    }
}

TEST_F(MerchantRecordsTest, MonthGroupingAcrossPagesKeepsArrivalOrderInsideAMonth) {
    P2BTransactionBMO history;
    auto item = [](const char* id, const char* stamp) {
        return Value::object({{"kestoTransactionId", id}, {"transactionTimeStamp", stamp}});
    };
    // The first page has A and C in November, B in December and one empty object between them. The
    // second page adds D to November and E in September, so a month already made must be found
    // again and not made twice.
    history.createDateWiseSortedArrayofDictionariesFromDataArray(
        Value::array({item("A", "10.11.2026 10:00:00:000"), item("B", "20.12.2026 10:00:00:000"),
                      Value::object(), item("C", "05.11.2026 10:00:00:000")}));
    history.createDateWiseSortedArrayofDictionariesFromDataArray(
        Value::array({item("D", "28.11.2026 10:00:00:000"), item("E", "02.09.2026 10:00:00:000")}));
    // Joins the ids in stored order, so a single comparison checks both which transactions are in
    // a month and how they are ordered.
    auto idsOf = [](const kesto::MonthSection& section) {
        std::string ids;
        for (const auto& t : section.second) ids += t->kestoTransactionId;
        return ids;
    };
    ASSERT_EQ(history.datewiseGroupedTransactionArray.size(), 3u);
    // The latest month comes first although A, from November, arrived before B. October has no
    // transactions and gets no section.
    EXPECT_EQ(history.datewiseGroupedTransactionArray[0].first, kesto::testing::text("December") + " 2026");
    EXPECT_EQ(idsOf(history.datewiseGroupedTransactionArray[0]), "B");
    EXPECT_EQ(history.datewiseGroupedTransactionArray[1].first, kesto::testing::text("November") + " 2026");
    EXPECT_EQ(idsOf(history.datewiseGroupedTransactionArray[1]), "ACD") << "arrival order, not date order";
    EXPECT_EQ(idsOf(history.datewiseGroupedTransactionArray[2]), "E");
    // Six entries came in over the two pages; the empty object is dropped, which leaves five in
    // the flat list.
    EXPECT_EQ(history.transactionHistoryContainerArray.size(), 5u);
}

TEST_F(MerchantRecordsTest, OlderRecordReaders) {
    kesto::MerchantTransactionInfoBO full;
    // The older record reads the same kind of reply by other rules. The newer one prefers the
    // nested order id, and this one must not be brought into line with it unnoticed.
    full.parseTransactionInfo(json(R"({"kestoTransactionId":"T-1","amount":"12345","surcharge":"5",
        "orderId":"TOP","transactionSupportData":{"orderId":"NESTED"},"kestoTransactionStatus":"8","statusText":"<null>"})"));
    EXPECT_EQ(full.strOrderId, "TOP") << "the older form keeps the top-level order id";
    EXPECT_EQ(full.strTransactionAmount, "123,45");
    // The surcharge "5" is in whole units and becomes "5,00", while the amount in the same reply
    // is in minor units.
    EXPECT_EQ(full.strTransactionFee, "5,00");
    // The reply has no check-out key, which gives 3, the same value the newer record uses for an
    // answer it does not know.
    EXPECT_EQ(full.checkOutStatus, 3);
    // The literal text "<null>" counts as no text, so it does not end up on a screen.
    EXPECT_EQ(full.strTransactionStatusText, "");
    const auto attributes = kesto::MerchantTransactionInfoBO::getTransactionStatus(full.enumTransactionStatus);
    EXPECT_EQ(attributes.transactionImage, "icnTimeout");
    EXPECT_EQ(attributes.showCard, "1");
    EXPECT_FALSE(attributes.transactionSatusColor.has_value());

    kesto::MerchantTransactionInfoBO normal;
    normal.parseTransactionInfoNormalP2b(json(R"({"netsTransactionId":"N-1","transactionAmount":"150.509",
        "surchargeFee":"500","orderNumber":"O-1","terminalUrl":"https://issuer.test"})"));
    EXPECT_EQ(normal.strTransactionId, "N-1");
    // Here the amount is a decimal in whole units, and extra decimals are cut, not rounded:
    // 150.509 gives 150,50, where rounding would give 150,51.
    EXPECT_EQ(normal.strTransactionAmount, "150,50");
    // Under the key surchargeFee this reader takes minor units, so 500 is "5,00"; the reader above
    // got the same text from a surcharge of 5.
    EXPECT_EQ(normal.strTransactionFee, "5,00");
    EXPECT_EQ(normal.strOrderId, "O-1");
    EXPECT_EQ(normal.str3dUrl, "https://issuer.test");
}

// When several codes are present the last source read wins: the top-level errorCode 1 gives way to
// responseCode 2, and that to the inner errorCode 3 with its message. A body that is not JSON
// reports 8787, and a failure status reports 12345678 even though its body parses.
TEST_F(MerchantRecordsTest, OlderEnvelopeCheckReportsEachCode) {
    struct Case {
        const char* name;
        kesto::CallOutcome outcome;
        int32_t code;
        std::string message;
    };
    auto replied = [](const char* body) {
        return kesto::CallOutcome::fromTransport(platform::UrlResponse{"", 200, {}}, std::string(body),
                                                 std::nullopt, true);
    };
    const Case cases[] = {
        {"not JSON", replied("<html>"), 8787, ""},
        {"service code with message", replied(R"({"responseInfo":{"responseCode":"7004","responseMessage":"nei"}})"),
         7004, "nei"},
        {"the later sources win", replied(R"({"errorCode":"1","responseInfo":{"responseCode":"2","errorCode":"3","errorMessage":"m"}})"),
         3, "m"},
        {"failure status",
         kesto::CallOutcome::fromTransport(platform::UrlResponse{"", 500, {}}, std::string("{}"),
                                           std::nullopt, true),
         12345678, ""},
    };
    for (const auto& c : cases) {
        kesto::MerchantTransactionInfoBO record;
        // Starts empty for each case, so a callback that never came can be told from one that
        // reported code 0.
        std::optional<std::pair<int32_t, std::string>> reported;
        // The callback writes to a local by reference, which works because the check calls it
        // before returning. The tag must come back unchanged so that a caller can tell which
        // request the error belongs to.
        record.blockWebserviceCallback = [&](const std::string& message, int32_t code, int32_t tag) {
            EXPECT_EQ(tag, 42);
            reported = std::make_pair(code, message);
        };
        record.checkErrorMessageForWebservice(c.outcome, 42);
        // Stops the test here if nothing was reported, since the next lines read the pair.
        ASSERT_TRUE(reported) << c.name;
        EXPECT_EQ(reported->first, c.code) << c.name;
        EXPECT_EQ(reported->second, c.message) << c.name;
    }
}

}  // namespace
