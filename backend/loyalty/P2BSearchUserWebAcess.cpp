/*
 * Builds the request bodies for person and business searches, transaction lists and details, and
 * posts them without the loader. The transaction list sends the session token in a header through
 * addTokenToheader; the other bodies carry it as a field. The business search also asks
 * DeviceLocationState for a position and uses it only when it is valid, not zero and permitted.
 * Values that are needed but missing leave the body, and with it the request, unbuilt.
 */
#include "backend/loyalty/P2BSearchUserWebAcess.h"

#include <charconv>
#include <cmath>

#include "backend/Utils/ServiceRequest.h"
#include "backend/loyalty/DeviceLocationState.h"
#include "foundation/Utils/DeviceAndText.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using platform::Value;

namespace {

// Half a window is no window: with either index missing the whole field is unset.
std::optional<Value> pageInfo(const Text& startIndex, const Text& endIndex) {
    if (!startIndex || !endIndex) return std::nullopt;
    return Value::object({{"startIndex", Value(*startIndex)}, {"endIndex", Value(*endIndex)}});
}

// Six decimals with "." whatever the device's locale.
std::string sixDecimals(double degrees) {
    // Only checked coordinates get here, so the longest text is "-180.000000", 11 characters.
    // to_chars writes no ending zero, hence the string is cut at result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The limits themselves are valid, so 90 and 180 pass; NaN and infinity do not.
bool isValidCoordinate(const DeviceLocationState::Coordinate& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90.0 &&
           std::fabs(c.longitude) <= 180.0;
}

}  // namespace

void P2BSearchUserWebAcess::callWebserviceForSearchP2P(const Text& mobileNumber, const std::string& url,
                                                       Completion completionBlock) {
    std::optional<Value> numbers;
    // Even a single number is sent as a list; without a number the field stays unset and no body
    // is built.
    if (mobileNumber) numbers = Value::array({Value(*mobileNumber)});
    sendWithoutLoader(url, dictionaryBody({sessionTokenField(), {"searchMobileNumbers", numbers}}),
                      std::move(completionBlock));
}

void P2BSearchUserWebAcess::callWebserviceForPaginationP2BListOfTransaction(const Text& startIndex,
                                                                            const Text& endIndex,
                                                                            const std::string& url,
                                                                            Completion completionBlock) {
    const auto body = dictionaryBody({{"pageInfo", pageInfo(startIndex, endIndex)}});
    const Text token = Utils::getTokenID();
    std::optional<platform::UrlRequest> request;
    // The body holds no token here, so dictionaryBody cannot notice a missing one; it has to be
    // checked before the header is written.
    if (body && token) request = addTokenToheader(Utils::createPostRequestForURLString(url, *body));
    sendWithoutLoader(std::move(request), std::move(completionBlock));
}

platform::UrlRequest P2BSearchUserWebAcess::addTokenToheader(platform::UrlRequest request) {
    // A token abc gives "Token abc"; "(null)" takes its place when there is none, which the
    // transaction list rules out by its own check.
    request.setValue("Token " + Utils::getTokenID().value_or("(null)"), "Authorization");
    request.setValue(Utils::getCurrentLanguageCode(), "Accept-Language");
    return request;
}

void P2BSearchUserWebAcess::refreshp2b(const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody({sessionTokenField()}), std::move(completionBlock));
}

void P2BSearchUserWebAcess::getTransactionDetail(const Text& transactionId, const std::string& url,
                                                 Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody({sessionTokenField(), {"transactionId", text(transactionId)}}),
                      std::move(completionBlock));
}

void P2BSearchUserWebAcess::callWebserviceForP2bSearchBusinessunit(const Text& searchText, const Text& startIndex,
                                                                   const Text& endIndex, const std::string& url,
                                                                   Completion completionBlock) {
    std::vector<Field> fields{sessionTokenField(), {"pageInfo", pageInfo(startIndex, endIndex)}};
    // Left out when empty instead of added as unset, since a missing value would keep the whole
    // search from being sent.
    if (searchText && !searchText->empty()) fields.emplace_back("searchString", Value(*searchText));

    std::string latitude;
    std::string longitude;
    if (auto location = DeviceLocationState::shared()) {
        const auto position = location->currentCoordinate();
        // A position exactly on the equator or the prime meridian is what an
        // unset coordinate looks like, so it does not count.
        if (isValidCoordinate(position) && position.latitude != 0 && position.longitude != 0 &&
            checkLocationPermission()) {
            latitude = sixDecimals(position.latitude);
            longitude = sixDecimals(position.longitude);
        }
    }
    // Sent even without a usable position, then with two empty texts; a latitude of 59.9 goes as
    // "59.900000".
    fields.emplace_back("locationInfo", Value::object({{"latitude", Value(latitude)}, {"longitude", Value(longitude)}}));
    sendWithoutLoader(url, dictionaryBody(fields), std::move(completionBlock));
}

// With location services off the answer is no, whatever the permission says.
bool P2BSearchUserWebAcess::checkLocationPermission() const {
    auto location = DeviceLocationState::shared();
    if (!location || !location->locationServicesEnabled()) return false;
    const int status = location->authorizationStatus();
    return status == 3 || status == 4;
}

}  // namespace kesto
