#pragma once
// The phone's software keyboard. It comes up on its own when an editable
// text field, text view or search bar becomes first responder and goes when
// that input resigns; moving the focus from one input to another keeps it up
// (its show notifications are posted again, with the keys of the new input).
// The app hears what a phone tells it: will-change-frame, will-show (or
// will-hide), did-change-frame, did-show (or did-hide), each carrying the
// begin and end frames and the animation duration. Frames travel in the user
// info as objects with "x", "y", "width" and "height"; frameFromUserInfo
// reads them back.
//
// The keyboard is drawn: a panel of labelled keys over the bottom of the
// window, above every screen and under the alerts, with the input's accessory
// view (when it has one) right above the keys. The accessory is part of the
// keyboard: its frame, and so the frames the notifications carry, take it in,
// and it moves with the keys. A finger on a key (the application's hit test
// finds keys before the window's views) types into the first responder, as
// the phone's keyboard does: through the input's delegate. This namespace is
// the one place that knows whether the keyboard is up and where it is. It
// lives on the main loop.

#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class TextInput;
class View;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// Which keys an input asks for.
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };

// The caption of the return key an input asks for (a text field's
// returnKeyType, the phone's numbering).
enum ReturnKeyType {
    ReturnKeyDefault = 0,
    ReturnKeyGo = 1,
    ReturnKeyGoogle = 2,
    ReturnKeyJoin = 3,
    ReturnKeyNext = 4,
    ReturnKeyRoute = 5,
    ReturnKeySearch = 6,
    ReturnKeySend = 7,
    ReturnKeyYahoo = 8,
    ReturnKeyDone = 9,
    ReturnKeyEmergencyCall = 10,
};

// Where an input asks for capitals (a text field's autocapitalizationType,
// the phone's numbering): the keyboard turns to its capitals there by itself.
enum AutocapitalizationType {
    AutocapitalizationNone = 0,
    // At the start of each word.
    AutocapitalizationWords = 1,
    // At the start of the text and of each sentence.
    AutocapitalizationSentences = 2,
    AutocapitalizationAllCharacters = 3,
};

// Whether an input asking for `autocapitalization` wants a capital after `text`.
bool capitalAskedAfter(int autocapitalization, const std::string& text);

namespace Keyboard {

// The keyboard's height on a screen `screenHeight` points high, as the
// phone's screen classes have it: 236 up to 568 points, 246 up to 667, 256
// above.
double heightForScreen(double screenHeight);
// The keyboard's keys on the main screen: their height at the bottom of the
// screen (an accessory view stands above them).
Rect standardFrame();

// `input` took the focus: the keyboard shows its keys (its capitals where the
// input's capitalisation asks for them) with its accessory view above them,
// and comes up (or, when it is up already, stays and posts its show
// notifications again, with its frame for the new input).
void inputBegan(const TextInput& input);
// The input being edited let the focus go: the keyboard goes, unless the
// focus is passing to another input at this moment.
void inputEnded();
// The input being edited, `input`, had its text set by code (a sent message
// emptying its box): an emptied input has the keyboard start over on its
// first keys, as when it took the focus.
void inputTextSet(const TextInput& input);
// While one lives, an input letting the focus go leaves the keyboard up: the
// focus is passing to another input, which takes the keyboard over.
class FocusHandOver {
public:
    FocusHandOver();
    ~FocusHandOver();
    FocusHandOver(const FocusHandOver&) = delete;
    FocusHandOver& operator=(const FocusHandOver&) = delete;
};

// Shows the keyboard at `frame` (screen coordinates): will-change-frame,
// will-show, did-change-frame, did-show. The begin frame is the frame shown
// before, or the same frame below the screen when it was down.
void show(Rect frame, double duration = 0.25);
// Hides it: will-change-frame, will-hide, did-change-frame, did-hide.
void hide(double duration = 0.25);
bool isVisible();
// The frame last shown (empty while hidden).
Rect frame();
// A keyboard of `height` at the bottom of the main screen.
Rect frameOfHeight(double height);
void reset();

// The drawn keyboard: a view as large as the screen whose only visible part
// is the keyboard at frame(): the accessory view and the panel of keys; null
// while it is down. The renderer draws it over the key window, the hit test
// looks in it first (inside frame()).
std::shared_ptr<View> view();
// The accessory view above the keys while the keyboard is up (null when the
// input has none, or the keyboard is down).
std::shared_ptr<View> accessoryView();
// The keyboard as the text dump lists it: `keyboard letters, return key
// "Next"`; empty while it is down.
std::string dumpLine();

Value frameValue(Rect frame);
std::optional<Rect> frameFromUserInfo(const Value* userInfo, const char* key);

}  // namespace Keyboard

}  // namespace platform::ui
