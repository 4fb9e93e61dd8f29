#include "backend/road/ServerTrustPolicy.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/BackendHosts.h"
#include "backend/road/ISPCertificatePinning.h"
#include "backend/road/SSLPinsTestUtility.h"
#include "platform/TextCompare.h"

namespace kesto::ServerTrustPolicy {

using platform::TrustChallenge;
using platform::TrustDisposition;
using platform::TrustResult;

namespace {

void recordResult(bool success) {
    if (auto app = AppDelegateServices::shared()) app->setIsCertificatePinningSuccess(success);
}

// The public web host carries no pin. It may go on after a failed check, but
// never with a chain the system did not trust: that would accept any
// certificate at all, self-signed or expired.
bool isTrustedPublicHost(const TrustChallenge& challenge) {
    return challenge.host == BackendHosts::publicWebHost() &&
           challenge.trustResult == TrustResult::unspecified;
}

// Only the REST host carries pins (the pin set has that one entry). A failed
// pin test on any other host says nothing about which certificate set the
// back end uses, so it must never flip the one-way switch: one request to the
// public web host would otherwise refuse every later back-end connection.
bool isPinnedHost(const std::string& host) {
    return platform::TextCompare::caseInsensitiveCompare(host, BackendHosts::restHost()) == 0;
}

}  // namespace

bool lastPinCheckPassed() {
    auto app = AppDelegateServices::shared();
    return app && app->isCertificatePinningSuccess();
}

bool checkServerTrust(const TrustChallenge& challenge) {
    if (challenge.trustResult != TrustResult::unspecified) return false;  // no pin test, no retry
    if (ISPCertificatePinning::verifyPinnedCertificateForTrust(&challenge, challenge.host)) return true;
    if (!isPinnedHost(challenge.host)) return false;
    auto app = AppDelegateServices::shared();
    if (app && app->isOlderCertificate()) return false;
    if (app) app->setIsOlderCertificate(true);
    if (!ISPCertificatePinning::setupSSLPinsUsingDictionnary(
            SSLPinsTestUtility::setupTestSSLPinsDictionnary())) {
        return false;
    }
    return ISPCertificatePinning::verifyPinnedCertificateForTrust(&challenge, challenge.host);
}

TrustDisposition answerForOlderRoad(const TrustChallenge& challenge) {
    const bool passed = checkServerTrust(challenge);
    recordResult(passed);
    if (passed || isTrustedPublicHost(challenge)) return TrustDisposition::useCredential;
    return TrustDisposition::cancelChallenge;
}

TrustDisposition answerForNewerRoad(const TrustChallenge& challenge) {
    const bool passed = checkServerTrust(challenge);
    recordResult(passed);
    return passed ? TrustDisposition::useCredential : TrustDisposition::cancelChallenge;
}

TrustDisposition answerForPictureLoader(const TrustChallenge& challenge) {
    if (checkServerTrust(challenge) || isTrustedPublicHost(challenge)) return TrustDisposition::useCredential;
    return TrustDisposition::cancelChallenge;
}

}  // namespace kesto::ServerTrustPolicy
