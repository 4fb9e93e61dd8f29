/*
 * Keeps merchant orders as an array of objects under one user default. Public calls load it
 * through kept, which turns objects into entries with read and leaves out unreadable and expired
 * ones; put and forgetHer then change that list and pass it to writeWhole, which converts the
 * entries with written and synchronizes. Nothing is cached between calls, and the main-thread
 * check keeps one load, change and write from overlapping another. find and entries never write,
 * so what they leave out stays stored until a later write.
 */
#include "model/merchant/MerchantOrderRecord.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/ThreadCheck.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace kesto {

namespace {

using platform::Value;

// These texts are what is stored: after renaming one, read would drop the entries already saved
// under the old text.
constexpr std::pair<MerchantOrderState, const char*> kStateNames[] = {
    {MerchantOrderState::waiting, "waiting"},
    {MerchantOrderState::atTheBank, "at the bank"},
    {MerchantOrderState::answered, "answered"},
    {MerchantOrderState::afterHerDeletion, "after her deletion"},
};

const char* nameOf(MerchantOrderState state) {
    for (const auto& [known, name] : kStateNames)
        if (known == state) return name;
    // Reached only by a state without a row above; it would be stored as waiting and come back as
    // waiting.
    return "waiting";
}

std::optional<MerchantOrderState> stateNamed(const std::string& name) {
    for (const auto& [state, known] : kStateNames)
        if (name == known) return state;
    return std::nullopt;
}

std::string textAt(const Value& object, std::string_view key) {
    const Value* value = object.find(key);
    const std::string* text = value ? value->asText() : nullptr;
    return text ? *text : std::string();
}

// A missing key or a value that is no flag reads as false, so an entry stored without
// paymentCalled is one that forgetHer removes.
bool flagAt(const Value& object, std::string_view key) {
    const Value* value = object.find(key);
    return value && value->asFlag().value_or(false);
}

Value written(const MerchantOrderEntry& entry) {
    Value object = Value::object({{"appID", entry.appID},
                                  {"orderID", entry.orderID},
                                  {"state", nameOf(entry.state)},
                                  {"paymentCalled", entry.paymentCalled},
                                  {"changedAt", entry.changedAt}});
    // The transaction id and the answer are written only when there is one; read turns the missing
    // keys back into an empty text and no answer.
    if (!entry.transactionId.empty()) object.set("transactionId", Value(entry.transactionId));
    if (entry.answer)
        object.set("answer", Value::object({{"success", entry.answer->success},
                                            {"status", entry.answer->status},
                                            {"transactionId", entry.answer->transactionId},
                                            {"errorMessage", entry.answer->errorMessage}}));
    return object;
}

// An entry that does not read (another version's, a damaged one) is left
// out rather than guessed at; one that names no order is no entry.
std::optional<MerchantOrderEntry> read(const Value& object) {
    if (!object.isObject()) return std::nullopt;
    MerchantOrderEntry entry;
    entry.appID = textAt(object, "appID");
    entry.orderID = textAt(object, "orderID");
    const auto state = stateNamed(textAt(object, "state"));
    const Value* changedAt = object.find("changedAt");
    // kept needs a numeric changedAt to work out the age, so an entry without one is unreadable; a
    // missing flag, transaction id or answer is tolerated.
    if (entry.appID.empty() || entry.orderID.empty() || !state || !changedAt || !changedAt->isNumber())
        return std::nullopt;
    entry.state = *state;
    entry.paymentCalled = flagAt(object, "paymentCalled");
    entry.transactionId = textAt(object, "transactionId");
    entry.changedAt = changedAt->doubleValue();
    if (const Value* answer = object.find("answer"); answer && answer->isObject())
        entry.answer = MerchantOrderAnswer{flagAt(*answer, "success"), textAt(*answer, "status"),
                                           textAt(*answer, "transactionId"), textAt(*answer, "errorMessage")};
    return entry;
}

bool sameOrder(const MerchantOrderEntry& a, const MerchantOrderEntry& b) {
    return a.appID == b.appID && a.orderID == b.orderID;
}

// The entries still within their time, as of `now`.
std::vector<MerchantOrderEntry> kept(double now) {
    std::vector<MerchantOrderEntry> found;
    const auto stored = platform::UserDefaults::standard()->arrayForKey(MerchantOrderRecord::kKey);
    if (!stored) return found;
    for (const auto& element : stored->elements()) {
        auto entry = read(element);
        if (!entry) continue;
        // Dated ahead of the clock (the clock was set back): its time runs from now.
        entry->changedAt = std::min(entry->changedAt, now);
        // The limit itself still counts as kept: at 604800 seconds an entry stays, at 604801 it
        // goes.
        if (now - entry->changedAt > MerchantOrderRecord::kKeptFor) continue;
        found.push_back(std::move(*entry));
    }
    return found;
}

bool writeWhole(const std::vector<MerchantOrderEntry>& entries) {
    auto defaults = platform::UserDefaults::standard();
    // An empty record removes the key instead of storing an empty array; kept reads a missing key
    // as no entries.
    if (entries.empty()) {
        defaults->removeObjectForKey(MerchantOrderRecord::kKey);
    } else {
        Value array = Value::array();
        for (const auto& entry : entries) array.push(written(entry));
        defaults->setObject(array, MerchantOrderRecord::kKey);
    }
    return defaults->synchronize();
}

double wallClock() { return platform::Clock::current()->now(); }

}  // namespace

std::optional<MerchantOrderEntry> MerchantOrderRecord::find(const std::string& appID,
                                                            const std::string& orderID) {
    KESTO_MAIN_THREAD_ONLY();
    // The loaded list is a temporary that lives until the loop ends, so the match can be moved out
    // instead of copied.
    for (auto& entry : kept(wallClock()))
        if (entry.appID == appID && entry.orderID == orderID) return std::move(entry);
    return std::nullopt;
}

std::vector<MerchantOrderEntry> MerchantOrderRecord::entries() {
    KESTO_MAIN_THREAD_ONLY();
    return kept(wallClock());
}

bool MerchantOrderRecord::put(MerchantOrderEntry entry) {
    KESTO_MAIN_THREAD_ONLY();
    if (entry.appID.empty() || entry.orderID.empty()) return false;
    const double now = wallClock();
    auto entries = kept(now);
    // Removing the old entry and appending the new one keeps one entry per order, with the latest
    // change last. Nothing is merged: a caller that leaves paymentCalled, transactionId or answer
    // unset loses the stored values.
    std::erase_if(entries, [&](const MerchantOrderEntry& old) { return sameOrder(old, entry); });
    entry.changedAt = now;
    entries.push_back(std::move(entry));
    return writeWhole(entries);
}

bool MerchantOrderRecord::forgetHer() {
    KESTO_MAIN_THREAD_ONLY();
    auto entries = kept(wallClock());
    std::erase_if(entries, [](const MerchantOrderEntry& entry) { return !entry.paymentCalled; });
    // changedAt is left alone, so the remaining time still runs from the order's last change and
    // not from the deletion.
    for (auto& entry : entries) {
        entry.transactionId.clear();
        entry.answer.reset();
        // Its answer went with her: what became of it is no longer the phone's to tell.
        entry.state = MerchantOrderState::afterHerDeletion;
    }
    return writeWhole(entries);
}

}  // namespace kesto
