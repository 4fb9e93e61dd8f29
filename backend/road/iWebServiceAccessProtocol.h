#pragma once
// The session transport of the newer request road: one HTTP exchange with the
// back end, answered as (status, body). Main thread.
#include <functional>
#include <string>

#include "foundation/Types.h"
#include "platform/UrlLoading.h"

namespace kesto {

// (status, body): the HTTP status of the answer; or, when no answer came, the
// platform's failure code (negative, e.g. -1001 time-out, -1012 refused
// certificate) or 1234 when the network cannot be reached. `body` is the
// answer as UTF-8 text, nil when there is none or it is not UTF-8.
using WebServiceCompletion = std::function<void(int status, const Text& body)>;

class iWebServiceAccessProtocol {
public:
    virtual ~iWebServiceAccessProtocol() = default;
    // `headers` empty stands for no caller headers.
    virtual void invokeRestfulPostWebServiceWithRequestURL(const std::string& url,
                                                           const platform::HeaderList& headers,
                                                           const Text& body,
                                                           WebServiceCompletion completion) = 0;
    virtual void invokeRestfulGetWebServiceWithRequestURL(const std::string& url,
                                                          const platform::HeaderList& headers,
                                                          const Text& parameters,
                                                          WebServiceCompletion completion) = 0;
};

}  // namespace kesto
