// The reply envelope: every shape the back end answers in, read into one
// uniform Response and ResponseInfo.
#include <gtest/gtest.h>

#include "backend/road/Response.h"
#include "backend/road/SBJSON.h"

namespace {

using kesto::Response;
using kesto::ResponseInfo;
using platform::Value;

// A result object that records what was written into it.
class RecordingResult : public kesto::iSerializableProtocol {
public:
    // Every call appends, so the size tells no write, a single write and a repeated write apart.
    std::vector<Value> written;
    // This fixed object is what the read-back check at the end of the file expects under "result".
    Value readObject(const std::optional<Value>&) const override { return Value::object({{"id", "7"}}); }
    void writeToObject(const Value& object, const std::optional<Value>& params) override {
        // A Response written with nullopt must call its result object with nullopt too; parameters
        // passed down here fail the test.
        EXPECT_FALSE(params.has_value());
        written.push_back(object);
    }
};

// Goes through the fragment reader so that a bare text such as "9000" parses too. Input that does
// not parse fails the test but still yields a default Value, so the caller runs on.
Value parse(const std::string& text) {
    auto value = kesto::SBJsonCategories::JSONFragmentValue(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Value());
}

TEST(Response, ReadsEveryReplyShape) {
    struct Case {
        std::string reply;
        std::optional<std::string>
            resultReceives;  // JSON text of what the result object got; nullopt: nothing
        // A missing code and a null one both read as nullopt, while other scalars become text: the
        // number 9000 gives "9000" and true gives "1".
        std::optional<std::string> code;
        std::optional<std::string> message;
        // True just where the code is exactly "9000"; " 9000" and "09000" fail, so the comparison
        // is on the text, without trimming or numeric reading.
        bool success;
    };
    // A result that is present and not null goes to the result object alone; otherwise that object
    // gets the whole reply. The presence of responseInfo decides where the code is read: when it
    // is the text "oops", the errorCode beside it is ignored. A top-level array or text writes
    // nothing at all.
    const std::vector<Case> cases = {
        {R"({"responseInfo":{"responseCode":"9000"},"result":{"a":1}})", R"({"a":1})", "9000", std::nullopt,
         true},
        {R"({"responseInfo":{"responseCode":"4011","responseMessage":"m"},"result":null})",
         R"({"responseInfo":{"responseCode":"4011","responseMessage":"m"},"result":null})", "4011", "m",
         false},
        {R"({"errorCode":"9000","name":"x"})", R"({"errorCode":"9000","name":"x"})", "9000", std::nullopt,
         true},
        {R"({"errorMessage":"m"})", R"({"errorMessage":"m"})", std::nullopt, "m", false},
        {R"({})", R"({})", std::nullopt, std::nullopt, false},
        {R"({"errorCode":9000})", R"({"errorCode":9000})", "9000", std::nullopt, true},
        {R"({"errorCode":null,"errorMessage":null})", R"({"errorCode":null,"errorMessage":null})",
         std::nullopt, std::nullopt, false},
        {R"({"responseInfo":{"responseCode":" 9000"}})", R"({"responseInfo":{"responseCode":" 9000"}})",
         " 9000", std::nullopt, false},
        {R"({"responseInfo":{"responseCode":"09000"}})", R"({"responseInfo":{"responseCode":"09000"}})",
         "09000", std::nullopt, false},
        {R"({"responseInfo":{"responseCode":true}})", R"({"responseInfo":{"responseCode":true}})", "1",
         std::nullopt, false},
        {R"({"responseInfo":"oops","errorCode":"9000"})", R"({"responseInfo":"oops","errorCode":"9000"})",
         std::nullopt, std::nullopt, false},
        {R"({"responseInfo":{"responseCode":"9000"},"result":[1]})", R"([1])", "9000", std::nullopt, true},
        {R"([1,2])", std::nullopt, std::nullopt, std::nullopt, false},
        {R"("9000")", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto result = std::make_shared<RecordingResult>();
        // A new Response for each row keeps a code from an earlier reply out of the next one, and
        // the test holds its own pointer to the result to inspect it afterwards.
        auto response = Response::initWithEmptyResult(result);
        ASSERT_TRUE(response);
        response->writeToObject(parse(c.reply), std::nullopt);
        if (c.resultReceives) {
            ASSERT_EQ(result->written.size(), 1u);
            EXPECT_EQ(result->written[0], parse(*c.resultReceives));
        } else {
            EXPECT_TRUE(result->written.empty());
        }
        EXPECT_EQ(response->responseInfo()->responseCode(), c.code);
        EXPECT_EQ(response->responseInfo()->responseMessage(), c.message);
        EXPECT_EQ(response->isSuccess(), c.success);
        // Even a failing server code such as 4011 is no client error.
        EXPECT_FALSE(response->responseInfo()->isClientError());
    }
}

TEST(Response, CreationClientErrorsAndReadingBack) {
    EXPECT_EQ(Response::initWithEmptyResult(nullptr), nullptr);

    auto response = Response::initWithEmptyResult(std::make_shared<RecordingResult>());
    ASSERT_TRUE(response && response->responseInfo());
    EXPECT_FALSE(response->responseInfo()->responseCode().has_value());
    // An empty text counts as no client error, just like nullopt.
    for (const auto& [code, isClientError] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {std::nullopt, false}, {"", false}, {"CE_1000", true}}) {
        response->responseInfo()->setClientErrorCode(code);
        EXPECT_EQ(response->responseInfo()->isClientError(), isClientError);
    }
    // Without its info a Response must answer false instead of reaching through the null pointer.
    response->setResponseInfo(nullptr);
    EXPECT_FALSE(response->isSuccess());

    ResponseInfo info;
    // With isOldService given, the errorCode names are read and the stray responseCode "x" is
    // ignored.
    info.writeToObject(parse(R"({"errorCode":"4011","errorMessage":"m","responseCode":"x"})"),
                       Value::object({{"isOldService", "YES"}}));
    EXPECT_EQ(info.responseCode(), "4011");
    // A value of false still selects the errorCode names, so the key's presence counts here, not
    // its value.
    EXPECT_EQ(info.readObject(Value::object({{"isOldService", false}})),
              parse(R"({"errorCode":"4011","errorMessage":"m"})"));
    EXPECT_EQ(info.readObject(std::nullopt), parse(R"({"responseCode":"4011","responseMessage":"m"})"));
    // A cleared message is left out of the object, not written as null.
    info.setResponseMessage(std::nullopt);
    EXPECT_EQ(info.readObject(std::nullopt), parse(R"({"responseCode":"4011"})"));

    auto withInfo = Response::initWithEmptyResult(std::make_shared<RecordingResult>());
    withInfo->responseInfo()->setResponseCode("9000");
    EXPECT_EQ(withInfo->readObject(std::nullopt),
              parse(R"({"responseInfo":{"responseCode":"9000"},"result":{"id":"7"}})"));
}

}  // namespace
