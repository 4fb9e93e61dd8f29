/*
 * Fetches a payment's surcharge and passes it on as display text. Both request methods take their
 * completion from completionFor, which drops the running request and numbers the new one, then
 * give it to the service. An outcome whose number is still current goes through the base class's
 * check; the tag then decides where in the reply parserSurchargeFee looks. Failures are passed to
 * the target unchanged.
 */
#include "p2p/fee/GetSurChargeFeeBO.h"

#include "foundation/ReplyText.h"
#include "foundation/Utils/Amounts.h"
#include "platform/Decimal.h"

namespace kesto {

using platform::Value;

void GetSurChargeFeeBO::initilizeWebservice() {
    if (!webServiceSurChargefee_) webServiceSurChargefee_ = std::make_shared<PaymentServiceAccess>();
}

void GetSurChargeFeeBO::deIntilizeWebservice() {
    // The service object itself is kept, so the next request reuses it.
    if (!webServiceSurChargefee_) return;
    webServiceSurChargefee_->removeConnection();
    webServiceSurChargefee_->removeAllConnectionWithCallbackNil();
}

ConnectionUtility::Completion GetSurChargeFeeBO::completionFor(int32_t tag) {
    // The older request is dropped before the newer one starts; the
    // generation check also turns away a reply already on its way.
    deIntilizeWebservice();
    initilizeWebservice();
    const uint64_t generation = ++generation_;
    std::weak_ptr<GetSurChargeFeeBO> weak = std::static_pointer_cast<GetSurChargeFeeBO>(shared_from_this());
    return [weak, generation, tag](const CallOutcome& outcome) {
        auto fee = weak.lock();
        // After a second request generation_ is 2, so a late outcome of request 1 stops here.
        if (!fee || fee->generation_ != generation) return;
        fee->checkErrorMessageForWebservice(outcome, tag);
    };
}

void GetSurChargeFeeBO::getSurChargeFeeBeforeinitiatePayment(const P2pUserFields& person) {
    // This has to come first: it creates the service that the next line dereferences.
    auto completion = completionFor(ServiceTag::surchargeFeeForPerson);
    webServiceSurChargefee_->getSurChargeFee(person, std::move(completion));
}

void GetSurChargeFeeBO::getSurChargeFeeBeforeinitiatePayment(const P2BSurchargeFields& payment) {
    auto completion = completionFor(ServiceTag::surchargeFeeForMerchant);
    webServiceSurChargefee_->getSurChargeFee(payment, std::move(completion));
}

void GetSurChargeFeeBO::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    // The request is over, so its connection is released even when the reply is empty.
    deIntilizeWebservice();
    if (!reply) return;
    if (tag == ServiceTag::surchargeFeeForMerchant) {
        if (const Value* result = reply->find("result")) parserSurchargeFee(*result);
    } else if (tag == ServiceTag::surchargeFeeForPerson) {
        parserSurchargeFee(*reply);
    }
}

void GetSurChargeFeeBO::parserSurchargeFee(const Value& reply) {
    auto target = callBackSurchageFee.lock();
    if (!target) return;
    const Value* fee = reply.find("surchargeFee");
    const std::string text = ReplyText::described.textOrEmpty(fee);
    const platform::Decimal amount = platform::Decimal::fromString(text);
    // Text that is no number ends here, before anything is formatted or told.
    if (amount.isNaN()) return;
    target->getSurchargeFee(Utils::convertCurrencyToLocale(amount));
}

void GetSurChargeFeeBO::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    if (auto target = callBackSurchageFee.lock()) target->webServiceError(code, tag, message);
}

}  // namespace kesto
