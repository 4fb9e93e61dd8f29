/*
 * Runs the keychain operations as linear scans over one vector, in insertion order. add and update
 * both refuse a result in which two items share a service and account, with sameKey as the test.
 * Which items a query selects is left to KeychainAttributes::matches. Any status other than ok
 * leaves the list as it was.
 */
#include "platform/KeychainItemList.h"

#include <algorithm>

namespace platform {

namespace {

bool sameKey(const KeychainItem& a, const KeychainItem& b) {
    return a.service == b.service && a.account == b.account;
}

}  // namespace

KeychainStatus KeychainItemList::add(const KeychainAttributes& a) {
    // Attributes left out are stored as empty, so an add without service and account gets the key
    // ("", "") and a second such add is a duplicate.
    KeychainItem item{a.service.value_or(""), a.account.value_or(""), a.label.value_or(""),
                      a.description.value_or(""), a.generic.value_or(""), a.data.value_or(std::vector<uint8_t>{})};
    for (const auto& existing : items_) {
        if (sameKey(existing, item)) return KeychainStatus::duplicateItem;
    }
    items_.push_back(std::move(item));
    return KeychainStatus::ok;
}

KeychainResult KeychainItemList::copyMatching(const KeychainAttributes& query) const {
    for (const auto& item : items_) {
        if (query.matches(item)) return {KeychainStatus::ok, item};
    }
    return {KeychainStatus::itemNotFound, std::nullopt};
}

KeychainStatus KeychainItemList::update(const KeychainAttributes& query, const KeychainAttributes& changes) {
    // Edits a copy, since a clash shows only once all matches are changed: giving two items of one
    // service the same account returns duplicateItem with items_ untouched.
    std::vector<KeychainItem> updated = items_;
    bool any = false;
    for (auto& item : updated) {
        if (!query.matches(item)) continue;
        any = true;
        if (changes.service) item.service = *changes.service;
        if (changes.account) item.account = *changes.account;
        if (changes.label) item.label = *changes.label;
        if (changes.description) item.description = *changes.description;
        if (changes.generic) item.generic = *changes.generic;
        if (changes.data) item.data = *changes.data;
    }
    if (!any) return KeychainStatus::itemNotFound;
    // The changes may not make two items share a service and account.
    for (size_t i = 0; i < updated.size(); ++i) {
        for (size_t j = i + 1; j < updated.size(); ++j) {
            if (sameKey(updated[i], updated[j])) return KeychainStatus::duplicateItem;
        }
    }
    items_ = std::move(updated);
    return KeychainStatus::ok;
}

KeychainStatus KeychainItemList::remove(const KeychainAttributes& query) {
    const auto before = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& i) { return query.matches(i); }),
                 items_.end());
    return items_.size() == before ? KeychainStatus::itemNotFound : KeychainStatus::ok;
}

}  // namespace platform
