#pragma once
// The keyboard check: while the keyboard is up, what a screen shows must
// stay where she sees it, as a phone's keyboard leaves it.
//
// - The keyboard is up only while its input (the first responder) is in the
//   window: an input that went with its screen takes the keyboard with it.
// - A label, button or field the screen shows at a fixed place is not drawn
//   under the keyboard, not even in part. "Shown": the view and every
//   ancestor are not hidden and not transparent, it draws something (a label
//   its text, a button its title, picture or colour; a field always), and
//   what its clipping ancestors and the window leave of it lies under the
//   keyboard where no opaque fill or opaque picture drawn in front of it
//   (another view's, a navigation bar's, an alert's) hides it wholly. "At a
//   fixed place": in no list row and in no scroll view's scrolled content
//   (a list or a scrolled page brings its content above the keyboard by a
//   finger's drag). The input being edited is the screen check's own case
//   and is left out here; a control's own parts (a button's title) are told
//   as the control. Half a point either way is drawing, not placement.
//
// It reads the view tree and what the key window draws; it lives on the main
// loop.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {
class Button;
class View;
}

namespace kesto::sim {

struct KeyboardProblem {
    // The view at fault (the input, or what lies under the keyboard), its
    // frame in window coordinates and what is wrong, told as "<view> at
    // <frame> lies under the keyboard ...".
    const platform::ui::View* view = nullptr;
    platform::ui::Rect frame;
    std::string told;
};

// How the screen checks tell a view: its kind and, when it shows something
// to read, its dump line ("Label (Label "Amount")").
std::string viewTold(const platform::ui::View& view);
// A button that draws nothing: no title, no picture, no colour of its own.
bool buttonDrawsNothing(const platform::ui::Button& button);

// The problems of the screen whose root view is `screen`, shown in `window`,
// with the keyboard at `keyboard` (window coordinates; none while it is
// down) and `input` the first responder (null when none); `pieces` is what
// the window and the alerts over it draw (platform/ui/DrawingRecord.h).
std::vector<KeyboardProblem> keyboardProblems(const platform::ui::View& window, const platform::ui::View& screen,
                                              std::optional<platform::ui::Rect> keyboard,
                                              const platform::ui::View* input,
                                              const std::vector<platform::ui::DrawnPiece>& pieces);

}  // namespace kesto::sim
