/*
 * Turns each of the two sends into one call on a WebServiceHandler made for that send, so two
 * sends under way share no handler. The completion is moved along and not kept here.
 */
#include "backend/road/DataHandler.h"

#include <memory>

#include "backend/road/WebServiceHandler.h"

namespace kesto {

void DataHandler::sendPOSTDataToURL(const std::string& url, const platform::HeaderList& headers,
                                    const Text& body, WebServiceCompletion completion) {
    // The pointer made here ends with the statement, so this class cannot reach the send
    // afterwards; the completion is the way back to the caller.
    std::make_shared<WebServiceHandler>()->invokeRestfulPostWebServiceWithRequestURL(url, headers, body,
                                                                                     std::move(completion));
}

void DataHandler::sendGETDataToURL(const std::string& url, const platform::HeaderList& headers,
                                   const Text& parameters, WebServiceCompletion completion) {
    std::make_shared<WebServiceHandler>()->invokeRestfulGetWebServiceWithRequestURL(url, headers, parameters,
                                                                                    std::move(completion));
}

}  // namespace kesto
