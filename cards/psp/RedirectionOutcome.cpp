/*
 * Reads a web address by plain text splitting: it is first matched against the return address with
 * letter case ignored, and only on a match are the parts taken, from the address in its own letter
 * case.
 */
#include "cards/psp/RedirectionOutcome.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kesto::psp {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Empty parts are kept and the result has at least one element, even for empty text, so front()
// and back() below need no check.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

RedirectionOutcome readRedirection(const std::string& address, const std::string& redirectionURL) {
    RedirectionOutcome outcome;
    if (redirectionURL.empty()) return outcome;
    outcome.underRedirection = lowered(address).find(lowered(redirectionURL)) != std::string::npos;
    if (!outcome.underRedirection) return outcome;
    const auto parts = split(address, '&');
    outcome.lastPart = parts.back();
    const auto pieces = split(parts.front(), '?');
    // For "u?t1&responseCode=OK" the front part is "u?t1" and the id becomes "t1".
    if (pieces.size() >= 2) outcome.transactionId = pieces[1];
    return outcome;
}

}  // namespace kesto::psp
