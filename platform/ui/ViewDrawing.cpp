// How each of the kit's view kinds draws its content (View::draw): what the
// platform's own controls, bars and cells look like on a phone. Backgrounds,
// corners, borders and subviews are the renderer's (ViewRenderer).

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/Unicode.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

const Color kTint = Color::rgb(0, 122, 255);
// How much of a disabled picture shows, as a disabled bar item's title.
constexpr double kDisabledImageAlpha = 0.4;
const Color kPlaceholder = Color::white(0.7);
const Color kBarColor = Color::white(0.97);
const Color kHairline = Color::white(0.7);

Rect inset(Rect r, double left, double top, double right, double bottom) {
    return Rect{{r.origin.x + left, r.origin.y + top},
                {std::max(0.0, r.size.width - left - right), std::max(0.0, r.size.height - top - bottom)}};
}

Rect inset(Rect r, EdgeInsets insets) { return inset(r, insets.left, insets.top, insets.right, insets.bottom); }

// Where an image of `image`'s size sits in `box` by the content mode.
Rect placed(Size image, Rect box, ContentMode mode) {
    const double w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return box;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return box;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = box.size.width / w, sy = box.size.height / h;
            const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return Rect{{box.midX() - w * s / 2, box.origin.y + (box.size.height - h * s) / 2}, {w * s, h * s}};
        }
        default: break;
    }
    double x = box.midX() - w / 2, y = box.origin.y + (box.size.height - h) / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) x = box.origin.x;
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight) x = box.maxX() - w;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) y = box.origin.y;
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight) y = box.maxY() - h;
    return Rect{{x, y}, {w, h}};
}

// A text field's alignment number as the platform's text alignment.
TextAlignment alignmentOf(int value) {
    switch (value) {
        case 1: return TextAlignment::Center;
        case 2: return TextAlignment::Right;
        case 3: return TextAlignment::Justified;
        default: return TextAlignment::Left;
    }
}

std::string bullets(const std::string& text) {
    std::string out;
    for (std::size_t i = 0, n = Unicode::toUtf16(text).size(); i < n; ++i) out += "\u2022";
    return out;
}

// The caret of the input being edited: a steady bar (a picture never
// catches a blink) in the input's tint, kCaretWidth wide and as high as a
// line of its font, centred on `midY` at `x`, kept inside `box`. An input
// with no room for a line of text (the passcode screen's field of no size)
// shows none.
constexpr double kCaretWidth = 2;

void drawCaret(Canvas& canvas, const View& input, Rect box, double x, double midY, double lineHeight) {
    const double height = std::min(lineHeight, box.size.height);
    if (height <= 0 || box.size.width <= 0) return;
    const double left = std::clamp(x, box.origin.x, std::max(box.origin.x, box.maxX() - kCaretWidth));
    canvas.fillRect(Rect{{left, midY - height / 2}, {kCaretWidth, height}}, input.tintColor().value_or(kTint));
}

// Where the caret stands after a line `width` wide set in `box` by `alignment`.
double caretAfter(double width, Rect box, TextAlignment alignment) {
    width = std::min(width, box.size.width);
    switch (alignment) {
        case TextAlignment::Center: return box.midX() + width / 2;
        case TextAlignment::Right: return box.maxX();
        default: return box.origin.x + width;
    }
}

}  // namespace

void Label::draw(Canvas& canvas) const {
    if (text_.empty()) return;
    const Rect box{{0, 0}, bounds().size};
    const Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    const TextBox style{alignment_, numberOfLines_, lineBreakMode_, true};
    if (attributedText_) {
        canvas.drawText(*attributedText_, font_, color, box, style);
        return;
    }
    // The text shrinks to fit, down to the smallest scale allowed.
    const Font font = adjustsFontSizeToFitWidth_ ? TextMeasure::shrunkToFit(text_, font_, box.size, numberOfLines_,
                                                                             TextMeasure::smallestScale(minimumScaleFactor_))
                                                 : font_;
    canvas.drawText(text_, font, color, box, style);
}

void Button::draw(Canvas& canvas) const {
    const Rect own{{0, 0}, bounds().size};
    if (auto background = currentBackgroundImage()) canvas.drawImage(*background, own);
    const Rect content = inset(own, contentEdgeInsets_);
    const ImagePtr image = currentImage();
    const auto attributed = attributedTitleForState(state());
    const std::string title = attributed ? attributed->text() : currentTitle();
    const Label& label = *titleLabel_;
    const double imageWidth = image ? image->size().width : 0;
    const double naturalWidth =
        title.empty() ? 0
                      : std::ceil(attributed ? TextMeasure::boundingSize(*attributed, label.font(), {}).width
                                             : TextMeasure::singleLine(title, label.font()).width);
    const double titleWidth = std::min(naturalWidth, std::max(0.0, content.size.width - imageWidth));
    const double total = imageWidth + titleWidth;
    double x = content.midX() - total / 2;
    if (contentHorizontalAlignment_ == 1) x = content.origin.x;
    if (contentHorizontalAlignment_ == 2) x = content.maxX() - total;
    // Edge insets grow or shrink the image's and the title's rectangles, and
    // each sits in its rectangle by the content's alignment, as on the phone:
    // a centred image moves by half of what is taken from one side.
    const auto within = [this](Rect r, double width) {
        if (contentHorizontalAlignment_ == 1) return r.origin.x;
        if (contentHorizontalAlignment_ == 2) return r.maxX() - width;
        return r.midX() - width / 2;
    };
    if (image) {
        const Size s = image->size();
        const Rect r = inset(Rect{{x, content.origin.y + (content.size.height - s.height) / 2}, s}, imageEdgeInsets_);
        // A disabled button without a picture of its own for that state draws
        // its picture lighter, as the phone does, so a finger sees it will do
        // nothing (the watch screens' sync button before anything waits).
        const bool faded = !isEnabled() && image == imageForState(ControlStateNormal);
        canvas.drawImage(*image, Rect{{within(r, s.width), r.midY() - s.height / 2}, s}, std::nullopt,
                         faded ? kDisabledImageAlpha : 1);
    }
    if (!title.empty()) {
        Color color = currentTitleColor().value_or(type_ == ButtonType::Custom ? Color::whiteColor()
                                                                               : tintColor().value_or(kTint));
        if (!isEnabled() && !titleColorForState(ControlStateDisabled)) color = color.withAlpha(color.alpha * 0.5);
        const Rect box = inset(Rect{{x + imageWidth, content.origin.y}, {titleWidth, content.size.height}},
                                titleEdgeInsets_);
        const TextAlignment alignment = contentHorizontalAlignment_ == 1   ? TextAlignment::Left
                                        : contentHorizontalAlignment_ == 2 ? TextAlignment::Right
                                                                           : TextAlignment::Center;
        const TextBox style{alignment, label.numberOfLines(), label.lineBreakMode(), true};
        if (attributed) {
            canvas.drawText(*attributed, label.font(), color, box, style);
        } else {
            // A title label that adjusts its font size shrinks the title into its rectangle.
            const Font font = label.adjustsFontSizeToFitWidth()
                                  ? TextMeasure::shrunkToFit(title, label.font(), box.size, label.numberOfLines(),
                                                             TextMeasure::smallestScale(label.minimumScaleFactor()))
                                  : label.font();
            canvas.drawText(title, font, color, box, style);
        }
    }
}

void ImageView::draw(Canvas& canvas) const {
    const ImagePtr& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!shown) return;
    const Rect box{{0, 0}, bounds().size};
    canvas.drawImage(*shown, placed(shown->size(), box, contentMode()));
}

void TextField::draw(Canvas& canvas) const {
    Rect box{{0, 0}, bounds().size};
    if (borderStyle_ == 3) {  // rounded rectangle
        canvas.fillRoundedRect(box, 5, Color::whiteColor());
        canvas.strokeRoundedRect(box, 5, 0.5, Color::white(0.8));
    } else if (borderStyle_ == 1 || borderStyle_ == 2) {
        canvas.strokeRoundedRect(box, 0, 1, Color::white(0.5));
    }
    const double left = showsLeftView() && !leftView_->isHidden() ? leftView_->frame().maxX() : (borderStyle_ ? 7.0 : 0.0);
    double right = showsRightView() && !rightView_->isHidden() ? box.size.width - rightView_->frame().origin.x
                                                               : (borderStyle_ ? 7.0 : 0.0);
    // The text ends before the clear button.
    if (auto button = shownClearButton()) right = std::max(right, box.size.width - button->frame().origin.x);
    box = inset(box, left, 0, right, 0);
    TextBox style{alignmentOf(textAlignment_), 1, LineBreakMode::TruncateHead, true};
    const std::string shown = secure_ ? bullets(text_) : text_;
    const double width = shown.empty() ? 0 : TextMeasure::singleLine(shown, font_).width;
    // A field being edited scrolls its text to the caret, which stands after
    // the last letter: a text wider than the box shows its end at the box's
    // right, its start passing out of the box at the left, with no ellipsis.
    if (isFirstResponder() && width > box.size.width) style = TextBox{TextAlignment::Right, 1, LineBreakMode::Clip, true};
    if (text_.empty()) {
        canvas.drawText(placeholder_, font_, kPlaceholder, box, TextBox{style.alignment, 1, LineBreakMode::TruncateTail, true});
    } else {
        canvas.drawText(shown, font_, textColor_, box, style);
    }
    if (isFirstResponder())
        drawCaret(canvas, *this, box, caretAfter(width, box, style.alignment), box.midY(), TextMeasure::lineHeight(font_));
}

void TextFieldClearButton::draw(Canvas& canvas) const {
    const Point c{bounds().size.width / 2, bounds().size.height / 2};
    canvas.fillEllipse(Rect{{c.x - 7, c.y - 7}, {14, 14}}, Color::rgb(142, 142, 147));
    const Color cross = Color::whiteColor();
    canvas.strokeLine({c.x - 3, c.y - 3}, {c.x + 3, c.y + 3}, 1.5, cross);
    canvas.strokeLine({c.x - 3, c.y + 3}, {c.x + 3, c.y - 3}, 1.5, cross);
}

void TextView::draw(Canvas& canvas) const {
    const Rect box = inset(Rect{bounds().origin, bounds().size}, 5, 8, 5, 8);
    const TextBox style{alignment_, 0, LineBreakMode::WordWrap, false};
    // The text runs on below the visible part; a scrolled view shows it at its offset.
    const Rect all{box.origin, {box.size.width, std::max(box.size.height, 100000.0)}};
    const Rect from{{all.origin.x, all.origin.y - bounds().origin.y}, all.size};
    if (attributedText_) canvas.drawText(*attributedText_, font_, textColor_, from, style);
    else canvas.drawText(text_, font_, textColor_, from, style);
    if (isFirstResponder()) {
        // After the last letter, on the last line the text wraps into.
        const auto lines = TextMeasure::wrap(text_, font_, box.size.width);
        const double line = TextMeasure::lineHeight(font_);
        const double width = lines.back().empty() ? 0 : TextMeasure::singleLine(lines.back(), font_).width;
        const double top = from.origin.y + line * static_cast<double>(lines.size() - 1);
        drawCaret(canvas, *this, Rect{{box.origin.x, top}, {box.size.width, line}}, caretAfter(width, box, alignment_),
                  top + line / 2, line);
    }
}

void Switch::draw(Canvas& canvas) const {
    const Rect track{{0, 0}, {51, 31}};
    if (on_) {
        canvas.fillRoundedRect(track, 15.5, onTint_.value_or(Color::rgb(76, 217, 100)));
    } else {
        canvas.fillRoundedRect(track, 15.5, Color::whiteColor());
        canvas.strokeRoundedRect(track, 15.5, 1.5, Color::white(0.88));
    }
    const Rect knob{{on_ ? 21.5 : 1.5, 1.5}, {28, 28}};
    canvas.fillEllipse(knob, Color::whiteColor());
    canvas.strokeEllipse(knob, 0.5, Color::white(0.75));
}

void ShapeLayer::draw(Canvas& canvas) const {
    if (!path_ || !strokeColor_ || lineWidth_ <= 0) return;
    // An arc whose end is not past its start is empty (no full turn is added).
    if (path_->endAngle <= path_->startAngle) return;
    canvas.strokeArc(path_->centre, path_->radius, path_->startAngle, path_->endAngle, lineWidth_, *strokeColor_);
}

void SegmentedControl::draw(Canvas& canvas) const {
    const Rect box{{0, 0}, bounds().size};
    const Color tint = tintColor().value_or(kTint);
    const int n = numberOfSegments();
    if (n == 0) return;
    const double w = box.size.width / n;
    if (selected_ >= 0 && selected_ < n) canvas.fillRect(Rect{{w * selected_, 0}, {w, box.size.height}}, tint);
    for (int i = 1; i < n; ++i) canvas.strokeLine({w * i, 0}, {w * i, box.size.height}, 1, tint);
    canvas.strokeRoundedRect(box, 4, 1, tint);
    // The chosen segment's title is cut out of the tint: it shows what lies
    // behind the control (white on a white screen, teal under a white tint on
    // a teal one).
    Color behind = Color::whiteColor();
    for (const View* v = this; v; v = v->superview().get()) {
        if (v->backgroundColor() && v->backgroundColor()->alpha > 0) {
            behind = v->backgroundColor()->withAlpha(1);
            break;
        }
    }
    for (int i = 0; i < n; ++i) {
        canvas.drawText(titles_[static_cast<std::size_t>(i)], Font::named("Helvetica", 13),
                        i == selected_ ? behind : tint, Rect{{w * i + 4, 0}, {w - 8, box.size.height}},
                        TextBox{TextAlignment::Center, 1, LineBreakMode::TruncateTail, true});
    }
}

void PageControl::draw(Canvas& canvas) const {
    if (pages_ <= 0 || (pages_ == 1 && hidesForSinglePage_)) return;
    const double spacing = 16, dot = 7;
    const Rect box{{0, 0}, bounds().size};
    const double start = box.midX() - spacing * (pages_ - 1) / 2;
    for (int i = 0; i < pages_; ++i) {
        const Color color = i == current_ ? currentTint_.value_or(Color::whiteColor())
                                          : pageTint_.value_or(Color::white(1, 0.2));
        canvas.fillEllipse(Rect{{start + spacing * i - dot / 2, box.size.height / 2 - dot / 2}, {dot, dot}}, color);
    }
}

void ProgressView::draw(Canvas& canvas) const {
    const Size size = bounds().size;
    const double h = std::min(2.0, size.height);
    canvas.fillRect(Rect{{0, 0}, {size.width, h}}, trackTint_.value_or(Color::white(0.72)));
    canvas.fillRect(Rect{{0, 0}, {size.width * progress_, h}}, progressTint_.value_or(tintColor().value_or(kTint)));
}

void ActivityIndicatorView::draw(Canvas& canvas) const {
    const Size size = bounds().size;
    const Color color = color_.value_or(style_ == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::whiteColor());
    const double r = std::min(size.width, size.height) / 2;
    const Point c{size.width / 2, size.height / 2};
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * std::numbers::pi * i / 12;
        canvas.strokeLine({c.x + std::cos(a) * r * 0.45, c.y + std::sin(a) * r * 0.45},
                          {c.x + std::cos(a) * r * 0.9, c.y + std::sin(a) * r * 0.9}, r * 0.16,
                          color.withAlpha(color.alpha * (0.25 + 0.75 * i / 11.0)));
    }
}

void SearchBar::draw(Canvas& canvas) const {
    const Rect box{{0, 0}, bounds().size};
    canvas.fillRect(box, Color::white(0.79));
    const Rect field = inset(box, 8, 8, 8, 8);
    canvas.fillRoundedRect(field, 5, Color::whiteColor());
    canvas.strokeEllipse(Rect{{field.origin.x + 8, field.midY() - 6}, {10, 10}}, 1.5, kPlaceholder);
    const Rect textBox = inset(field, 26, 0, 8, 0);
    const Font font = Font::named("Helvetica", 14);
    if (text_.empty()) {
        canvas.drawText(placeholder_, font, kPlaceholder, textBox, TextBox{});
    } else {
        canvas.drawText(text_, font, Color::black(), textBox, TextBox{});
    }
    if (isFirstResponder()) {
        const double width = text_.empty() ? 0 : TextMeasure::singleLine(text_, font).width;
        drawCaret(canvas, *this, textBox, caretAfter(width, textBox, TextAlignment::Left), textBox.midY(),
                  TextMeasure::lineHeight(font));
    }
}

void WebView::draw(Canvas& canvas) const {
    const Rect box{{0, 0}, bounds().size};
    canvas.fillRect(box, Color::whiteColor());
    // A page's words, without its markup; a page still loading shows where it goes.
    std::string words;
    bool inTag = false;
    for (char ch : html_) {
        if (ch == '<') inTag = true;
        else if (ch == '>') {
            inTag = false;
            words += ' ';
        } else if (!inTag) words += ch;
    }
    std::string text;
    for (char ch : words) {
        if ((ch == ' ' || ch == '\n' || ch == '\t') && (text.empty() || text.back() == ' ')) continue;
        text += ch == '\n' || ch == '\t' ? ' ' : ch;
    }
    if (text.empty() && current_) text = current_->url;
    canvas.drawText(text, Font::named("Helvetica", 14), Color::darkGray(), inset(box, 12, 12, 12, 12),
                    TextBox{TextAlignment::Left, 0, LineBreakMode::WordWrap, false});
}

void BarItemButton::draw(Canvas& canvas) const {
    auto item = item_.lock();
    if (!item) return;
    const Rect box{{0, 0}, bounds().size};
    const Color color = item->tintColor().value_or(tintColor().value_or(kTint));
    if (item->image()) {
        const Size s = item->image()->size();
        canvas.drawImage(*item->image(), Rect{{box.midX() - s.width / 2, box.midY() - s.height / 2}, s}, color,
                         isEnabled() ? 1 : kDisabledImageAlpha);
    } else {
        // The title in the attributes the item has for its state (a disabled
        // item without its own falls back on the normal ones, as the app dims
        // them itself), else in the tint, dimmed while disabled.
        auto attributes = isEnabled() ? std::nullopt : item->titleTextAttributes(ControlStateDisabled);
        if (!attributes) attributes = item->titleTextAttributes(ControlStateNormal);
        const Font font = attributes && attributes->font ? *attributes->font : kBarItemFont;
        const Color ink = attributes && attributes->foregroundColor ? *attributes->foregroundColor
                          : isEnabled()                             ? color
                                                                    : color.withAlpha(0.4);
        canvas.drawText(item->title(), font, ink, box, TextBox{TextAlignment::Center, 1, LineBreakMode::TruncateTail, true});
    }
}

void TabBarButton::draw(Canvas& canvas) const {
    auto item = item_.lock();
    if (!item) return;
    const Rect box{{0, 0}, bounds().size};
    auto attributes = item->titleTextAttributes(isSelected() ? ControlStateSelected : ControlStateNormal);
    const Font font = attributes && attributes->font ? *attributes->font : Font::named("Helvetica", 10);
    const Color color = attributes && attributes->foregroundColor ? *attributes->foregroundColor
                        : isSelected()                             ? tintColor().value_or(kTint)
                                                                   : Color::white(0.57);
    // A tab's picture is tinted as its title is.
    const ImagePtr image = isSelected() && item->selectedImage() ? item->selectedImage() : item->image();
    if (image) {
        const Size s = image->size();
        canvas.drawImage(*image, Rect{{box.midX() - s.width / 2, 4}, s}, color);
    }
    canvas.drawText(item->title(), font, color, Rect{{2, box.size.height - 16}, {box.size.width - 4, 14}},
                    TextBox{TextAlignment::Center, 1, LineBreakMode::TruncateTail, true});
}

void TabBar::draw(Canvas& canvas) const {
    const Rect box{{0, 0}, bounds().size};
    if (!backgroundColor()) canvas.fillRect(box, barTintColor_.value_or(kBarColor));
    canvas.strokeLine({0, 0.25}, {box.size.width, 0.25}, 0.5, kHairline);
}

void NavigationBar::draw(Canvas& canvas) const {
    // The bar's colour reaches up under the status bar.
    const Rect behind{{0, -Screen::kStatusBarHeight}, {bounds().size.width, bounds().size.height + Screen::kStatusBarHeight}};
    // An empty background image draws nothing: an opaque bar shows its tint
    // (the bar style's colour without one), a translucent bar with an empty
    // image is see-through.
    const bool pictured = backgroundImage_ && backgroundImage_->size().width > 0 && backgroundImage_->size().height > 0;
    if (pictured) canvas.drawImage(*backgroundImage_, behind);
    else if (!translucent_ || !backgroundImage_) canvas.fillRect(behind, barTintColor_.value_or(kBarColor));
    if (hairlineVisible()) canvas.strokeLine({0, behind.maxY() - 0.25}, {behind.maxX(), behind.maxY() - 0.25}, 0.5, kHairline);
}

void Toolbar::draw(Canvas& canvas) const {
    const Rect box{{0, 0}, bounds().size};
    if (!backgroundColor()) canvas.fillRect(box, kBarColor);
    canvas.strokeLine({0, 0.25}, {box.size.width, 0.25}, 0.5, kHairline);
}

void TableViewCell::draw(Canvas& canvas) const {
    const Size size = bounds().size;
    // In editing mode a row shows no accessory, as on the phone.
    if (accessoryView_ || editing_) return;
    const double x = size.width - 20, y = size.height / 2;
    switch (accessoryType_) {
        case TableViewCellAccessory::DisclosureIndicator:
            canvas.strokeLine({x, y - 6}, {x + 6, y}, 2, Color::white(0.78));
            canvas.strokeLine({x + 6, y}, {x, y + 6}, 2, Color::white(0.78));
            break;
        case TableViewCellAccessory::Checkmark:
            canvas.strokeLine({x - 4, y}, {x, y + 5}, 2, kTint);
            canvas.strokeLine({x, y + 5}, {x + 8, y - 6}, 2, kTint);
            break;
        case TableViewCellAccessory::DetailDisclosureButton:
            canvas.strokeEllipse(Rect{{x - 6, y - 11}, {22, 22}}, 1, kTint);
            canvas.drawText("i", Font::named("Helvetica-Bold", 14), kTint, Rect{{x - 6, y - 11}, {22, 22}},
                            TextBox{TextAlignment::Center, 1, LineBreakMode::Clip, true});
            break;
        case TableViewCellAccessory::None: break;
    }
}

void TableViewCell::drawOver(Canvas& canvas) const {
    const auto table = table_.lock();
    if (!table || lastInSection_ || table->separatorStyle() == TableViewCellSeparatorStyleNone) return;
    const Size size = bounds().size;
    const EdgeInsets inset = separatorInset();
    // One pixel of the screen, as the phone's hairline.
    const double thickness = 1.0 / std::max(1.0, Screen::scale());
    const double width = size.width - inset.left - inset.right;
    if (width <= 0 || size.height < thickness) return;
    canvas.fillRect(Rect{inset.left, size.height - thickness, width, thickness},
                    table->separatorColor().value_or(TableView::defaultSeparatorColor()));
}

}  // namespace platform::ui
