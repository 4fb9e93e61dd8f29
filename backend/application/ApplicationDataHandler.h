#pragma once
// The newer road's client for the application-wide calls on the
// person-to-person base (see ApplicationDataAccess). The session token
// travels as "tokenID" in every body; the info-card call also carries it in
// the "Authorization" header. The Touch ID calls answer with a Response
// around a new TouchId (they serve handlers made without an owner); the
// others around the owner.
//
// A call whose token or info card id is missing is not sent and completes on
// a later turn with the local failure (client error "CE_1000").
//
// Ownership: see BaseDataHandler; made per call by P2PDataHandlerFactory.
// Main thread only.
#include "backend/road/ApplicationDataAccess.h"
#include "backend/road/BaseDataHandler.h"

namespace kesto {

class TouchIdRequest;

class ApplicationDataHandler : public BaseDataHandler, public ApplicationDataAccess {
public:
    void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                          std::shared_ptr<iDataAccessProtocol> accessor) override;
    void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                          std::shared_ptr<iDataAccessProtocol> accessor,
                          std::shared_ptr<iSerializableProtocol> owner) override;

    void updateReceiveInvoiceStatus(bool receive, ResponseCompletion completion) override;
    void authenticateTouchIdFromServerWithPin(const Text& touchIdToken, const Text& clientNonce,
                                              ResponseCompletion completion) override;
    void disableTouchIdFromServerWithCompletionHandler(ResponseCompletion completion) override;
    void fetchAllTabUnreadCountwithcompletionHandler(ResponseCompletion completion) override;
    void fetchInfoCardDetailsForInfoCardID(const Text& infoCardId, ResponseCompletion completion) override;

private:
    // Posts {"tokenID": token}, written by the app's own JSON writer.
    void postTokenOnly(const std::string& url, ResponseCompletion completion);
    void postTouchId(const std::string& path, const TouchIdRequest& request, ResponseCompletion completion);
};

}  // namespace kesto
