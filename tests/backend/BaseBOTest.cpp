// The business objects' reply check, table-driven over what the older road
// hands a completion: what the block, the error hook and the success parser
// receive, and that the check itself shows no alert and ends no session.
// Then the shared helpers: the code reader, the list loaders' helper, the null
// rule, the en_US dates, the member look-ups and the equal share.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SessionTestSupport.h"
#include "backend/road/BaseBO.h"
#include "backend/road/ServerTrustPolicy.h"
#include "platform/Json.h"

namespace {

using kesto::BaseBO;
using kesto::CallOutcome;
using kesto::Text;
using platform::Value;

// What reached the block, the hook or the parser, as one line each.
class RecordingBO : public BaseBO {
public:
    // Holds one formatted line per report, in the order the reports arrive. The tables compare
    // these strings exactly, so a change to the wording, the spacing or the quotes here means
    // changing each expected row too.
    std::vector<std::string> heard;
    // Kept next to heard because a "parse" line says only whether a reply came. The table test
    // compares these values with the body it sent, which shows that nothing was dropped or
    // rewritten on the way to the parser.
    std::vector<std::optional<Value>> parsed;

    // Stands at the success end of the check. A row that expects "parse reply 1539" therefore also
    // proves that neither the block nor the hook was told, since either would have added a line of
    // its own to the same list.
    void webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) override {
        heard.push_back("parse " + std::string(reply ? "reply" : "nil") + " " + std::to_string(tag));
        parsed.push_back(reply);
    }
    // Installs a block that writes into this same object. The lambda captures the bare this
    // pointer, so it must not be called once the object is gone. An object on which this was not
    // called has no block, which is how the hook and nobody rows are set up.
    void storeBlock() {
        setBlockWebserviceCallback([this](const WebserviceObject& object, int32_t code, int32_t tag) {
            std::string message = "nil";
            // The pointer form of any_cast gives null instead of throwing when the object is empty
            // or holds another type, and the line then says nil. A string is put in quotes, so an
            // empty message ("") and an absent one (nil) stay apart; the enveloped rows with a
            // null message and with no message depend on that.
            if (const auto* text = std::any_cast<std::string>(&object)) message = "\"" + *text + "\"";
            heard.push_back("block " + message + " " + std::to_string(code) + " " + std::to_string(tag));
        });
    }
};

// Adds the error hook as a second base class, so that a plain RecordingBO has no hook at all.
// Which of the two classes is built decides whether the check can find a hook.
class RecordingBOWithHook : public RecordingBO, public kesto::WebServiceErrorHook {
public:
    // Writes the message in quotes even when it is empty, so the hook rows end in \"\" where the
    // block rows say nil for the same failure.
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override {
        heard.push_back("hook " + std::to_string(code) + " " + std::to_string(tag) + " \"" + message + "\"");
    }
};

// How the call ended, as the road would hand it over.
struct BOAnswer {
    std::optional<int> status;  // no HTTP answer when empty
    // Empty when there is no readable text, which covers both a call without a body and a 200
    // whose bytes are not UTF-8. An empty string is a different input: the body arrived and had no
    // characters.
    Text body;
    // A transport error code. It can be set together with status, as for a connection lost after
    // the status line: {200, no body, -1005}.
    std::optional<int> error;

    // Builds the outcome at the moment of the call, not when the table is filled in, so the pin
    // check result is the one recorded at that moment. For failedWith(-1012) straight after SetUp
    // that gives a refused certificate and the code -1012.
    CallOutcome outcome() const {
        std::optional<platform::UrlResponse> response;
        // An absent status must stay an absent response. A default response would look like an
        // HTTP answer, and the offline and no-answer rows would test something else.
        if (status) {
            response = platform::UrlResponse{};
            response->statusCode = *status;
        }
        std::optional<platform::UrlError> failure;
        if (error) failure = platform::UrlError{*error, "failed"};
        // As the roads make it: a -1012 counts as a refused certificate while
        // the recorded pin check has not passed.
        return CallOutcome::fromTransport(response, body, failure,
                                          kesto::ServerTrustPolicy::lastPinCheckPassed());
    }
};

// Copies the text into a string of its own, so a caller may pass c_str() of a local string such as
// envelope4011.
BOAnswer replied(const char* body) { return {200, std::string(body), std::nullopt}; }
// The default body carries the success code on purpose. If the check read the body of a 500, the
// row would end in the parser and not in "block nil 500 1539", and the test would fail.
BOAnswer status(int code, const char* body = "{\"errorCode\":\"9000\"}") {
    return {code, std::string(body), std::nullopt};
}
// With a status given, this describes a call that broke after the answer had begun. The table
// shows that the pair matters: -1005 after a 200 reports 12345678, while -1005 after a 503 reports
// 503.
BOAnswer failedWith(int error, std::optional<int> status = std::nullopt) {
    return {status, std::nullopt, error};
}
// Has neither a status nor an error; the body text alone marks it as offline. The same text with a
// 200 would be an ordinary reply that is not JSON.
const BOAnswer offline{std::nullopt, std::string("internetnotAvailable"), std::nullopt};

// Says who is listening when the check reports. With blockAndHook both are present and the rows
// expect the block alone to hear, so this value tests the precedence between them.
enum class Receiver { block, hook, blockAndHook, nobody };

class BaseBOTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUp(); }
    void TearDown() override { env.tearDown(); }

    // Runs one answer through the check on a fresh object and returns what was seen. The object
    // dies on return unless the caller passes kept, which the table test does so that it can look
    // at the parsed replies afterwards.
    std::vector<std::string> check(const BOAnswer& answer, int32_t tag, Receiver receiver,
                                   std::shared_ptr<RecordingBO>* kept = nullptr) {
        std::shared_ptr<RecordingBO> object;
        if (receiver == Receiver::hook || receiver == Receiver::blockAndHook) {
            object = std::make_shared<RecordingBOWithHook>();
        } else {
            object = std::make_shared<RecordingBO>();
        }
        // Done before the check runs, because the check reports during the call and a block stored
        // later would hear nothing.
        if (receiver == Receiver::block || receiver == Receiver::blockAndHook) object->storeBlock();
        // SetUp runs once per test and not once per table row, so events of the previous row would
        // still be here. Both logs are emptied after the object is built and just before the
        // check, so what remains comes from the check.
        env.host->events.clear();
        env.app->events.clear();
        object->checkErrorMessageForWebservice(answer.outcome(), tag);
        // Loader events go in front of what the object heard. No row of the table expects one, so
        // a check that touched the overlay would make every such comparison fail with an extra
        // "loader" line.
        std::vector<std::string> seen = env.host->eventsStartingWith("loader");
        seen.insert(seen.end(), object->heard.begin(), object->heard.end());
        if (kept) *kept = object;
        return seen;
    }

    kesto::testing::SessionTestEnvironment env;
};

// The expected lines spell the tags out as 1539, 12121223 and 1507 while the inputs use the named
// constants, so the table also pins the constants' values. A renumbered tag shows up here as a
// failure in many rows at once.
TEST_F(BaseBOTest, ReplyCheckReportsOneCodePerAnswer) {
    const int32_t limits = kesto::ServiceTag::fetchLimits;              // a top-level tag
    const int32_t infoCard = kesto::ServiceTag::activeInfoCardDetails;  // an enveloped tag
    const int32_t page = kesto::ServiceTag::fetchAllGroupChat;
    // Shared by rows with different tags and receivers. With a block the message "x" is passed on;
    // with a hook alone the same reply is expected to reach nobody, unlike a top-level service
    // code, which does reach the hook.
    const std::string envelope4011 = R"({"responseInfo":{"responseCode":"4011","responseMessage":"x"}})";
    struct Case {
        const char* name;
        BOAnswer answer;
        int32_t tag;
        Receiver receiver;
        std::vector<std::string> heard;  // loader events first, then block, hook and parser in order
    } cases[] = {
        // No network: the runner's own answer, nothing sent.
        {"no network, block", offline, limits, Receiver::block, {"block nil 123456789 1539"}},
        {"no network, hook", offline, limits, Receiver::hook, {"hook 123456789 1539 \"\""}},
        {"no network, no block and no hook", offline, limits, Receiver::nobody, {}},
        {"no network, block and hook: the block",
         offline,
         limits,
         Receiver::blockAndHook,
         {"block nil 123456789 1539"}},
        // Failures before a reply: the outcome's one code, never 0.
        {"refused connection, no answer",
         failedWith(-1004),
         limits,
         Receiver::block,
         {"block nil 12345678 1539"}},
        {"connection lost after a 200 answer",
         failedWith(-1005, 200),
         limits,
         Receiver::block,
         {"block nil 12345678 1539"}},
        {"connection lost after a 503 answer",
         failedWith(-1005, 503),
         limits,
         Receiver::block,
         {"block nil 503 1539"}},
        {"no answer and no error",
         {std::nullopt, std::nullopt, std::nullopt},
         limits,
         Receiver::block,
         {"block nil 12345678 1539"}},
        {"time-out", failedWith(-1001), limits, Receiver::block, {"block nil -1001 1539"}},
        {"refused certificate", failedWith(-1012), limits, Receiver::block, {"block nil -1012 1539"}},
        {"body that could not be built",
         failedWith(-1),
         limits,
         Receiver::block,
         {"block nil 12345678 1539"}},
        {"transport failure, hook", failedWith(-1004), limits, Receiver::hook, {"hook 12345678 1539 \"\""}},
        {"service code, block and hook: the block",
         replied(R"({"errorCode":"4011"})"),
         limits,
         Receiver::blockAndHook,
         {"block nil 4011 1539"}},
        {"cancelled", failedWith(-999), limits, Receiver::block, {}},
        // Every status class but 200 passes through; the body is not read.
        {"1xx", status(100), limits, Receiver::block, {"block nil 100 1539"}},
        {"2xx other than 200", status(201), limits, Receiver::block, {"block nil 201 1539"}},
        {"3xx", status(302), limits, Receiver::block, {"block nil 302 1539"}},
        {"4xx", status(401), limits, Receiver::block, {"block nil 401 1539"}},
        {"500 with a JSON body", status(500), limits, Receiver::block, {"block nil 500 1539"}},
        {"5xx on an enveloped tag", status(503), infoCard, Receiver::block, {"block nil 503 12121223"}},
        // Replies that cannot be read.
        {"not JSON", replied("not json"), limits, Receiver::block, {"block nil 8787 1539"}},
        {"empty body", replied(""), limits, Receiver::block, {"block nil 8787 1539"}},
        {"body that is not UTF-8",
         {200, std::nullopt, std::nullopt},
         limits,
         Receiver::block,
         {"block nil 8787 1539"}},
        {"JSON list", replied("[1,2]"), limits, Receiver::block, {"block nil 8787 1539"}},
        {"not JSON, hook", replied("not json"), limits, Receiver::hook, {"hook 8787 1539 \"\""}},
        {"a code that is a dictionary",
         replied(R"({"errorCode":{"code":"9000"}})"),
         limits,
         Receiver::block,
         {"block nil 8787 1539"}},
        // Top-level codes.
        {"9000",
         replied(R"({"errorCode":"9000","limit":"5000"})"),
         limits,
         Receiver::block,
         {"parse reply 1539"}},
        {"9000 as a number", replied(R"({"errorCode":9000})"), limits, Receiver::block, {"parse reply 1539"}},
        {"service code",
         replied(R"({"errorCode":"4011"})"),
         limits,
         Receiver::block,
         {"block nil 4011 1539"}},
        {"service code, hook",
         replied(R"({"errorCode":"4011"})"),
         limits,
         Receiver::hook,
         {"hook 4011 1539 \"\""}},
        // A reply without a code cannot say what the bank did: unreadable, never 0 (success to the screens).
        {"null code", replied(R"({"errorCode":null})"), limits, Receiver::block, {"block nil 8787 1539"}},
        {"no code", replied(R"({"error":"upstream timeout"})"), limits, Receiver::block, {"block nil 8787 1539"}},
        {"an empty code", replied(R"({"errorCode":""})"), limits, Receiver::block, {"block nil 8787 1539"}},
        {"the null text as code",
         replied(R"({"errorCode":"<null>"})"),
         limits,
         Receiver::block,
         {"block nil 8787 1539"}},
        {"code that is not a number", replied(R"({"errorCode":"abc"})"), limits, Receiver::block, {"block nil 0 1539"}},
        {"an envelope on a top-level tag is not read",
         replied(R"({"responseInfo":{"responseCode":"9000"}})"),
         limits,
         Receiver::block,
         {"block nil 8787 1539"}},
        // The forced-logout codes are only reported: the caller acts on them.
        {"1003", replied(R"({"errorCode":"1003"})"), limits, Receiver::block, {"block nil 1003 1539"}},
        {"1031", replied(R"({"errorCode":"1031"})"), limits, Receiver::block, {"block nil 1031 1539"}},
        {"4060", replied(R"({"errorCode":"4060"})"), limits, Receiver::block, {"block nil 4060 1539"}},
        // Enveloped tags read "responseInfo".
        {"enveloped, service code",
         replied(envelope4011.c_str()),
         infoCard,
         Receiver::block,
         {"block \"x\" 4011 12121223"}},
        {"enveloped, service code, hook only: nobody hears",
         replied(envelope4011.c_str()),
         infoCard,
         Receiver::hook,
         {}},
        {"enveloped, 9000",
         replied(R"({"responseInfo":{"responseCode":"9000"},"result":{}})"),
         infoCard,
         Receiver::block,
         {"parse reply 12121223"}},
        {"enveloped, null message",
         replied(R"({"responseInfo":{"responseCode":"4011","responseMessage":null}})"),
         infoCard,
         Receiver::block,
         {"block \"\" 4011 12121223"}},
        {"enveloped, no message",
         replied(R"({"responseInfo":{"responseCode":4011}})"),
         infoCard,
         Receiver::block,
         {"block nil 4011 12121223"}},
        {"enveloped, another enveloped tag",
         replied(envelope4011.c_str()),
         1547,
         Receiver::block,
         {"block \"x\" 4011 1547"}},
        {"enveloped, no code",
         replied(R"({"responseInfo":{"responseMessage":"m"}})"),
         infoCard,
         Receiver::block,
         {"block nil 8787 12121223"}},
        {"enveloped, null code, hook",
         replied(R"({"responseInfo":{"responseCode":null}})"),
         infoCard,
         Receiver::hook,
         {"hook 8787 12121223 \"\""}},
        {"enveloped, no responseInfo",
         replied(R"({"errorCode":"9000"})"),
         infoCard,
         Receiver::block,
         {"block nil 8787 12121223"}},
        {"enveloped, no responseInfo, hook",
         replied(R"({"errorCode":"9000"})"),
         infoCard,
         Receiver::hook,
         {"hook 8787 12121223 \"\""}},
        {"enveloped, responseInfo not a dictionary",
         replied(R"({"responseInfo":"9000"})"),
         infoCard,
         Receiver::block,
         {"block nil 8787 12121223"}},
        {"enveloped, not JSON", replied("not json"), infoCard, Receiver::block, {"block nil 8787 12121223"}},
        {"enveloped, 1031",
         replied(R"({"responseInfo":{"responseCode":"1031","responseMessage":"m"}})"),
         infoCard,
         Receiver::block,
         {"block \"m\" 1031 12121223"}},
        // The base check names no call: the group-message page's tag is
        // reported as any other (its own object routes it, see the split
        // bill's tests).
        {"page, no network", offline, page, Receiver::block, {"block nil 123456789 1507"}},
        {"page, 404", status(404), page, Receiver::hook, {"hook 404 1507 \"\""}},
        {"page, service code", replied(R"({"errorCode":"1031"})"), page, Receiver::block, {"block nil 1031 1507"}},
        {"page, 9000",
         replied(R"({"errorCode":"9000","lstChat":[]})"),
         page,
         Receiver::block,
         {"parse reply 1507"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<RecordingBO> object;
        // Compares the complete list, so an extra report fails a row as surely as a missing one.
        // The object is handed back through the last argument for the look at its parsed replies
        // below.
        EXPECT_EQ(check(c.answer, c.tag, c.receiver, &object), c.heard);
        // The check itself shows nothing and ends no session.
        EXPECT_EQ(env.app->events, std::vector<std::string>{});
        // A success hands on the whole reply as it came.
        for (const auto& reply : object->parsed) {
            // Rows that end in a block, a hook or silence leave parsed empty, and the loop then
            // does nothing. Rows that do reach the parser have a JSON body, which is why both the
            // body and the value read from it can be dereferenced here.
            if (reply) {
                EXPECT_EQ(*reply, *platform::Json::read(std::string_view(*c.answer.body)).value);
            }
        }
    }
}

// The new block is stored while the old one is still running. Overwriting a std::function destroys
// what its lambda captured, so the check has to keep the running block alive by other means than
// the member, for example by calling a copy.
TEST_F(BaseBOTest, TheBlockMayReplaceItselfWhileReporting) {
    auto object = std::make_shared<RecordingBO>();
    int first = 0;
    // This first block counts its calls and writes nothing to heard. Any line found there later
    // must come from the block that replaced it.
    object->setBlockWebserviceCallback([&](const BaseBO::WebserviceObject&, int32_t, int32_t) {
        ++first;
        object->storeBlock();  // a new call started from inside the answer
    });
    // The two codes differ so the answers can be told apart. 4011 goes to the first block, which
    // installs the second; 4012 goes to the second. Hence first is 1 and heard holds the 4012 line
    // alone.
    object->checkErrorMessageForWebservice(replied(R"({"errorCode":"4011"})").outcome(), 1539);
    object->checkErrorMessageForWebservice(replied(R"({"errorCode":"4012"})").outcome(), 1539);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(object->heard, std::vector<std::string>{"block nil 4012 1539"});
}

// A business object whose calls take the base's completion.
class CallingBO : public BaseBO {
public:
    using BaseBO::completionFor;
};

// The object has to survive between sending and answering even when nobody else holds it, and has
// to go as soon as the completion does. The first half guards against answers that are lost, the
// second against objects that stay in memory for good.
TEST_F(BaseBOTest, ACallsCompletionHoldsItsObjectUntilTheAnswer) {
    std::vector<std::string> heard;
    auto object = std::make_shared<CallingBO>();
    // A weak pointer watches the object without prolonging its life. A second shared pointer would
    // make both expired() checks meaningless.
    const std::weak_ptr<CallingBO> watched = object;
    // Captures the list and not the object. A block that held its own object would form a cycle,
    // and the last check of this test would fail for a reason unrelated to the completion.
    object->setBlockWebserviceCallback([&heard](const BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
        heard.push_back(std::to_string(code) + " " + std::to_string(tag));
    });
    auto completion = object->completionFor(kesto::ServiceTag::addExpense);
    object.reset();  // the screen lets it go while the call is out
    // An assertion that stops the test, because calling the completion tells us nothing further if
    // the object is already gone.
    ASSERT_FALSE(watched.expired());
    completion(replied(R"({"errorCode":"4011"})").outcome());
    EXPECT_EQ(heard, std::vector<std::string>{"4011 1509"});
    // Assigning null destroys the stored callable together with everything it captured. It held
    // the last strong reference, so the object ends on this line.
    completion = nullptr;  // the call has ended
    EXPECT_TRUE(watched.expired());
}

// The tag decides where a reply's code is looked for, so a tag wrongly listed turns a good
// top-level 9000 into 8787, and the reverse happens for one left out.
TEST_F(BaseBOTest, EnvelopedTagsAreTheListedOnes) {
    for (int32_t tag : {1547, 1548, 1569, 1571, 1572, 1573, 1574, 1576, 1579, 12121223})
        EXPECT_TRUE(kesto::ServiceTag::isEnveloped(tag)) << tag;
    // Includes the gaps inside the listed numbers, such as 1570, 1575, 1577 and 1578, so that
    // replacing the list by a range from 1569 to 1579 would fail.
    for (int32_t tag : {1500, 1507, 1529, 1558, 1570, 1575, 1577, 1578, 1580})
        EXPECT_FALSE(kesto::ServiceTag::isEnveloped(tag)) << tag;
}

// The plain reader answers differently from the reply check above. Here a null code gives 0 and a
// missing one 5000, while the reply check turns both into 8787. Code that calls the reader
// directly must be ready for those two values.
TEST_F(BaseBOTest, ErrorCodeFromWebservice) {
    struct Case {
        // The row with "(null)" uses the raw string delimiter j because its text contains a
        // closing bracket followed by a quote, which would end an undelimited raw string too
        // early.
        const char* json;
        int32_t code;
    } cases[] = {
        {R"({"responseCode":"9000","errorCode":"1"})", 9000},
        {R"({"responseCode":null,"errorCode":"4011"})", 0},  // a null that is present counts
        {R"({"errorCode":"<null>"})", 0},
        {R"j({"errorCode":"(null)"})j", 0},
        {R"({"errorCode":"4011"})", 4011},
        {R"({"errorCode":4011})", 4011},
        {R"({"errorCode":" 12abc"})", 12},
        {R"({"errorCode":"abc"})", 0},
        {R"({"errorCode":[1]})", 8787},
        {"{}", 5000},
        {"[]", 5000},
    };
    // The rows trace the order of the rules. A present "responseCode" wins over "errorCode" even
    // when it is null; text is read up to the first character that is not part of a number, so \"
    // 12abc\" gives 12 and \"abc\" gives 0; a list in place of a code gives 8787.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(BaseBO::errorCodeFromWebservice(platform::Json::read(std::string_view(c.json)).value),
                  c.code);
    }
    // A body that could not be parsed at all is treated like a reply without either key.
    EXPECT_EQ(BaseBO::errorCodeFromWebservice(std::nullopt), 5000);
}

TEST_F(BaseBOTest, ListLoadersEndTheSessionOnlyForTheSessionEndingCodes) {
    // The one overlay event expected for each code, including 9000 and the codes that do nothing
    // else.
    const std::string off = "loader 0";
    struct Case {
        int32_t code;
        std::vector<std::string> app;
    } cases[] = {
        {1003, {"logoutOtherDevice 0"}},
        {1031, {"logoutOtherDevice 1"}},
        {4060, {"logoutServerDown"}},
        {1026, {}},  // BankID is not a list loader's business
        {9000, {}},
        {8787, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The logs are shared by all rows. Without this a logout from the 1003 row would still be
        // in the list when 1026 is expected to leave it empty.
        env.host->events.clear();
        env.app->events.clear();
        BaseBO::manageErrorIncaseoflazyLoading(c.code);
        // The overlay goes first, before anything is shown.
        EXPECT_EQ(env.host->events, std::vector<std::string>{off});
        EXPECT_EQ(env.app->events, c.app);
    }
}

// A value is blanked when it is JSON null or one of the two texts that a null turns into when
// printed. The word null without brackets is ordinary text and is kept, as are numbers and
// dictionaries. An absent value stays absent and does not become an empty string.
TEST_F(BaseBOTest, NullRuleBlanksOnlyTheNullForms) {
    const auto blank = BaseBO::strConvertNulltoString;
    EXPECT_EQ(blank(Value::null()), Value(""));
    EXPECT_EQ(blank(Value("<null>")), Value(""));
    EXPECT_EQ(blank(Value("(null)")), Value(""));
    EXPECT_EQ(blank(Value("null")), Value("null"));
    EXPECT_EQ(blank(Value(42)), Value(42));
    EXPECT_EQ(blank(Value::object({{"a", 1}})), Value::object({{"a", 1}}));
    EXPECT_EQ(blank(std::nullopt), std::nullopt);
}

TEST_F(BaseBOTest, DatesUseEnglishNamesInTheDeviceZone) {
    // The zone is process-wide state, and the last line of this test puts it back. A test that ran
    // afterwards would otherwise see Oslo time.
    platform::Clock::setLocalTimeZoneId("Europe/Oslo");
    // The text has no zone of its own, so it is read in the zone set above. On 5 March Oslo is
    // still on winter time, one hour ahead of UTC.
    const auto date = BaseBO::convertStringToDate(std::string("05-Mar-2024 14:30"), "dd-MMM-yyyy HH:mm");
    // Stops the test if parsing failed, since the lines below dereference the date.
    ASSERT_TRUE(date.has_value());
    EXPECT_DOUBLE_EQ(*date, 1709645400.0);  // 13:30 UTC
    // Formatting goes through the same zone and back to 14:30, with English day and month names
    // although the zone is Norwegian.
    EXPECT_EQ(BaseBO::convertDateToSting(*date, "EEEE d MMMM"), Text("Tuesday 5 March"));
    EXPECT_EQ(BaseBO::convertDateToSting(*date, "HH:mm"), Text("14:30"));
    // A lower-case month with a full stop is not the English short name Mar, and the parser
    // refuses it instead of guessing. An absent text gives an absent date in the same way.
    EXPECT_EQ(BaseBO::convertStringToDate(std::string("05-mar.-2024 14:30"), "dd-MMM-yyyy HH:mm"),
              std::nullopt);
    EXPECT_EQ(BaseBO::convertStringToDate(std::nullopt, "dd-MMM-yyyy HH:mm"), std::nullopt);
    platform::Clock::setLocalTimeZoneId(std::nullopt);
}

// The look-ups work on this local type, so they need no more of a member than these two field
// names.
struct Member {
    Text strParticipantId;
    Text strMobileNumber;
};

// The pattern follows the LIKE rules: * matches any run of characters, ? exactly one, and a
// backslash makes the next character literal. So a\\* looks for the two characters a and *, and
// finds nobody.
TEST_F(BaseBOTest, MemberLookUpsMatchLikeIgnoringCase) {
    const auto a = std::make_shared<Member>(Member{std::string("AB12"), std::string("98765432")});
    const auto b = std::make_shared<Member>(Member{std::string("ab12"), std::string("41234567")});
    const auto c = std::make_shared<Member>(Member{std::nullopt, std::nullopt});
    // The order is part of the test. A null pointer and a member without any values come first, so
    // each look-up has to get past both, and even the pattern * must skip them and land on a.
    const std::vector<std::shared_ptr<Member>> members{nullptr, c, a, b};
    struct Case {
        Text text;
        std::shared_ptr<Member> byId;
        std::shared_ptr<Member> byNumber;
    } cases[] = {
        {std::string("ab12"), a, nullptr},  // the first of two that match
        {std::string("AB*"), a, nullptr},
        {std::string("?b12"), a, nullptr},
        {std::string("a\\*"), nullptr, nullptr},
        {std::string("41234567"), nullptr, b},
        {std::string("9876*"), nullptr, a},
        {std::string("9876"), nullptr, nullptr},  // the whole text must match
        {std::string("*"), a, a},
        {std::nullopt, nullptr, nullptr},
    };
    // Each text goes through both look-ups, one reading the participant id and the other the
    // mobile number. A match in one field must not leak into the other: 41234567 finds b by number
    // and nobody by id.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text.value_or("nil"));
        EXPECT_EQ(BaseBO::getparticiPantId(t.text, members), t.byId);
        EXPECT_EQ(BaseBO::getparticpant(t.text, members), t.byNumber);
    }
}

// The share is worked out in decimal and cut to two places towards minus infinity. 100 / 3 is
// 33.333..., giving 33.33, and -10 / 3 is -3.333..., giving -3.34. The twenty-digit row has more
// digits than a double can hold, so it fails if the sum ever passes through one.
TEST_F(BaseBOTest, EqualShareIsExactAndRoundsDown) {
    struct Case {
        Text amount;
        long count;
        const char* share;
    } cases[] = {
        {std::string("100"), 3, "33.33"},
        {std::string("-10"), 3, "-3.34"},  // toward minus infinity
        {std::string("0.29"), 1, "0.29"},  // through a double this would be 0.28
        {std::string("0.57"), 1, "0.57"},
        {std::string("1234.5"), 2, "617.25"},
        {std::string("10"), 4, "2.50"},
        {std::string("0.01"), 3, "0.00"},
        {std::string("99999999999999999999.99"), 7, "14285714285714285714.28"},
        {std::string(" 12.345 "), 1, "12.34"},
        {std::string("12,50"), 2, "NaN"},  // not a request amount
        {std::string("abc"), 2, "NaN"},
        {std::nullopt, 2, "NaN"},
        {std::string("100"), 0, "NaN"},  // no shares
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.value_or("nil") + " / " + std::to_string(c.count));
        // The result is text with two decimals, or NaN when the amount cannot be read or the count
        // is zero. The shares may add up to less than the amount: three times 33.33 is 99.99.
        EXPECT_EQ(BaseBO::addExpenseToParticipantWithAmount(c.amount, c.count), c.share);
    }
}

}  // namespace
