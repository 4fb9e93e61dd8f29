// Log-on (the four body templates, PIN and number deciphered under the
// token's data key, the next data key unwrapped, PIN or fingerprint checked
// against the world's customers) and logout. The log-on answers as the bank
// does: 4002 for a number it does not know, 4046 for an inactive profile, 4042
// for a locked passcode (also the wrong passcode that reaches the limit), 4000
// for another wrong passcode, 1026 while a BankID check is owed, 9139 until
// changed terms are accepted, and "isNewDevice" for a phone the customer has
// not logged on from before.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Crypto.h"
#include "sim/server/FieldCipher.h"
#include "sim/server/session/SessionEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

const std::vector<std::pair<std::string, std::vector<std::string>>>& logOnTemplates() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> templates = {
        {"bankId",
         {"tokenID", "pinNumber", "applicationVersion", "deviceID", "encryptionKey", "deviceOS", "devicePlatform",
          "mobileNumber", "notificationToken", "forcedBankIDAuthenticated", "languageCode", "touchToken",
          "isLockScreenTokenRequired"}},
        {"termsBankId",
         {"tokenID", "pinNumber", "applicationVersion", "deviceID", "encryptionKey", "deviceOS", "devicePlatform",
          "mobileNumber", "notificationToken", "isTermsConditionsAccepted", "languageCode",
          "forcedBankIDAuthenticated", "touchToken", "isLockScreenTokenRequired"}},
        {"terms",
         {"tokenID", "pinNumber", "deviceID", "encryptionKey", "deviceOS", "devicePlatform", "mobileNumber",
          "notificationToken", "isTermsConditionsAccepted", "languageCode", "applicationVersion", "touchToken",
          "isLockScreenTokenRequired"}},
        {"plain",
         {"tokenID", "pinNumber", "applicationVersion", "deviceID", "encryptionKey", "deviceOS", "devicePlatform",
          "mobileNumber", "notificationToken", "languageCode", "touchToken", "isLockScreenTokenRequired"}},
    };
    return templates;
}

// The id of the info card the log-on names ("" for none).
std::string activeCardAtLogOn(const World& world) {
    const auto& card = world.application.activeInfoCard;
    return card && card->namedAtLogOn ? card->infoCardId : "";
}

Value logOn(EndpointCall& call) {
    RequestRecord& record = call.record;
    std::vector<std::string> keys;
    for (const auto& [key, value] : call.body().entries()) {
        keys.push_back(key);
        if (!value.isText()) record.problems.push_back("value of " + key + " is not text");
    }
    for (const auto& [name, order] : logOnTemplates())
        if (order == keys) record.logOnTemplate = name;
    if (record.logOnTemplate.empty()) return badBody(call, "log-on body follows no template");
    if (!record.problems.empty()) return badBody(call, "log-on body has a value that is not text");
    const auto caller = call.caller(TokenPlace::body, Caller::anyToken);
    if (!caller) return unknownToken(call);
    const std::vector<uint8_t>& dataKey = caller->dataKey;
    SessionState& session = call.world.session;
    const auto mobile = FieldCipher::decipherText(dataKey, *call.text("mobileNumber"));
    const auto nextKey = FieldCipher::decipher(dataKey, *call.text("encryptionKey"));
    if (!mobile) return badBody(call, "mobileNumber does not decipher under the token's data key");
    if (!nextKey || nextKey->size() != 32) return badBody(call, "encryptionKey does not unwrap");
    record.deciphered["mobileNumber"] = *mobile;
    record.deciphered["encryptionKey"] = FieldCipher::base64(*nextKey);
    const std::string pinText = *call.text("pinNumber");
    const std::string touchToken = *call.text("touchToken");
    Customer* customer = call.world.customerWithMobileNumber(*mobile);
    if (!customer) return call.fail("4002", "no such user");
    if (customer->inactive) return call.fail("4046", "the profile is not active");
    if (customer->locked) return call.fail("4042", "the passcode is locked");
    bool accepted = false;
    if (!pinText.empty()) {
        const auto pin = FieldCipher::decipherText(dataKey, pinText);
        if (!pin) return badBody(call, "pinNumber does not decipher under the token's data key");
        record.deciphered["pinNumber"] = *pin;
        accepted = *pin == customer->pin;
    } else if (!touchToken.empty() && !customer->touchIdToken.empty()) {
        const auto mac = platform::Crypto::hmacSha512(
            dataKey, std::vector<uint8_t>(customer->touchIdToken.begin(), customer->touchIdToken.end()));
        accepted = FieldCipher::base64(mac) == touchToken;
    }
    // Wrong passcodes are counted in a row; the one that reaches the limit
    // locks the profile until it is reactivated.
    if (!accepted) {
        if (++customer->wrongPinCount < Customer::kWrongPinLimit) return call.fail("4000", "wrong PIN");
        customer->locked = true;
        return call.fail("4042", "wrong PIN: the passcode is locked now");
    }
    customer->wrongPinCount = 0;
    if (const auto language = call.text("languageCode"); language && !language->empty())
        customer->languageCode = *language;
    if (customer->bankIdRequired && call.text("forcedBankIDAuthenticated") != std::optional<std::string>("1"))
        return call.fail("1026", "a BankID check is needed first");
    if (customer->termsToAccept && call.text("isTermsConditionsAccepted") != std::optional<std::string>("true"))
        return call.fail("9139", "the terms of service have changed");
    customer->termsToAccept = false;
    customer->bankIdRequired = false;
    const std::string device = *call.text("deviceID");
    const bool newDevice =
        std::find(customer->devices.begin(), customer->devices.end(), device) == customer->devices.end();
    if (newDevice) customer->devices.push_back(device);
    const std::string authorised = newSessionToken(session);
    session.dataKeys[authorised] = *nextKey;
    session.loggedOn[authorised] = customer->mobileNumber;
    return EndpointCall::success({
        {"tokenID", authorised},
        {"isNewDevice", newDevice ? "true" : "false"},
        {"termsUpdated", "false"},
        {"infoCardId", activeCardAtLogOn(call.world)},
        {"lockScreenToken", FieldCipher::randomHex(16)},
    });
}

// The push-token upload after the customer chose to have her notifications
// on this phone: they go to the device and token it names from now on.
Value updateNotificationToken(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.fail(ReplyCode::tokenRefused, "push token upload without a logged-on token");
    if (!call.bodyHasExactly({"tokenID", "notificationToken", "deviceID", "languageCode"}))
        return badBody(call, "the body is not {tokenID, notificationToken, deviceID, languageCode}");
    const auto device = call.text("deviceID");
    const auto token = call.text("notificationToken");
    if (!device || device->empty() || !token) return badBody(call, "no device or push token");
    caller->customer->notificationDevice = *device;
    caller->customer->notificationToken = *token;
    return EndpointCall::success();
}

Value logOut(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body, Caller::anyToken);
    if (!caller) return unknownToken(call);
    call.world.session.loggedOn.erase(caller->token);
    return EndpointCall::success();
}

}  // namespace

void registerLogOnEndpoints(EndpointTable& table) {
    table.add("LOGIN_P2P_USER_URL", logOn);
    table.add("LOGOUT_P2P_URL", logOut);
    table.addPath("/p2pMobileWebService/login/UpdateNotificationToken", updateNotificationToken);
}

}  // namespace kesto::sim
