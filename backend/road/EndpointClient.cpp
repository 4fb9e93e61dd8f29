/*
 * Turns fields into a JSON body, the body into a POST request, and runs that request with or
 * without the loader. A nil passes failure down this path: one nil field makes the body nil, and a
 * nil body or request ends in refuse() instead of a send. setRequest() has to come before run(),
 * which is given no request and executes the stored one.
 */
#include "backend/road/EndpointClient.h"

#include <memory>

#include "backend/road/SBJSON.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using platform::Value;

std::optional<std::string> EndpointClient::dictionaryBody(const std::vector<Field>& fields) {
    Value::Entries entries;
    entries.reserve(fields.size());
    for (const auto& [key, value] : fields) {
        // Entries gathered so far are dropped too: a = 1 followed by b = nil gives nil, not a body
        // with only a.
        if (!value) return std::nullopt;
        entries.emplace_back(key, *value);
    }
    return SBJsonCategories::JSONRepresentation(Value::object(std::move(entries)));
}

std::optional<Value> EndpointClient::text(const Text& value) {
    if (!value) return std::nullopt;
    return Value(*value);
}

Value EndpointClient::flagText(bool value) { return Value(value ? "true" : "false"); }

// Without a token the value is nil, so dictionaryBody() gives no body for a call that includes
// this field.
EndpointClient::Field EndpointClient::sessionTokenField() { return {"tokenID", text(Utils::getTokenID())}; }

void EndpointClient::sendWithLoader(const std::string& url, const std::optional<std::string>& body,
                                    Completion completion) {
    if (!body) {
        refuse(std::move(completion));
        return;
    }
    setRequest(Utils::createPostRequestForURLString(url, *body));
    run(true, std::move(completion));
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
    run(false, std::move(completion));
}

void EndpointClient::run(bool withLoader, Completion completion) {
    // The offline answer comes at once; a connection that could not even start
    // would leave the caller waiting, so it gets the local failure instead.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because the completion may run inside the execute call below or after
    // run() has returned.
    Completion marked = [answered, completion](const CallOutcome& outcome) {
        *answered = true;
        if (completion) completion(outcome);
    };
    const bool started = withLoader ? executeRequest(marked, nullptr) : executeRequestwithoutLoader(marked, nullptr);
    // A start that reports false may already have answered; the flag keeps refuse() from giving
    // the caller a second answer.
    if (!started && !*answered) refuse(std::move(completion));
}

}  // namespace kesto
