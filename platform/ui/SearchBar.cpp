/*
 * Runs a search bar's editing session and its text changes. Typed edits pass from insertText and
 * deleteBackward into replaceText, which asks the delegate, edits the text and reports the result;
 * setText skips the delegate and tells only the keyboard. The weak delegate is locked anew for
 * each call, so it may disappear between two of them.
 */
#include "platform/ui/SearchBar.h"

#include <string>

#include "platform/Unicode.h"
#include "platform/ui/Keyboard.h"

namespace platform::ui {

void SearchBar::setText(std::string t) {
    text_ = std::move(t);
    setNeedsDisplay();
    if (isFirstResponder()) Keyboard::inputTextSet(*this);
}

bool SearchBar::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!window()) return focusOutsideWindow();
    // Delegate code may drop the last outside owner of the bar, so this reference keeps it alive
    // until the method returns.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->searchBarShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    if (auto d = delegate_.lock()) d->searchBarTextDidBeginEditing(*this);
    // The delegate may have resigned the bar in the call just above, so the keyboard starts only
    // if the bar still has the focus.
    if (isFirstResponder()) Keyboard::inputBegan(*this);
    return true;
}

bool SearchBar::resignFirstResponder() {
    if (!isFirstResponder()) return View::resignFirstResponder();
    auto keep = shared_from_this();
    View::resignFirstResponder();
    if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
    Keyboard::inputEnded();
    return true;
}

bool SearchBar::replaceText(TextRange range, const std::string& text) {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->shouldChangeTextInRange(*this, range, text)) return false;
    // No result means the range could not be replaced: the text stays as it was and textDidChange
    // is not sent.
    auto changed = Utf16::replace(text_, range, text);
    if (!changed) return false;
    text_ = std::move(*changed);
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->textDidChange(*this, text_);
    return true;
}

// An empty range at the end, counted in UTF-16 units rather than bytes: "abc" gives {3, 0}, so the
// text is appended.
bool SearchBar::insertText(const std::string& text) { return replaceText({Unicode::utf16Length(text_), 0}, text); }

bool SearchBar::deleteBackward() {
    if (text_.empty()) return false;
    return replaceText(Utf16::lastCharacter(text_), "");
}

void SearchBar::searchButtonClicked() {
    if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
}

void SearchBar::cancelButtonClicked() {
    if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
}

std::string SearchBar::dumpLine() const {
    if (!text_.empty()) return "search " + quoteForDump(text_);
    return placeholder_.empty() ? "search" : "search placeholder " + quoteForDump(placeholder_);
}

}  // namespace platform::ui
