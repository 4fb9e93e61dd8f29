#pragma once
// The common ground of the tests of the double's profile, split-bill and
// loyalty areas over the in-process transport: the standard world, the
// customer 98765432 logged on, and one exchange at a time with the app's own
// service classes, read back from the double's record. Golden bodies are
// compared with their enciphered fields deciphered by the double's own
// cipher under the token's data key, so the app's encryption is checked too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DoubleLogOnSupport.h"
#include "EndpointTestSupport.h"
#include "SessionTestSupport.h"
#include "backend/road/ConnectionUtility.h"
#include "platform/Json.h"
#include "sim/server/FieldCipher.h"

namespace kesto::testing {

struct DoubleExchange {
    sim::RequestRecord record;
    platform::Value reply = platform::Value::object();
    std::string body;  // the reply text

    // The reply's code in either form: the older top-level "errorCode" or the
    // envelope's "responseInfo"."responseCode".
    std::string code() const {
        if (const auto* info = reply.find("responseInfo"))
            if (const auto* code = info->find("responseCode")) return code->describe();
        const auto* code = reply.find("errorCode");
        return code ? code->describe() : "";
    }
};

// One call of a table of calls against the double.
template <typename Service>
struct GoldenCall {
    const char* name;
    std::function<void(Service&, ConnectionUtility::Completion)> call;
    std::string key;     // the endpoint key the double filed the request under
    std::string golden;  // the body, as goldenBody reads it
    std::string code;    // the code the double answered
};

class DoubleAccountAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        token = logOnToDouble(env, "98765432", "1357", [&](const std::function<bool()>&) { env.run(); });
        ASSERT_TRUE(token);
        dataKey = *env.backend->dataKeyFor(*token);
    }
    void TearDown() override { env.tearDown(); }

    // Runs `call` on a fresh service object and answers what the double saw
    // and replied.
    template <typename Service>
    DoubleExchange exchange(const std::function<void(Service&, ConnectionUtility::Completion)>& call) {
        env.backend->clearRecords();
        DoubleExchange result;
        auto service = std::make_shared<Service>();
        bool answered = false;
        call(*service, [&](const CallOutcome& outcome) {
            answered = true;
            result.body = outcome.body().value_or("");
        });
        env.run();
        EXPECT_TRUE(answered);
        const auto records = env.backend->records();
        EXPECT_EQ(records.size(), 1u) << "exactly one request";
        if (records.size() != 1) return result;
        result.record = records.back();
        auto parsed = platform::Json::read(result.body);
        if (parsed.ok() && parsed.value->isObject()) result.reply = *parsed.value;
        return result;
    }

    // `golden` with "{T}" as the session token, compared with what the double
    // received; <<plain>> fields are deciphered with the double's cipher.
    ::testing::AssertionResult goldenBody(const DoubleExchange& exchange, std::string golden) const {
        for (size_t at = golden.find("{T}"); at != std::string::npos; at = golden.find("{T}"))
            golden.replace(at, 3, *token);
        return bodyMatches(exchange.record.body, golden, [this](const std::string& cipher) -> Text {
            return sim::FieldCipher::decipherText(dataKey, cipher);
        });
    }

    // Runs each call on a fresh service object: the double filed it under its
    // key with its golden body and answered its code, and found nothing wrong
    // in a call it answered 9000.
    template <typename Service>
    void expectGoldenCalls(const std::vector<GoldenCall<Service>>& calls) {
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            const auto answer = exchange<Service>(c.call);
            EXPECT_EQ(answer.record.endpointKey, c.key);
            EXPECT_TRUE(goldenBody(answer, c.golden));
            EXPECT_EQ(answer.code(), c.code) << answer.body;
            if (c.code == "9000") {
                EXPECT_TRUE(answer.record.problems.empty()) << ::testing::PrintToString(answer.record.problems);
            }
        }
    }

    // A number the double sent enciphered, read with the app's own cipher.
    static std::string appDeciphers(const platform::Value& value) {
        return value.isText() ? Utils::decryptData(*value.asText()).value_or("(no text)") : "(not text)";
    }

    static std::string url(const std::string& path) { return Utils::getP2PBaseURL() + path; }
    static std::string merchantUrl(const std::string& path) { return Utils::getP2BBaseURL() + path; }

    SessionTestEnvironment env;
    Text token;
    std::vector<uint8_t> dataKey;
};

}  // namespace kesto::testing
