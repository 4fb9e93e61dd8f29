#pragma once
// The input rules of the amount field of a payment, apart from the screen so
// that each can be checked on its own. The field holds the amount exactly as
// typed; that text is what is stored in the transaction and sent, so money
// never leaves the keyboard's text form (no binary number on the way).
//
// Stateless; main thread.
#include <string>

#include "foundation/Types.h"
#include "platform/Decimal.h"
#include "platform/ui/Utf16.h"

namespace kesto::AmountEntryRules {

// The longest amount the field holds, in characters.
inline constexpr std::size_t kMaxAmountLength = 6;

// Whether the field accepts replacing `range` of `current` by `replacement`:
// deleting is always allowed; a change that inserts is allowed only when the
// field then holds at most kMaxAmountLength characters.
bool shouldChangeAmount(const std::string& current, platform::ui::TextRange range, const std::string& replacement);

// The typed text read as an amount, with "," taken as the decimal point
// ("1,5" is 1.5, "007" is 7); NaN when it is no number.
platform::Decimal getAmount(const std::string& text);
// The amount test that enables Next: the typed amount is greater than 0.
bool validateAmount(const std::string& text);
// The whole-kroner test made before a fee request and at Next: digits 0-9
// only (an empty text passes).
bool checkIntegerAmount(const Text& text);

}  // namespace kesto::AmountEntryRules
