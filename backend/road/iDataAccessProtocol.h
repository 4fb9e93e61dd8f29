#pragma once
// The data accessor a data handler sends through: URL, headers and body text
// in, (status, body) out, with the shape of iWebServiceAccessProtocol's
// completion. Main thread.
#include <string>

#include "backend/road/iWebServiceAccessProtocol.h"

namespace kesto {

class iDataAccessProtocol {
public:
    virtual ~iDataAccessProtocol() = default;
    virtual void sendPOSTDataToURL(const std::string& url, const platform::HeaderList& headers,
                                   const Text& body, WebServiceCompletion completion) = 0;
    // Nothing in the app calls it.
    virtual void sendGETDataToURL(const std::string& url, const platform::HeaderList& headers,
                                  const Text& parameters, WebServiceCompletion completion) = 0;
};

}  // namespace kesto
