// A returning customer logs on over loopback HTTPS: the app's real transport
// (libcurl, TLS, the pin check on the shipped certificate) against the
// back-end double, which deciphers the passcode under the token step's data
// key and then holds the key the log-on carried; the next request is read
// under that key.
#include <gtest/gtest.h>

#include "PasscodeTestSupport.h"

#include "backend/session/UtilityServiceAccess.h"
#include "sim/server/FieldCipher.h"

namespace kesto::testing {
namespace {

TEST(PasscodeEndToEndTest, PasscodeToTheTabBarOverLoopbackHttps) {
    AppOnDouble app;
    app.setUp(AppOnDouble::Road::loopback);
    ASSERT_TRUE(app.launchToPasscode());
    auto screen = AppOnDouble::passcodeScreen();
    ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));

    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 1u);
    EXPECT_EQ(logOns[0].deciphered.at("pinNumber"), "1357");
    EXPECT_TRUE(logOns[0].problems.empty());
    const auto authorised = Utils::getTokenID();
    ASSERT_TRUE(authorised);
    EXPECT_EQ(Utils::getAuthToken(), authorised);
    EXPECT_EQ(app.backend->dataKeyFor(*authorised), TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey()));

    // The next request goes under the rotated key: the double reads the BankID
    // validation's number with the key the log-on sent.
    app.backend->clearRecords();
    bool answered = false;
    auto service = std::make_shared<UtilityServiceAccess>();
    ASSERT_TRUE(service->validateBankIDURLForTokenID(authorised, std::string("1"), std::string("98765432"),
                                                     [&](const CallOutcome&) { answered = true; }));
    ASSERT_TRUE(app.runUntil([&] { return answered; }));
    std::optional<sim::BackendDouble::Record> validation;
    for (const auto& record : app.backend->records())
        if (record.endpointKey == "VALIDATE_BANKID_URL") validation = record;
    ASSERT_TRUE(validation);
    const auto enciphered = validation->json->get("mobileNumber")->describe();
    const auto key = TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey());
    EXPECT_EQ(sim::FieldCipher::decipherText(*key, enciphered), std::optional<std::string>("98765432"));
    screen.reset();
    app.tearDown();
}

}  // namespace
}  // namespace kesto::testing
