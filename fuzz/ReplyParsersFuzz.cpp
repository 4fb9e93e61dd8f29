// Every reply parser, fed the same body. Properties: the code a parser gives
// is one of the three readings of "errorCode" (direct, as text, null-safe) or
// 8787 when reading raised; a body that is not JSON gives 0 and nil fields,
// one that is JSON but not an object 8787; the key-agreement values are the
// reply's texts as they stand or nil; and reading is repeatable.
#include "backend/session/FinalizeChannelForDHA.h"
#include "backend/session/GenerateOTPParser.h"
#include "backend/profile/GetAccountCheckParser.h"
#include "backend/profile/GetBankNameForAccountNumberParser.h"
#include "backend/profile/GetBankNameParser.h"
#include "backend/session/GetConfigParametersParser.h"
#include "backend/road/GetErrorCodeParser.h"
#include "backend/profile/GetTermsAndConditionParser.h"
#include "backend/profile/InitializePSPParser.h"
#include "backend/session/LoginP2PUserParser.h"
#include "backend/profile/MultiplePaymentCardParser.h"
#include "backend/session/OpenChannelForDHA.h"
#include "backend/profile/ReactiveProfileByMobileParser.h"
#include "backend/profile/ReactiveProfileParser.h"
#include "backend/session/RequestTokenParser.h"
#include "backend/profile/UpdateBankDetailParser.h"
#include "backend/profile/UpdateEmailAddressParser.h"
#include "backend/session/UpdateNotificationTokenParser.h"
#include "backend/profile/UpdatePINParser.h"
#include "backend/session/ValidateBankIDParser.h"
#include "backend/profile/ValidateCardParser.h"
#include "backend/session/ValidateOTPParser.h"
#include "backend/profile/ValidateSSNANDMobileNumberParser.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Json.h"

#include <functional>
#include <set>

namespace {

using kesto::Text;

// Gives every parser the one signature the table below needs. The return type of parseJSONResponse
// picks the branch at compile time: an int32_t is the code itself, while a parser that returns
// nothing or another type is asked for statusCode() after it has read. The parser is made afresh
// on each call, so no field of an earlier body can leak into the next.
template <typename Parser>
int32_t codeOf(const Text& body) {
    Parser parser;
    // The calls inside decltype are never run, only typed, so each branch parses the body exactly
    // once.
    if constexpr (std::is_same_v<decltype(parser.parseJSONResponse(body)), void>) {
        parser.parseJSONResponse(body);
        return parser.statusCode();
    } else if constexpr (std::is_same_v<decltype(parser.parseJSONResponse(body)), int32_t>) {
        return parser.parseJSONResponse(body);
    } else {
        // The returned value is dropped on purpose: it is not the code, which statusCode() holds
        // once the body is read.
        parser.parseJSONResponse(body);
        return parser.statusCode();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kesto::fuzz::check;
    using Reading = kesto::CodeReplyParser::CodeReading;
    const Text body = kesto::fuzz::text(data, size);
    const auto json = platform::Json::read(*body);
    const bool isObject = json.ok() && json.value->isObject();
    // The expected codes come from CodeReplyParser itself, run on the same body in its three
    // readings, so this target has no second copy of the conversion rules to keep in step. The set
    // tells only that a code is one of these, not which reading a given parser should use; a
    // parser moved from one reading to another still passes.
    std::set<int32_t> allowed = {kesto::ReplyCode::unreadableReply};
    for (const Reading reading : {Reading::direct, Reading::asText, Reading::nullSafe})
        allowed.insert(kesto::CodeReplyParser(reading).parseJSONResponse(body));

    // A new parser joins by one row here, as long as it can be made without arguments and gives an
    // int32_t from parseJSONResponse or statusCode(). The name is what a failed check shows.
    const std::vector<std::pair<const char*, std::function<int32_t(const Text&)>>> parsers = {
        {"FinalizeChannelForDHA", codeOf<kesto::FinalizeChannelForDHA>},
        {"GenerateOTPParser", codeOf<kesto::GenerateOTPParser>},
        {"GetAccountCheckParser", codeOf<kesto::GetAccountCheckParser>},
        {"GetBankNameForAccountNumberParser", codeOf<kesto::GetBankNameForAccountNumberParser>},
        {"GetConfigParametersParser", codeOf<kesto::GetConfigParametersParser>},
        {"GetErrorCodeParser", codeOf<kesto::GetErrorCodeParser>},
        {"GetTermsAndConditionParser", codeOf<kesto::GetTermsAndConditionParser>},
        {"InitializePSPParser", codeOf<kesto::InitializePSPParser>},
        {"LoginP2PUserParser", codeOf<kesto::LoginP2PUserParser>},
        {"MultiplePaymentCardParser", codeOf<kesto::MultiplePaymentCardParser>},
        {"OpenChannelForDHA", codeOf<kesto::OpenChannelForDHA>},
        {"ReactiveProfileByMobileParser", codeOf<kesto::ReactiveProfileByMobileParser>},
        {"ReactiveProfileParser", codeOf<kesto::ReactiveProfileParser>},
        {"RequestTokenParser", codeOf<kesto::RequestTokenParser>},
        {"UpdateBankDetailParser", codeOf<kesto::UpdateBankDetailParser>},
        {"UpdateEmailAddressParser", codeOf<kesto::UpdateEmailAddressParser>},
        {"UpdateNotificationTokenParser", codeOf<kesto::UpdateNotificationTokenParser>},
        {"UpdatePINParser", codeOf<kesto::UpdatePINParser>},
        {"ValidateBankIDParser", codeOf<kesto::ValidateBankIDParser>},
        {"ValidateCardParser", codeOf<kesto::ValidateCardParser>},
        {"ValidateOTPParser", codeOf<kesto::ValidateOTPParser>},
        {"ValidateSSNANDMobileNumberParser", codeOf<kesto::ValidateSSNANDMobileNumberParser>},
    };
    for (const auto& [name, parse] : parsers) {
        const int32_t code = parse(body);
        // Both calls build their own parser, so this compares two fresh ones and says nothing
        // about reading twice with the same object.
        check(code == parse(body), "reading is repeatable", name);
        check(allowed.count(code) == 1, "the code is a reading of errorCode or 8787", name);
        // The two rules below split the bodies that are not objects: the cut-off text {"errorCode"
        // is not JSON and must give 0, while [1] is JSON without being an object and must give
        // 8787.
        if (!json.ok()) check(code == 0, "a body that is not JSON gives 0", name);
        if (json.ok() && !isObject) check(code == kesto::ReplyCode::unreadableReply, "a non-object gives 8787", name);
    }

    // The bank name's code is kept as text.
    kesto::GetBankNameParser bank;
    // It has no row in the table because codeOf must return an int32_t. For a body that is JSON,
    // the call only has to return.
    bank.parseJSONResponse(body);
    if (!json.ok()) check(!bank.statusCode() && !bank.bankName(), "a body that is not JSON gives nil fields");

    // The key-agreement values: the reply's own texts, or nil.
    kesto::OpenChannelForDHA channel;
    // The parse runs inside the condition, so the fields are filled before the loop reads them. An
    // object whose code comes out as 8787 is passed over, since after a reading that raised
    // nothing is promised about the fields.
    if (isObject && channel.parseJSONResponse(body) != kesto::ReplyCode::unreadableReply) {
        for (const auto& [key, read] : {std::pair{"modulo", channel.primeNumber()},
                                        std::pair{"primitiveRootModulo", channel.generator()},
                                        std::pair{"publicKey", channel.keySharedByServer()}}) {
            // Null and absent must stay apart: where "modulo" is "17", "primitiveRootModulo" is
            // null and "publicKey" is missing, the values must be "17", the empty text and nil.
            const platform::Value* sent = json.value->find(key);
            if (sent && sent->asText()) check(read == *sent->asText(), "a text is read as it stands", key);
            else if (sent && sent->isNull()) check(read == std::string(), "null reads as the empty text", key);
            else check(!read, "anything else reads as nil", key);
        }
    }
    return 0;
}
