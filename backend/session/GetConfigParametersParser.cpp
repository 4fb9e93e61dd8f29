/*
 * Reads the configuration reply into the parser's members and, in the same pass, pushes two values
 * into the session host, so a reply that fails part-way can leave both partly updated. The session
 * chain makes a new parser for each reply and checks both statusCode() and didRaise() before it
 * copies anything on.
 */
#include "backend/session/GetConfigParametersParser.h"

#include "foundation/ReplyText.h"
#include "backend/session/SessionHost.h"

namespace kesto {

int32_t GetConfigParametersParser::parseJSONResponse(const Text& body) {
    // A raise leaves statusCode as it was and is kept in didRaise().
    didRaise_ = !readReply(body, [&](const Reply& reply) {
        inActivityTimeOutPeriod_ = intDirect(field(reply, "inactiveTimeOutPeriod"));
        OTPFreezeTime_ = intDirect(field(reply, "otpFreezeTime"));
        faqURL_ = ReplyText::parsers.text(field(reply, "faqURL"));
        privacyURL_ = ReplyText::parsers.text(field(reply, "privacyURL"));
        termsURL_ = ReplyText::parsers.text(field(reply, "termsAndConditionURL"));
        PSPRedirectionURL_ = ReplyText::parsers.text(field(reply, "redirectURL"));
        contactURL_ = ReplyText::parsers.text(field(reply, "contactsURL"));
        carouselURL_ = ReplyText::parsers.text(field(reply, "tutorialURL"));
        // Read ahead of the time limits: a raise in those leaves a good code here, and only the
        // 8787 result and didRaise() tell of it.
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        const Reply limits = field(reply, "timeOutConfigParam");
        const int32_t inApp = intDirect(field(limits, "INAPP"));
        // In minutes: 0 or -2 becomes 5, which the session chain turns into 300 seconds, while 3
        // stays 3.
        inAppTransactionTimeout_ = inApp < 1 ? 5 : inApp;
        inStoreTransactionTimeout_ = intDirect(field(limits, "INSTORE"));
        eCommerceTransactionTimeout_ = intDirect(field(limits, "ECOMMERCE"));
        // Written into the application delegate while reading, whatever the code.
        auto host = SessionHost::shared();
        // Only the exact text "true" switches it on.
        const bool p2bEnabled = describeNullSafe(field(reply, "isP2BEnabled")) == "true";
        if (host) host->setIsP2bRequired(p2bEnabled);
        const std::string receiptTime = describeNullSafe(field(reply, "receiptValidationTime"));
        if (host) host->setStrReceiptValidationTime(receiptTime);
    });
    return didRaise_ ? ReplyCode::unreadableReply : statusCode_;
}

}  // namespace kesto
