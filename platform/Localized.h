#pragma once
// The app's text for a key, in its language: the Localizable table of the
// app's resources (Resources::main()), the key itself when the table lacks
// it. The one way every library of the app translates a key; the shell's
// family of lower-layer calls names it bridge::localized. Any thread.

#include <string>
#include <string_view>

namespace platform {

std::string localized(std::string_view key);

}  // namespace platform
