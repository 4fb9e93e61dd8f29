#pragma once
// Where the customer returns after a merchant payment (or a payment to a
// person started from outside the app), as the shell sets it when it opens
// the payment and the pay screens read it.
namespace kesto {

namespace MerchantNavigation {
inline constexpr int close = 0;
inline constexpr int closeAndDismiss = 1;  // picked in the contact picker or business search
inline constexpr int back = 2;             // opened from the purchases tab
// Never set for a merchant payment (a person's payment started on the people
// tab); the pay screen's back title still tests for it.
inline constexpr int peopleTab = 3;
inline constexpr int backToTabBar = 4;     // a failed due payment returns to the tab bar
inline constexpr int resumedAfterLogOn = 5;
inline constexpr int outsidePayment = 8;
}  // namespace MerchantNavigation

}  // namespace kesto
