#include "backend/session/SessionChain.h"

#include <algorithm>
#include <climits>

#include "backend/road/ReplyCodes.h"
#include "backend/road/AppDelegateServices.h"
#include "backend/road/ServerTrustPolicy.h"
#include "backend/session/FinalizeChannelForDHA.h"
#include "backend/session/GetConfigParametersParser.h"
#include "backend/session/OpenChannelForDHA.h"
#include "backend/session/RequestTokenParser.h"
#include "backend/session/SessionHost.h"
#include "backend/session/UtilityServiceAccess.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "foundation/BigInteger.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/Crypto.h"
#include "platform/Format.h"
#include "platform/MainLoop.h"
#include "platform/Localized.h"
#include "platform/Resources.h"
#include "platform/Value.h"

namespace kesto {

using platform::Value;

namespace {

static_assert(SessionChain::kMaximumLength == 8192, "kMaximumDigits is the digit count of 2^8192");

std::string deviceId() { return deviceIdentifier::deviceVendorIdentifier(); }

// The most decimal digits a number of kMaximumLength bits can have.
constexpr size_t kMaximumDigits = 2467;

// p, g or B as the server sent them, read back from the session values. A
// text with more digits than the largest allowed prime is refused before it is
// read: reading takes time that grows with the square of its length, and a
// reply must not be able to hold the app up.
BigInteger::Ptr readDecimal(const Text& text) {
    if (!text || text->empty()) return nullptr;
    for (char c : *text)
        if (c < '0' || c > '9') return nullptr;
    const size_t firstDigit = std::min(text->find_first_not_of('0'), text->size());
    if (text->size() - firstDigit > kMaximumDigits) return nullptr;
    return BigInteger::bigintWithString(text, 10);
}

// 2 <= value <= p - 2
bool isInsideGroup(const BigInteger::Ptr& value, const BigInteger::Ptr& prime) {
    const auto two = BigInteger::bigintWithInt32(2);
    return value->compare(two) >= 0 && value->compare(prime->sub(two)) <= 0;
}

// An even or composite modulus makes no group: refused before any power is
// computed (an even 8192-bit one would hold the main loop for over a second,
// and a composite one leaks the exponent). A published group's prime is known;
// any other modulus passes the app's own probable-prime test (trial division,
// then Miller-Rabin rounds as many as the size needs), which costs a few full
// powers and so runs last.
bool isOddProbablePrime(const BigInteger::Ptr& prime, const std::string& decimal) {
    return prime->isOdd() &&
           (platform::Crypto::isPublishedDiffieHellmanPrime(decimal) || prime->isProbablePrime());
}

// Nothing reads the secret exponent or the shared secret once the channel key
// is derived (or the step failed): they are wiped on every way out.
struct ClearAgreementSecrets {
    ~ClearAgreementSecrets() {
        Utils::setSenderSecrectKey(std::nullopt);
        Utils::setCommonSecrectKey(std::nullopt);
    }
};

}  // namespace

// ---- failure rules ---------------------------------------------------------

bool SessionChain::isMerchantAppWaiting() {
    auto host = SessionHost::shared();
    return host && host->externalPaymentRequestMerchantType() == MerchantType::inApp;
}

void SessionChain::offlineFailure() const {
    if (isMerchantAppWaiting()) {
        SessionHost::shared()->checkErrorForInapp(ReplyCode::noNetwork, platform::localized("NETWORK_NOT_AVAILABLE"));
    } else if (auto app = AppDelegateServices::shared()) {
        app->customAlert(platform::localized("ERROR_TEXT"), platform::localized("NETWORK_NOT_AVAILABLE"), platform::localized("OK_BUTTON_TEXT"));
    }
}

void SessionChain::transportFailure(const CallOutcome& outcome) const {
    if (outcome.isReportedByRoad()) return;
    const int status = outcome.httpStatus();
    if (isMerchantAppWaiting()) {
        SessionHost::shared()->checkErrorForInapp(status, platform::localized("SERVER_PROCESSING_ERROR"));
    } else if (auto app = AppDelegateServices::shared()) {
        // The error's own description, else the text for the HTTP status.
        const auto& error = outcome.error();
        const std::string message = error ? error->description : Utils::getHTTPErrorCodeString(status);
        app->customAlert(platform::localized("ERROR_TEXT"), message, platform::localized("OK_BUTTON_TEXT"));
    }
}

void SessionChain::serviceCodeFailure(int32_t code) const {
    if (isMerchantAppWaiting()) {
        SessionHost::shared()->checkErrorForInapp(code, "");
    } else if (code == ReplyCode::unreadableReply) {
        // The error table keeps an unreadable reply silent, but here nothing
        // else would tell the customer why the app stays at its launch image.
        serverErrorAlert();
    } else {
        Utils::showErrorMessage(code);
    }
}

void SessionChain::serverErrorAlert() {
    if (auto app = AppDelegateServices::shared())
        app->customAlert(platform::localized("ERROR_TEXT"), platform::localized("SERVER_PROCESSING_ERROR"), platform::localized("OK_BUTTON_TEXT"));
}

void SessionChain::localFailure() const {
    transportFailure(CallOutcome::fromTransport(
        std::nullopt, std::nullopt,
        platform::UrlError{CallOutcome::kIncompleteRequestErrorCode, platform::localized("SERVER_PROCESSING_ERROR")},
        ServerTrustPolicy::lastPinCheckPassed()));
}

void SessionChain::notSent(bool sent) const {
    if (!sent) localFailure();
}

void SessionChain::hideLoader() {
    if (auto host = SessionHost::shared()) host->showActivityIndicator(false, platform::localized("Loading..."));
}

// ---- step 1 ----------------------------------------------------------------

void SessionChain::openChannelforDHA(Completion block) { openChannelforDHA(true, std::move(block)); }

void SessionChain::openChannelforDHA(bool indicator, Completion block) {
    const Text channelKey = Utils::getSHA512EncryptedKey();
    if (channelKey && !channelKey->empty()) {
        getRequestToken(true, indicator, std::move(block));
        return;
    }
    if (agreeing_) {
        waitingForChannel_.emplace_back(indicator, std::move(block));
        return;
    }
    if (!Utils::isReachableOnNetWork()) {
        offlineFailure();
        return;
    }
    auto service = std::make_shared<UtilityServiceAccess>();
    service->setIsActivityIndicatorRequired(indicator);
    agreeing_ = true;
    const bool sent = service->openChannelForDHA(
        deviceId(), [self = shared_from_this(), block = std::move(block)](const CallOutcome& answer) {
            self->openChannelAnswered(block, answer);
        });
    notSent(sent);
    if (!sent) channelAgreementEnded();
}

void SessionChain::channelAgreementEnded() {
    agreeing_ = false;
    // Each goes on a later turn, as a run just started would: with the key
    // now held, to its token; else with an agreement of its own, one at a time.
    for (auto& waiting : std::exchange(waitingForChannel_, {}))
        platform::MainLoop::main().post(
            [self = shared_from_this(), indicator = waiting.first, block = std::move(waiting.second)]() mutable {
                self->openChannelforDHA(indicator, std::move(block));
            });
}

void SessionChain::openChannelAnswered(Completion block, const CallOutcome& answer) {
    if (!answer.isReplied()) {
        transportFailure(answer);
        channelAgreementEnded();
        return;
    }
    OpenChannelForDHA parser;
    const CallOutcome outcome = answer.judged(parser.parseJSONResponse(answer.body()));
    if (!outcome.isSuccess()) {
        serviceCodeFailure(outcome.replyCode());
        channelAgreementEnded();
        return;
    }
    const auto cnonce = agreeChannelKey(parser.length(), parser.primeNumber(), parser.generator(),
                                        parser.keySharedByServer());
    if (!cnonce) {
        channelAgreementEnded();
        return;
    }
    finalizeChannelWithBlock(true, *cnonce, std::move(block));
}

std::optional<std::string> SessionChain::agreeChannelKey(int32_t length, const Text& prime, const Text& generator,
                                                         const Text& serverKey) {
    pendingChannelKey_.reset();
    Utils::setDHAPrimeNumber(prime);
    Utils::setDHAGenerator(generator);
    Utils::setKeySharedByServer(serverKey);
    try {
        // The server's values are checked before any of them is used: a
        // length, prime, generator or public value that cannot be right fails
        // the step like an unreadable reply, and nothing the big integers
        // raise reaches the user.
        const auto p = readDecimal(Utils::getDHAPrimeNumber());
        const auto g = readDecimal(Utils::getDHAGenerator());
        const auto b = readDecimal(Utils::getKeySharedByServer());
        const bool usable = length >= kMinimumLength && length <= kMaximumLength && p && g && b &&
                            p->bitCount() <= kMaximumLength && p->compare(BigInteger::bigintWithInt32(5)) >= 0 &&
                            isInsideGroup(g, p) && isInsideGroup(b, p) &&
                            isOddProbablePrime(p, *Utils::getDHAPrimeNumber());
        if (!usable) {
            serviceCodeFailure(ReplyCode::unreadableReply);
            return std::nullopt;
        }
        const auto x = BigInteger::bigintWithRandomNumberOfSize((length + 1) / 8, true);
        const auto salt = Utils::generateRandomData(16);
        if (!x || !salt) {  // no secure random bytes: nothing may be sent
            localFailure();
            return std::nullopt;
        }
        const ClearAgreementSecrets clearSecrets;
        Utils::setSenderSecrectKey(x->toRadix(10));
        const auto a = g->exp(x, p);
        Utils::setKeySharedWithServer(a->toRadix(10));
        const auto s = b->exp(x, p);
        Utils::setCommonSecrectKey(s->toRadix(10));
        std::string secret = s->toRadix(10);
        Text channelKey = generateSecretKey(secret, *salt);
        platform::Crypto::wipe(secret);
        if (!channelKey) {
            localFailure();
            return std::nullopt;
        }
        pendingChannelKey_ = std::move(channelKey);
        return TFLEncodeDecode::encodeByBase64(*salt);
    } catch (const std::exception&) {
        serviceCodeFailure(ReplyCode::unreadableReply);
        return std::nullopt;
    }
}

Text SessionChain::generateSecretKey(const std::string& secret, const Bytes& salt) {
    const auto derived = platform::Crypto::pbkdf2HmacSha1(bytesOf(secret), salt, 256, 32);
    if (!derived) return std::nullopt;
    return TFLEncodeDecode::encodeByBase64(*derived);
}

// ---- step 2 ----------------------------------------------------------------

void SessionChain::finalizeChannelwithCnonce(const Text& cnonce, Completion block) {
    finalizeChannelWithBlock(true, cnonce, std::move(block));
}

void SessionChain::finalizeChannelWithBlock(bool indicator, const Text& cnonce, Completion block) {
    if (!Utils::isReachableOnNetWork()) {
        pendingChannelKey_.reset();
        offlineFailure();
        channelAgreementEnded();
        return;
    }
    const Text publicKey = TFLEncodeDecode::encodeByBase64(bytesOf(Utils::getKeySharedWithServer().value_or("")));
    auto service = std::make_shared<UtilityServiceAccess>();
    service->setIsActivityIndicatorRequired(indicator);
    const bool sent = service->finalizeTheChannelForDHA(
        deviceId(), publicKey, cnonce,
        [self = shared_from_this(), indicator, block = std::move(block)](const CallOutcome& answer) {
            self->finalizeAnswered(indicator, block, answer);
        });
    if (!sent) pendingChannelKey_.reset();
    notSent(sent);
    if (!sent) channelAgreementEnded();
}

void SessionChain::finalizeAnswered(bool indicator, Completion block, const CallOutcome& answer) {
    Text channelKey = std::move(pendingChannelKey_);
    pendingChannelKey_.reset();
    if (!answer.isReplied()) {
        transportFailure(answer);
        channelAgreementEnded();
        return;
    }
    FinalizeChannelForDHA parser;
    const CallOutcome outcome = answer.judged(parser.parseJSONResponse(answer.body()));
    if (!outcome.isSuccess()) {
        serviceCodeFailure(outcome.replyCode());
        channelAgreementEnded();
        return;
    }
    // The server agreed: from now on the key is held for the process.
    if (channelKey) Utils::setSHA512EncryptedKey(channelKey);
    getRequestToken(true, indicator, std::move(block));
    channelAgreementEnded();
}

// ---- step 3 ----------------------------------------------------------------

void SessionChain::getRequestToken(bool configure, Completion block) { getRequestToken(configure, true, std::move(block)); }

void SessionChain::getRequestToken(bool configure, bool indicator, Completion block) {
    if (!Utils::isReachableOnNetWork()) {
        offlineFailure();
        return;
    }
    const Text wrappedKey = Utils::generateEncryptionKey();
    if (!wrappedKey) {  // no data key could be made: send nothing
        localFailure();
        return;
    }
    auto service = std::make_shared<UtilityServiceAccess>();
    service->setIsActivityIndicatorRequired(indicator);
    notSent(service->requestTokenforDeviceID(
        deviceId(), wrappedKey, platform::Resources::main().shortVersion(),
        [self = shared_from_this(), configure, indicator, block = std::move(block)](const CallOutcome& answer) {
            self->tokenAnswered(configure, indicator, block, answer);
        }));
}

void SessionChain::tokenAnswered(bool configure, bool indicator, Completion block, const CallOutcome& answer) {
    if (!answer.isReplied()) {
        transportFailure(answer);
        hideLoader();
        return;
    }
    RequestTokenParser parser;
    // The token step tests statusCode, which stays 0 when reading stops before the code.
    (void)parser.parseJSONResponse(answer.body());
    auto host = SessionHost::shared();
    if (host && host->isAppNewDownload()) {
        hideLoader();
        host->setAppDownloadURL(parser.appDownloadURL().value_or(""));
        if (auto app = AppDelegateServices::shared()) {
            AppAlert alert;
            alert.title = platform::localized("ERROR_TEXT");
            alert.message = platform::localized("APPLICATION_NEED_TO_UPDATE");
            alert.cancelButton = platform::localized("CANCEL_BUTTON_TEXT");
            alert.otherButtons = {platform::localized("UPDATE_NOW_TEXT")};
            alert.tag = kForcedUpdateAlertTag;
            app->showAlert(alert);
        }
        return;
    }
    if (parser.statusCode() != ReplyCode::success) {
        hideLoader();
        serviceCodeFailure(parser.statusCode());
        return;
    }
    Utils::setDeviceTokenId(parser.tokenID());
    if (block) platform::MainLoop::main().post(block);
    if (configure) getConfigParams(indicator);
    sendKeyMessageToWatch();
}

void SessionChain::sendKeyMessageToWatch() const {
    if (auto host = SessionHost::shared()) host->checkConnectivityAndSendSyncOrAsyncDataToWatch(watchKeyMessage());
}

Value SessionChain::watchKeyMessage() {
    // The watch gets a customer's session values only while her number is
    // kept on this phone: once a deletion has taken it, the chain that the
    // deletion restarts (and any later launch) tells the watch nothing of her,
    // and the message carries empty texts as for values not made yet.
    const std::string mobileNumber = Utils::getMobileNumberFromKeychain();
    const bool customerKept = !mobileNumber.empty();
    return Value::object({
        {"dataType", "DHKey"},
        {"DHKey", customerKept ? Utils::getSHA512EncryptedKey().value_or("") : std::string()},
        {"DeviceID", deviceId()},
        {"MobileNumber", mobileNumber},
        {"NotificationToken", customerKept ? Utils::getNotificationTokenFromKeychain() : std::string()},
        {"inactivityTimeOut", platform::format("%ld", Utils::getInActivityTimeoutPeriod())},
    });
}

// ---- step 4 ----------------------------------------------------------------

void SessionChain::getConfigParams() { getConfigParams(true); }

void SessionChain::getConfigParams(bool indicator) {
    auto service = std::make_shared<UtilityServiceAccess>();
    service->setIsActivityIndicatorRequired(indicator);
    notSent(service->getConfigParametersForTokenID(
        Utils::getTokenID(),
        [self = shared_from_this()](const CallOutcome& answer) { self->configAnswered(answer); }));
}

void SessionChain::configAnswered(const CallOutcome& answer) {
    if (!answer.isReplied()) {
        if (answer.isReportedByRoad()) {
            return;
        } else if (isMerchantAppWaiting()) {
            SessionHost::shared()->checkErrorForInapp(answer.httpStatus(), platform::localized("SERVER_PROCESSING_ERROR"));
        } else {
            serverErrorAlert();  // in this step the message is always the server error
        }
        return;
    }
    GetConfigParametersParser parser;
    (void)parser.parseJSONResponse(answer.body());
    if (parser.statusCode() != ReplyCode::success || parser.didRaise()) {
        // A reply whose code was good but which could not be read to the end
        // is not a configuration: it fails like an unreadable reply.
        serviceCodeFailure(parser.statusCode() == ReplyCode::success ? ReplyCode::unreadableReply : parser.statusCode());
        return;
    }
    Utils::setContactURL(parser.contactURL());
    Utils::setCarouselURL(parser.carouselURL());
    Utils::setFaqURL(parser.faqURL());
    Utils::setPrivacyURL(parser.privacyURL());
    Utils::setTermsURL(parser.termsURL());
    Utils::setInactivityTimeoutPeriod(parser.inActivityTimeOutPeriod());
    Utils::setOtpFreezeTime(parser.OTPFreezeTime());
    Utils::setRedirectionURL(parser.PSPRedirectionURL());
    auto host = SessionHost::shared();
    if (!host) return;
    const int64_t inAppSeconds = int64_t{parser.inAppTransactionTimeout()} * 60;
    host->setInAppTransactionTimeout(static_cast<int>(std::min<int64_t>(inAppSeconds, INT32_MAX)));
    host->removeDefaultProcessingImage();
    if (host->externalPaymentRequestMerchantType()) host->validateMerchantForInappAfterUnuthKey();
    host->checkConnectivityAndSendSyncOrAsyncDataToWatch(Value::object({
        {"dataType", "InactivityLogout"},
        {"inactivityTimeOut", platform::format("%ld", Utils::getInActivityTimeoutPeriod())},
    }));
    if (!host->isLuanchedApp()) host->applicationFirstLaunchActivity();
}

}  // namespace kesto
