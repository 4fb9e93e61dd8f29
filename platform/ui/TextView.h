#pragma once
// A text view: editable multi-line text in a scroll view, with text-container
// insets, exclusion rectangles and a weak delegate. Typing goes through the
// delegate like a text field's; after each applied change the delegate hears
// textViewDidChange and "UITextViewTextDidChangeNotification" is posted with
// the text view as sender. The text, font and alignment setters are virtual so
// a subclass can follow changes (a placeholder, for instance). The text view
// is one of the inputs the keyboard types into; its return key starts a new
// line.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

class TextView;

inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string&) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
public:
    void draw(Canvas& canvas) const override;
    using ScrollView::ScrollView;

    const std::string& text() const override { return text_; }
    // Text set by code (and, through it, every typed change, so that a
    // subclass follows both).
    virtual void setText(std::string t);
    const Font& font() const { return font_; }
    virtual void setFont(Font f) {
        font_ = std::move(f);
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return alignment_; }
    virtual void setTextAlignment(TextAlignment a) {
        alignment_ = a;
        setNeedsDisplay();
    }
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    virtual void setAttributedText(std::optional<AttributedString> a) {
        attributedText_ = std::move(a);
        text_ = attributedText_ ? attributedText_->text() : std::string();
        setNeedsDisplay();
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color c) {
        textColor_ = c;
        setNeedsDisplay();
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets i) {
        textContainerInset_ = i;
        setNeedsDisplay();
    }
    const std::vector<Rect>& exclusionPaths() const { return exclusionPaths_; }
    void setExclusionPaths(std::vector<Rect> paths) {
        exclusionPaths_ = std::move(paths);
        setNeedsDisplay();
    }
    double lineFragmentPadding() const { return lineFragmentPadding_; }
    void setLineFragmentPadding(double p) {
        lineFragmentPadding_ = p;
        setNeedsDisplay();
    }
    void setDelegate(std::weak_ptr<TextViewDelegate> d) { delegate_ = std::move(d); }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool bringsKeyboard() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool insertText(const std::string& text) override;
    bool replaceText(TextRange range, const std::string& text);
    bool deleteBackward() override;
    bool returnKey() override { return insertText("\n"); }

    void touchesEnded(const Touch&) override;
    std::string dumpLine() const override;

private:
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(12);
    TextAlignment alignment_ = TextAlignment::Natural;
    Color textColor_ = Color::black();
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets textContainerInset_{8, 0, 8, 0};
    std::vector<Rect> exclusionPaths_;
    double lineFragmentPadding_ = 5;
    std::weak_ptr<TextViewDelegate> delegate_;
    // A typed change is being applied (not text set by code).
    bool typing_ = false;
};

}  // namespace platform::ui
