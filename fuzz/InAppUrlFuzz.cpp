// Payment URLs as another app on the phone opens them: any bytes read as the
// URL. Properties: reading never throws; every value read is UTF-8; a request
// that passes its checks has a digits-only amount of 100 to 99999999 minor
// units, no white space where none may be and no control character (in
// the message and data none but white space); the fallback answer starts with
// the fallback URL, keeps only unreserved ASCII after it and decodes back to
// a query whose status is the one given; a fallback URL that is no app's
// address (none, no scheme, a script, data, file or blank page) gives no answer.
#include "backend/merchant/InAppStatus.h"
#include "fuzz/FuzzCheck.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "platform/Unicode.h"

namespace {

// Whether the UTF-8 text holds a control character other than those of
// `allowed` (code points below U+0100), read byte by byte: a byte below 0x20,
// 0x7F, or 0xC2 followed by 0x80 to 0x9F (U+0080 to U+009F).
bool holdsControl(const std::string& text, const std::string& allowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        unsigned control = 0x100;
        if (byte < 0x20 || byte == 0x7F) control = byte;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            control = static_cast<unsigned char>(text[i + 1]);
        if (control < 0x100 && allowed.find(static_cast<char>(control)) == std::string::npos) return true;
    }
    return false;
}

}  // namespace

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
        for (const std::string* value : {&request.appIdString, &request.orderIdString,
                                         &request.merchantSerialNumberString, &request.fallbackUrlString})
            check(!holdsControl(*value, ""), "no control character in a name");
        for (const std::string* value : {&request.messageString, &request.dataString})
            check(!holdsControl(*value, "\t\n\v\f\r\x85"), "no control character but white space in the message and data");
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
