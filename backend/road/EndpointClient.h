#pragma once
// The common ground of the endpoint service classes (profile and cards, split
// bill, loyalty and business search): how a built body becomes the one POST
// request of the call and how it is run, in one place, so that the service
// classes only turn their arguments into bodies.
//
// A body that could not be built whole (a required value missing, a number
// that could not be enciphered, an argument of the wrong kind) is never sent
// shortened: the call sends nothing and completes with the runner's local
// failure on a later turn of the main loop.
//
// Same ownership as ConnectionUtility: callers make one object per call with
// std::make_shared and may drop it once the call runs. Main thread only.
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/road/ConnectionUtility.h"
#include "platform/Value.h"

namespace kesto {

class EndpointClient : public ConnectionUtility {
public:
    using ConnectionUtility::ConnectionUtility;

    // One entry of a dictionary body; a nil value means the body cannot be built.
    using Field = std::pair<std::string, std::optional<platform::Value>>;

    // The JSON writer's text of the entries in the given order; nil when a
    // value is nil or the writer refuses one.
    static std::optional<std::string> dictionaryBody(const std::vector<Field>& fields);
    // A text value for a Field: nil stays nil.
    static std::optional<platform::Value> text(const Text& value);
    // "true" / "false".
    static platform::Value flagText(bool value);
    // {"tokenID": the session token}; nil when the session has none.
    static Field sessionTokenField();

protected:
    // POSTs `body` to `url` with the loader (unless the caller switched it off);
    // no body: nothing is sent and the call fails locally.
    void sendWithLoader(const std::string& url, const std::optional<std::string>& body, Completion completion);
    // POSTs `body` to `url` without the loader, and only when the network is
    // reachable (offline the completion gets "internetnotAvailable" at once);
    // no body: nothing is sent and the call fails locally.
    void sendWithoutLoader(const std::string& url, const std::optional<std::string>& body, Completion completion);
    // The same with a request the caller built (extra headers).
    void sendWithoutLoader(std::optional<platform::UrlRequest> request, Completion completion);
    // Nothing is sent; the completion gets the local failure on a later turn.
    void refuse(Completion completion) { failWithoutSending(std::move(completion)); }

private:
    // Runs the stored request with or without the loader; every path ends in
    // exactly one answer to the completion.
    void run(bool withLoader, Completion completion);
};

}  // namespace kesto
