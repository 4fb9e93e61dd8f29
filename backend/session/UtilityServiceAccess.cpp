/*
 * Builds the JSON bodies of the session, login, one-time-code and BankID calls, picks the address
 * for each and starts the request on this object. Bodies filled from a fixed template go out
 * through runWithLoader; bodies made by writeAll, which may turn out missing, go through runGated,
 * without the loader. The tutorial call takes neither road and is answered locally after a delay.
 * Values come from the caller or are read from the session values at the moment of the call, and a
 * login can also clear a session flag. The returned bool tells the caller whether the completion
 * is accounted for.
 */
#include "backend/session/UtilityServiceAccess.h"

#include "backend/road/SBJSON.h"
#include "backend/session/SessionHost.h"
#include "backend/Utils/JsonTemplate.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/DeviceAndText.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"
#include "platform/MainLoop.h"
#include "platform/Value.h"

namespace kesto {

using platform::Value;
using Utils::fillJsonTemplate;

namespace {

Text languageCode() { return Utils::getCurrentLanguageCode(); }

// The writer's text of a dictionary whose values must all be present: a
// missing one makes no body at all, never a shortened one.
std::optional<std::string> writeAll(std::initializer_list<std::pair<const char*, Text>> entries) {
    // Entries are appended in the order of the list, so the caller's list also sets the order in
    // which they are handed to the writer.
    Value::Entries object;
    for (const auto& [key, value] : entries) {
        // Only nil counts as missing; an empty text is kept as an empty value. For the push-token
        // upload, a nil deviceID stops the loop at the third entry, and the two entries already
        // gathered are dropped with it.
        if (!value) return std::nullopt;
        object.emplace_back(key, Value(*value));
    }
    return SBJsonCategories::JSONRepresentation(Value::object(std::move(object)));
}

}  // namespace

// The result of executeRequest is passed on as it is, with no separate reading of the offline case
// as in runGated. The body must be complete by now, since nothing here can refuse it.
bool UtilityServiceAccess::runWithLoader(const std::string& url, const std::string& body, Completion completion) {
    // The request has to be set first: executeRequest is given only the callbacks and works on
    // what this object holds.
    setRequest(Utils::createPostRequestForURLString(url, body));
    return executeRequest(std::move(completion), nullptr);
}

// Returns false only when the request did not start although the host reported a connection. In
// the other cases the caller need not report the failure itself, because the completion is dealt
// with here or by the request road.
bool UtilityServiceAccess::runGated(const std::string& url, const std::optional<std::string>& body,
                                    Completion completion) {
    // A missing body ends the call before any request is made. The completion goes to
    // failWithoutSending, and true tells the caller that the failure is already handled.
    if (!body) {
        failWithoutSending(std::move(completion));
        return true;
    }
    setRequest(Utils::createPostRequestForURLString(url, *body));
    // Offline, the completion has already heard back.
    const bool online = SessionHost::shared() && SessionHost::shared()->IsInterNetAvailbaleOrnot();
    // The flag was read before the start, so the result is judged by the state the call began in.
    // A failed start while offline gives false || true, hence true; the same failure while online
    // gives false. With no host registered the flag counts as offline.
    return executeRequestwithoutLoader(std::move(completion), nullptr) || !online;
}

bool UtilityServiceAccess::openChannelForDHA(const Text& deviceId, Completion completionBlock) {
    return runWithLoader(Utils::getURLFromPlistForKey("OPEN_CHANNEL_FOR_DHA_URL"),
                  fillJsonTemplate(R"({"deviceID":"%@"})", {deviceId}), std::move(completionBlock));
}

// The three values fill the placeholders by position, so the list must keep the order of the
// template: device, public key, cnonce.
bool UtilityServiceAccess::finalizeTheChannelForDHA(const Text& deviceId, const Text& publicKey, const Text& cnonce,
                                                    Completion completionBlock) {
    return runWithLoader(Utils::getURLFromPlistForKey("FINALIZE_CHANNEL_FOR_DHA_URL"),
                  fillJsonTemplate(R"({"deviceID":"%@","publicKey":"%@","cNonce":"%@"})", {deviceId, publicKey, cnonce}),
                  std::move(completionBlock));
}

// Here deviceOS is the fixed text iOS, while the login bodies put the system version under that
// name and iOS under devicePlatform.
bool UtilityServiceAccess::requestTokenforDeviceID(const Text& deviceId, const Text& encryptionKey,
                                                   const Text& applicationVersion, Completion completionBlock) {
    return runWithLoader(
        Utils::getURLFromPlistForKey("REQUEST_UNAUTHORIZED_TOKEN_URL"),
        fillJsonTemplate(R"({"deviceID":"%@","encryptionKey":"%@","applicationVersion":"%@","deviceOS":"iOS"})",
                         {deviceId, encryptionKey, applicationVersion}),
        std::move(completionBlock));
}

bool UtilityServiceAccess::getConfigParametersForTokenID(const Text& tokenId, Completion completionBlock) {
    return runWithLoader(Utils::getURLFromPlistForKey("GET_CONFIG_PARAMETERS_URL"),
                  fillJsonTemplate(R"({"tokenID":"%@","languageCode":"%@"})", {tokenId, languageCode()}),
                  std::move(completionBlock));
}

bool UtilityServiceAccess::generateOTPforTokenID(const Text& tokenId, const Text& mobileNumber,
                                                 bool isForProfileReactivation, Completion completionBlock) {
    // The reactivation mark is present only when it applies; an ordinary request leaves the field
    // out and does not send it as false.
    const std::string body =
        isForProfileReactivation
            ? fillJsonTemplate(R"({"tokenID":"%@","mobileNumber":"%@","profileReactivation":"true"})",
                               {tokenId, mobileNumber})
            : fillJsonTemplate(R"({"tokenID":"%@","mobileNumber":"%@"})", {tokenId, mobileNumber});
    return runWithLoader(Utils::getURLFromPlistForKey("GENERATE_OTP_URL"), body, std::move(completionBlock));
}

bool UtilityServiceAccess::validateOTPforTokenID(const Text& tokenId, const Text& otpNumber, const Text& mobileNumber,
                                                 Completion completionBlock) {
    return runWithLoader(Utils::getURLFromPlistForKey("VALIDATE_OTP_URL"),
                  fillJsonTemplate(R"({"tokenID":"%@","otpCode":"%@","mobileNumber":"%@"})",
                                   {tokenId, otpNumber, mobileNumber}),
                  std::move(completionBlock));
}

// Chooses one of four bodies by whether the terms are being accepted, by the 1026 flag and by the
// BankID status. The mobile number is sent as the caller passes it; unlike in the BankID calls
// below, nothing is encrypted here.
bool UtilityServiceAccess::loginP2PForTokenID(const Text& tokenId, const Text& pinNumber, const Text& applVersion,
                                              const Text& deviceId, const Text& /*email*/, const Text& mobileNumber,
                                              const Text& encryptionKey, const Text& notificationToken,
                                              bool isForTerms, const Text& touchToken, Completion completionBlock) {
    const Text deviceOS = platform::DeviceInfo::current().systemVersion();
    const Text platformName = std::string("iOS");
    const Text language = languageCode();
    // Nil and empty both become an empty text, so the touchToken field is present in each of the
    // four bodies and never filled from nil.
    const Text touch = touchToken && !touchToken->empty() ? *touchToken : std::string();
    const Text yes = std::string("true");
    const Text bankIdStatus = std::to_string(Utils::getBankIDStatus());

    std::string body;
    // The flag counts only for a login without terms, and this body then carries the status
    // whatever its value, even 0. With terms being accepted the flag is neither read nor cleared,
    // so it stays for a later login.
    if (!isForTerms && Utils::getBankidAuthReqFor1026()) {
        body = fillJsonTemplate(
            R"({"tokenID":"%@","pinNumber":"%@","applicationVersion":"%@","deviceID":"%@","encryptionKey":"%@",)"
            R"("deviceOS":"%@","devicePlatform":"%@","mobileNumber":"%@","notificationToken":"%@",)"
            R"("forcedBankIDAuthenticated":"%@","languageCode":"%@","touchToken":"%@","isLockScreenTokenRequired":"%@"})",
            {tokenId, pinNumber, applVersion, deviceId, encryptionKey, deviceOS, platformName, mobileNumber,
             notificationToken, bankIdStatus, language, touch, yes});
        // The flag serves one login. It is cleared once the body is built and before the request
        // starts, so a repeat after a failed send takes the plain body unless the flag is set
        // again.
        Utils::setBankidAuthReqFor1026(false);
    } else if (isForTerms && Utils::getBankIDStatus() != 0) {
        // Terms accepted with a status other than 0: a status of 2, for example, goes out as
        // forcedBankIDAuthenticated "2" beside isTermsConditionsAccepted "true".
        body = fillJsonTemplate(
            R"({"tokenID":"%@","pinNumber":"%@","applicationVersion":"%@","deviceID":"%@","encryptionKey":"%@",)"
            R"("deviceOS":"%@","devicePlatform":"%@","mobileNumber":"%@","notificationToken":"%@",)"
            R"("isTermsConditionsAccepted":"%@","languageCode":"%@","forcedBankIDAuthenticated":"%@",)"
            R"("touchToken":"%@","isLockScreenTokenRequired":"%@"})",
            {tokenId, pinNumber, applVersion, deviceId, encryptionKey, deviceOS, platformName, mobileNumber,
             notificationToken, yes, language, bankIdStatus, touch, yes});
    } else if (isForTerms) {
        // Terms accepted with status 0, so no BankID field is sent. The application version comes
        // after the language here, and the value list follows that order; copying the list from
        // another branch would put values under the wrong names.
        body = fillJsonTemplate(
            R"({"tokenID":"%@","pinNumber":"%@","deviceID":"%@","encryptionKey":"%@","deviceOS":"%@",)"
            R"("devicePlatform":"%@","mobileNumber":"%@","notificationToken":"%@","isTermsConditionsAccepted":"%@",)"
            R"("languageCode":"%@","applicationVersion":"%@","touchToken":"%@","isLockScreenTokenRequired":"%@"})",
            {tokenId, pinNumber, deviceId, encryptionKey, deviceOS, platformName, mobileNumber, notificationToken, yes,
             language, applVersion, touch, yes});
    } else {
        // The plain login, with neither the terms field nor the BankID field.
        body = fillJsonTemplate(
            R"({"tokenID":"%@","pinNumber":"%@","applicationVersion":"%@","deviceID":"%@","encryptionKey":"%@",)"
            R"("deviceOS":"%@","devicePlatform":"%@","mobileNumber":"%@","notificationToken":"%@",)"
            R"("languageCode":"%@","touchToken":"%@","isLockScreenTokenRequired":"%@"})",
            {tokenId, pinNumber, applVersion, deviceId, encryptionKey, deviceOS, platformName, mobileNumber,
             notificationToken, language, touch, yes});
    }
    return runWithLoader(Utils::getURLFromPlistForKey("LOGIN_P2P_USER_URL"), body, std::move(completionBlock));
}

bool UtilityServiceAccess::logOutP2PForTokenID(const Text& tokenId, Completion completionBlock) {
    return runWithLoader(Utils::getURLFromPlistForKey("LOGOUT_P2P_URL"), fillJsonTemplate(R"({"tokenID":"%@"})", {tokenId}),
                  std::move(completionBlock));
}

bool UtilityServiceAccess::getBankOrBankidMobileUrl(bool bankIdMobile, Completion completionBlock) {
    // The keychain answers "" for its no-number placeholder too.
    std::string number = Utils::getMobileNumberFromKeychain();
    // The number kept in the session values is only the fallback, used when the keychain has none.
    if (number.empty()) number = Utils::getMobileNumber();
    // A nil result is not checked here: writeAll then makes no body, and runGated fails the call
    // without sending. A nil session token ends the same way.
    const Text encrypted = Utils::encryptData(number);
    return runGated(Utils::getP2PBaseURL() + "utility/getBankIdURL",
             writeAll({{"tokenID", Utils::getTokenID()},
                       {"devicePlatform", std::string("iOS")},
                       {"bankIdMobile", std::string(bankIdMobile ? "true" : "false")},
                       {"mobileNumber", encrypted}}),
             std::move(completionBlock));
}

// Takes the number in plain form and encrypts it here, so a caller must not pass one already
// encrypted.
bool UtilityServiceAccess::validateBankIDURLForTokenID(const Text& tokenId, const Text& responseStatus,
                                                       const Text& mobileNumber, Completion completionBlock) {
    const Text encrypted = Utils::encryptData(mobileNumber);
    if (!encrypted) {  // never send the number's place empty or as "(null)"
        failWithoutSending(std::move(completionBlock));
        return true;
    }
    return runWithLoader(Utils::getURLFromPlistForKey("VALIDATE_BANKID_URL"),
                  fillJsonTemplate(R"({"tokenID":"%@","responseStatus":"%@","mobileNumber":"%@"})",
                                   {tokenId, responseStatus, encrypted}),
                  std::move(completionBlock));
}

// The card id sent is the one held in the session values, so that value must be set before the
// call; the argument does not change the request.
bool UtilityServiceAccess::getActiveInfoCardDetailsForTokenID(const Text& tokenId, const Text& /*infoCardId*/,
                                                              Completion completionBlock) {
    return runWithLoader(Utils::getP2PBaseURL() + "login/getActiveInfoCardDetails",
                  fillJsonTemplate(R"({"tokenID":"%@","infoCardId":"%@"})", {tokenId, Utils::getInfoCardId()}),
                  std::move(completionBlock));
}

bool UtilityServiceAccess::updateNotificationToken(const Text& notificationToken, Completion completionBlock) {
    const Text token = Utils::getTokenID();
    // Without a session token the upload is not attempted and the completion is not run, so false
    // is the caller's only sign. A nil push token or device identifier differs: it fails through
    // runGated, which returns true.
    if (!token || token->empty()) return false;
    return runGated(Utils::getP2PBaseURL() + "login/UpdateNotificationToken",
             writeAll({{"tokenID", token},
                       {"notificationToken", notificationToken},
                       {"deviceID", deviceIdentifier::deviceVendorIdentifier()},
                       {"languageCode", languageCode()}}),
             std::move(completionBlock));
}

// Makes no request and reads no address: the completion is packed with the name getTutorial and
// handed to demoServiceResponse one second later on the main loop.
bool UtilityServiceAccess::getTutorialDataForURL(const Text& /*url*/, Completion completionBlock) {
    DemoRequest demo{std::move(completionBlock), "getTutorial", std::nullopt};
    // The lambda holds a shared pointer to this object, which keeps it alive through the delay
    // even if the caller lets go of it. The object must therefore already be owned by a shared_ptr
    // when this is called.
    platform::MainLoop::main().postAfter(1.0, [self = std::static_pointer_cast<UtilityServiceAccess>(
                                                   shared_from_this()),
                                               demo = std::move(demo)] { self->demoServiceResponse(demo); });
    return true;
}

}  // namespace kesto
