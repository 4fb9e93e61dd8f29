#pragma once
// Styled text: text attributes (font, colour, paragraph style, underline) for
// the whole text and for ranges of it, as labels, buttons and bars take them.
// Ranges count UTF-16 units. A value type.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Utf16.h"

namespace platform::ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    double lineSpacing = 0;
    double lineHeightMultiple = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // How far the first line of each paragraph starts in from the box's
    // leading edge (room for a first letter whose hook reaches back).
    double firstLineHeadIndent = 0;
    bool operator==(const ParagraphStyle&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    bool underline = false;
    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {})
        : text_(std::move(text)), attributes_(std::move(attributes)) {}

    const std::string& text() const { return text_; }
    // Attributes of the whole text.
    const TextAttributes& attributes() const { return attributes_; }
    void setAttributes(TextAttributes a) { attributes_ = std::move(a); }
    // Attributes of a part of the text, on top of the whole-text ones.
    void addAttributes(TextRange range, TextAttributes a) { runs_.push_back({range, std::move(a)}); }
    const std::vector<Run>& runs() const { return runs_; }

private:
    std::string text_;
    TextAttributes attributes_;
    std::vector<Run> runs_;
};

}  // namespace platform::ui
