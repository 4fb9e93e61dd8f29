/*
 * Measures texts, keeps measured heights for lists, scrolls a text view to its last line, renders
 * a scroll view's content and builds labels. The height cache works on three linked stores:
 * heights by text, entries in the order first asked, and each message's index among those entries.
 * A remembered position guesses the next entry, so asking in order avoids the hash look-ups.
 */
#include "shell/ViewUtilities.h"

#include <algorithm>

#include "platform/ui/Label.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

namespace kesto::Utils {

namespace ui = platform::ui;

ui::Size getSizeOftheString(const std::optional<std::string>& text, const ui::Font& font, ui::Size size) {
    return ui::TextMeasure::boundingSize(text.value_or(""), font, size);
}

double contentHeightOfTextView(const ui::TextView& box) {
    std::string text = box.text();
    // The added letter gives an empty last line something to measure: "a\n" is measured as two
    // lines.
    if (text.empty() || text.back() == '\n') text += "X";
    const auto inset = box.textContainerInset();
    const double width = box.frame().width() - inset.left - inset.right - 2 * box.lineFragmentPadding();
    // The width stays at least 1 even when insets and padding use up the box, and the huge height
    // keeps the text from being cut.
    return getSizeOftheString(text, box.font(), {std::max(1.0, width), 1e6}).height + inset.top + inset.bottom;
}

void scrollToCaretLine(ui::TextView& box) {
    const double content = contentHeightOfTextView(box);
    const double lineFoot = content - box.textContainerInset().bottom;
    box.setContentSize({box.frame().width(), content});
    // With content 130, bottom inset 8 and a box of 100, the line's foot is at 122, so the offset
    // is 30.
    box.setContentOffset({0, lineFoot > box.frame().height() ? content - box.frame().height() : 0.0});
}

double TextHeights::of(const std::string& text) {
    if (const auto it = heights_.find(text); it != heights_.end()) return it->second;
    const double height = getSizeOftheString(text, font_, within_).height;
    heights_.emplace(text, height);
    return height;
}

double TextHeights::of(const void* message, const std::string& text) {
    std::size_t at = next_;
    if (at >= known_.size() || known_[at].message != message) {
        const auto it = byMessage_.find(message);
        at = it != byMessage_.end() ? it->second : known_.size();
    }
    next_ = at + 1;
    if (at < known_.size() && *known_[at].text == text) return known_[at].height;
    return remember(message, text, nullptr).height;
}

double TextHeights::hold(std::shared_ptr<const void> message, const std::string& text) {
    // The address is read before the move: within one call the arguments have no fixed order, and
    // the pointer could already be empty.
    const void* address = message.get();
    return remember(address, text, std::move(message)).height;
}

const TextHeights::Known& TextHeights::remember(const void* message, const std::string& text,
                                                std::shared_ptr<const void> owner) {
    const auto it = byMessage_.find(message);
    const std::size_t at = it != byMessage_.end() ? it->second : known_.size();
    auto found = heights_.find(text);
    if (found == heights_.end())
        found = heights_.emplace(text, getSizeOftheString(text, font_, within_).height).first;
    // The entry points at the map's own key. An unordered_map keeps its elements in place when it
    // rehashes, and nothing here erases them.
    Known entry{message, &found->first, found->second, std::move(owner)};
    next_ = at + 1;
    if (at < known_.size()) {
        // Overwriting in place keeps the indices in byMessage_ true.
        known_[at] = std::move(entry);
    } else {
        byMessage_.emplace(message, at);
        known_.push_back(std::move(entry));
    }
    // This reference lasts only until the list next grows, so callers read the height from it at
    // once.
    return known_[at];
}

ui::ImagePtr captureScreen(ui::ScrollView& scrollView) {
    const double scale = ui::Screen::scale() > 1.5 ? 2.0 : 1.0;
    const ui::Point savedOffset = scrollView.contentOffset();
    const ui::Rect savedFrame = scrollView.frame();
    const ui::Size content = scrollView.contentSize();

    // The view is enlarged to its whole content and scrolled to the top, so that the rendering is
    // not limited to the visible part.
    scrollView.setContentOffset(ui::Point{0, 0});
    scrollView.setFrame(ui::Rect{ui::Point{0, 0}, content});
    auto image = ui::renderView(scrollView, scale);

    scrollView.setContentOffset(savedOffset);
    scrollView.setFrame(savedFrame);
    return image;
}

std::shared_ptr<platform::ui::Label> createLable(platform::ui::Rect frame, const std::string& text,
                                                 const platform::ui::Font& font, platform::ui::TextAlignment alignment,
                                                 platform::ui::Color textColor) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTextColor(textColor);
    return label;
}

}  // namespace kesto::Utils
