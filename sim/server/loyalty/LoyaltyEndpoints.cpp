// The loyalty and business-search handlers on the merchant service. Every
// call takes a logged-on customer's token in the body.
#include "sim/server/loyalty/LoyaltyEndpoints.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/Decimal.h"

namespace kesto::sim {

using platform::Value;

namespace {

const std::string kBase = "/p2bMobileWebService/";


Value programmeItem(const LoyaltyProgramme& programme) {
    Value item = Value::object({{"programID", programme.programId},
                                {"loyaltyProgramName", programme.name},
                                {"loyaltyProgramDescription", programme.description}});
    // "0" is what seeding puts in when the fixture gives no logo, so such a programme goes out
    // without the image part.
    if (programme.logoId != "0")
        item.set("loyaltyImageRepresentation",
                 Value::object({{"logoId", programme.logoId}, {"updatedOn", programme.updatedOn}}));
    return item;
}

Value userLoyalty(EndpointCall& call) {
    call.bodyHasKeys({"tokenID"});
    auto session = call.caller(TokenPlace::body);
    if (!session) return unknownToken(call);
    const LoyaltyWorld& world = call.world.loyalty;
    // Lists every programme, including those the customer has already joined; only the enrolled
    // list below is narrowed to the caller.
    Value available = Value::array();
    for (const auto& programme : world.programmes) available.push(programmeItem(programme));
    Value enrolled = Value::array();
    for (const auto& membership : world.memberships)
        if (membership.mobileNumber == session->mobileNumber)
            enrolled.push(Value::object({{"programID", membership.programId},
                                         {"memberID", membership.memberId},
                                         {"enrolmentNumber", membership.enrolmentNumber}}));
    return EndpointCall::success(
        {{"result", Value::object({{"availableLoyalty", available}, {"enrolledLoyalty", enrolled}})}});
}

// One "enrolledLoyalty" item applied to a copy of the memberships; "" when
// it went through, else what is wrong with it.
std::string applyEnrolment(LoyaltyWorld& world, const std::string& mobileNumber, const Value& item) {
    if (!item.isObject()) return "an enrolment item is not an object";
    auto text = [&](const char* key) -> std::string {
        const Value* value = item.find(key);
        // An id may come as text or as an integer. Any other kind reads as empty, the same as a
        // missing key, and falls to the checks below.
        if (value && value->isInteger()) return value->describe();
        return value && value->isText() ? *value->asText() : "";
    };
    const std::string programId = text("programID");
    const std::string action = text("action");
    const std::string memberId = text("memberID");
    if (!world.programme(programId)) return "no programme " + programId;
    auto& memberships = world.memberships;
    // Matching on customer and programme together lets ADD refuse a second membership of the same
    // programme.
    auto mine = [&](const LoyaltyMembership& m) { return m.mobileNumber == mobileNumber && m.programId == programId; };
    auto existing = std::find_if(memberships.begin(), memberships.end(), mine);
    if (action == "ADD") {
        if (item.contains("enrolmentNumber")) return "an ADD item carries an enrolment number";
        if (memberId.empty()) return "an ADD item has no member id";
        if (existing != memberships.end()) return "already enrolled in " + programId;
        // The counter is raised before use, so from 0 the numbers run EN701, EN702. It lives in
        // the world being changed, so a refused request, whose copy is thrown away, uses up no
        // number.
        memberships.push_back({mobileNumber, programId, memberId, "EN" + std::to_string(700 + ++world.counter)});
        return "";
    }
    if (action != "EDIT" && action != "DELETE") return "unknown action " + action;
    if (existing == memberships.end()) return "not enrolled in " + programId;
    // EDIT and DELETE must quote the current number; after leaving and joining again, the old
    // number no longer fits.
    if (text("enrolmentNumber") != existing->enrolmentNumber) return "enrolment number does not match";
    if (action == "DELETE") {
        memberships.erase(existing);
    } else {
        if (memberId.empty()) return "an EDIT item has no member id";
        // Only the member id changes; the enrolment number stays valid for later edits.
        existing->memberId = memberId;
    }
    return "";
}

Value enrollLoyalty(EndpointCall& call) {
    // The body's shape is checked before the token, so an incomplete body is reported as such even
    // when the token is unknown too. The unchecked find() below relies on it.
    if (!call.bodyHasKeys({"tokenID", "enrolledLoyalty"})) return badBody(call, "incomplete body");
    auto session = call.caller(TokenPlace::body);
    if (!session) return unknownToken(call);
    const Value& items = *call.body().find("enrolledLoyalty");
    if (!items.isArray() || items.count() == 0) return badBody(call, "enrolledLoyalty is not a list of items");
    // All items or none.
    LoyaltyWorld changed = call.world.loyalty;
    // Items apply in order and each sees the effect of those before it: DELETE then ADD of one
    // programme works and gives a new number, while two ADDs of it refuse the whole list. The
    // world is replaced only after the last item succeeds.
    for (const auto& item : items.elements())
        if (auto problem = applyEnrolment(changed, session->mobileNumber, item); !problem.empty())
            return badBody(call, problem);
    call.world.loyalty = std::move(changed);
    return EndpointCall::success();
}

// ---- business search

std::optional<double> degrees(const Value* value) {
    // Missing, non-text, empty and unparsable values all count as no coordinate, while "0" is a
    // real one. The caller relies on this to tell a search without a position from one at latitude
    // 0.
    if (!value || !value->isText() || value->asText()->empty()) return std::nullopt;
    const platform::Decimal parsed = platform::Decimal::fromString(*value->asText());
    if (parsed.isNaN()) return std::nullopt;
    return parsed.toDouble();
}

// Great-circle distance in metres.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    // Haversine formula on a sphere of this radius. Two points one degree of latitude apart on the
    // same meridian come out at about 111195 metres.
    constexpr double earthRadius = 6371000.0;
    const double toRadians = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * toRadians;
    const double dLon = (lon2 - lon1) * toRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * earthRadius * std::asin(std::sqrt(a));
}

std::string lowered(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // beyond ASCII can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Checks the request, collects the matching tills, sorts them and then cuts out the page asked
// for. Sorting has to come before paging, or the pages would not follow one overall order.
Value searchWithLocation(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "pageInfo", "locationInfo"}, {"searchString"}))
        return badBody(call, "incomplete body");
    if (!call.caller(TokenPlace::body)) return unknownToken(call);
    const Value& page = *call.body().find("pageInfo");
    const Value& location = *call.body().find("locationInfo");
    const Value* start = page.find("startIndex");
    const Value* end = page.find("endIndex");
    if (!start || !end || !start->isText() || !end->isText() || !location.contains("latitude") ||
        !location.contains("longitude"))
        return badBody(call, "pageInfo or locationInfo is incomplete");
    const auto latitude = degrees(location.find("latitude"));
    const auto longitude = degrees(location.find("longitude"));
    const bool located = latitude && longitude;
    // Both coordinates or neither: one alone is refused rather than treated as a search by name.
    if (latitude.has_value() != longitude.has_value()) return badBody(call, "half a position");
    const std::string search = lowered(call.text("searchString").value_or(""));
    // From here on there is a position, a search text or both, so a request can never list all
    // tills unfiltered and unplaced.
    if (!located && search.empty()) return badBody(call, "neither a search text nor a position");

    // The businesses are the merchant part's tills; with a position only
    // those placed on the map.
    struct Hit {
        // Points into the world's sale units instead of copying them, so that list must not change
        // until the reply is built.
        const SaleUnit* unit;
        double metres;
    };
    std::vector<Hit> hits;
    for (const auto& unit : call.world.merchant.saleUnits) {
        if (unit.saleUnitType != "1" || (located && (unit.latitude.empty() || unit.longitude.empty()))) continue;
        // The text may appear anywhere in either name, ignoring case. An empty search, possible
        // only with a position, lets every placed till through.
        if (!search.empty() && lowered(unit.saleUnitName).find(search) == std::string::npos &&
            lowered(unit.companyName).find(search) == std::string::npos)
            continue;
        // Stays 0 without a position, where neither the sort nor the reply uses it.
        double metres = 0;
        if (located) {
            metres = metresBetween(*latitude, *longitude,
                                   platform::Decimal::fromString(unit.latitude).toDouble(),
                                   platform::Decimal::fromString(unit.longitude).toDouble());
        }
        hits.push_back({&unit, metres});
    }
    // Nearest first with a position, by name without one.
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        return located ? a.metres < b.metres : a.unit->saleUnitName < b.unit->saleUnitName;
    });
    // Pages count from 1 and hold at most 25 units.
    const int64_t first = std::max<int64_t>(1, Value::integerValueOfText(*start->asText()));
    const int64_t last = Value::integerValueOfText(*end->asText());
    Value result = Value::array();
    // The end index is inclusive. With 60 hits, 26 to 50 covers indexes 25 to 49, which is 25
    // units; 1 to 100 stops at the cap after index 24. A start beyond the hits, or an end before
    // the start, gives an empty list and still succeeds.
    for (int64_t i = first - 1; i < static_cast<int64_t>(hits.size()) && i < last && i < first - 1 + 25; ++i) {
        const SaleUnit& unit = *hits[i].unit;
        Value entry = Value::object({{"companyName", unit.companyName},
                                     {"saleUnitName", unit.saleUnitName},
                                     {"serialNumber", unit.serialNumber},
                                     {"saleUnitId", unit.saleUnitId}});
        // Whole metres, sent only when the request had a position to measure from.
        if (located) entry.set("distance", static_cast<int64_t>(std::llround(hits[i].metres)));
        entry.set("imageLogo", Value::object({{"logoId", unit.logoId}, {"updatedOn", unit.logoUpdatedOn}}));
        result.push(std::move(entry));
    }
    // The search reads its code from the merchant service's reply envelope.
    return EndpointCall::success(
        {{"responseInfo", Value::object({{"responseCode", "9000"}})}, {"result", result}});
}

}  // namespace

void registerLoyaltyEndpoints(EndpointTable& table) {
    table.addPath(kBase + "loyalty/getUserLoyalty", userLoyalty);
    table.addPath(kBase + "loyalty/enrollLoyaltyDetails", enrollLoyalty);
    table.addPath(kBase + "saleUnit/searchWithLocation", searchWithLocation);
}

}  // namespace kesto::sim
