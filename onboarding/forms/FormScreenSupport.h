#pragma once
// What the onboarding form screens share beyond the row colours: the one
// message line of a form (red text, centred, 30 pt high, full width, hidden
// until a message is shown, kept just above the keyboard), the form row whose
// title label and input stand straight in the cell (so that ErrorCell colours
// the title), the bar buttons by text key, and the first look at a call's
// outcome. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "backend/road/CallOutcome.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace kesto {

class BaseViewViewController;

namespace forms {

inline constexpr double kRowHeight = 45;
inline constexpr double kHeaderHeight = 45;
inline constexpr double kMessageLineHeight = 30;
// How far the message line's text may shrink to be read whole.
inline constexpr double kMessageLineSmallestScale = 0.6;

// The keyboard as its notifications tell a screen where it stands: how far
// the end frame of its last frame change reaches up from the bottom of the
// screen (0 while it is down, and before it first comes). The phones differ
// (236, 246 or 256 points), so a form keeps one from its making and stands
// its message line on it. Main thread only.
class KeyboardFrame {
public:
    KeyboardFrame();
    KeyboardFrame(const KeyboardFrame&) = delete;
    KeyboardFrame& operator=(const KeyboardFrame&) = delete;
    double height() const { return height_; }

private:
    platform::NotificationCenter::Subscription observer_;
    double height_ = 0;
};

// The message line, added to `screen` and hidden, above a keyboard
// `keyboardHeight` points high. Its text is never cut: it shrinks or takes two
// lines within the line's height.
std::shared_ptr<platform::ui::Label> makeMessageLine(const std::shared_ptr<platform::ui::View>& screen,
                                                     std::optional<platform::ui::Color> background,
                                                     double keyboardHeight);
// Moves the line to just above a keyboard `keyboardHeight` points high at the
// bottom of `screen`: its top at the screen's height less the keyboard's and
// its own.
void moveAboveKeyboard(platform::ui::Label& line, const platform::ui::View& screen, double keyboardHeight);
// Shows `text` on the line.
void showMessage(platform::ui::Label& line, const std::string& text);

// A form row: the title label at the left and `input` at the right, both
// direct subviews of the cell, on the white that ErrorCell gives back. The
// input stands in the right half (from width / 2 - 20 to 10 points before
// the end) unless the screen gives its frame; the title takes the room left
// of it, and a title longer than that room moves the input's start right so
// the title is never cut.
std::shared_ptr<platform::ui::TableViewCell> makeFormRow(
    const std::string& reuseIdentifier, const std::string& title,
    const std::shared_ptr<platform::ui::View>& input, double width,
    std::optional<platform::ui::Rect> inputFrame = std::nullopt);

// A bar button with the localised text of `key` calling `method` of `screen`.
template <class T>
std::shared_ptr<platform::ui::BarButtonItem> barButton(const std::shared_ptr<T>& screen, const std::string& title,
                                                       void (T::*method)()) {
    auto item = std::make_shared<platform::ui::BarButtonItem>(title, platform::ui::BarButtonItemStyle::Plain);
    item->setTarget(screen, method);
    return item;
}

// The first look at an answer: true when the caller is done with it (a
// cancelled call, a refused certificate the road has reported, or a failure
// before any reply, which shows the server-error alert); false when there is a
// reply to read.
bool answerEndedAtTransport(const CallOutcome& answer, BaseViewViewController& screen);
// The same for a screen that reads the reply whatever the HTTP status it came
// with: only a call that got no whole answer ends here.
bool answerEndedWithoutAnyAnswer(const CallOutcome& answer, BaseViewViewController& screen);
// True for the reply code 9000; any other code goes to the error table's
// display (a message, nothing for an unreadable reply, or a forced logout).
bool succeeded(int32_t code);

}  // namespace forms
}  // namespace kesto
