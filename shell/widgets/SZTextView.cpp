/*
 * Shows a hint while a text view is empty by keeping a second text view behind its own content.
 * Code that sets the text goes through the overridden setters and typing arrives through a
 * notification; both end in setPlaceholderVisibleForText, which adds or removes the hint view.
 * Setters for font, alignment and container settings apply each value twice, to this view and to
 * the hint, so that the hint lines up with real text. The null checks let setters run before the
 * hint view exists.
 */
#include "shell/widgets/SZTextView.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<SZTextView> SZTextView::make(ui::Rect frame) {
    auto view = std::make_shared<SZTextView>(frame);
    // This must follow make_shared: inside the constructor weak_from_this would still be empty and
    // the observer could never reach the view.
    view->preparePlaceholder();
    return view;
}

SZTextView::SZTextView(ui::Rect frame) : ui::TextView(frame) {}

SZTextView::~SZTextView() = default;

void SZTextView::preparePlaceholder() {
    setTintColor(ui::Color::rgb(244, 123, 32));
    auto p = std::make_shared<ui::TextView>(bounds());
    p->setBackgroundColor(ui::Color::clear());
    p->setTextColor(ui::Color::white(0.7, 0.7));
    p->setTextAlignment(textAlignment());
    p->setEditable(false);
    p->setScrollEnabled(false);
    // Touches must pass through the hint to the real text view, or a tap on the hint would not
    // start editing.
    p->setUserInteractionEnabled(false);
    p->setContentOffset(contentOffset(), false);
    p->setContentInset(contentInset());
    p->setSelectable(false);
    p->setExclusionPaths(exclusionPaths());
    p->setLineFragmentPadding(lineFragmentPadding());
    p->setTextContainerInset(textContainerInset());
    p->setFont(font());
    placeholderTextView_ = p;
    if (attributedPlaceholder_) {
        p->setAttributedText(attributedPlaceholder_);
    } else if (placeholder_) {
        p->setText(*placeholder_);
    }
    // Text may already be present, so the starting state is worked out from it instead of assuming
    // an empty view.
    setPlaceholderVisibleForText(text());
    setClipsToBounds(true);

    // The subscription is a member of this view, so a strong pointer in its callback could form a
    // cycle that keeps the view alive.
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    textDidChangeObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kTextViewTextDidChangeNotification, static_cast<const ui::TextView*>(this), [weakSelf](const platform::Notification&) {
            if (auto self = std::dynamic_pointer_cast<SZTextView>(weakSelf.lock())) self->textDidChange();
        });
}

void SZTextView::setPlaceholder(const std::optional<std::string>& placeholder) {
    // The plain and attributed forms are kept in step, here and in setAttributedPlaceholder:
    // setting either replaces both, and nullopt clears both.
    placeholder_ = placeholder;
    attributedPlaceholder_ =
        placeholder ? std::optional<ui::AttributedString>(ui::AttributedString(*placeholder)) : std::nullopt;
    if (placeholderTextView_) placeholderTextView_->setText(placeholder.value_or(""));
    resizePlaceholderFrame();
}

void SZTextView::setAttributedPlaceholder(const std::optional<ui::AttributedString>& placeholder) {
    attributedPlaceholder_ = placeholder;
    placeholder_ = placeholder ? std::optional<std::string>(placeholder->text()) : std::nullopt;
    if (placeholderTextView_) placeholderTextView_->setAttributedText(placeholder);
    resizePlaceholderFrame();
}

void SZTextView::setPlaceholderTextColor(ui::Color color) {
    if (placeholderTextView_) placeholderTextView_->setTextColor(color);
}

ui::Color SZTextView::placeholderTextColor() const {
    return placeholderTextView_ ? placeholderTextView_->textColor() : ui::Color::clear();
}

void SZTextView::setText(std::string text) {
    ui::TextView::setText(std::move(text));
    setPlaceholderVisibleForText(this->text());
}

void SZTextView::setAttributedText(std::optional<ui::AttributedString> text) {
    ui::TextView::setAttributedText(text);
    // No text at all counts as empty, so nullopt brings the hint back.
    setPlaceholderVisibleForText(text ? text->text() : std::string());
}

void SZTextView::setFont(ui::Font font) {
    ui::TextView::setFont(font);
    if (placeholderTextView_) placeholderTextView_->setFont(font);
}

void SZTextView::setTextAlignment(ui::TextAlignment alignment) {
    ui::TextView::setTextAlignment(alignment);
    if (placeholderTextView_) placeholderTextView_->setTextAlignment(alignment);
}

void SZTextView::setTextContainerInset(ui::EdgeInsets inset) {
    ui::TextView::setTextContainerInset(inset);
    if (placeholderTextView_) placeholderTextView_->setTextContainerInset(inset);
}

void SZTextView::setExclusionPaths(std::vector<ui::Rect> paths) {
    ui::TextView::setExclusionPaths(paths);
    if (placeholderTextView_) placeholderTextView_->setExclusionPaths(std::move(paths));
    resizePlaceholderFrame();
}

void SZTextView::setLineFragmentPadding(double padding) {
    ui::TextView::setLineFragmentPadding(padding);
    if (placeholderTextView_) placeholderTextView_->setLineFragmentPadding(padding);
    resizePlaceholderFrame();
}

bool SZTextView::becomeFirstResponder() {
    setPlaceholderVisibleForText(text());
    return ui::TextView::becomeFirstResponder();
}

void SZTextView::layoutSubviews() {
    ui::TextView::layoutSubviews();
    // A layout pass follows a change of size, so the hint is fitted to the new bounds here.
    resizePlaceholderFrame();
}

void SZTextView::textDidChange() { setPlaceholderVisibleForText(text()); }

void SZTextView::setPlaceholderVisibleForText(const std::string& text) {
    if (!placeholderTextView_) return;
    if (!text.empty()) {
        // Only the view tree lets go of the hint; the member still owns it, so it can be added
        // back later.
        placeholderTextView_->removeFromSuperview();
        return;
    }
    addSubview(placeholderTextView_);
    // addSubview puts the hint on top, even when it was already a child, so it has to be sent
    // behind the text each time.
    sendSubviewToBack(placeholderTextView_);
}

void SZTextView::resizePlaceholderFrame() {
    if (!placeholderTextView_) return;
    ui::Rect frame = placeholderTextView_->frame();
    // Only the size is copied. The origin of a scrolling view's bounds is its scroll offset, which
    // would displace the hint.
    frame.size = bounds().size;
    placeholderTextView_->setFrame(frame);
}

}  // namespace kesto
