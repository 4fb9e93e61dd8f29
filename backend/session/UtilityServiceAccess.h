#pragma once
// The older road's service class for the calls that set up and end a session
// and a few account-level utilities: the four steps of the session chain, the
// one-time SMS code, log-on and logout, the BankID address and its
// validation, the active info card, the push-token upload and the demo
// tutorial. Each operation builds one request, stores it as the runner's
// request and runs it; replies are read by the callers.
//
// Callers make a new object per call (std::make_shared), may clear
// isActivityIndicatorRequired first, and keep it while the call runs. Each
// operation answers whether its completion will hear back (sent, answered
// offline, or failing locally on a later turn); NO means nothing was sent and
// nothing will be called, so the caller must not wait. Main thread only.
#include <optional>
#include <string>

#include "backend/road/ConnectionUtility.h"

namespace kesto {

class UtilityServiceAccess : public ConnectionUtility {
public:
    using ConnectionUtility::ConnectionUtility;

    [[nodiscard]] bool openChannelForDHA(const Text& deviceId, Completion completionBlock);
    [[nodiscard]] bool finalizeTheChannelForDHA(const Text& deviceId, const Text& publicKey, const Text& cnonce,
                                  Completion completionBlock);
    [[nodiscard]] bool requestTokenforDeviceID(const Text& deviceId, const Text& encryptionKey, const Text& applicationVersion,
                                 Completion completionBlock);
    [[nodiscard]] bool getConfigParametersForTokenID(const Text& tokenId, Completion completionBlock);
    [[nodiscard]] bool generateOTPforTokenID(const Text& tokenId, const Text& mobileNumber, bool isForProfileReactivation,
                               Completion completionBlock);
    [[nodiscard]] bool validateOTPforTokenID(const Text& tokenId, const Text& otpNumber, const Text& mobileNumber,
                               Completion completionBlock);
    // The e-mail argument is not sent. The body follows one of four templates,
    // chosen by the terms flag and the BankID values of the session.
    [[nodiscard]] bool loginP2PForTokenID(const Text& tokenId, const Text& pinNumber, const Text& applVersion, const Text& deviceId,
                            const Text& email, const Text& mobileNumber, const Text& encryptionKey,
                            const Text& notificationToken, bool isForTerms, const Text& touchToken,
                            Completion completionBlock);
    [[nodiscard]] bool logOutP2PForTokenID(const Text& tokenId, Completion completionBlock);
    // Gated: offline it answers "internetnotAvailable" at once.
    [[nodiscard]] bool getBankOrBankidMobileUrl(bool bankIdMobile, Completion completionBlock);
    [[nodiscard]] bool validateBankIDURLForTokenID(const Text& tokenId, const Text& responseStatus, const Text& mobileNumber,
                                     Completion completionBlock);
    // The card id sent is the session's; the argument is not used.
    [[nodiscard]] bool getActiveInfoCardDetailsForTokenID(const Text& tokenId, const Text& infoCardId,
                                            Completion completionBlock);
    // Gated; without a session token nothing is sent and nothing is called.
    [[nodiscard]] bool updateNotificationToken(const Text& notificationToken, Completion completionBlock);
    // Sends nothing: answers from the resource "getTutorial.xml" one second later.
    [[nodiscard]] bool getTutorialDataForURL(const Text& url, Completion completionBlock);

private:
    [[nodiscard]] bool runWithLoader(const std::string& url, const std::string& body, Completion completion);
    [[nodiscard]] bool runGated(const std::string& url, const std::optional<std::string>& body, Completion completion);
};

}  // namespace kesto
