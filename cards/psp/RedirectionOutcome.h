#pragma once
// How the card pages read an address the web view is about to load against
// the payment-service provider's return address (the configuration's
// "redirectURL"): whether the address lies under it (substring, letter case
// ignored; an empty return address lies under nothing), the outcome as its
// last "&"-separated part, and the transaction id the 3-D Secure page takes
// from the address's first part. A plain value; no state.
#include <optional>
#include <string>

namespace kesto::psp {

struct RedirectionOutcome {
    bool underRedirection = false;
    // The last "&"-part of the address (the whole address when it has no "&").
    std::string lastPart;
    // The text after the first "?" of the first "&"-part, up to the next "?".
    std::optional<std::string> transactionId;

    bool isOk() const { return underRedirection && lastPart == "responseCode=OK"; }
    bool isCancel() const { return underRedirection && lastPart == "responseCode=Cancel"; }
};

RedirectionOutcome readRedirection(const std::string& address, const std::string& redirectionURL);

}  // namespace kesto::psp
