#pragma once
// The common part of the newer road's data handlers (TransactionDataHandler,
// ApplicationDataHandler): the serializer and data accessor a handler sends
// through, its owner (the business object a reply is written into), and the
// one step that turns a transport answer into a Response.
//
// Ownership: a handler is made per call (std::make_shared, through
// P2PDataHandlerFactory); the running call keeps it alive until its
// completion has run, and the handler keeps its owner (strongly) until then.
// Main thread only.
#include <memory>
#include <string>

#include "backend/road/ResponseCompletion.h"
#include "backend/road/iDataAccessProtocol.h"
#include "backend/road/iSerializerProtocol.h"

namespace kesto {

class BaseDataHandler : public std::enable_shared_from_this<BaseDataHandler> {
public:
    // The status a call completes with when it was never sent because its
    // request could not be built whole (a merchant kind without an endpoint,
    // a required value missing); the same local error as the older road's.
    static constexpr int kRequestNotSentStatus = -1;

    virtual ~BaseDataHandler() = default;

    // The one place where a status other than 200 becomes a client error code:
    // "CE_1234" network not reachable (1234), "CE_1001" time-out (-1001),
    // "CE_1012" certificate refused (-1012; the road has shown its alert
    // already), "CE_1000" every other status, transport failure or request
    // that was not sent.
    static std::string getClientErrorCodeForHTTPStatusCode(int status);

    // Turns one answer into a Response around `result` (nil without a result
    // object): status 200 is read with `serializer`; "CE_999" when that is not
    // JSON, the reply written into the Response when it is, and "CE_999" as
    // well when the reply carries no code (the outcome unknown); any other status
    // sets the client error code and the body is not read. `parsed` tells
    // whether the answer was 200 with JSON.
    static std::shared_ptr<Response> responseForAnswer(const std::shared_ptr<iSerializableProtocol>& result,
                                                       int status, const Text& body,
                                                       const iSerializerProtocol* serializer, bool& parsed);

    const std::shared_ptr<iSerializerProtocol>& serializer() const { return serializer_; }
    const std::shared_ptr<iDataAccessProtocol>& dataManager() const { return dataManager_; }
    const std::shared_ptr<iSerializableProtocol>& bmoObject() const { return bmoObject_; }

protected:
    void storeSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                         std::shared_ptr<iDataAccessProtocol> accessor);
    void storeSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                         std::shared_ptr<iDataAccessProtocol> accessor,
                         std::shared_ptr<iSerializableProtocol> owner);

    // The serializer's text of `body`; nil without a serializer.
    Text serialized(const platform::Value& body) const;
    // {"Authorization": "Token <session token>"}.
    static platform::HeaderList tokenHeader();

    // Posts `body` to `url` and completes with the Response around `result`;
    // `afterParsedReply` runs first when the answer was 200 with JSON.
    void send(const std::string& url, const platform::HeaderList& headers, const Text& body,
              std::shared_ptr<iSerializableProtocol> result, std::function<void()> afterParsedReply,
              ResponseCompletion completion);
    // Sends nothing; on a later turn of the main loop the completion gets the
    // Response of a call that was not sent (kRequestNotSentStatus).
    void failWithoutSending(std::shared_ptr<iSerializableProtocol> result, ResponseCompletion completion);

private:
    // The completion that makes the Response of an answer.
    WebServiceCompletion answerStep(std::shared_ptr<iSerializableProtocol> result,
                                    std::function<void()> afterParsedReply, ResponseCompletion completion);
    static void answerNotSent(WebServiceCompletion finish);

    std::shared_ptr<iSerializerProtocol> serializer_;
    std::shared_ptr<iDataAccessProtocol> dataManager_;
    std::shared_ptr<iSerializableProtocol> bmoObject_;
};

}  // namespace kesto
