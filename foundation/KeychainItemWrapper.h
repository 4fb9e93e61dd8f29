#pragma once
// One generic-password keychain item, found by its identifier (the generic
// attribute). The wrapper keeps a copy of the item as it last read or wrote it
// (value data held as text) and writes through to the keychain backend on
// every change. Made afresh for each single read or write and dropped at once;
// it shares the process-wide keychain. Main thread only.
//
// Unlike a bare keychain call, every write here reports whether the keychain
// took it, and the copy keeps its old value when it did not.

#include <memory>
#include <string>

#include "foundation/Types.h"
#include "platform/Keychain.h"

namespace kesto {

class KeychainItemWrapper {
public:
    enum class Attribute { Generic, Account, Label, Description, ValueData };

    // The lookup the wrapper was made with.
    struct GenericPasswordQuery {
        std::string generic;
        Text accessGroup;
    };
    // The copy of the item: attributes and the value data as text.
    struct ItemData {
        std::string generic;
        Text accessGroup;
        std::string account;
        std::string label;
        std::string description;
        Text valueData;  // nil when the item's data could not be read as text
    };

    // Looks the item up; a missing item (or a failed look-up) gives an empty
    // copy carrying only the identifier.
    KeychainItemWrapper(const std::string& identifier, const Text& accessGroup,
                        std::shared_ptr<platform::Keychain> keychain = platform::Keychain::shared());

    // Writes one attribute through to the keychain. nil is ignored and a value
    // equal to the copy's is not written again; both answer true. false when
    // the keychain refused the write (the copy then keeps its old value).
    bool setObject(const Text& object, Attribute key);
    // The attribute from the copy ("" for a missing item).
    std::string objectForKey(Attribute key) const;
    // Deletes the item and empties the copy; false when the keychain refused.
    bool resetKeychainItem();
    // Stores the copy: an update when the item exists, else an add.
    bool writeToKeychain();

    // The keychain form of a copy (value data as UTF-8 bytes) and back.
    static platform::KeychainAttributes dictionaryToSecItemFormat(const ItemData& data);
    ItemData secItemFormatToDictionary(const platform::KeychainItem& item) const;

    const ItemData& keychainItemData() const { return keychainItemData_; }
    const GenericPasswordQuery& genericPasswordQuery() const { return genericPasswordQuery_; }

private:
    platform::KeychainAttributes query() const;

    std::shared_ptr<platform::Keychain> keychain_;
    GenericPasswordQuery genericPasswordQuery_;
    ItemData keychainItemData_;
};

}  // namespace kesto
