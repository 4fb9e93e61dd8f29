#include "backend/road/UnknownPaymentOutcome.h"

#include "platform/Resources.h"

namespace kesto::UnknownPaymentOutcome {

bool isUnknown(const std::shared_ptr<ResponseInfo>& info) {
    if (!info || info->responseCode()) return false;
    const std::string code = info->clientErrorCode().value_or("");
    return code == "CE_1001" || code == "CE_1000" || code == "CE_999";
}

std::string message() { return platform::Resources::main().text(kMessageKey); }

}  // namespace kesto::UnknownPaymentOutcome
