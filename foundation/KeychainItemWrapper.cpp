/*
 * Mirrors one keychain item as a text copy, converting between the copy and the keychain's byte
 * form on the way in and out. The constructor fills the copy from a look-up, reads are answered
 * from it without touching the keychain, and a change is made in the copy first and then stored
 * whole. A refused write puts the earlier copy back, so the two do not drift apart through this
 * wrapper.
 */
#include "foundation/KeychainItemWrapper.h"

#include "foundation/ServiceValueConverter.h"

namespace kesto {

KeychainItemWrapper::KeychainItemWrapper(const std::string& identifier, const Text& accessGroup,
                                         std::shared_ptr<platform::Keychain> keychain)
    : keychain_(std::move(keychain)), genericPasswordQuery_{identifier, accessGroup} {
    // query() reads genericPasswordQuery_, so that member has to be initialized before this
    // look-up runs.
    const platform::KeychainResult found = keychain_->copyMatching(query());
    if (found.status == platform::KeychainStatus::ok && found.item) {
        keychainItemData_ = secItemFormatToDictionary(*found.item);
    } else {
        keychainItemData_ = ItemData{};
        // Empty text rather than nil: nil is kept for data that exists but could not be read as
        // text.
        keychainItemData_.valueData = "";
    }
    keychainItemData_.generic = identifier;
    keychainItemData_.accessGroup = accessGroup;
}

platform::KeychainAttributes KeychainItemWrapper::query() const {
    platform::KeychainAttributes q;
    // Searches by the identifier given at construction, not by the generic attribute in the copy.
    q.generic = genericPasswordQuery_.generic;
    return q;
}

bool KeychainItemWrapper::setObject(const Text& object, Attribute key) {
    if (!object) return true;
    if (key != Attribute::ValueData && objectForKey(key) == *object) return true;
    // Compares the optional itself, because objectForKey turns nil into "". Setting "" over
    // unreadable data therefore still writes, while setting "" over "" does not.
    if (key == Attribute::ValueData && keychainItemData_.valueData == object) return true;

    // Saved before the switch because writeToKeychain() sends keychainItemData_, which must
    // already hold the new value.
    const ItemData before = keychainItemData_;
    switch (key) {
        case Attribute::Generic: keychainItemData_.generic = *object; break;
        case Attribute::Account: keychainItemData_.account = *object; break;
        case Attribute::Label: keychainItemData_.label = *object; break;
        case Attribute::Description: keychainItemData_.description = *object; break;
        case Attribute::ValueData: keychainItemData_.valueData = *object; break;
    }
    if (!writeToKeychain()) {
        keychainItemData_ = before;
        return false;
    }
    return true;
}

std::string KeychainItemWrapper::objectForKey(Attribute key) const {
    switch (key) {
        case Attribute::Generic: return keychainItemData_.generic;
        case Attribute::Account: return keychainItemData_.account;
        case Attribute::Label: return keychainItemData_.label;
        case Attribute::Description: return keychainItemData_.description;
        case Attribute::ValueData: return keychainItemData_.valueData.value_or("");
    }
    return "";
}

bool KeychainItemWrapper::resetKeychainItem() {
    const platform::KeychainStatus status = keychain_->remove(query());
    // An item that is already gone counts as deleted, so a repeated reset succeeds. On any other
    // status the copy is left as it was.
    if (status != platform::KeychainStatus::ok && status != platform::KeychainStatus::itemNotFound) return false;
    keychainItemData_.account.clear();
    keychainItemData_.label.clear();
    keychainItemData_.description.clear();
    keychainItemData_.valueData = "";
    return true;
}

bool KeychainItemWrapper::writeToKeychain() {
    // Looks the item up again instead of relying on the constructor's result, since it may have
    // been added or removed since then. The whole copy is sent, so changing the label also stores
    // the account, description and value as this wrapper last held them.
    const platform::KeychainResult found = keychain_->copyMatching(query());
    const platform::KeychainAttributes attributes = dictionaryToSecItemFormat(keychainItemData_);
    switch (found.status) {
        case platform::KeychainStatus::ok:
            return keychain_->update(query(), attributes) == platform::KeychainStatus::ok;
        case platform::KeychainStatus::itemNotFound:
            return keychain_->add(attributes) == platform::KeychainStatus::ok;
        default:
            // A failed look-up does not tell whether the item exists, so neither an update nor an
            // add is tried.
            return false;
    }
}

platform::KeychainAttributes KeychainItemWrapper::dictionaryToSecItemFormat(const ItemData& data) {
    platform::KeychainAttributes attributes;
    attributes.generic = data.generic;
    attributes.account = data.account;
    attributes.label = data.label;
    attributes.description = data.description;
    attributes.data = bytesOf(data.valueData.value_or(""));
    return attributes;
}

KeychainItemWrapper::ItemData KeychainItemWrapper::secItemFormatToDictionary(const platform::KeychainItem& item) const {
    ItemData data;
    // Identifier and access group come from the query the wrapper was made with; only the
    // remaining fields are taken from the found item.
    data.generic = genericPasswordQuery_.generic;
    data.accessGroup = genericPasswordQuery_.accessGroup;
    data.account = item.account;
    data.label = item.label;
    data.description = item.description;
    data.valueData = ServiceValueConverter::toString(item.data);
    return data;
}

}  // namespace kesto
