#pragma once
// The software keyboard as the app sees it: notifications when it shows and
// hides, carrying its begin and end frames. There is no keyboard here, so the
// test kit and the device simulator say when it shows (with the frame) and
// when it hides. Frames travel in the user info as objects with "x", "y",
// "width" and "height"; frameFromUserInfo reads them back.

#include <optional>

#include "platform/Value.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

namespace Keyboard {

// Shows the keyboard at `frame` (screen coordinates): will-change-frame,
// will-show, did-change-frame, did-show. The begin frame is the same frame
// below the screen.
void show(Rect frame, double duration = 0.25);
// Hides it: will-change-frame, will-hide, did-change-frame, did-hide.
void hide(double duration = 0.25);
bool isVisible();
// The frame last shown (empty while hidden).
Rect frame();
// A keyboard of `height` at the bottom of the main screen.
Rect frameOfHeight(double height);
void reset();

Value frameValue(Rect frame);
std::optional<Rect> frameFromUserInfo(const Value* userInfo, const char* key);

}  // namespace Keyboard

}  // namespace platform::ui
