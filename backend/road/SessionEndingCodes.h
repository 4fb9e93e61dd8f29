#pragma once
// The four result codes that are actions rather than messages, in one place:
// 1003 (the session is no longer valid) and 1031 (logged on on another
// device) end the session, 4060 shows the service-down screen, and 1026 asks
// for a BankID authentication. The request roads only report codes; the
// callers call this where they handle these codes (the error table, the
// newer road's error reporter, list loaders, screens), and a caller that
// hands codes to a waiting merchant app instead simply does not.
// Main thread only; the actions go to the application delegate.
#include <cstdint>
#include <string_view>

namespace kesto::SessionEndingCodes {

enum class Action {
    none,
    logoutSessionExpired,  // 1003
    logoutOtherDevice,     // 1031
    serviceDown,           // 4060
    bankIdAuthentication,  // 1026
};

Action actionFor(int32_t code);
// A reply's code as text, compared without regard to letter case.
Action actionFor(std::string_view responseCode);

// Whether the action ends the session or shows the service-down screen
// (1003, 1031, 4060).
bool endsSession(Action action);

// Carries out the action: the logout, the service-down screen or the BankID
// alert with its two session flags. Answers whether an action took over
// (false, and nothing done, for Action::none).
bool perform(Action action);

}  // namespace kesto::SessionEndingCodes
