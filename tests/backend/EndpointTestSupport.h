#pragma once
// The common ground of the endpoint-client tests: the session test
// environment with a scripted transport that answers 9000, a session token
// "T1" and a known data key; running one call and taking the one request it
// sent; running a call that must send nothing; and comparing a body with its
// golden text, where <<plain>> stands for the Base64 cipher of `plain`, which
// is deciphered with the app's own field cipher.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/road/ConnectionUtility.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "platform/testing/FakeUrlTransport.h"
#include "SessionTestSupport.h"

namespace kesto::testing {

struct SentRequest {
    std::string url;
    std::string body;
    platform::UrlRequest request;
};

// What a call's completion was handed, and how often.
struct Answer {
    int calls = 0;
    std::optional<kesto::CallOutcome> outcome;
};

// Whether `actual` is `expected` with every <<plain>> replaced by a cipher
// that deciphers to `plain` (by default with the app's own field cipher under
// the session data key).
using FieldDecipher = std::function<Text(const std::string& cipher)>;
inline ::testing::AssertionResult bodyMatches(const std::string& actual, const std::string& expected,
                                              const FieldDecipher& decipher = Utils::decryptData) {
    size_t a = 0;
    size_t e = 0;
    while (e <= expected.size()) {
        const size_t marker = expected.find("<<", e);
        const std::string literal = expected.substr(e, marker == std::string::npos ? std::string::npos : marker - e);
        if (actual.compare(a, literal.size(), literal) != 0)
            return ::testing::AssertionFailure() << "differs at " << a << "\n  actual:   " << actual
                                                 << "\n  expected: " << expected;
        a += literal.size();
        if (marker == std::string::npos) break;
        const size_t close = expected.find(">>", marker);
        const std::string plain = expected.substr(marker + 2, close - marker - 2);
        const size_t quote = actual.find('"', a);
        const std::string cipher = actual.substr(a, quote - a);
        const Text deciphered = decipher(cipher);
        if (!deciphered || *deciphered != plain)
            return ::testing::AssertionFailure() << "field at " << a << " (" << cipher << ") does not decipher to "
                                                 << plain;
        a = quote;
        e = close + 2;
    }
    if (a != actual.size()) return ::testing::AssertionFailure() << "trailing text in " << actual;
    return ::testing::AssertionSuccess();
}

class EndpointTest : public ::testing::Test {
protected:
    static constexpr const char* kP2P = "https://rest.kesto.test/p2pMobileWebService/";
    static constexpr const char* kP2B = "https://rest.kesto.test/p2bMobileWebService/";

    void SetUp() override {
        env.setUp();
        fake = std::make_shared<platform::testing::FakeUrlTransport>();
        fake->setDefaultReply(platform::testing::FakeReply::body(200, R"({"errorCode":"9000"})"));
        ConnectionUtility::setTransport(fake);
        Utils::setDeviceTokenId(std::string("T1"));
        Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(Bytes(32, 0x5A)));
    }
    void TearDown() override { env.tearDown(); }

    static ConnectionUtility::Completion record(Answer& answer) {
        return [&answer](const kesto::CallOutcome& outcome) {
            ++answer.calls;
            answer.outcome = outcome;
        };
    }

    // Runs `call` on a fresh service object and answers the one request it sent.
    template <typename Service>
    SentRequest sent(const std::function<void(Service&)>& call) {
        const size_t before = fake->requests().size();
        auto service = std::make_shared<Service>();
        call(*service);
        env.run();
        EXPECT_EQ(fake->requests().size(), before + 1) << "exactly one request";
        if (fake->requests().size() != before + 1) return {};
        const auto& request = fake->requests().back();
        return {request.url, std::string(request.body.begin(), request.body.end()), request};
    }

    // Runs `call` and checks that it sent nothing and answered once, on a
    // later turn, with the local failure.
    template <typename Service>
    void expectRefused(const std::function<void(Service&, ConnectionUtility::Completion)>& call) {
        const size_t before = fake->requests().size();
        Answer outcome;
        auto service = std::make_shared<Service>();
        call(*service, record(outcome));
        EXPECT_EQ(outcome.calls, 0) << "answered on a later turn";
        service.reset();  // the pending answer keeps the object alive
        env.run();
        EXPECT_EQ(fake->requests().size(), before) << "nothing sent";
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.outcome->kind(), kesto::CallOutcome::Kind::localFailure);
    }

    // "loader 1" / "loader 0" events of the call.
    template <typename Service>
    std::vector<std::string> loaderEvents(const std::function<void(Service&)>& call) {
        env.host->events.clear();
        sent<Service>(call);
        return env.host->eventsStartingWith("loader");
    }

    // Offline: nothing is sent and the block hears "internetnotAvailable" at once.
    template <typename Service>
    void expectOfflineAnswer(const std::function<void(Service&, ConnectionUtility::Completion)>& call) {
        env.host->internetFlag = false;
        const size_t before = fake->requests().size();
        Answer outcome;
        auto service = std::make_shared<Service>();
        call(*service, record(outcome));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.outcome->kind(), kesto::CallOutcome::Kind::offline);
        env.run();
        EXPECT_EQ(fake->requests().size(), before);
        EXPECT_EQ(outcome.calls, 1);
        env.host->internetFlag = true;
    }

    SessionTestEnvironment env;
    std::shared_ptr<platform::testing::FakeUrlTransport> fake;
};

}  // namespace kesto::testing
