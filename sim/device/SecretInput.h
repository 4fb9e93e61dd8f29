#pragma once
// What she keeps to herself as she types it: her PIN, the SMS code, and the
// identity, card and account numbers. An input says itself whether it holds
// such a secret (a secure entry, or a field the screen marked as holding one
// of those numbers); no caption decides. Everything that tells what is on the
// screen or what she did (the transcript's screens and narration, the
// browser page's state, a fault on the error stream) asks here, shows such an
// input's letters and digits as stars, its grouping kept, and tells a key
// typed into it without naming the key.
// Main thread only.
#include <string>

namespace platform::ui {
class View;
class TextField;
}

namespace kesto::sim {

// Whether what is typed into `view` is a secret: an input that is a secure
// entry (the PIN screens' hidden field, the SMS code) or holds, as its
// screen says, her identity number, card digits or account number.
bool isSecretInput(const platform::ui::View& view);

// Whether the input being edited now (the first responder) is a secret.
bool typingASecret();

// The text of `field` as it may be told: a secret's letters and digits as
// stars, anything else (the dots and spaces that group a number) as shown.
std::string textShown(const platform::ui::TextField& field);

// `view`'s line in a screen dump, a secret input's text as textShown gives it.
std::string lineShown(const platform::ui::View& view);

// A screen dump of the application (platform::ui::TextDump) with the line of
// every secret input on the screen as lineShown gives it.
std::string secretsHidden(const std::string& dump);

}  // namespace kesto::sim
