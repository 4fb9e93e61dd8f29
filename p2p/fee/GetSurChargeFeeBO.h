#pragma once
// Asks the back end for the surcharge fee a payment will cost before it is
// confirmed: of a person-to-person payment (tag 1580, the fee at the top of
// the reply) or of a merchant payment (tag 1581, the fee inside "result"),
// and hands the fee, formatted for display, to its target.
//
// Only the newest request counts: starting a request drops the one still
// running, and a reply of an older request that arrives all the same is not
// read, so a fee never belongs to an amount the customer has since changed.
// A reply without a fee that reads as a number tells the target nothing (the
// fee shown stays as it was).
//
// Owned by the amount screen (std::make_shared); the target is not retained.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "backend/p2p/P2pRequestFields.h"
#include "backend/p2p/PaymentServiceAccess.h"
#include "backend/road/BaseBO.h"

namespace kesto {

class GetSurChargeFeeBO_delegate {
public:
    virtual ~GetSurChargeFeeBO_delegate() = default;
    // The fee as display text ("2,50").
    virtual void getSurchargeFee(const std::string& fee) = 0;
    // A failed request: (code, service tag, message).
    virtual void webServiceError(int32_t code, int32_t tag, const std::string& message) = 0;
};

class GetSurChargeFeeBO : public BaseBO, public WebServiceErrorHook {
public:
    std::weak_ptr<GetSurChargeFeeBO_delegate> callBackSurchageFee;

    // The fee of a person's payment (the amount text of its current item).
    void getSurChargeFeeBeforeinitiatePayment(const P2pUserFields& person);
    // The fee of a merchant payment.
    void getSurChargeFeeBeforeinitiatePayment(const P2BSurchargeFields& payment);

    void initilizeWebservice();
    // Drops the running request: its completion is never called.
    void deIntilizeWebservice();

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;
    // Reads "surchargeFee" of `reply` and tells the target.
    void parserSurchargeFee(const platform::Value& reply);

    // How many requests were started (each new one supersedes the earlier).
    // Nothing in the app calls it.
    uint64_t requestsStarted() const { return generation_; }

private:
    // Completion of the request of `generation`; older ones are dropped.
    ConnectionUtility::Completion completionFor(int32_t tag);

    std::shared_ptr<PaymentServiceAccess> webServiceSurChargefee_;
    uint64_t generation_ = 0;
};

}  // namespace kesto
