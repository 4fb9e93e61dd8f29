/*
 * Keeps a button's per-state values in maps and copies those of the present state into its label
 * and image view. Setters for titles, colours and images, and the state changes, store first and
 * then call refresh, which does the copying. Measuring and dumping read the same current values.
 */
#include "platform/ui/Button.h"

#include "platform/ui/TextMeasure.h"

namespace platform::ui {

Button::Button(ButtonType type)
    : type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextColor(type == ButtonType::Custom ? Color::whiteColor() : Color::rgb(0, 122, 255));
}

Button::Button(Rect frame, ButtonType type) : Button(type) { setFrame(frame); }

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    if (title) {
        // Without a title the entry is erased rather than stored empty, so the state shows the
        // normal title again.
        titles_[state] = *title;
    } else {
        titles_.erase(state);
    }
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    // The attributed lookup, with its fallback to normal, comes before plain titles. An attributed
    // normal title therefore hides a plain one set for the selected state.
    if (auto a = lookup(attributedTitles_, state)) return a->text();
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    if (title) {
        attributedTitles_[state] = *title;
    } else {
        attributedTitles_.erase(state);
    }
    refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color) {
        titleColors_[state] = *color;
    } else {
        titleColors_.erase(state);
    }
    refresh();
}

std::optional<Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

void Button::setImage(ImagePtr image, unsigned state) {
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refresh();
}

ImagePtr Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    if (image) {
        backgroundImages_[state] = std::move(image);
    } else {
        backgroundImages_.erase(state);
    }
    // Neither the label nor the image view holds the background, so a redraw is enough.
    setNeedsDisplay();
}

ImagePtr Button::backgroundImageForState(unsigned state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setEnabled(bool e) {
    // The base goes first so that refresh looks values up under the new state.
    Control::setEnabled(e);
    refresh();
}

void Button::setSelected(bool s) {
    Control::setSelected(s);
    refresh();
}

void Button::setHighlighted(bool h) {
    Control::setHighlighted(h);
    refresh();
}

void Button::refresh() {
    setNeedsDisplay();
    if (auto a = attributedTitleForState(state())) {
        titleLabel_->setAttributedText(*a);
    } else {
        titleLabel_->setText(currentTitle());
    }
    // With no colour for this state or the normal one, the label keeps the colour it has, at first
    // the constructor's.
    if (auto c = currentTitleColor()) titleLabel_->setTextColor(*c);
    imageView_->setImage(currentImage());
}

// The offered size is ignored. Title and image sit side by side: a 40 by 18 title, a 20 by 20
// image and content insets of 5 give 40 + 20 + 10 = 70 by 20 + 10 = 30. Title and image insets do
// not count.
Size Button::sizeThatFits(Size) const {
    Size text = TextMeasure::singleLine(currentTitle(), titleLabel_->font());
    Size image = currentImage() ? currentImage()->size() : Size{};
    return {text.width + image.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            std::max(text.height, image.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

std::string Button::dumpLine() const {
    std::string line = "button";
    const std::string title = currentTitle();
    if (!title.empty()) {
        // The image's name appears just when there is no title to show.
        line.append(" ").append(quoteForDump(title));
    } else if (auto image = currentImage(); image && !image->name().empty()) {
        line.append(" image ").append(quoteForDump(image->name()));
    }
    if (!isEnabled()) line += " (disabled)";
    if (isSelected()) line += " (selected)";
    return line;
}

}  // namespace platform::ui
