#pragma once
// A text view with a placeholder: a second, non-editable text view behind the text
// shows the placeholder while the text is empty. The placeholder view follows the
// text view's font, alignment, insets and text-container settings; setting the
// text (in code or by typing) shows or hides it. The placeholder view is owned by
// this view for its whole life and is in the view tree only while the text is
// empty. Main thread only.

#include "platform/NotificationCenter.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

namespace kesto {

class SZTextView : public platform::ui::TextView {
public:
    // Use make(): the placeholder is prepared once the view is shared.
    static std::shared_ptr<SZTextView> make(platform::ui::Rect frame = {});
    ~SZTextView() override;

    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::optional<std::string>& placeholder);
    const std::optional<platform::ui::AttributedString>& attributedPlaceholder() const {
        return attributedPlaceholder_;
    }
    void setAttributedPlaceholder(const std::optional<platform::ui::AttributedString>& placeholder);
    void setPlaceholderTextColor(platform::ui::Color color);
    // Nothing in the app calls it.
    platform::ui::Color placeholderTextColor() const;
    const std::shared_ptr<platform::ui::TextView>& placeholderTextView() const { return placeholderTextView_; }

    // The observed properties carry their new value to the placeholder view.
    void setText(std::string text) override;
    void setAttributedText(std::optional<platform::ui::AttributedString> text) override;
    void setFont(platform::ui::Font font) override;
    void setTextAlignment(platform::ui::TextAlignment alignment) override;
    // The text-container settings are plain setters of the text view; these
    // follow them when set through this class.
    void setTextContainerInset(platform::ui::EdgeInsets inset);
    void setExclusionPaths(std::vector<platform::ui::Rect> paths);
    void setLineFragmentPadding(double padding);

    bool becomeFirstResponder() override;
    void layoutSubviews() override;

    void setPlaceholderVisibleForText(const std::string& text);
    void resizePlaceholderFrame();

    explicit SZTextView(platform::ui::Rect frame);

private:
    void preparePlaceholder();
    void textDidChange();

    std::optional<std::string> placeholder_;
    std::optional<platform::ui::AttributedString> attributedPlaceholder_;
    std::shared_ptr<platform::ui::TextView> placeholderTextView_;
    platform::NotificationCenter::Subscription textDidChangeObserver_;
};

}  // namespace kesto
