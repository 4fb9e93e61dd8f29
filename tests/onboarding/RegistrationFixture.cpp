/*
 * Starts the app for the registration tests and brings a profile to the point a later screen
 * needs. SetUp launches the app and waits for its session; passIdentityCheck and confirmSmsCode
 * then call the services directly, the second building on the first. Each of them ends by clearing
 * the double's records, so a test counts only its own requests.
 */
#include "RegistrationFixture.h"

#include "shell/ShellUtilities.h"

#include "backend/profile/ProfileServiceAccess.h"
#include "backend/session/UtilityServiceAccess.h"

#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Json.h"

namespace kesto::testing {

namespace ui = platform::ui;

void RegistrationFixture::SetUp() {
    launchApp();
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    backend->clearRecords();
}

std::shared_ptr<ui::ViewController> RegistrationFixture::makeScreen(const char* identifier) {
    return Utils::getViewControllerObjectFromStoryBoard(identifier);
}

std::vector<platform::Value> RegistrationFixture::bodiesFor(const std::string& endpointKey) const {
    std::vector<platform::Value> bodies;
    for (const auto& record : recordsFor(endpointKey)) {
        auto read = platform::Json::read(record.body);
        // An unreadable body becomes an empty value instead of being skipped, so the list keeps
        // the number and order of the records.
        bodies.push_back(read.ok() ? *read.value : platform::Value());
    }
    return bodies;
}

void RegistrationFixture::passIdentityCheck() {
    bool answered = false;
    auto service = std::make_shared<ProfileServiceAccess>();
    // Any outcome counts as answered, a refusal too.
    service->validateSSNAndMobileNumForTokenID(Utils::getTokenID(), Utils::encryptData(std::string(kIdentityNumber)),
                                               Utils::encryptData(std::string(kMobileNumber)), std::string("Nora"),
                                               std::string("Dahl"), [&](const CallOutcome&) { answered = true; });
    // At most 100 steps of 0.01, one second on the clock.
    for (int i = 0; i < 100 && !answered; ++i) step(0.01);
    ASSERT_TRUE(answered);
    Utils::setMobileNumber(std::string(kMobileNumber));
    backend->clearRecords();
}

void RegistrationFixture::confirmSmsCode() {
    passIdentityCheck();
    std::string code;
    // Read from the double's world, as no SMS arrives; the identity check must have come first.
    backend->withWorld([&](sim::World& world) { code = world.registration.lastCodeSentTo(kMobileNumber); });
    bool answered = false;
    auto service = std::make_shared<UtilityServiceAccess>();
    ASSERT_TRUE(service->validateOTPforTokenID(Utils::getTokenID(), Utils::encryptData(code),
                                               Utils::encryptData(std::string(kMobileNumber)),
                                               [&](const CallOutcome&) { answered = true; }));
    for (int i = 0; i < 100 && !answered; ++i) step(0.01);
    ASSERT_TRUE(answered);
    backend->clearRecords();
}

}  // namespace kesto::testing
