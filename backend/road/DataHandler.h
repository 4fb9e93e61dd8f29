#pragma once
// The data accessor of the newer request road: every send runs on a new
// session transport (WebServiceHandler) and passes its completion on
// unchanged. Holds no state. Main thread only.
#include "backend/road/iDataAccessProtocol.h"

namespace kesto {

class DataHandler : public iDataAccessProtocol {
public:
    void sendPOSTDataToURL(const std::string& url, const platform::HeaderList& headers, const Text& body,
                           WebServiceCompletion completion) override;
    void sendGETDataToURL(const std::string& url, const platform::HeaderList& headers, const Text& parameters,
                          WebServiceCompletion completion) override;
};

}  // namespace kesto
