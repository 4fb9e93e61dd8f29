// Payment URLs as another app on the phone opens them: any bytes read as the
// URL. Properties: reading never throws; every value read is UTF-8; a request
// that passes its checks has a digits-only amount of 100 to 99999999 minor
// units and no white space where none may be; the fallback answer starts with
// the fallback URL, keeps only unreserved ASCII after it and decodes back to
// a query whose status is the one given; a fallback URL that is no app's
// address (none, no scheme, a script, data, file or blank page) gives no answer.
#include "backend/merchant/InAppStatus.h"
#include "fuzz/FuzzCheck.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "platform/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kesto::fuzz::check;
    using kesto::InAppPaymentProcessManager;
    InAppPaymentProcessManager::resetForTests();
    auto& request = InAppPaymentProcessManager::sharedManager();
    const std::string url = kesto::fuzz::text(data, size);
    request.readUrl(url);
    for (const std::string* value : {&request.versionNumberString, &request.appIdString, &request.amountString,
                                     &request.orderIdString, &request.merchantSerialNumberString,
                                     &request.fallbackUrlString, &request.messageString, &request.dataString})
        check(platform::Unicode::isValidUtf8(*value), "every value read is UTF-8");
    check(request.actionString.empty() || request.isActionSale(), "the action is sale, reserve or nothing");
    if (request.isInAppDataValid()) {
        check(request.amountString.find_first_not_of("0123456789") == std::string::npos, "a valid amount is digits");
        check(InAppPaymentProcessManager::isAmountValid(request.amountString), "the amount kept is still valid");
        check(!InAppPaymentProcessManager::isWhiteSpacePresent(request.fallbackUrlString), "no space in the fallback URL");
        check(InAppPaymentProcessManager::isAppAddress(request.fallbackUrlString), "the fallback URL is an app's address");
        check(request.versionNumberString == "1", "a valid request is version 1");
    }
    request.errorMessageString = "Betalingen feilet";
    const std::string answer =
        request.getFallbackUrlWithIsSuccessStatus(false, kesto::InAppStatus::text(kesto::InAppStatus::failed));
    if (!InAppPaymentProcessManager::isAppAddress(request.fallbackUrlString)) {
        check(answer.empty(), "no app's address as fallback URL, no answer");
        return 0;
    }
    check(answer.rfind(request.fallbackUrlString, 0) == 0, "the answer starts with the fallback URL");
    const std::string tail = answer.substr(request.fallbackUrlString.size());
    check(tail.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~%") ==
              std::string::npos,
          "only unreserved characters and escapes follow");
    const auto decoded = InAppPaymentProcessManager::decodeURLString(tail);
    check(decoded && decoded->rfind("?status=403&errorMessage=Betalingen feilet", 0) == 0, "the tail decodes to the answer");
    return 0;
}
