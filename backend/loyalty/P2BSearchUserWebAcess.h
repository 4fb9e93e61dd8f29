#pragma once
// The business search on the merchant service: sale units matching a text
// near the device's position, page by page, for the contact picker's
// business search; and a few merchant-service calls without a caller in the
// app (number search, transaction page, refresh, transaction detail). The
// sale-unit search business object builds the address, reads the answers and
// owns one object per call.
//
// Bodies carry the session token (none: nothing is sent, the call fails
// locally); calls run without the loader and only with the network reachable.
// The position comes from DeviceLocationState at the moment the body is built.
// Main thread only.
#include <string>

#include "backend/road/EndpointClient.h"

namespace kesto {

class P2BSearchUserWebAcess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // {tokenID, searchMobileNumbers: [the number as given]}.
    // Nothing in the app calls it.
    void callWebserviceForSearchP2P(const Text& mobileNumber, const std::string& url, Completion completionBlock);
    // {pageInfo: {startIndex, endIndex}} with the token in the headers.
    // Nothing in the app calls it.
    void callWebserviceForPaginationP2BListOfTransaction(const Text& startIndex, const Text& endIndex,
                                                         const std::string& url, Completion completionBlock);
    // The request with "Authorization" "Token <session token>" and
    // "Accept-Language" the request language.
    // Nothing in the app calls them.
    static platform::UrlRequest addTokenToheader(platform::UrlRequest request);
    void refreshp2b(const std::string& url, Completion completionBlock);
    void getTransactionDetail(const Text& transactionId, const std::string& url, Completion completionBlock);
    // {tokenID, pageInfo, [searchString], locationInfo}: the search text only
    // when non-empty; the position (six decimals) only when it is valid, off
    // neither axis and the app may use it, else both texts empty.
    void callWebserviceForP2bSearchBusinessunit(const Text& searchText, const Text& startIndex, const Text& endIndex,
                                                const std::string& url, Completion completionBlock);
    // YES when location services are on and the app may use them always (3)
    // or while in use (4).
    bool checkLocationPermission() const;
};

}  // namespace kesto
