/*
 * Holds an editable text and keeps the side views, the delegate and the keyboard in step with it.
 * Inserting and deleting go through replaceText, where the delegate can refuse a change before the
 * text is touched; clear asks the delegate its own question, and setText asks none. Taking and
 * giving up focus ask the delegate first, then change the responder, place the side views and
 * notify. Placement depends on text, modes and focus together, so a change to one of them must be
 * followed by placeSideViews.
 */
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

#include "platform/Unicode.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Keyboard.h"

namespace platform::ui {

TextField::TextField() {
    if (auto tint = Appearance::shared().textFieldTintColor) setTintColor(*tint);
}

TextField::TextField(Rect frame) : TextField() { setFrame(frame); }

TextFieldClearButton::TextFieldClearButton() : View(Rect{0, 0, kSide, kSide}) {}

void TextFieldClearButton::touchesEnded(const Touch&) {
    // Clearing takes this button out of its field and runs delegate code, so it holds itself until
    // the call returns.
    auto keep = shared_from_this();
    if (auto field = std::dynamic_pointer_cast<TextField>(superview())) field->clearButtonTapped();
}

// Text set from code sends no editing-changed event, unlike clear and replaceText.
void TextField::setText(std::string t) {
    text_ = std::move(t);
    setNeedsDisplay();
    placeSideViews();
    if (isFirstResponder()) Keyboard::inputTextSet(*this);
}

void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearButtonMode_ = m;
    placeSideViews();
    setNeedsDisplay();
}

std::shared_ptr<View> TextField::shownClearButton() const {
    // The button object is kept for reuse after it leaves the field, so having one doesn't mean it
    // shows.
    return clearButton_ && clearButton_->superview().get() == this ? clearButton_ : nullptr;
}

namespace {
bool modeShows(TextFieldViewMode mode, bool editing) {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing;
        case TextFieldViewMode::UnlessEditing: return !editing;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}
}  // namespace

void TextField::setLeftView(std::shared_ptr<View> v) {
    // Setting the same view again leaves it in place, and an old view that has since moved to
    // another parent stays there.
    if (leftView_ && leftView_ != v && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    placeSideViews();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_ && rightView_ != v && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    placeSideViews();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftViewMode_ = m;
    placeSideViews();
}

void TextField::setRightViewMode(TextFieldViewMode m) {
    rightViewMode_ = m;
    placeSideViews();
}

bool TextField::showsLeftView() const { return leftView_ && leftView_->superview().get() == this; }

bool TextField::showsRightView() const { return rightView_ && rightView_->superview().get() == this; }

void TextField::layoutSubviews() { placeSideViews(); }

// Side views keep their size and only move: in a field 200 by 30, a right view 20 by 20 goes to x
// 180, y 5, and the clear button then ends at x 175. The right view must be placed first, since
// the button reads its frame.
void TextField::placeSideViews() {
    const Size size = bounds().size;
    const bool editing = isFirstResponder();
    auto place = [&](const std::shared_ptr<View>& side, TextFieldViewMode mode, bool atLeft) {
        if (!side) return;
        if (!modeShows(mode, editing)) {
            if (side->superview().get() == this) side->removeFromSuperview();
            return;
        }
        const Size own = side->frame().size;
        side->setFrame(Rect{atLeft ? 0 : size.width - own.width, (size.height - own.height) / 2, own.width, own.height});
        // Made while the field is being made, the link comes when it is owned.
        if (side->superview().get() != this) addSubview(side);
    };
    place(leftView_, leftViewMode_, true);
    place(rightView_, rightViewMode_, false);
    // The clear button shows only over text, left of a right view.
    if (!text_.empty() && modeShows(clearButtonMode_, editing)) {
        if (!clearButton_) clearButton_ = std::make_shared<TextFieldClearButton>();
        const double right = showsRightView() ? rightView_->frame().origin.x : size.width;
        constexpr double side = TextFieldClearButton::kSide;
        clearButton_->setFrame(Rect{right - side - 5, (size.height - side) / 2, side, side});
        if (clearButton_->superview().get() != this) addSubview(clearButton_);
    } else if (clearButton_ && clearButton_->superview().get() == this) {
        clearButton_->removeFromSuperview();
    }
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (!window()) return focusOutsideWindow();
    // Delegate and target code called below may drop the last outside reference to the field.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    placeSideViews();
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    // A did-begin handler may already have given focus away, so the keyboard starts only if the
    // field still has it.
    if (isFirstResponder()) Keyboard::inputBegan(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return View::resignFirstResponder();
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    // Placed after focus is gone, because the WhileEditing and UnlessEditing modes depend on it.
    placeSideViews();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    Keyboard::inputEnded();
    return true;
}

bool TextField::replaceText(TextRange range, const std::string& text) {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, text)) return false;
    auto changed = Utf16::replace(text_, range, text);
    // When the replacement yields nothing, the text stays as it was and no event is sent.
    if (!changed) return false;
    text_ = std::move(*changed);
    setNeedsDisplay();
    placeSideViews();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

// An empty range at the end appends. After an "a" and an emoji outside the basic plane the length
// is 1 + 2 = 3 units, so the range is {3, 0}.
bool TextField::insertText(const std::string& text) { return replaceText({Unicode::utf16Length(text_), 0}, text); }

bool TextField::deleteBackward() {
    if (text_.empty()) return false;
    return replaceText(Utf16::lastCharacter(text_), "");
}

bool TextField::clear() {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    setNeedsDisplay();
    placeSideViews();
    if (isFirstResponder()) Keyboard::inputTextSet(*this);
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::clearButtonTapped() {
    auto keep = shared_from_this();
    if (!isEnabled()) return;
    // A tap while the field is unfocused starts editing first; if focus is refused, the text is
    // kept.
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    clear();
}

bool TextField::returnKey() {
    auto keep = shared_from_this();
    // Without a delegate the answer is yes. This method doesn't resign focus itself; it only
    // reports the return to the targets.
    const bool answer = delegate_.lock() ? delegate_.lock()->textFieldShouldReturn(*this) : true;
    if (answer) sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    return answer;
}

void TextField::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    if (isEnabled()) becomeFirstResponder();
}

// Stars count UTF-16 units, so a secure "a" plus an emoji of two units prints three; the
// placeholder shows only while the text is empty.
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
