// Photos answer in the older reply form ({"errorCode", "requestedImage"});
// the two logos in the service reply envelope ({"responseInfo", "result":
// {"logo"}}). An id the world lists without a picture answers success with a
// null picture, as the service does for a person who never set one; an id
// the world does not know is a request the app should not have made, so it
// is recorded as a problem and refused.
#include "sim/server/FieldCipher.h"
#include "sim/server/pictures/PictureEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

constexpr const char* kMissingValue = ReplyCode::badBody;

// The picture of `id` as the reply carries it: its Base64 text, or null.
Value pictureValue(const std::optional<Picture>& picture) {
    return picture ? Value(FieldCipher::base64(picture->bytes)) : Value::null();
}

// Pictures are served to any session the double opened, before the log-on too.
bool knownToken(EndpointCall& call) { return call.caller(TokenPlace::body, Caller::anyToken).has_value(); }

Value photo(EndpointCall& call) {
    if (!knownToken(call)) return unknownToken(call);
    const auto id = call.text("photoId");
    if (!id || id->empty()) return badBody(call, "photo request misses photoId");
    const auto found = call.world.pictures.photos.find(*id);
    if (found == call.world.pictures.photos.end()) return badBody(call, "no photo with id " + *id);
    return EndpointCall::success({{"requestedImage", pictureValue(found->second)}});
}

Value enveloped(const std::string& code, const std::string& message, std::optional<Value> result) {
    Value reply = Value::object({{"responseInfo", Value::object({{"responseCode", code}, {"responseMessage", message}})}});
    if (result) reply.set("result", std::move(*result));
    return reply;
}

Value envelopedFailure(EndpointCall& call, const std::string& code, const std::string& problem) {
    call.record.problems.push_back(problem);
    return enveloped(code, problem, std::nullopt);
}

// A logo request answered from `table`.
EndpointHandler logo(PictureTable PictureWorld::*table) {
    return [table](EndpointCall& call) {
        if (!knownToken(call)) return envelopedFailure(call, ReplyCode::tokenRefused, "unknown token");
        const auto id = call.text("logoId");
        if (!id || id->empty()) return envelopedFailure(call, kMissingValue, "logo request misses logoId");
        const PictureTable& logos = call.world.pictures.*table;
        const auto found = logos.find(*id);
        if (found == logos.end()) return envelopedFailure(call, kMissingValue, "no logo with id " + *id);
        return enveloped("9000", "Success", Value::object({{"logo", pictureValue(found->second)}}));
    };
}

}  // namespace

void registerPictureEndpoints(EndpointTable& table) {
    table.addPath("/p2pMobileWebService/SplitBillGroup/fetchRequestedImage", photo);
    table.addPath("/p2bMobileWebService/saleUnit/v1/image", logo(&PictureWorld::merchantLogos));
    table.addPath("/p2bMobileWebService/loyalty/image", logo(&PictureWorld::loyaltyLogos));
}

}  // namespace kesto::sim
