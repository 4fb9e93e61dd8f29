#include "platform/ui/TextField.h"

#include "platform/Unicode.h"
#include "platform/ui/Appearance.h"

namespace platform::ui {

TextField::TextField() {
    if (auto tint = Appearance::shared().textFieldTintColor) setTintColor(*tint);
}

TextField::TextField(Rect frame) : TextField() { setFrame(frame); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

bool TextField::replaceText(TextRange range, const std::string& text) {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, text)) return false;
    auto changed = Utf16::replace(text_, range, text);
    if (!changed) return false;
    text_ = std::move(*changed);
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) { return replaceText({Unicode::utf16Length(text_), 0}, text); }

bool TextField::deleteBackward() {
    if (text_.empty()) return false;
    return replaceText(Utf16::lastCharacter(text_), "");
}

bool TextField::clear() {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

bool TextField::returnKey() {
    auto keep = shared_from_this();
    const bool answer = delegate_.lock() ? delegate_.lock()->textFieldShouldReturn(*this) : true;
    if (answer) sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    return answer;
}

void TextField::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    if (isEnabled()) becomeFirstResponder();
}

std::string TextField::dumpLine() const {
    std::string line = "field";
    if (!text_.empty()) {
        // Secure entries (PINs, passwords) never reach a dump.
        line.append(" ").append(secure_ ? quoteForDump(std::string(Unicode::utf16Length(text_), '*')) : quoteForDump(text_));
    } else if (!placeholder_.empty()) {
        line.append(" placeholder ").append(quoteForDump(placeholder_));
    }
    if (!isEnabled()) line.append(" (disabled)");
    if (isFirstResponder()) line.append(" (editing)");
    return line;
}

}  // namespace platform::ui
