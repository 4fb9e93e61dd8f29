#pragma once
// An owner of newer-road calls for tests: records every reply written into it
// and, as the merchant payment model would, answers a merchant kind and keeps
// the transaction's removal mark.
#include <vector>

#include "backend/road/iSerializableProtocol.h"
#include "backend/merchant/P2BTransactionOwner.h"

namespace kesto::testing {

class RecordingBusinessObject : public iSerializableProtocol, public P2BTransactionOwner {
public:
    MerchantType merchantType = MerchantType::unknown;
    bool isNeedTobeRemoved = false;
    std::vector<platform::Value> written;  // what writeToObject was handed, in order

    explicit RecordingBusinessObject(MerchantType type = MerchantType::unknown) : merchantType(type) {}

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>&) override {
        written.push_back(object);
    }
    platform::Value readObject(const std::optional<platform::Value>&) const override {
        return platform::Value::object();
    }
    MerchantType enumTypeOfMerchant() const override { return merchantType; }
    void setTransactionIsNeedTobeRemoved(bool value) override { isNeedTobeRemoved = value; }
};

}  // namespace kesto::testing
