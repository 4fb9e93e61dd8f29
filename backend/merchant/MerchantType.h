#pragma once
// The merchant kind (a merchant's `enumTypeOfMerchant`), which every merchant
// flow branches on: the session chain and the shell ask whether a merchant app
// waits, the data handler picks an endpoint by it, the pay screen its title,
// buttons and payment step, the lists their drawers. One definition for all.
//
// The numbers are the kinds' own values and stay as they are. A value that is
// none of the named kinds is carried through unchanged (the type holds any
// int): it takes no branch of its own and compares equal only to itself.
#include <ostream>

namespace kesto {

enum class MerchantType : int {
    unknown = 0,        // not yet known
    till = 1,           // in-store payment at a till (sale-unit type 1)
    saleUnitType4 = 2,  // sale unit of type 4: shown under the receipt title, no payment step
    inApp = 3,          // payment a merchant app asked for through this app's URL (sale-unit type 2)
    webShop = 4,        // web-shop payment confirmed in the app (sale-unit type 5, push "ECOMM")
    reserved = 5,       // never produced; the pay screen treats it as it treats a till, without a payment step
    invoice = 6,        // invoice (sale-unit type 6, push "INVOICE")
    paymentRequest = 7, // a merchant's payment request (push "P2B")
};

// The kind's number, for the few places that print or compare it as one.
constexpr int wireValue(MerchantType kind) { return static_cast<int>(kind); }

// Printed as its number ("3"), so test messages and logs read as the kinds' values.
inline std::ostream& operator<<(std::ostream& out, MerchantType kind) { return out << wireValue(kind); }

}  // namespace kesto
