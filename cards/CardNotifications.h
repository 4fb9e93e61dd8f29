#pragma once
// The names of the notifications the cards screens post, for the features above
// them that observe them.

namespace kesto {

// A card was removed, with {"CardInfo": the card's id} and the settings screen as sender.
inline constexpr const char* kDeleteCreditCardNotification = "DeleteCreditCard";
// The payment sources changed (observed by the profile).
inline constexpr const char* kUpdateCardNotification = "UpdateCard";

}  // namespace kesto
