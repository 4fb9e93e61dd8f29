#pragma once
// The names of the notifications onboarding posts or observes as its own, for
// the features above it that post or observe them too.

namespace kesto {

// A merchant payment screen appeared over the passcode log-on.
inline constexpr const char* kShowImageNotification = "showImage";
// Fingerprint log-on was switched on: the passcode was verified and its token kept.
inline constexpr const char* kTouchEnabledNotification = "TouchEnabled";
// The payout account changed during the forgotten-passcode steps, with
// {"AccountNumber"}.
inline constexpr const char* kChangeAccountNumberNotification = "ChangeAccountNumber";

}  // namespace kesto
