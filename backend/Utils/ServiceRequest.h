#pragma once
// The request half of the older request road: the two base addresses on the
// back end's REST host, the endpoint address of a "ServiceURL" key, and the one
// builder that turns an address and a JSON body into the POST request every
// service object runs. The endpoint list is the resource "ServiceURL.plist",
// read once and kept until the resource folder changes (the back-end double
// reads the same list).
// Stateless apart from the port override; main thread only.
#include <optional>
#include <string>

#include "platform/UrlLoading.h"

namespace kesto::Utils {

// "https://<REST host>[:<port>]/p2pMobileWebService/" and ".../p2bMobileWebService/".
std::string getP2PBaseURL();
std::string getP2BBaseURL();
// A port in the base addresses (a loopback double); nullopt: the scheme's own.
void setRestServicePort(std::optional<int> port);

// The person-to-person base followed by the path stored under `key`; the base
// followed by "(null)" when the list has no such key or cannot be read.
std::string getURLFromPlistForKey(const std::string& key);

// A POST of `body` (UTF-8) to `urlText`: 60-second time-out, "User-Agent" the
// app's display name, "Content-Length" the body's byte count, "Content-Type"
// "application/json; charset=UTF-8". The address gets percent escapes for
// characters a URL cannot carry. The platform transport keeps no cookies and
// no cache, which is what this road asks for.
platform::UrlRequest createPostRequestForURLString(const std::string& urlText, const std::string& body);

// Percent escapes for UTF-8: every byte outside printable ASCII, and the
// characters a URL may not hold as they are (blank " % < > \ ^ ` { | }).
std::string addPercentEscapes(const std::string& text);

}  // namespace kesto::Utils
