// The application area of the back-end double: the app-wide calls of the
// person-to-person base that the newer road sends with literal paths (the
// invoice opt-in, Touch ID on and off, the unread counts of the tabs, the
// active info card), answered in the service reply envelope from the world's
// application part. All but the info card carry the token in the body only.
#include "sim/server/application/ApplicationEndpoints.h"

#include <algorithm>

#include "platform/Crypto.h"
#include "sim/server/FieldCipher.h"
#include "sim/server/ServiceUrlTable.h"
#include "sim/server/TestPki.h"

namespace kesto::sim {

using platform::Value;

namespace {

constexpr const char* kTokenRefused = ReplyCode::tokenRefused;
constexpr const char* kBadBody = ReplyCode::badBody;
constexpr const char* kWrongPin = "4000";      // the Touch ID set-up was not made with the customer's PIN
constexpr const char* kNoSuchCard = "7004";    // not the active info card

std::string p2pPath(const char* servicePath) { return std::string(ServiceUrlTable::p2pBasePath) + servicePath; }

// True when the body holds exactly `keys`, in any order, all texts.
bool bodyHasExactly(const EndpointCall& call, std::initializer_list<const char*> keys) {
    if (!call.bodyHasExactly(std::vector<std::string>(keys.begin(), keys.end()))) return false;
    return std::all_of(keys.begin(), keys.end(), [&](const char* key) { return call.text(key).has_value(); });
}

Value receiveInvoices(EndpointCall& call, bool receive) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.failEnveloped(kTokenRefused, "invoice choice without a logged-on token");
    if (!bodyHasExactly(call, {"tokenID"})) return call.failEnveloped(kBadBody, "the body is not {tokenID}");
    const std::string& customer = caller->customer->mobileNumber;
    call.world.application.accountOf(customer).receiveInvoices = receive;
    // The profile the app fetches next carries the choice.
    if (ProfileDetails* profile = call.world.profile.profileOf(customer)) profile->invoiceOpted = receive ? "Y" : "N";
    return EndpointCall::enveloped();
}

// Switching Touch ID on proves the PIN without sending it: the touch token is
// the HMAC-SHA512 of the PIN enciphered under the token's data key, keyed with
// the client nonce's text, and the nonce must decipher under that key. The
// new Touch ID token is the device's (the one the fingerprint log-on then
// checks) and goes back enciphered.
Value enableTouchId(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.failEnveloped(kTokenRefused, "Touch ID set-up without a logged-on token");
    if (!bodyHasExactly(call, {"touchToken", "clientNonce", "deviceId", "tokenID"}))
        return call.failEnveloped(kBadBody, "the body is not {touchToken, clientNonce, deviceId, tokenID}");
    const auto& dataKey = caller->dataKey;
    const std::string nonceText = *call.text("clientNonce");
    const auto nonce = FieldCipher::decipher(dataKey, nonceText);
    if (!nonce || nonce->size() != 32)
        return call.failEnveloped(kBadBody, "clientNonce does not decipher to 32 bytes");
    const std::string& pin = caller->customer->pin;
    const auto enciphered = FieldCipher::encipher(dataKey, std::vector<uint8_t>(pin.begin(), pin.end()));
    const auto expected = enciphered
                              ? FieldCipher::base64(platform::Crypto::hmacSha512(
                                    std::vector<uint8_t>(nonceText.begin(), nonceText.end()), *enciphered))
                              : std::string();
    if (expected.empty() || *call.text("touchToken") != expected)
        return call.failEnveloped(kWrongPin, "touchToken was not made with the customer's PIN");
    const std::string touchIdToken = FieldCipher::randomHex(32);
    const auto reply = FieldCipher::encipherText(dataKey, touchIdToken);
    if (touchIdToken.empty() || reply.empty())
        return call.failEnveloped(kBadBody, "no Touch ID token could be made");
    call.world.application.accountOf(caller->customer->mobileNumber).touchIdTokens[*call.text("deviceId")] =
        touchIdToken;
    caller->customer->touchIdToken = touchIdToken;
    call.record.deciphered["touchIdToken"] = touchIdToken;
    return EndpointCall::enveloped(Value::object({{"touchIdToken", reply}}));
}

// Forgets the device's Touch ID token; switching off a device that has none
// is already done.
Value disableTouchId(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.failEnveloped(kTokenRefused, "Touch ID switch-off without a logged-on token");
    if (!bodyHasExactly(call, {"deviceId", "tokenID"}))
        return call.failEnveloped(kBadBody, "the body is not {deviceId, tokenID}");
    auto& tokens = call.world.application.accountOf(caller->customer->mobileNumber).touchIdTokens;
    auto found = tokens.find(*call.text("deviceId"));
    if (found != tokens.end()) {
        if (caller->customer->touchIdToken == found->second) caller->customer->touchIdToken.clear();
        tokens.erase(found);
    }
    return EndpointCall::enveloped();
}

Value unreadCounts(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.failEnveloped(kTokenRefused, "unread counts without a logged-on token");
    if (!bodyHasExactly(call, {"tokenID"})) return call.failEnveloped(kBadBody, "the body is not {tokenID}");
    const std::string& customer = caller->customer->mobileNumber;
    // Counted from the same world the lists come from, so the badges agree
    // with what the people and group lists then show.
    int64_t people = 0;
    for (const auto& conversation : call.world.p2p.conversationsOf(customer)) people += conversation.unreadCount;
    // The double keeps no unread group messages: every group it lists says
    // "unreadMessagesCountInGroup" "0", and so does the badge.
    const int64_t groups = 0;
    return EndpointCall::enveloped(Value::object({
        {"peopleUnreadCount", people},
        {"groupUnreadCount", groups},
        {"purchaseUnreadCount", call.world.merchant.dueCount(customer)},
    }));
}

// The template with each page picture the double serves itself ("image"
// beginning with "/") made an address on the host the app asked.
Value withPictureAddresses(Value cardTemplate, const std::optional<std::string>& host) {
    const std::string origin = "https://" + host.value_or(TestPki::restHost);
    Value* card = cardTemplate.isObject() ? cardTemplate.find("infocard") : nullptr;
    Value* pages = card && card->isObject() ? card->find("page") : nullptr;
    if (!pages || !pages->isArray()) return cardTemplate;
    for (size_t i = 0; i < pages->count(); ++i) {
        Value* page = pages->elementAt(i);
        if (!page || !page->isObject()) continue;
        for (const std::string& language : page->keys()) {
            Value* inLanguage = page->find(language);
            Value* image = inLanguage && inLanguage->isObject() ? inLanguage->find("image") : nullptr;
            if (image && image->isText() && image->asText()->starts_with("/")) *image = Value(origin + *image->asText());
        }
    }
    return cardTemplate;
}

Value activeInfoCard(EndpointCall& call) {
    // The newer road sends the token in the header and the body; the older
    // reader's call, in the body alone.
    const auto caller = call.caller(call.header("Authorization") ? TokenPlace::both : TokenPlace::body);
    if (!caller) return call.failEnveloped(kTokenRefused, "info card without the same logged-on token twice");
    if (!bodyHasExactly(call, {"infoCardId", "tokenID"}))
        return call.failEnveloped(kBadBody, "the body is not {infoCardId, tokenID}");
    const auto& card = call.world.application.activeInfoCard;
    if (!card || card->infoCardId != *call.text("infoCardId"))
        return call.failEnveloped(kNoSuchCard,
                                  "info card " + *call.text("infoCardId") + " is not the active one");
    return EndpointCall::enveloped(Value::object({
        {"infoCardId", card->infoCardId},
        {"publishedDate", card->publishedDate},
        {"infoCardName", card->infoCardName},
        {"infoCardTemplate", withPictureAddresses(card->infoCardTemplate, call.header("Host"))},
    }));
}

}  // namespace

void registerApplicationEndpoints(EndpointTable& table) {
    table.addPath(p2pPath("profile/invoice/true"),
                  [](EndpointCall& call) { return receiveInvoices(call, true); });
    table.addPath(p2pPath("profile/invoice/false"),
                  [](EndpointCall& call) { return receiveInvoices(call, false); });
    table.addPath(p2pPath("touchId/enableTouchId"), enableTouchId);
    table.addPath(p2pPath("touchId/disableTouchId"), disableTouchId);
    table.addPath(p2pPath("profile/getUnreadCounts"), unreadCounts);
    table.addPath(p2pPath("login/getActiveInfoCardDetails"), activeInfoCard);
}

}  // namespace kesto::sim
