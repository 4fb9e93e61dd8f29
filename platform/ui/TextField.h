#pragma once
// A text field: text, placeholder, font and colours, keyboard settings, left
// and right views, a weak delegate that may refuse to begin or end editing,
// a change, a clear or a return, and first-responder state. Typing goes
// through the delegate exactly as the platform's keyboard does: each change
// is offered as (range in UTF-16 units, replacement) and applied only when
// the delegate answers yes; then editing-changed is sent. Setting the text by
// code asks nobody. The field is one of the inputs the keyboard types into.
//
// Its clear button is drawn at its right edge (left of a right view) while
// the field holds text and the clear button mode shows it; a finger on it
// starts the editing, asks the delegate's textFieldShouldClear and, when it
// may, empties the field with editing-changed.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf16.h"

namespace platform::ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string&) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A field's clear button: a grey disc with a white cross. It is a subview of
// its field while shown; a finger lifted on it clears the field.
class TextFieldClearButton : public View {
public:
    // Its side; the disc drawn in it is a little smaller.
    static constexpr double kSide = 19;

    TextFieldClearButton();
    void draw(Canvas& canvas) const override;
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    void touchesEnded(const Touch&) override;
    std::string dumpLine() const override { return "clear button"; }
};

class TextField : public Control, public TextInput {
public:
    void draw(Canvas& canvas) const override;
    TextField();
    explicit TextField(Rect frame);

    const std::string& text() const override { return text_; }
    // Text set by code: nobody is asked and no change is sent.
    virtual void setText(std::string t);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) {
        placeholder_ = std::move(p);
        setNeedsDisplay();
    }
    const Font& font() const { return font_; }
    void setFont(Font f) {
        font_ = std::move(f);
        setNeedsDisplay();
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color c) {
        textColor_ = c;
        setNeedsDisplay();
    }
    int textAlignment() const { return textAlignment_; }
    void setTextAlignment(int a) {
        textAlignment_ = a;
        setNeedsDisplay();
    }
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    int returnKeyType() const override { return returnKeyType_; }
    void setReturnKeyType(int r) { returnKeyType_ = r; }
    int autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(int a) { autocorrectionType_ = a; }
    int autocapitalizationType() const override { return autocapitalizationType_; }
    void setAutocapitalizationType(int a) { autocapitalizationType_ = a; }
    bool isSecureTextEntry() const override { return secure_; }
    void setSecureTextEntry(bool s) {
        secure_ = s;
        setNeedsDisplay();
    }
    // Said by the screen; nothing drawn or done depends on it.
    TextContentType textContentType() const override { return contentType_; }
    void setTextContentType(TextContentType t) { contentType_ = t; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m);
    // The clear button while it is shown (null otherwise).
    std::shared_ptr<View> shownClearButton() const;
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int b) {
        borderStyle_ = b;
        setNeedsDisplay();
    }
    // The side views are subviews of the field while their mode shows them:
    // the left one at the left edge, the right one at the right edge, each
    // at its own size and centred in the field's height. They are drawn,
    // and they take touches like any subview.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m);
    // Whether the side view is in the field now.
    bool showsLeftView() const;
    bool showsRightView() const;
    void layoutSubviews() override;
    // Drawn above the keys while the field is edited, as wide as the screen
    // at its own height, and part of the keyboard's frame.
    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> v) { inputAccessoryView_ = std::move(v); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool bringsKeyboard() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard input at the end of the text (the cursor stays at the end).
    // Each answers whether the change was applied.
    bool insertText(const std::string& text) override;
    // Replaces `range` (paste over a selection, autocorrection).
    bool replaceText(TextRange range, const std::string& text);
    // Backspace: offers the last character for deletion; nothing happens on
    // an empty field. Subclasses may report deletes on an empty field.
    bool deleteBackward() override;
    // Clearing: asks the delegate's textFieldShouldClear, then empties the
    // field and sends editing-changed.
    bool clear();
    // A finger on the clear button: the field takes the focus (as a finger
    // on the field does), then clears.
    void clearButtonTapped();
    // The return key: asks the delegate and sends editing-did-end-on-exit.
    bool returnKey() override;
    // Whether the edit menu may offer `action` ("paste:", "copy:", ...).
    virtual bool canPerformAction(const std::string& action) const {
        (void)action;
        return true;
    }

    // A touch on an enabled field makes it first responder.
    void touchesEnded(const Touch&) override;
    std::string dumpLine() const override;

private:
    // Puts the side views and the clear button in or out of the field and at its edges.
    void placeSideViews();

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    int textAlignment_ = 0;
    KeyboardType keyboardType_ = KeyboardType::Default;
    int returnKeyType_ = 0;
    int autocorrectionType_ = 0;
    int autocapitalizationType_ = 0;
    bool secure_ = false;
    TextContentType contentType_ = TextContentType::Unspecified;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    int borderStyle_ = 0;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<TextFieldClearButton> clearButton_;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace platform::ui
