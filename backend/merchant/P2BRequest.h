#pragma once
// A merchant request made of up to four parts; all four are made with the
// request and a caller may drop one (nullptr) to leave it out.
#include <memory>

#include "backend/merchant/P2BAuthenticationRequest.h"
#include "backend/merchant/P2BMerchantRequest.h"
#include "backend/merchant/P2BPageInfoRequest.h"
#include "backend/merchant/P2BTransactionRequest.h"

namespace kesto {

class P2BRequest : public RequestModel {
public:
    std::shared_ptr<P2BPageInfoRequest> pageInfoRequest = std::make_shared<P2BPageInfoRequest>();
    std::shared_ptr<P2BMerchantRequest> merchantInfoRequest = std::make_shared<P2BMerchantRequest>();
    std::shared_ptr<P2BTransactionRequest> transactionInfoRequest = std::make_shared<P2BTransactionRequest>();
    std::shared_ptr<P2BAuthenticationRequest> authInfoRequest = std::make_shared<P2BAuthenticationRequest>();

    // The top-level entries of the parts' dictionaries merged, in the order
    // page, merchant, transaction, authentication; a missing part or one that
    // gives nothing adds nothing.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

}  // namespace kesto
