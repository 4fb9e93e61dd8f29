/*
 * Turns the application-wide calls into JSON posts and hands them to the base handler's send.
 * Calls that need only the session token go through postTokenOnly and the two Touch ID calls
 * through postTouchId, while the info card call builds its own body because it also needs a
 * header. Each path checks its required values first and, when one is missing, ends in
 * failWithoutSending, so the completion is handed on either way. The serializer setters pass the
 * shared objects on to the base.
 */
#include "backend/application/ApplicationDataHandler.h"

#include "backend/road/SBJSON.h"
#include "backend/Utils/ServiceRequest.h"
#include "backend/application/TouchId.h"
#include "backend/application/TouchIdRequest.h"
#include "backend/road/RequestBody.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using platform::Value;

void ApplicationDataHandler::assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                              std::shared_ptr<iDataAccessProtocol> accessor) {
    storeSerializer(std::move(serializer), std::move(accessor));
}

void ApplicationDataHandler::assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                              std::shared_ptr<iDataAccessProtocol> accessor,
                                              std::shared_ptr<iSerializableProtocol> owner) {
    storeSerializer(std::move(serializer), std::move(accessor), std::move(owner));
}

void ApplicationDataHandler::postTokenOnly(const std::string& url, ResponseCompletion completion) {
    // objectFromKeyList gives no object when a listed value is missing, so a missing token shows
    // up as an empty result and needs no check of its own.
    const auto body = RequestBody::objectFromKeyList({{"tokenID", RequestBody::text(Utils::getTokenID())}});
    if (!body) {
        failWithoutSending(bmoObject(), std::move(completion));
        return;
    }
    send(url, {}, SBJsonCategories::JSONRepresentation(*body), bmoObject(), nullptr, std::move(completion));
}

void ApplicationDataHandler::postTouchId(const std::string& path, const TouchIdRequest& request,
                                         ResponseCompletion completion) {
    auto result = std::make_shared<TouchId>();
    // Checked by hand because readObject leaves unset fields out: without this a body lacking
    // tokenID would still be built and posted. The new TouchId is made before the check so that
    // the failure is reported around it too.
    if (!request.tokenId) {
        failWithoutSending(std::move(result), std::move(completion));
        return;
    }
    const Text body = serialized(request.readObject(std::nullopt));
    send(Utils::getP2PBaseURL() + path, {}, body, std::move(result), nullptr, std::move(completion));
}

void ApplicationDataHandler::updateReceiveInvoiceStatus(bool receive, ResponseCompletion completion) {
    // The choice travels in the path, not the body: true gives "profile/invoice/true".
    postTokenOnly(Utils::getP2PBaseURL() + "profile/invoice/" + (receive ? "true" : "false"),
                  std::move(completion));
}

void ApplicationDataHandler::authenticateTouchIdFromServerWithPin(const Text& touchIdToken,
                                                                  const Text& clientNonce,
                                                                  ResponseCompletion completion) {
    TouchIdRequest request;
    request.touchToken = touchIdToken;
    request.clientNonce = clientNonce;
    request.deviceId = deviceIdentifier::deviceVendorIdentifier();
    request.tokenId = Utils::getTokenID();
    postTouchId("touchId/enableTouchId", request, std::move(completion));
}

void ApplicationDataHandler::disableTouchIdFromServerWithCompletionHandler(ResponseCompletion completion) {
    // touchToken and clientNonce stay unset, so they do not appear in the body.
    TouchIdRequest request;
    request.deviceId = deviceIdentifier::deviceVendorIdentifier();
    request.tokenId = Utils::getTokenID();
    postTouchId("touchId/disableTouchId", request, std::move(completion));
}

void ApplicationDataHandler::fetchAllTabUnreadCountwithcompletionHandler(ResponseCompletion completion) {
    postTokenOnly(Utils::getP2PBaseURL() + "profile/getUnreadCounts", std::move(completion));
}

void ApplicationDataHandler::fetchInfoCardDetailsForInfoCardID(const Text& infoCardId,
                                                               ResponseCompletion completion) {
    // Without a card there is nothing to ask for.
    const Text cardId = infoCardId && !infoCardId->empty() ? infoCardId : std::nullopt;
    // An empty id was turned into nil above, so "" fails here just as a missing id does, and
    // tokenHeader() below is reached only when the body got its token.
    const auto body = RequestBody::objectFromKeyList({
        {"infoCardId", RequestBody::text(cardId)},
        {"tokenID", RequestBody::text(Utils::getTokenID())},
    });
    if (!body) {
        failWithoutSending(bmoObject(), std::move(completion));
        return;
    }
    const Text text = serialized(*body);
    send(Utils::getP2PBaseURL() + "login/getActiveInfoCardDetails", tokenHeader(), text, bmoObject(), nullptr,
         std::move(completion));
}

}  // namespace kesto
