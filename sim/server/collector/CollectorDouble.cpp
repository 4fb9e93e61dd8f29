/*
 * Plays an analytics collector over HTTPS. The server hands each request to answer(), which takes
 * the next scripted answer or else the standing status, and keeps the decoded post only when that
 * status is below 400. The script, the standing status, the records and the callback are shared
 * with the handler under one mutex, and callers get copies of the records, which they can inspect
 * while more posts arrive.
 */
#include "sim/server/collector/CollectorDouble.h"

#include <algorithm>

#include <thread>

#include "platform/PercentDecoding.h"

namespace kesto::sim {

namespace {

// A form-encoded name or value as the app wrote it.
std::string decodeComponent(const std::string& text) {
    // Text the decoder gives no result for becomes empty, so its pair is still kept.
    return platform::percentDecoded(text, platform::PercentDecoding::formBrokenEscapeKept).value_or("");
}

}  // namespace

// With a repeated name the first pair wins, and an absent name reads the same as an empty value.
std::string CollectedEvent::value(const std::string& name) const {
    for (const auto& [key, value] : pairs) {
        if (key == name) return value;
    }
    return "";
}

// Splits before decoding, so an escaped "&" or "=" inside a value does not cut it. Empty parts are
// dropped and only the first "=" divides: "a=1&&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y).
std::vector<std::pair<std::string, std::string>> CollectorDouble::decodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t begin = 0;
    while (begin < body.size()) {
        size_t end = body.find('&', begin);
        if (end == std::string::npos) end = body.size();
        const std::string part = body.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty()) continue;
        const auto equals = part.find('=');
        if (equals == std::string::npos) {
            pairs.emplace_back(decodeComponent(part), "");
        } else {
            pairs.emplace_back(decodeComponent(part.substr(0, equals)), decodeComponent(part.substr(equals + 1)));
        }
    }
    return pairs;
}

CollectorDouble::CollectorDouble(std::string dataSource, ServerIdentity identity)
    : dataSource_(std::move(dataSource)), server_(std::make_unique<HttpsServer>(std::move(identity))) {
    server_->setHandler([this](const RecordedRequest& request) { return answer(request); });
}

// The handler captures this, and the mutex and script are declared after server_, so they would be
// destroyed before it; the server has to be stopped first.
CollectorDouble::~CollectorDouble() { stop(); }

bool CollectorDouble::start() { return server_->start(); }

void CollectorDouble::stop() {
    if (server_) server_->stop();
}

int CollectorDouble::port() const { return server_->port(); }

std::string CollectorDouble::collectionUrl(const std::string& host) const {
    return server_->baseUrl(host) + "/v1";
}

void CollectorDouble::script(std::vector<Answer> answers) {
    platform::MutexLock lock(mutex_);
    // Appends to whatever is still unused, so two calls queue up rather than replace each other.
    script_.insert(script_.end(), answers.begin(), answers.end());
}

void CollectorDouble::setStandingStatus(int status) {
    platform::MutexLock lock(mutex_);
    standing_ = status;
}

std::vector<CollectedEvent> CollectorDouble::received() const {
    platform::MutexLock lock(mutex_);
    return received_;
}

bool CollectedEvent::sameEventAs(const CollectedEvent& other) const {
    for (const char* key : {"WT.ets", "WT.vtvs", "dcsuri", "WT.ti", "WT.ev"}) {
        if (value(key) != other.value(key)) return false;
    }
    return true;
}

std::vector<CollectedEvent> CollectorDouble::receivedEachOnce() const {
    std::vector<CollectedEvent> events;
    // Works on a copy taken under the lock, so the comparing holds nobody up. The first of several
    // repeats stays, in order of arrival.
    for (const auto& event : received()) {
        if (std::none_of(events.begin(), events.end(),
                         [&](const CollectedEvent& earlier) { return earlier.sameEventAs(event); }))
            events.push_back(event);
    }
    return events;
}

void CollectorDouble::setOnPost(std::function<void()> onPost) {
    platform::MutexLock lock(mutex_);
    onPost_ = std::move(onPost);
}

size_t CollectorDouble::postsSeen() const {
    platform::MutexLock lock(mutex_);
    return seen_;
}

std::optional<ScriptedReply> CollectorDouble::answer(const RecordedRequest& request) {
    const std::string tail = "/" + dataSource_ + "/events.svc";
    const bool ours = request.method == "POST" &&
                      (request.path == "/v1" + tail || request.path == "/v1/" + tail);
    // A request for another path or method is neither counted nor uses up a scripted answer.
    if (!ours) return ScriptedReply{404, "no such collector", "text/plain", {}, std::chrono::milliseconds(0)};
    Answer next;
    std::function<void()> onPost;
    {
        // Counting, choosing and recording share one lock, so two posts at once cannot take the
        // same scripted answer.
        platform::MutexLock lock(mutex_);
        ++seen_;
        if (!script_.empty()) {
            next = script_.front();
            script_.pop_front();
        } else {
            next.status = standing_;
        }
        // With 503 then 200 scripted, a post and its repeat make postsSeen() 2 but leave one event
        // in received().
        if (next.status < 400) received_.push_back({request.path, request.body, decodeForm(request.body)});
        onPost = onPost_;
    }
    // Runs on a copy with the lock released, so the callback may itself call received() or
    // setOnPost(). The reply, with its delay, is returned only afterwards.
    if (onPost) onPost();
    return ScriptedReply{next.status, next.status < 400 ? "ok" : "refused", "text/plain", {}, next.delay};
}

}  // namespace kesto::sim
