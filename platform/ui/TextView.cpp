/*
 * Runs the editing side of a text view: taking and giving up the focus, applying typed changes and
 * describing itself for dumps. insertText and deleteBackward both go through replaceText, which
 * asks the delegate, stores the result through setText and then reports the change.
 */
#include "platform/ui/TextView.h"

#include <string>

#include "platform/NotificationCenter.h"
#include "platform/Unicode.h"
#include "platform/ui/Keyboard.h"

namespace platform::ui {

void TextView::setText(std::string t) {
    text_ = std::move(t);
    setNeedsDisplay();
    // typing_ is true while replaceText applies a change, so the keyboard hears only of text set
    // by code during editing.
    if (!typing_ && isFirstResponder()) Keyboard::inputTextSet(*this);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // This returns false, but a view that has never been in a window is remembered and asks again
    // once it enters one.
    if (!window()) return focusOutsideWindow();
    // Delegate callbacks may drop the last outside owner, so the view holds itself until the
    // method ends.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    // The delegate may have moved the focus in its callback, hence the second check.
    if (isFirstResponder()) Keyboard::inputBegan(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return View::resignFirstResponder();
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textViewShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
    Keyboard::inputEnded();
    return true;
}

bool TextView::replaceText(TextRange range, const std::string& text) {
    if (!editable_) return false;
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->shouldChangeTextInRange(*this, range, text)) return false;
    auto changed = Utf16::replace(text_, range, text);
    if (!changed) return false;
    typing_ = true;
    setText(std::move(*changed));
    typing_ = false;
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
    return true;
}

// The end is counted in UTF-16 units, not bytes: after "é" (two UTF-8 bytes) it is 1.
bool TextView::insertText(const std::string& text) { return replaceText({Unicode::utf16Length(text_), 0}, text); }

bool TextView::deleteBackward() {
    if (text_.empty()) return false;
    return replaceText(Utf16::lastCharacter(text_), "");
}

void TextView::touchesEnded(const Touch&) {
    if (editable_) becomeFirstResponder();
}

std::string TextView::dumpLine() const {
    // An empty box she can type into is still there to tap (a message box
    // whose placeholder is drawn by a view of its own): it is named as a box.
    std::string line;
    if (!text_.empty()) line = "text " + quoteForDump(text_);
    else if (editable_) line = "text box";
    else return "";
    if (isFirstResponder()) line.append(" (editing)");
    return line;
}

}  // namespace platform::ui
