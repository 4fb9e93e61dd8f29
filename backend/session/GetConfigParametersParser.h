#pragma once
// The answer to the configuration step: the idle and SMS-code times, the in-app
// payment time limit (values below 1 minute become 5), the web page addresses,
// and two values it writes straight into the application delegate while
// reading: the merchant-search switch and the receipt validation time.
// Status form, code read null-safe. A reply that raises part-way is reported
// by parseJSONResponse (8787) and by didRaise(), so that a half-read reply
// with a good code is never taken for a good one.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class GetConfigParametersParser : public BaseParser {
public:
    // statusCode, or 8787 when reading raised.
    int32_t parseJSONResponse(const Text& body);

    int32_t inActivityTimeOutPeriod() const { return inActivityTimeOutPeriod_; }
    int32_t OTPFreezeTime() const { return OTPFreezeTime_; }
    const Text& faqURL() const { return faqURL_; }
    const Text& privacyURL() const { return privacyURL_; }
    const Text& termsURL() const { return termsURL_; }
    const Text& PSPRedirectionURL() const { return PSPRedirectionURL_; }
    const Text& contactURL() const { return contactURL_; }
    const Text& carouselURL() const { return carouselURL_; }
    int32_t statusCode() const { return statusCode_; }
    int32_t inAppTransactionTimeout() const { return inAppTransactionTimeout_; }
    int32_t inStoreTransactionTimeout() const { return inStoreTransactionTimeout_; }
    int32_t eCommerceTransactionTimeout() const { return eCommerceTransactionTimeout_; }
    bool didRaise() const { return didRaise_; }

private:
    int32_t inActivityTimeOutPeriod_ = 0;
    int32_t OTPFreezeTime_ = 0;
    Text faqURL_;
    Text privacyURL_;
    Text termsURL_;
    Text PSPRedirectionURL_;
    Text contactURL_;
    Text carouselURL_;
    int32_t statusCode_ = 0;
    int32_t inAppTransactionTimeout_ = 0;
    int32_t inStoreTransactionTimeout_ = 0;
    int32_t eCommerceTransactionTimeout_ = 0;
    bool didRaise_ = false;
};

}  // namespace kesto
