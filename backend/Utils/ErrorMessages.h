#pragma once
// The error table: every result code the app can meet turned into the text
// shown to the user, and the four codes that are actions instead of messages
// (1003 and 1031 log out, 4060 shows the service-down screen, 1026 asks for a
// BankID authentication). Texts are looked up by key in the app's texts.
// Main thread only; the actions go to the application delegate.
#include <cstdint>
#include <optional>
#include <string>

namespace kesto::Utils {

// The text of `code`; "" for the logout actions (1003, 1031, 4060), which it
// performs; nullopt for 1026, for which it shows the BankID alert.
std::optional<std::string> getErrorMessage(int32_t code);
// Shows the error of `code`: nothing for 8787 (an unreadable reply), the
// service-down logout for 4060, otherwise the table's text in the app-wide
// alert (nothing more when an action took its place).
void showErrorMessage(int32_t code);
// The text for a failed transport, whatever the status.
std::string getHTTPErrorCodeString(int32_t status);

// The text key the table holds for `code` (actions included: "" for the
// logouts, nullopt for 1026), without performing anything.
std::optional<std::string> errorMessageKey(int32_t code);

// The BankID alert of code 1026 with its two session flags.
void showBankIdAlertFor1026();

}  // namespace kesto::Utils
