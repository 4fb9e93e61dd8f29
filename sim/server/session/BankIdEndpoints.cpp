// The BankID check: the address of the BankID page for a customer, and the
// confirmation the app sends once the page reported a passed check. The page
// itself is the e-ID provider's; the simulated phone plays what it reports.
// A confirmation counts only for a customer of the world and the status "1";
// it confirms the customer's profile and raises its BankID limits.
#include "sim/server/FieldCipher.h"
#include "sim/server/session/SessionEndpoints.h"

#include <string>

namespace kesto::sim {

namespace {

using platform::Value;

constexpr const char* kBankIdPage = "https://bankid.double.test/auth";

Value bankIdUrl(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "devicePlatform", "bankIdMobile", "mobileNumber"}))
        return badBody(call, "the body is not {tokenID, devicePlatform, bankIdMobile, mobileNumber}");
    const auto caller = call.caller(TokenPlace::body, Caller::anyToken);
    if (!caller) return unknownToken(call);
    const auto mobile = FieldCipher::decipherText(caller->dataKey, *call.text("mobileNumber"));
    if (!mobile) return badBody(call, "mobileNumber does not decipher under the token's data key");
    if (!call.world.customerWithMobileNumber(*mobile)) return call.fail("4002", "no such user");
    call.record.deciphered["mobileNumber"] = *mobile;
    const std::string onMobile = *call.text("bankIdMobile") == "true" ? "mobile" : "desktop";
    return EndpointCall::success({{"bankIdURL", std::string(kBankIdPage) + "?kind=" + onMobile + "&ref=" +
                                                    FieldCipher::randomHex(8)}});
}

Value validateBankId(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "responseStatus", "mobileNumber"}))
        return badBody(call, "the body is not {tokenID, responseStatus, mobileNumber}");
    const auto caller = call.caller(TokenPlace::body, Caller::anyToken);
    if (!caller) return unknownToken(call);
    const auto mobile = FieldCipher::decipherText(caller->dataKey, *call.text("mobileNumber"));
    if (!mobile) return badBody(call, "mobileNumber does not decipher under the token's data key");
    call.record.deciphered["mobileNumber"] = *mobile;
    if (!call.world.customerWithMobileNumber(*mobile)) return call.fail("4002", "no such user");
    if (*call.text("responseStatus") != "1") return call.fail("4000", "the BankID check did not pass");
    call.world.profile.bankIdCheckPassed(*mobile);
    return EndpointCall::success();
}

}  // namespace

void registerBankIdEndpoints(EndpointTable& table) {
    table.addPath("/p2pMobileWebService/utility/getBankIdURL", bankIdUrl);
    table.add("VALIDATE_BANKID_URL", validateBankId);
}

}  // namespace kesto::sim
