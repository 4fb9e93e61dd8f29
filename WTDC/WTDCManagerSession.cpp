// The manager's visitor and session identifiers: the visitor id (from the
// preferences, an older installation's record, the device's vendor id or a
// random id), the session rules at start-up and for each new event, the
// visitor pairs of each event and the hand-over of a visit by URL.
#include "WTDC/WTDCManager.h"

#include "WTDC/WTEvent.h"
#include "WTDC/WTLog.h"

#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/SecureRandom.h"
#include "platform/TextCompare.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ui/Application.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace kesto {

namespace {

// The preference keys written by persistVisitorIdWithMethod and read back by
// visitorIdFromPreferencesLocked. A changed spelling would make installed copies miss their saved
// id and look for another.
constexpr const char* kVisitorIdKey = "visitorid";
constexpr const char* kIdMethodKey = "id_method";
constexpr double kMinute = 60000.0;
constexpr double kDay = 86400000.0;

double nowMillis() { return platform::Clock::current()->now() * 1000.0; }

// A missing text counts as 0, and callers rely on that: with ordinary time limits, a stored
// session without an id or timestamp looks as old as the epoch, so the session rules end it, and a
// hand-over without a time is ignored.
double numberIn(const std::optional<std::string>& text) {
    return text ? platform::Value::doubleValueOfText(*text) : 0.0;
}

}  // namespace

// ---------------------------------------------------------------- visitor

std::optional<std::string> WTDCManager::vendorId() const {
    // An unset method does not equal "vendor_id" either, so without that setting
    // establishVisitorId goes straight on to randomId.
    if (config_->idMethod() != std::optional<std::string>("vendor_id")) return std::nullopt;
    std::string identifier = platform::DeviceInfo::current().identifierForVendor();
    if (identifier.empty()) {
        log("wt_dc_id_method is configured to use vendor_id, but this device does not support it");
        return std::nullopt;
    }
    return identifier;
}

// Builds "2", then hex digits, then the time in whole seconds, 32 characters in all. With a
// ten-digit time such as 1700000000 the loop runs for count 2, 6, 10, 14, 18 and 22 and adds 24
// hex digits; those 25 characters are cut to 22, and the ten digits bring the length to 32.
std::string WTDCManager::randomId() {
    const std::string seconds = WTLog::wholeNumber(std::floor(platform::Clock::current()->now()));
    const int length = static_cast<int>(seconds.size());
    std::string id = "2";
    int count = 2;
    auto bytes = platform::SecureRandom::bytes(64);
    std::random_device fallback;
    size_t next = 0;
    while (count < 36 - length) {
        unsigned value = 0;
        // Each group takes two bytes, high byte first. When the secure source gives nothing or
        // runs out, random_device supplies the 16 bits instead.
        if (bytes && next + 1 < bytes->size()) {
            value = static_cast<unsigned>((*bytes)[next] << 8 | (*bytes)[next + 1]);
            next += 2;
        } else {
            value = fallback() & 0xFFFF;
        }
        char group[8];
        std::snprintf(group, sizeof group, "%04x", value);
        id += group;
        count += 4;
    }
    // count runs one ahead of the length of id and leaves the loop at 36 - length or more, so this
    // resize shortens the text and never pads it with null characters.
    if (count != 32 - length && 32 - length >= 0) id.resize(static_cast<size_t>(32 - length));
    return id + seconds;
}

// Takes sessionMutex_ itself, so callers leave their own locked block first. The id is copied
// under the lock and written after it, which keeps the preferences' work out of the locked
// section. An invalid id writes nothing and answers false.
bool WTDCManager::persistVisitorIdWithMethod(const std::string& method) {
    std::optional<std::string> id;
    {
        platform::MutexLock lock(sessionMutex_);
        id = visitorId_;
    }
    if (!isValidVisitorId(id)) return false;
    auto defaults = platform::UserDefaults::standard();
    // The steps stop at the first failure: the method is not written when the id could not be, and
    // synchronize runs only after both.
    const bool saved = defaults->setObject(platform::Value(*id), kVisitorIdKey) &&
                       defaults->setObject(platform::Value(method), kIdMethodKey) && defaults->synchronize();
    log(saved ? "Saved visitor id: " + *id : std::string("Error: Unable to save visitor id."));
    return saved;
}

bool WTDCManager::establishVisitorIdFromPreferences() {
    platform::MutexLock lock(sessionMutex_);
    return visitorIdFromPreferencesLocked();
}

// The caller must hold sessionMutex_. visitorId_ is overwritten even when nothing is found, so
// after a false answer it may be empty or invalid and the caller has to supply another id.
bool WTDCManager::visitorIdFromPreferencesLocked() {
    auto defaults = platform::UserDefaults::standard();
    visitorId_ = defaults->stringForKey(kVisitorIdKey);
    persistedIdMethod_ = defaults->stringForKey(kIdMethodKey);
    if (!isValidVisitorId(visitorId_) && store_) {
        const auto rows = store_->visitors();
        // An older record counts only when it is the single row; with several there is no telling
        // which one applies. The secondary id is used only if the primary is null.
        if (rows.size() == 1) visitorId_ = rows.front().primaryId ? rows.front().primaryId : rows.front().secondaryId;
    }
    if (!isValidVisitorId(visitorId_)) return false;
    log("Found existing visitor id: " + *visitorId_);
    return true;
}

// Tries the id in memory, then the preferences or older record, then the vendor id, then a random
// one. The whole choice is made under one lock, so two threads cannot each invent an id. Only an
// id made here marks the visitor as new; one that was found does not.
void WTDCManager::establishVisitorId() {
    std::optional<std::string> method;
    {
        platform::MutexLock lock(sessionMutex_);
        if (isValidVisitorId(visitorId_)) return;
        if (visitorIdFromPreferencesLocked()) return;
        visitorId_ = vendorId();
        method = "vendor_id";
        if (!isValidVisitorId(visitorId_)) {
            visitorId_ = randomId();
            method = "random_id";
        }
        newVisitor_ = true;
        log("New visitor ID: " + *visitorId_ + " (method: " + *method + ")");
    }
    persistVisitorIdWithMethod(*method);
}

void WTDCManager::addVisitorId(WTEvent& event) {
    establishVisitorId();
    std::optional<std::string> visitor;
    std::optional<std::string> session;
    bool firstOfVisitor = false;
    {
        platform::MutexLock lock(sessionMutex_);
        if (!isValidVisitorId(visitorId_)) return;
        visitor = visitorId_;
        session = sessionId_;
        // The mark is read and cleared in the same locked block, so one event alone carries
        // WT.vt_f. takeNewVisitor clears the same mark, so whichever runs first gets it.
        firstOfVisitor = newVisitor_;
        newVisitor_ = false;
    }
    if (firstOfVisitor) event.setValue(std::string("1"), "WT.vt_f");
    // Values already on the event win over the manager's. WT.vt_sid joins both ids with a dot, as
    // in "abc.1700000000000", and has the literal "(null)" where there is no session.
    if (!event.isKeySet("WT.co_f")) event.setValue(visitor, "WT.co_f");
    if (!event.isKeySet("WT.vtid")) event.setValue(visitor, "WT.vtid");
    if (!event.isKeySet("WT.vt_sid")) event.setValue(*visitor + "." + session.value_or("(null)"), "WT.vt_sid");
}

// A row without a value also answers true, so false means there is text and it lacks the pair. The
// plain search works because WTEvent::EncodeValue leaves letters, dots and underscores as they
// are.
bool WTDCManager::containsVisitorId(const WTDCStore::EventRow& row) {
    return !row.value || row.value->find("WT.co_f") != std::string::npos;
}

bool WTDCManager::takeNewVisitor() {
    platform::MutexLock lock(sessionMutex_);
    const bool was = newVisitor_;
    newVisitor_ = false;
    return was;
}

void WTDCManager::setCustomVisitorId(const std::string& visitorId) {
    {
        platform::MutexLock lock(sessionMutex_);
        // Setting the same id again must not mark a new visitor or write the preferences once
        // more.
        if (visitorId_ == visitorId) return;
        visitorId_ = visitorId;
        newVisitor_ = true;
    }
    persistVisitorIdWithMethod("custom_id");
}

std::optional<std::string> WTDCManager::visitorId() const {
    platform::MutexLock lock(sessionMutex_);
    return visitorId_;
}

// ---------------------------------------------------------------- session

std::optional<std::string> WTDCManager::sessionId() const {
    platform::MutexLock lock(sessionMutex_);
    return sessionId_;
}

double WTDCManager::lastEventTime() const {
    platform::MutexLock lock(sessionMutex_);
    return lastEventTime_;
}

std::optional<std::string> WTDCManager::dcsReferrer() const {
    platform::MutexLock lock(sessionMutex_);
    return dcsReferrer_;
}

// Reading clears the flag, as in isNewDay, so a second call for the same visit answers false. Call
// it only where the answer goes into an event.
bool WTDCManager::isNewVisit() {
    platform::MutexLock lock(sessionMutex_);
    const bool was = newVisit_;
    newVisit_ = false;
    return was;
}

bool WTDCManager::isNewDay() {
    platform::MutexLock lock(sessionMutex_);
    const bool was = newDay_;
    newDay_ = false;
    return was;
}

// The caller must hold sessionMutex_ and pass milliseconds. The rules only drop the session id;
// the caller makes the next one. With a timeout of 30, the limit is 30 * 60000 = 1800000 ms after
// the last event, and a gap of exactly that length still keeps the session.
void WTDCManager::applySessionRulesLocked(double now, double start) {
    if (now > lastEventTime_ + config_->sessionTimeout() * kMinute) sessionId_.reset();
    if (now > start + config_->sessionMaximum() * kMinute) sessionId_.reset();
    const double zone = config_->datasourcetimezone() * 3600000.0;
    // Both times are moved into the configured zone before the day numbers are compared. With zone
    // -5, events at 04:59 and 05:01 UTC fall on different days. lastEventTime_ must change after
    // this, since the rules compare against its old value.
    if (std::floor((lastEventTime_ + zone) / kDay) != std::floor((now + zone) / kDay)) newDay_ = true;
    lastEventTime_ = now;
}

void WTDCManager::establishSessionId() {
    const double now = nowMillis();
    const auto rows = store_ ? store_->sessions() : std::vector<WTDCStore::SessionRow>{};
    std::optional<WTDCStore::SessionRow> fresh;
    {
        platform::MutexLock lock(sessionMutex_);
        double start = now;
        if (rows.size() == 1) {
            sessionId_ = rows.front().sessionId;
            lastEventTime_ = numberIn(rows.front().timestamp);
            // A session id made here is its start time in milliseconds written as text, so the
            // start is read back from the id.
            start = numberIn(sessionId_);
        } else {
            sessionId_.reset();
            lastEventTime_ = now;
            // With the last event set to now, the day comparison finds no change, so the flag is
            // set by hand.
            newDay_ = true;
        }
        applySessionRulesLocked(now, start);
        if (!sessionId_) {
            newVisit_ = true;
            sessionId_ = WTLog::wholeNumber(now);
            fresh = WTDCStore::SessionRow{sessionId_, WTLog::wholeNumber(lastEventTime_)};
        }
    }
    if (fresh && store_ && !store_->replaceSession(*fresh)) {
        log("error saving sessionIds.Timestamp or sessionIds.SessionId");
    }
}

void WTDCManager::checkSessionId(bool isApplicationEvent) {
    platform::MutexLock lock(sessionMutex_);
    const double now = nowMillis();
    const double start = numberIn(sessionId_);
    // Application events pass through the rules without using up this exemption, so it is still
    // there for the first screen event after them.
    if (!firstEventFired_ && !isApplicationEvent) {
        // The first screen event after start-up relies on the start-up rules.
        firstEventFired_ = true;
        return;
    }
    applySessionRulesLocked(now, start);
    if (newVisit_) log("newVisit true");
    if (newDay_) log("newDay   true");
    if (sessionId_) {
        if (config_->loggingEnabled()) {
            WTLog::line("[Voduzuzer]storing sessionStarttime as: " + *sessionId_);
            WTLog::line("[Voduzuzer]storing lastEvtTimestamp as: " + WTLog::wholeNumber(lastEventTime_));
        }
    } else {
        newVisit_ = true;
        sessionId_ = WTLog::wholeNumber(now);
    }
    // The record is written with the next batch the collection thread stores.
    sessionChanged_ = true;
}

void WTDCManager::persistSessionIfChanged() {
    WTDCStore::SessionRow row;
    {
        platform::MutexLock lock(sessionMutex_);
        if (!sessionChanged_ || !store_) return;
        // Cleared before the write, so a change made by another thread meanwhile sets the flag
        // again and is stored next time. A failed write sets it back for a retry.
        sessionChanged_ = false;
        row = {sessionId_, WTLog::wholeNumber(lastEventTime_)};
    }
    if (!store_->replaceSession(row)) {
        log("Unable to save the visitorid");
        platform::MutexLock lock(sessionMutex_);
        sessionChanged_ = true;
    }
}

// ---------------------------------------------------------------- hand-over

std::string WTDCManager::addSessionInfo(const std::string& url) const {
    std::optional<std::string> visitor;
    std::optional<std::string> session;
    double last = 0;
    {
        platform::MutexLock lock(sessionMutex_);
        visitor = visitorId_;
        session = sessionId_;
        last = lastEventTime_;
    }
    // The last event time travels in milliseconds, as the receiving side reads it.
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "wt_vtid=" + visitor.value_or("(null)") +
           "&wt_vt_f_tlh=" + WTLog::wholeNumber(last) + "&wt_vtvs=" + session.value_or("(null)");
}

bool WTDCManager::openURLWithSessionInfo(const std::string& url) const {
    auto application = platform::ui::Application::shared();
    return application && application->openURL(addSessionInfo(url));
}

// Reads the parameters that addSessionInfo appends, plus dcsref. Names match in any letter case,
// values keep theirs, and a repeated name takes its last value.
void WTDCManager::takeVisitOver(const std::string& url) {
    const auto mark = url.find('?');
    if (mark == std::string::npos) return;
    std::string query = url.substr(mark + 1);
    if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    std::optional<std::string> vtid;
    std::optional<std::string> tlh;
    std::optional<std::string> vtvs;
    std::optional<std::string> referrer;
    size_t begin = 0;
    // The bound includes query.size() so that an empty query or a trailing "&" yields one empty
    // part, which is skipped; begin then moves past the end and the loop stops.
    while (begin <= query.size()) {
        size_t end = query.find('&', begin);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(begin, end - begin);
        begin = end + 1;
        const auto equals = part.find('=');
        if (equals == std::string::npos) continue;  // a part without a value says nothing
        const std::string name = platform::TextCompare::lowercased(part.substr(0, equals));
        std::string value = part.substr(equals + 1);
        if (name == "wt_vtid") vtid = value;
        else if (name == "wt_vt_f_tlh") tlh = value;
        else if (name == "wt_vtvs") vtvs = value;
        else if (name == "dcsref") referrer = value;
    }
    bool persist = false;
    {
        platform::MutexLock lock(sessionMutex_);
        const double last = numberIn(tlh);
        // The visit is taken over only with both a visitor id and a nonzero time. Without wt_vtvs
        // the session id is cleared. The referrer below is kept regardless of this test.
        if (vtid && last != 0) {
            visitorId_ = vtid;
            lastEventTime_ = last;
            sessionId_ = vtvs;
            sessionChanged_ = true;
            persist = true;
        }
        if (referrer) dcsReferrer_ = referrer;
    }
    if (persist) persistVisitorIdWithMethod("custom_id");
}

}  // namespace kesto
