#pragma once
// The session transport of the newer request road: builds one HTTP request
// (JSON headers, the request language, the caller's headers, the body with
// its UTF-8 length), runs it on the app's one URL transport with the newer
// road's certificate pin check, and answers (status, body) on the main loop.
// When the network cannot be reached it answers (1234, nil) before returning
// and sends nothing.
//
// Ownership: made with std::make_shared for one request; the running request
// keeps it alive until its completion has run. The transport is the one the
// older road uses (ConnectionUtility::transport()), taken when the handler is
// made. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backend/road/CallOutcome.h"
#include "backend/road/iWebServiceAccessProtocol.h"

namespace kesto {

class WebServiceHandler : public iWebServiceAccessProtocol,
                          public std::enable_shared_from_this<WebServiceHandler> {
public:
    // The status of an answer given without sending because the network
    // cannot be reached.
    static constexpr int kNotReachableStatus = CallOutcome::kHostNotReachable;
    // Method codes of invokeRestfulWebServiceWithRequestURL.
    static constexpr int kMethodDelete = 0;
    static constexpr int kMethodGet = 1;
    static constexpr int kMethodPut = 2;
    static constexpr int kMethodPost = 3;
    // Seconds a request may take unless changed.
    static constexpr int kDefaultTimeOut = 60;

    WebServiceHandler();

    const std::shared_ptr<platform::UrlTransport>& session() const { return session_; }
    // Seconds a request may take.
    int timeOut() const { return timeOut_; }
    void setTimeOut(int seconds) { timeOut_ = seconds; }

    void invokeRestfulPostWebServiceWithRequestURL(const std::string& url,
                                                   const platform::HeaderList& headers, const Text& body,
                                                   WebServiceCompletion completion) override;
    void invokeRestfulGetWebServiceWithRequestURL(const std::string& url, const platform::HeaderList& headers,
                                                  const Text& parameters,
                                                  WebServiceCompletion completion) override;
    // Sends one request with the method of `methodCode`; for GET and DELETE
    // the body text becomes the query ("a,b" gives "?a&b") and no body is sent.
    void invokeRestfulWebServiceWithRequestURL(const std::string& url, const platform::HeaderList& headers,
                                               const Text& bodyOrParameters, int methodCode,
                                               WebServiceCompletion completion);

    // 0 "DELETE", 1 "GET", 2 "PUT", any other code "POST".
    static std::string httpRequestType(int code);

    // The request invokeRestfulWebServiceWithRequestURL sends, without the
    // reachability test.
    platform::UrlRequest makeRequest(const std::string& url, const platform::HeaderList& headers,
                                     const Text& bodyOrParameters, int methodCode) const;

    // The one place where what the transport delivered becomes (status, body):
    // a failure gives its code (never 0) and no body; an answer gives its HTTP
    // status and its bytes as UTF-8 text ("" for none, nil when not UTF-8); an
    // exchange that ended without any HTTP answer is a failure
    // (UrlErrorCode::unknown), never a status of 0.
    static std::pair<int, Text> answerFromTransport(const std::optional<platform::UrlResponse>& response,
                                                    const std::optional<Bytes>& data,
                                                    const std::optional<platform::UrlError>& error);

private:
    class Delegate;

    std::shared_ptr<platform::UrlTransport> session_;
    int timeOut_ = kDefaultTimeOut;
};

}  // namespace kesto
