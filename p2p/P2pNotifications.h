#pragma once
// The names of the notifications the person-to-person screens observe as their
// own, for the features above them that post them.

namespace kesto {

// A merchant payment started from the contact list ended with its detail page:
// the list closes.
inline constexpr const char* kCancelContactScreenNotification = "cancelContactScreen";

}  // namespace kesto
