#pragma once
// The application-wide calls of the newer request road
// (ApplicationDataHandler): invoice opt-in, Touch ID on and off at the
// server, the tabs' unread counts and the active info card. Every operation
// completes once with one Response. Main thread only.
#include <memory>

#include "backend/road/iSerializableProtocol.h"
#include "backend/road/ResponseCompletion.h"
#include "backend/road/iDataAccessProtocol.h"
#include "backend/road/iSerializerProtocol.h"

namespace kesto {

class ApplicationDataAccess {
public:
    virtual ~ApplicationDataAccess() = default;

    virtual void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                  std::shared_ptr<iDataAccessProtocol> accessor) = 0;
    virtual void assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                  std::shared_ptr<iDataAccessProtocol> accessor,
                                  std::shared_ptr<iSerializableProtocol> owner) = 0;

    virtual void updateReceiveInvoiceStatus(bool receive, ResponseCompletion completion) = 0;
    virtual void authenticateTouchIdFromServerWithPin(const Text& touchIdToken, const Text& clientNonce,
                                                      ResponseCompletion completion) = 0;
    virtual void disableTouchIdFromServerWithCompletionHandler(ResponseCompletion completion) = 0;
    virtual void fetchAllTabUnreadCountwithcompletionHandler(ResponseCompletion completion) = 0;
    virtual void fetchInfoCardDetailsForInfoCardID(const Text& infoCardId, ResponseCompletion completion) = 0;
};

}  // namespace kesto
