#include "foundation/KeychainItemWrapper.h"

#include "foundation/ServiceValueConverter.h"

namespace kesto {

KeychainItemWrapper::KeychainItemWrapper(const std::string& identifier, const Text& accessGroup,
                                         std::shared_ptr<KeychainBackend> backend)
    : backend_(std::move(backend)), genericPasswordQuery_{identifier, accessGroup} {
    KeychainRecord found;
    if (backend_->copyMatching(identifier, found) == KeychainStatus::Success) {
        keychainItemData_ = secItemFormatToDictionary(found);
    } else {
        keychainItemData_ = ItemData{};
        keychainItemData_.valueData = "";
    }
    keychainItemData_.generic = identifier;
    keychainItemData_.accessGroup = accessGroup;
}

bool KeychainItemWrapper::setObject(const Text& object, Attribute key) {
    if (!object) return true;
    if (key != Attribute::ValueData && objectForKey(key) == *object) return true;
    if (key == Attribute::ValueData && keychainItemData_.valueData == object) return true;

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
    const KeychainStatus status = backend_->remove(genericPasswordQuery_.generic);
    if (status == KeychainStatus::Failure) return false;
    keychainItemData_.account.clear();
    keychainItemData_.label.clear();
    keychainItemData_.description.clear();
    keychainItemData_.valueData = "";
    return true;
}

bool KeychainItemWrapper::writeToKeychain() {
    KeychainRecord existing;
    const KeychainStatus found = backend_->copyMatching(genericPasswordQuery_.generic, existing);
    const KeychainRecord record = dictionaryToSecItemFormat(keychainItemData_);
    switch (found) {
        case KeychainStatus::Success:
            return backend_->update(genericPasswordQuery_.generic, record) == KeychainStatus::Success;
        case KeychainStatus::ItemNotFound:
            return backend_->add(genericPasswordQuery_.generic, record) == KeychainStatus::Success;
        case KeychainStatus::Failure:
            break;
    }
    return false;
}

KeychainRecord KeychainItemWrapper::dictionaryToSecItemFormat(const ItemData& data) {
    return KeychainRecord{data.account, data.label, data.description, bytesOf(data.valueData.value_or(""))};
}

KeychainItemWrapper::ItemData KeychainItemWrapper::secItemFormatToDictionary(const KeychainRecord& record) const {
    ItemData data;
    data.generic = genericPasswordQuery_.generic;
    data.accessGroup = genericPasswordQuery_.accessGroup;
    data.account = record.account;
    data.label = record.label;
    data.description = record.description;
    data.valueData = ServiceValueConverter::toString(record.valueData);
    return data;
}

}  // namespace kesto
