// The merchant-app payment URL: reading the query (escaped separators stay in
// their value, repeated keys keep the last, values that are not UTF-8 read as
// empty), the checks in their order with their bounds, and the fallback URL
// as the merchant app receives it (raw and decoded).
#include <gtest/gtest.h>

#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "merchant/inapp/InterAppCommunicationManager.h"

namespace {

using kesto::InAppPaymentProcessManager;

// The query goes in as it stands, so callers escape their own values. Tests that need a repeated
// key append "&key=value" to kValid before passing it here.
std::string url(const std::string& query) { return "kesto://inapp?" + query; }

// Every check passes on this query, so a case that changes one key shows the effect of that key
// alone. The keys stand in a fixed spelling: a case below finds "amount=15000" in the text and
// replaces its 12 characters, so a new amount here must be carried over there.
const std::string kValid =
    "version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1&merchantSerialNumber=400101"
    "&fallbackURL=bryggen%3A%2F%2Fdone&message=Rom%2012&data=xyz";

// The valid query with `key` set to `value` ("" removes the key).
std::string with(const std::string& key, const std::string& value) {
    // The query is rebuilt piece by piece, so the other keys keep their text and their order. The
    // value is put in unescaped, and the caller writes a space as "%20".
    std::string query;
    bool replaced = false;
    size_t start = 0;
    // At the last piece find gives npos, min turns that into the size, and start becomes size + 1,
    // which ends the loop. The bound is <= because a start equal to the size would still be a
    // piece, an empty one.
    while (start <= kValid.size()) {
        const size_t end = std::min(kValid.find('&', start), kValid.size());
        const std::string item = kValid.substr(start, end - start);
        // The step forward comes before the key is looked at, since the removal below leaves the
        // pass with continue; moved further down, a removed key would loop for ever.
        start = end + 1;
        // The "=" belongs to the comparison, so a key matches only by its whole name: "app" would
        // not match "appID=bryggen-app-1".
        if (item.rfind(key + "=", 0) == 0) {
            replaced = true;
            if (value.empty()) continue;
            query += (query.empty() ? "" : "&") + key + "=" + value;
        } else {
            // The separator depends on what has been written, not on the position: with("version",
            // "") drops the first piece, and "action=inAppPayment" then starts the query without a
            // stray "&".
            query += (query.empty() ? "" : "&") + item;
        }
    }
    // A key that kValid lacks is appended, so the helper can add as well as replace; an empty
    // value for such a key leaves the query as it was.
    if (!replaced && !value.empty()) query += "&" + key + "=" + value;
    return url(query);
}

// The tests share one manager, the process-wide one, and reach it through a reference bound when
// the fixture is built. They go on using that reference after resetForTests(), so the reset has to
// clear the object in place; a new object would leave the reference dangling.
class InAppUrlTest : public ::testing::Test {
protected:
    // Fields set by one test, such as the app identifier or the timeout, would otherwise still be
    // there in the next one, as the manager outlives the fixture.
    void SetUp() override { InAppPaymentProcessManager::resetForTests(); }
    InAppPaymentProcessManager& request = InAppPaymentProcessManager::sharedManager();
};

// Each bound is tried on both sides: an amount of 99 fails and 100 passes, 99999999 passes and
// 100000000 fails, and an orderID may have 200 characters but not 201. An escape takes two hex
// digits, so "A%E2%80%891" is an A, the thin space U+2009 and a plain 1. The zero-width space
// U+200B passes where the other spaces are refused.
TEST_F(InAppUrlTest, ChecksInOrderWithTheirBounds) {
    // The two answers are independent. A request can be valid without being a sale (the literal
    // action "sale"), or be a sale and still be refused (an amount of 99). Both inAppPayment and
    // inAppReserve are expected to count as a sale.
    struct Case {
        const char* name;
        std::string url;
        bool valid;
        bool sale;
    } cases[] = {
        {"all right", url(kValid), true, true},
        {"no version counts as 1", with("version", ""), true, true},
        {"version 2", with("version", "2"), false, true},
        {"amount 12,345", with("amount", "12,345"), false, true},
        {"amount -100", with("amount", "-100"), false, true},
        {"amount 99", with("amount", "99"), false, true},
        {"amount 100", with("amount", "100"), true, true},
        {"amount 99999999", with("amount", "99999999"), true, true},
        {"amount 100000000", with("amount", "100000000"), false, true},
        {"amount with spaces", with("amount", "1%20000"), true, true},
        {"no amount", with("amount", ""), false, true},
        {"orderID of 200", with("orderID", std::string(200, 'o')), true, true},
        {"orderID of 201", with("orderID", std::string(201, 'o')), false, true},
        {"orderID with a space", with("orderID", "A%201"), false, true},
        {"orderID with a thin space", with("orderID", "A%E2%80%891"), false, true},
        {"orderID with an en quad", with("orderID", "A%E2%80%801"), false, true},
        {"orderID with a hair space", with("orderID", "A%E2%80%8A1"), false, true},
        {"orderID with a zero-width space", with("orderID", "A%E2%80%8B1"), true, true},
        {"serial of 6", with("merchantSerialNumber", "123456"), true, true},
        {"serial of 7", with("merchantSerialNumber", "1234567"), false, true},
        {"appID with a line break", with("appID", "a%0Ab"), false, true},
        {"no fallback URL", with("fallbackURL", ""), false, true},
        {"message of 200", with("message", std::string(200, 'm')), true, true},
        {"message of 201", with("message", std::string(201, 'm')), false, true},
        {"data of 128", with("data", std::string(128, 'd')), true, true},
        {"data of 129", with("data", std::string(129, 'd')), false, true},
        {"empty message and data", with("message", "") + "&data=", true, true},
        {"message with a malformed escape", with("message", "Rom%2"), false, true},
        {"data that is not UTF-8", with("data", "%FF%FE"), false, true},
        {"action sale literally", with("action", "sale"), true, false},
        {"action sale with a bad amount", with("action", "sale").replace(with("action", "sale").find("amount=15000"), 12, "amount=9"), false, false},
        {"reserve", with("action", "inAppReserve"), true, true},
        {"no query at all", "kesto://inapp", false, false},
    };
    // There is no reset between the cases, so readUrl itself has to drop what the previous request
    // left. The case without a fallback URL follows requests that had one, and would pass as valid
    // if the old address stayed.
    for (const auto& c : cases) {
        request.readUrl(c.url);
        EXPECT_EQ(request.isInAppDataValid(), c.valid) << c.name;
        EXPECT_EQ(request.isActionSale(), c.sale) << c.name;
    }
    // The loop ends on a URL without a query, so the spaced amount is read once more. "1%20000"
    // decodes to "1 000", and the field must hold "1000" once the checks have passed, so that the
    // payment cannot use another text than the one compared with the bounds.
    request.readUrl(with("amount", "1%20000"));
    ASSERT_TRUE(request.isInAppDataValid());
    EXPECT_EQ(request.amountString, "1000") << "the amount used is the amount checked";
}

// A control character in what names the app, the order, the merchant or the
// answer's address makes the request invalid; in the message or the data
// only one that is not white space does (a tab or a line break is text).
TEST_F(InAppUrlTest, ControlCharactersAreRefusedButLineBreaksAndTabsInTheMessageAndDataPass) {
    // The values stay escaped in the table, so "%00" is three ordinary characters and does not end
    // the C string; the real zero byte appears only when the manager decodes it. The digits after
    // an escape are text: "Rom%07412" is Rom, the control 07 and 412. "%C2%9B" is the UTF-8 form
    // of U+009B, one character in two bytes.
    struct Case {
        const char* key;
        const char* value;  // as the merchant app escapes it
        bool valid;
    } cases[] = {
        {"orderID", "B11%00X", false},
        {"orderID", "B11%01", false},
        {"orderID", "%1B%5B2JB11", false},  // a terminal's escape sequence
        {"orderID", "B11%7F", false},
        {"orderID", "B11%C2%9B", false},  // a control of the second block (U+009B)
        {"appID", "bryggen%00app", false},
        {"appID", "bryggen%08app", false},
        {"merchantSerialNumber", "4001%000", false},
        {"merchantSerialNumber", "40010%1F", false},
        {"fallbackURL", "bryggen%3A%2F%2Fdo%00ne", false},
        {"fallbackURL", "bryggen%3A%2F%2Fdone%1B", false},
        {"fallbackURL", "bryggen%3A%2F%2Fdone%C2%80", false},
        {"message", "Rom%00412", false},
        {"message", "Rom%1B%5B2J412", false},
        {"message", "Rom%07412", false},
        {"message", "Rom%7F412", false},
        {"message", "Rom%C2%9B412", false},
        {"data", "x%00yz", false},
        {"data", "xy%08z", false},
        {"data", "xyz%C2%90", false},
        {"message", "Rom%20412%0Afor%202%20netter", true},
        {"message", "Rom%20412%0D%0A2%20netter", true},
        {"message", "Rom%09412", true},
        {"message", "Rom%0B412%0C", true},  // vertical tab and form feed are white space
        {"message", "Rom%C2%85412", true},  // the next line (U+0085)
        {"data", "x%0Ay%09z", true},
        {"data", "x%0D%0Ayz", true},
        {"orderID", "B11", true},
        {"message", "Rom%20%C2%A0412", true},  // a no-break space is no control
    };
    for (const auto& c : cases) {
        // The names repeat from row to row, so the key and the escaped value together tell which
        // row failed.
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        request.readUrl(with(c.key, c.value));
        // A value that does not decode also makes a request invalid. This makes sure the query was
        // readable, so a refusal in the next line comes from the character and not from the
        // decoding.
        ASSERT_TRUE(request.queryDecodes);
        EXPECT_EQ(request.isInAppDataValid(), c.valid);
    }
}

// The query has to be split at "&" and "=" before anything is unescaped. In the other order the
// message here would break up into an amount of 100 and a fallback address of its own.
TEST_F(InAppUrlTest, HostileQueriesNeverInjectOrOverrideKeys) {
    // The keys are appended to kValid, which already has a message and a fallbackURL, so these
    // later values are the ones kept.
    request.readUrl(url(kValid + "&message=Hei%26amount%3D100%26fallbackURL%3Devil&fallbackURL=https%3A%2F%2Fm.example%2Fcb%3Fa%3D1%26b%3D2"));
    EXPECT_EQ(request.messageString, "Hei&amount=100&fallbackURL=evil");
    // The amount comes from kValid; the "amount=100" inside the message has not touched it.
    EXPECT_EQ(request.amountString, "15000");
    EXPECT_EQ(request.fallbackUrlString, "https://m.example/cb?a=1&b=2") << "a fallback URL with its own query stays whole";
    // Three amounts are now in the query, 15000, 200 and 300, in that order.
    request.readUrl(url(kValid + "&amount=200&amount=300"));
    EXPECT_EQ(request.amountString, "300") << "a repeated key keeps its last value";
    // A value that does not decode makes the request invalid; the rest is
    // read, so the merchant app still gets its answer (201).
    request.readUrl(url(kValid + "&data=%FF%FE"));
    EXPECT_FALSE(request.isInAppDataValid());
    EXPECT_EQ(request.fallbackUrlString, "bryggen://done");
    // The length of data is capped at 128, so 100000 characters are read and then refused.
    request.readUrl(url(kValid + "&data=" + std::string(100000, 'x')));
    EXPECT_FALSE(request.isInAppDataValid());
    // Pieces with no "=", no name, no value or a broken escape must be got through without harm.
    // None of them gives an amount or a fallback address, so the request ends as invalid.
    request.readUrl(url("appID&amount=&&=&%&%zz=1"));
    EXPECT_FALSE(request.isInAppDataValid());
    // A request without a fallback URL is never answered through an earlier one's.
    request.readUrl(url(kValid));
    request.readUrl(url("appID=a"));
    EXPECT_EQ(request.getFallbackUrlWithIsSuccessStatus(false, "201"), "");
    // The query's app identifier replaces the platform's, as designed.
    request.appIdentifierString = "test.kesto.bryggen";
    // The identifier is set before the URL is read, since reading is what replaces it. Without an
    // appIdentifier in the query the platform's value stays, as the query reader cases below
    // expect.
    request.readUrl(url(kValid + "&appIdentifier=other.app"));
    EXPECT_EQ(request.appIdentifierString, "other.app");
}

// The answer is the address followed by one escaped text, in which even "?", "&" and "=" are
// escaped, so the merchant app has to decode it before splitting it. A success always reports 100,
// whatever status is passed in ("ignored" in the first row). A transaction id of one character is
// left out, and so are an empty data and an empty order.
TEST_F(InAppUrlTest, FallbackUrlAsTheMerchantAppReceivesIt) {
    // The strings are in the order status, transactionId, data, orderId, errorMessage, appended.
    // As they all have the same type, two swapped values in a row would still compile.
    struct Case {
        const char* name;
        bool success;
        std::string status, transactionId, data, orderId, errorMessage;
        std::string appended;
    } cases[] = {
        {"paid", true, "ignored", "12345", "", "A1", "", "%3Fstatus%3D100%26transactionId%3D12345%26orderID%3DA1"},
        {"paid, one-character id", true, "100", "7", "", "A1", "", "%3Fstatus%3D100%26orderID%3DA1"},
        {"failed", false, "403", "", "x y", "A1", "Payment failed",
         "%3Fstatus%3D403%26errorMessage%3DPayment%20failed%26data%3Dx%20y%26orderID%3DA1"},
        {"failed without data or order", false, "401", "", "", "", "Payment failed",
         "%3Fstatus%3D401%26errorMessage%3DPayment%20failed"},
    };
    // The fields are set directly and no URL is read. Each row sets all five, so nothing from the
    // row before can slip into an answer.
    for (const auto& c : cases) {
        request.fallbackUrlString = "bryggen://done";
        request.transactionIdString = c.transactionId;
        request.dataString = c.data;
        request.orderIdString = c.orderId;
        request.errorMessageString = c.errorMessage;
        const std::string answer = request.getFallbackUrlWithIsSuccessStatus(c.success, c.status);
        EXPECT_EQ(answer, "bryggen://done" + c.appended) << c.name;
        const auto decoded = InAppPaymentProcessManager::decodeURLString(answer.substr(14));
        ASSERT_TRUE(decoded) << c.name;
        // "?status=" and a three-digit status make 11 characters.
        EXPECT_EQ(decoded->substr(0, 11), c.success ? "?status=100" : "?status=" + c.status) << c.name;
    }
    // Zero minutes gives the default of 300 seconds; other values are turned from minutes into
    // seconds, as 3 into 180.
    request.setTimeoutFromMinutes(0);
    EXPECT_EQ(request.inAppTransactionTimeout, 300);
    request.setTimeoutFromMinutes(3);
    EXPECT_EQ(request.inAppTransactionTimeout, 180);
}

// Both query readers fill the same fields by the same names: the query items'
// one by exact name, the older one by the first key a piece begins with and
// the text up to a second "=".
TEST_F(InAppUrlTest, BothQueryReadersFillTheRequest) {
    using Item = InAppPaymentProcessManager::QueryItem;
    // All members are strings and are filled by position, so the order here must match both the
    // list in read below and the expected rows.
    struct Fields {
        std::string version, action, appId, amount, orderId, serial, fallback, message, data, appIdentifier;
    };
    const auto read = [](const InAppPaymentProcessManager& r) {
        return Fields{r.versionNumberString, r.actionString, r.appIdString, r.amountString,
                      r.orderIdString,       r.merchantSerialNumberString, r.fallbackUrlString, r.messageString,
                      r.dataString,          r.appIdentifierString};
    };
    // Each row holds the same request twice, as name and value pairs and as "name=value" pieces,
    // with one expected result for both. inAppPayment is stored as "sale", while the word "sale"
    // itself is stored as empty. In the first row appID and appIdentifier must land in different
    // fields, which the older reader's match on beginnings manages only by telling "D" from "d".
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> pieces;
        Fields expected;
    } cases[] = {
        {"a whole request",
         {{"version", "1"}, {"action", "inAppPayment"}, {"appID", "app"}, {"amount", "15000"}, {"orderID", "A1"},
          {"merchantSerialNumber", "400101"}, {"fallbackURL", "shop://done"}, {"message", "Rom 12"}, {"data", "xyz"},
          {"appIdentifier", "no.shop"}},
         {"version=1", "action=inAppPayment", "appID=app", "amount=15000", "orderID=A1", "merchantSerialNumber=400101",
          "fallbackURL=shop://done", "message=Rom 12", "data=xyz", "appIdentifier=no.shop"},
         {"1", "sale", "app", "15000", "A1", "400101", "shop://done", "Rom 12", "xyz", "no.shop"}},
        {"reserve, and an action that is no payment",
         {{"action", "inAppReserve"}, {"appID", "a"}, {"action", "sale"}},
         {"action=inAppReserve", "appID=a", "action=sale"},
         {"", "", "a", "", "", "", "", "", "", "from the platform"}},
        {"no value, unknown names, the last of a repeated key",
         {{"message", std::nullopt}, {"colour", "red"}, {"orderID", "A1"}, {"orderID", "B2"}, {"data", ""}},
         {"message", "colour=red", "orderID=A1", "orderID=B2", "data="},
         {"", "", "", "", "B2", "", "", "", "", "from the platform"}},
    };
    for (const auto& c : cases) {
        for (bool older : {false, true}) {
            // Both readers write into the same manager. Without the reset the older one could pass
            // on values that the other had just filled in.
            InAppPaymentProcessManager::resetForTests();
            // Set after the reset, which could clear it. The rows without an appIdentifier expect
            // this text back, so a reader must not empty the field when the key is absent.
            request.appIdentifierString = "from the platform";
            if (older)
                request.parseUrlComponentsLowerversion7(c.pieces);
            else
                request.parseUrlComponents(c.items);
            const Fields got = read(request);
            const Fields& want = c.expected;
            const std::string label = std::string(c.name) + (older ? " (older reader)" : "");
            EXPECT_EQ(got.version, want.version) << label;
            EXPECT_EQ(got.action, want.action) << label;
            EXPECT_EQ(got.appId, want.appId) << label;
            EXPECT_EQ(got.amount, want.amount) << label;
            EXPECT_EQ(got.orderId, want.orderId) << label;
            EXPECT_EQ(got.serial, want.serial) << label;
            EXPECT_EQ(got.fallback, want.fallback) << label;
            EXPECT_EQ(got.message, want.message) << label;
            EXPECT_EQ(got.data, want.data) << label;
            EXPECT_EQ(got.appIdentifier, want.appIdentifier) << label;
        }
    }

    // What only the older reader does: a piece is matched by the start of its
    // name, and its value ends at the next "=".
    InAppPaymentProcessManager::resetForTests();
    // "amountInOre" begins with "amount" and so fills the amount. "orderID=A1=B2" gives A1, the
    // fallback address loses its "=1", and "dataX" matches data but has no "=", so its value is
    // empty.
    request.parseUrlComponentsLowerversion7({"amountInOre=250", "orderID=A1=B2", "fallbackURL=shop://done?x=1", "dataX"});
    EXPECT_EQ(request.amountString, "250");
    EXPECT_EQ(request.orderIdString, "A1");
    EXPECT_EQ(request.fallbackUrlString, "shop://done?x");
    EXPECT_EQ(request.dataString, "");
}

// encodeUrlString escapes every byte but letters, digits and "-", "_", ".", "~", so the two bytes
// of the Norwegian letter become "%C3%A5". encodecomponent touches only spaces and leaves "?", "&"
// and "=" working as separators.
TEST(InAppTextHelpers, EscapeAndSpaceEncoding) {
    struct Case {
        std::string text, url, encoded;
    } cases[] = {
        {"", "", ""},
        {"Rom 12", "Rom%2012", "Rom%2012"},
        {"?status=100&orderID=A1", "%3Fstatus%3D100%26orderID%3DA1", "?status=100&orderID=A1"},
        {"a-b_c.d~e", "a-b_c.d~e", "a-b_c.d~e"},
        {"  two  ", "%20%20two%20%20", "%20%20two%20%20"},
        {"bl\xC3\xA5", "bl%C3%A5", "bl\xC3\xA5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InAppPaymentProcessManager::encodeUrlString(c.text), c.url) << c.text;
        EXPECT_EQ(InAppPaymentProcessManager::encodecomponent(c.text), c.encoded) << c.text;
        // The way back gives the same text because none of the rows holds a "%20" of its own,
        // which would also come back as a space.
        EXPECT_EQ(InAppPaymentProcessManager::decodecomponent(c.encoded), c.text) << c.text;
    }
    // Only "%20" is taken back; any other escape stays as it is.
    EXPECT_EQ(InAppPaymentProcessManager::decodecomponent("a%2Fb%20c%2"), "a%2Fb c%2");
}

}  // namespace

namespace {

// The same code can mean different things at different steps: 6003 gives 999 at validation, 402 at
// registration and 403 at the payment. The step therefore has to be passed along with the code.
TEST(InAppStatusCodes, RefusalsMapToTheMerchantAppsStatusByStep) {
    using kesto::InAppStatus::forRefusal;
    using Step = kesto::InAppStatus::Step;
    // outcomeUnknown is true only in payment rows, and there it wins over the code: 7000 gives 451
    // when the refusal is known and 401 when it is not.
    struct Case {
        Step step;
        int code;
        bool outcomeUnknown;
        int status;
    };
    const Case cases[] = {
        // Before the payment: the merchant refused, a fraud stop (either code), else 999.
        {Step::validation, 8107, false, 301}, {Step::validation, 8108, false, 301}, {Step::validation, 7000, false, 451},
        {Step::validation, 8105, false, 451}, {Step::validation, 6003, false, 999}, {Step::validation, 9136, false, 999},
        {Step::validation, 4060, false, 999},
        // A registration (and the merchant's details read for it) stopped by a limit or the card.
        {Step::registration, 6001, false, 402}, {Step::registration, 6003, false, 402},
        {Step::registration, 6006, false, 402}, {Step::registration, 6000, false, 999},
        {Step::registration, 6007, false, 999}, {Step::registration, 9134, false, 999},
        {Step::registration, 9135, false, 402}, {Step::registration, 9137, false, 402},
        {Step::registration, 9138, false, 999}, {Step::registration, 8107, false, 301},
        {Step::registration, 8108, false, 301}, {Step::registration, 7000, false, 451},
        {Step::registration, 8105, false, 451}, {Step::registration, 4060, false, 999},
        {Step::registration, 1234, false, 999}, {Step::merchantDetails, 6002, false, 402},
        {Step::merchantDetails, 9136, false, 402}, {Step::merchantDetails, 8107, false, 301},
        {Step::merchantDetails, 8105, false, 451}, {Step::merchantDetails, 1234, false, 999},
        // At the payment only 7000 is a fraud stop; an outcome that never came back is 401.
        {Step::payment, 7000, false, 451}, {Step::payment, 8105, false, 403}, {Step::payment, 8107, false, 403},
        {Step::payment, 6003, false, 403}, {Step::payment, 1234, false, 403}, {Step::payment, 7000, true, 401},
        {Step::payment, 1234, true, 401},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forRefusal(c.step, c.code, c.outcomeUnknown), c.status)
            << "step " << static_cast<int>(c.step) << " code " << c.code << (c.outcomeUnknown ? " unknown" : "");
}

}  // namespace
