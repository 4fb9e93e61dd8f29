#pragma once
// A label: text (plain or attributed) with its font, colour, alignment and
// line settings. Setting plain text drops the attributed text and the other
// way round the plain text follows the attributed one.

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Label : public View {
public:
    void draw(Canvas& canvas) const override;
    // Labels do not take touches unless told to (touches go to the view below).
    Label() { setUserInteractionEnabled(false); }
    explicit Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    virtual void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    virtual void setFont(Font f) {
        font_ = std::move(f);
        setNeedsDisplay();
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color c) {
        textColor_ = c;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) {
        alignment_ = a;
        setNeedsDisplay();
    }
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n) {
        numberOfLines_ = n;
        setNeedsDisplay();
    }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m) {
        lineBreakMode_ = m;
        setNeedsDisplay();
    }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool a) {
        adjustsFontSizeToFitWidth_ = a;
        setNeedsDisplay();
    }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f) {
        minimumScaleFactor_ = f;
        setNeedsDisplay();
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) {
        highlighted_ = h;
        setNeedsDisplay();
    }
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> c) {
        highlightedTextColor_ = c;
        setNeedsDisplay();
    }

    // The text's size by the fixed text model, wrapped to the frame's width
    // when numberOfLines is not 1.
    Size sizeThatFits(Size size) const override;
    std::string dumpLine() const override;

private:
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumScaleFactor_ = 0;
    bool highlighted_ = false;
    std::optional<Color> highlightedTextColor_;
};

}  // namespace platform::ui
