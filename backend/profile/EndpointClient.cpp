/*
 * Turns named fields into a JSON body and sends it, or ends the call locally when something is
 * missing. One empty field leaves dictionaryBody without a result, and the send functions then
 * hand the completion to refuse and build no request. Otherwise the request is stored with
 * setRequest and run with or without the loader.
 */
#include "backend/profile/EndpointClient.h"

#include "backend/SBJSON.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using platform::Value;

std::optional<std::string> EndpointClient::dictionaryBody(const std::vector<Field>& fields) {
    Value::Entries entries;
    entries.reserve(fields.size());
    for (const auto& [key, value] : fields) {
        // One gap drops the whole body: three fields with the second empty give nullopt, not an
        // object of two.
        if (!value) return std::nullopt;
        entries.emplace_back(key, *value);
    }
    return SBJsonCategories::JSONRepresentation(Value::object(std::move(entries)));
}

std::optional<Value> EndpointClient::text(const Text& value) {
    if (!value) return std::nullopt;
    return Value(*value);
}

// Flags travel as the words "true" and "false", not as JSON booleans.
Value EndpointClient::flagText(bool value) { return Value(value ? "true" : "false"); }

EndpointClient::Field EndpointClient::sessionTokenField() { return {"tokenID", text(Utils::getTokenID())}; }

void EndpointClient::sendWithLoader(const std::string& url, const std::optional<std::string>& body,
                                    Completion completion) {
    if (!body) {
        refuse(std::move(completion));
        return;
    }
    setRequest(Utils::createPostRequestForURLString(url, *body));
    // The request is not an argument here, so setRequest has to come first.
    executeRequest(std::move(completion), nullptr);
}

void EndpointClient::sendWithoutLoader(const std::string& url, const std::optional<std::string>& body,
                                       Completion completion) {
    if (!body) {
        refuse(std::move(completion));
        return;
    }
    sendWithoutLoader(Utils::createPostRequestForURLString(url, *body), std::move(completion));
}

void EndpointClient::sendWithoutLoader(std::optional<platform::UrlRequest> request, Completion completion) {
    if (!request) {
        refuse(std::move(completion));
        return;
    }
    setRequest(std::move(request));
    executeRequestwithoutLoader(std::move(completion), nullptr);
}

}  // namespace kesto
