/*
 * Builds service addresses and POST requests. A base address joins the REST host, an optional port
 * and a service path; a key from the ServiceURL list adds the endpoint, and
 * createPostRequestForURLString escapes the result and sets the headers.
 */
#include "backend/Utils/ServiceRequest.h"

#include "backend/road/BackendHosts.h"
#include "platform/PercentDecoding.h"
#include "platform/Resources.h"

namespace kesto::Utils {

namespace {

std::optional<int>& restPort() {
    static std::optional<int> port;
    return port;
}

std::string baseWithPath(const char* servicePath) {
    std::string base = "https://";
    base += BackendHosts::restHost();
    if (restPort()) {
        base += ':';
        base += std::to_string(*restPort());
    }
    base += '/';
    base += servicePath;
    return base;
}

}  // namespace

std::string getP2PBaseURL() { return baseWithPath("p2pMobileWebService/"); }
std::string getP2BBaseURL() { return baseWithPath("p2bMobileWebService/"); }
void setRestServicePort(std::optional<int> port) { restPort() = port; }

std::string getURLFromPlistForKey(const std::string& key) {
    std::string path = "(null)";
    if (auto list = platform::Resources::main().propertyList("ServiceURL")) {
        // An entry that is not text is treated like a missing key.
        if (const auto* entry = list->find(key); entry && entry->isText()) path = *entry->asText();
    }
    return getP2PBaseURL() + path;
}

std::string addPercentEscapes(const std::string& text) {
    return platform::percentEncoded(text, [](unsigned char c) {
        // Printable ASCII stands, but for the marks a URL may not hold as they are.
        constexpr std::string_view kEscaped = "\"%<>\\^`{|}";
        // A percent sign is escaped as well, so "%20" becomes "%2520": text must pass through only
        // once.
        return c > 0x20 && c < 0x7F && kEscaped.find(static_cast<char>(c)) == std::string_view::npos;
    });
}

platform::UrlRequest createPostRequestForURLString(const std::string& urlText, const std::string& body) {
    platform::UrlRequest request;
    // Escaping happens here, so callers hand over the address unescaped.
    request.url = addPercentEscapes(urlText);
    request.timeoutSeconds = 60.0;
    request.method = "POST";
    request.setValue(platform::Resources::main().displayName(), "User-Agent");
    // size() counts bytes, not characters: "é" in UTF-8 adds 2.
    request.setValue(std::to_string(body.size()), "Content-Length");
    request.setValue("application/json; charset=UTF-8", "Content-Type");
    request.body.assign(body.begin(), body.end());
    return request;
}

}  // namespace kesto::Utils
