/*
 * Implements the header rules of requests and responses, and the poster that carries work to the
 * main loop. Lookups on either type share one search, which ignores letter case and copies out the
 * first match in list order.
 */
#include "platform/UrlLoading.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/MainLoop.h"

namespace platform {

bool headerNameEquals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 0x7F can
               // be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

namespace {
std::optional<std::string> findHeader(const HeaderList& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (headerNameEquals(key, name)) return value;
    }
    return std::nullopt;
}
}  // namespace

void UrlRequest::setValue(const std::string& value, const std::string& name) {
    // Removing first leaves a single entry for the name, placed at the end of the list.
    std::erase_if(headers, [&](const auto& header) { return headerNameEquals(header.first, name); });
    headers.emplace_back(name, value);
}

void UrlRequest::addValue(const std::string& value, const std::string& name) {
    for (auto& header : headers) {
        if (headerNameEquals(header.first, name)) {
            // Only the first match grows: "a" plus "b" becomes "a,b", without a space.
            header.second += "," + value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::optional<std::string> UrlRequest::valueForHeader(const std::string& name) const {
    return findHeader(headers, name);
}

std::optional<std::string> UrlResponse::valueForHeader(const std::string& name) const {
    return findHeader(headers, name);
}

MainPoster mainLoopPoster() {
    return [](std::function<void()> task) { MainLoop::mainShared()->postFromAnyThread(std::move(task)); };
}

}  // namespace platform
