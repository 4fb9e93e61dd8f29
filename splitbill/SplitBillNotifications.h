#pragma once
// The names of the notifications the split-bill screens pass among themselves.

namespace kesto {

// The member who paid was picked, with the member as the object "selectParticipant".
inline constexpr const char* kWhopaidThisKeyNotification = "whopaidThisKey";
// The split amounts were changed and kept.
inline constexpr const char* kIsValueModifiedNotification = "isValueModified";
// The group's details changed.
inline constexpr const char* kUpdateGroupNotification = "updateGroup";
// The group was deleted.
inline constexpr const char* kDeleteGroupNotification = "deleteGroup";
// An expense was saved: the group's expense details load again.
inline constexpr const char* kCallDetailExpencesNotification = "CallDetailExpences";

}  // namespace kesto
