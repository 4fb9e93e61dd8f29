#pragma once
// The result of the bank-name lookup by account number, handed to the account
// screens: the bank's name, whether the account is held with the service's own
// bank, and whether the account exists. A plain value object, shared between
// the parser that fills it and the screen that shows it.
#include "foundation/Types.h"

namespace kesto {

class BankNameBO {
public:
    const Text& bankName() const { return bankName_; }
    void setBankName(Text name) { bankName_ = std::move(name); }
    bool isQELAccount() const { return isQELAccount_; }
    void setIsQELAccount(bool value) { isQELAccount_ = value; }
    bool isAccountExist() const { return isAccountExist_; }
    void setIsAccountExist(bool value) { isAccountExist_ = value; }

private:
    Text bankName_ = std::string();
    bool isQELAccount_ = false;
    bool isAccountExist_ = false;
};

}  // namespace kesto
