#pragma once
// Texts as the tests write them. Shared, rather than copied into each test
// file, so that a test program's files can be compiled together.
#include <string>

#include "foundation/Types.h"
#include "platform/Resources.h"

namespace kesto::testing {

// A present value of a text field (the fields hold a text or nil).
inline Text t(const char* text) { return std::string(text); }

// The app's own text for `key` (the key itself when it has none).
inline std::string text(const std::string& key) { return platform::Resources::main().text(key); }

}  // namespace kesto::testing
