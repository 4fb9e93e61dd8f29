/*
 * Lays out, draws and hit-tests the box of an alert or action sheet. contentOf first reduces
 * either kind of alert object to an AlertBoxContent; layOutAlertBox turns that and the screen size
 * into rectangles, from which both drawing and touch handling work. The layout is not stored but
 * computed anew for each draw and touch, so the two agree as long as they get the same content and
 * size. Button indexes are those of the content's list throughout, wherever a button is placed.
 */
#include "platform/ui/AlertBox.h"

#include "platform/ui/Alert.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kPadding = 16;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetMargin = 8;
const Font kTitleFont = Font::named("Helvetica-Bold", 17);
const Font kMessageFont = Font::named("Helvetica", 13);
const Font kButtonFont = Font::named("Helvetica", 17);
const Font kCancelFont = Font::named("Helvetica-Bold", 17);
const Color kBlue = Color::rgb(0, 122, 255);
const Color kSeparator = Color::white(0.8);

// Empty text takes no height, which lets the layout leave out its gap or header. Other heights are
// rounded up to whole points.
double textHeight(const std::string& text, const Font& font, double width) {
    return text.empty() ? 0 : std::ceil(TextMeasure::boundingSize(text, font, {width, 0}).height);
}

}  // namespace

// The kind name decides the layout: any name but "alert" is laid out as a sheet, so changing what
// kindName returns changes the box.
AlertBoxContent contentOf(const Alert& alert) {
    return {alert.title(), alert.message(), alert.buttonTitles(), alert.cancelButtonIndex(), alert.kindName() != "alert"};
}

AlertBoxContent contentOf(const AlertController& alert) {
    AlertBoxContent content{alert.alertTitle(), alert.message(), {}, -1,
                            alert.preferredStyle() == AlertControllerStyle::ActionSheet};
    for (std::size_t i = 0; i < alert.actions().size(); ++i) {
        content.buttons.push_back(alert.actions()[i].title);
        // If several actions have the Cancel style, the last one's index stays.
        if (alert.actions()[i].style == AlertActionStyle::Cancel) content.cancelIndex = static_cast<int>(i);
    }
    return content;
}

AlertBoxLayout layOutAlertBox(const AlertBoxContent& c, Size screen) {
    AlertBoxLayout l;
    l.buttons.resize(c.buttons.size());
    if (!c.actionSheet) {
        const double inner = kAlertWidth - 2 * kPadding;
        const double titleHeight = textHeight(c.title, kTitleFont, inner);
        const double messageHeight = textHeight(c.message, kMessageFont, inner);
        double textBlock = kPadding + titleHeight + (titleHeight > 0 && messageHeight > 0 ? 4 : 0) + messageHeight + kPadding;
        // Two buttons share one row, 135 wide each; any other number is stacked, so three take 3 *
        // 44 = 132.
        const bool sideBySide = c.buttons.size() == 2;
        const double buttonsHeight = sideBySide ? kAlertButtonHeight : kAlertButtonHeight * static_cast<double>(c.buttons.size());
        // A long message stays within the screen; its text is cut.
        const double maxText = std::max(60.0, screen.height - 40 - buttonsHeight - textBlock + messageHeight);
        // On a screen 480 high with a title of 21, a message of 500 and two buttons, textBlock is
        // 557 and maxText is 480 - 40 - 44 - 557 + 500 = 339. The box is then 440 high, with 20
        // left above and below. The limit itself does not drop under 60.
        const double shownMessage = std::min(messageHeight, maxText);
        textBlock = textBlock - messageHeight + shownMessage;
        const double height = textBlock + buttonsHeight;
        l.box = Rect{{(screen.width - kAlertWidth) / 2, std::round((screen.height - height) / 2)}, {kAlertWidth, height}};
        l.title = Rect{{l.box.origin.x + kPadding, l.box.origin.y + kPadding}, {inner, titleHeight}};
        l.message = Rect{{l.title.origin.x, l.title.maxY() + (titleHeight > 0 && shownMessage > 0 ? 4 : 0)}, {inner, shownMessage}};
        const double top = l.box.origin.y + textBlock;
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            if (sideBySide) {
                l.buttons[i] = Rect{{l.box.origin.x + kAlertWidth / 2 * static_cast<double>(i), top}, {kAlertWidth / 2, kAlertButtonHeight}};
            } else {
                l.buttons[i] = Rect{{l.box.origin.x, top + kAlertButtonHeight * static_cast<double>(i)}, {kAlertWidth, kAlertButtonHeight}};
            }
        }
        return l;
    }
    const double width = screen.width - 2 * kSheetMargin;
    const double inner = width - 2 * kPadding;
    const double titleHeight = textHeight(c.title, kMessageFont, inner);
    const double messageHeight = textHeight(c.message, kMessageFont, inner);
    const double header = titleHeight + messageHeight > 0 ? kPadding + titleHeight + messageHeight + kPadding : 0;
    // A cancel index outside the list counts as no cancel button: others then equals the button
    // count and no cancel box is made.
    std::size_t others = c.buttons.size() - (c.cancelIndex >= 0 && c.cancelIndex < static_cast<int>(c.buttons.size()) ? 1 : 0);
    const double upper = header + kSheetButtonHeight * static_cast<double>(others);
    const bool hasCancel = others != c.buttons.size();
    // Placed from the bottom up. On a screen 480 high, with cancel, two others and no header,
    // cancel starts at 415, the upper box ends at 407, and its buttons start at 293 and 350.
    double bottom = screen.height - kSheetMargin;
    if (hasCancel) {
        l.cancelBox = Rect{{kSheetMargin, bottom - kSheetButtonHeight}, {width, kSheetButtonHeight}};
        bottom = l.cancelBox.origin.y - kSheetMargin;
    }
    l.box = Rect{{kSheetMargin, bottom - upper}, {width, upper}};
    l.title = Rect{{kSheetMargin + kPadding, l.box.origin.y + kPadding}, {inner, titleHeight}};
    l.message = Rect{{l.title.origin.x, l.title.maxY()}, {inner, messageHeight}};
    double y = l.box.origin.y + header;
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
        // Cancel keeps its index while its rectangle lies apart. y does not advance for it, so the
        // others close up wherever cancel stands among them.
        if (static_cast<int>(i) == c.cancelIndex) {
            l.buttons[i] = l.cancelBox;
            continue;
        }
        l.buttons[i] = Rect{{kSheetMargin, y}, {width, kSheetButtonHeight}};
        y += kSheetButtonHeight;
    }
    return l;
}

// Answers an index into the content's buttons, or -1 for a point on none of them, such as the
// title.
int alertButtonAt(const AlertBoxLayout& layout, Point point) {
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        if (layout.buttons[i].contains(point)) return static_cast<int>(i);
    }
    return -1;
}

void drawAlertBox(Canvas& canvas, const AlertBoxContent& c, Size screen) {
    const AlertBoxLayout l = layOutAlertBox(c, screen);
    const Color face = Color::white(0.97);
    canvas.fillRoundedRect(l.box, 13, face);
    if (l.cancelBox.size.width > 0) canvas.fillRoundedRect(l.cancelBox, 13, face);
    const TextBox centred{TextAlignment::Center, 0, LineBreakMode::TruncateTail, false};
    if (!c.actionSheet) {
        canvas.drawText(c.title, kTitleFont, Color::black(), l.title, centred);
        canvas.drawText(c.message, kMessageFont, Color::black(), l.message, centred);
    } else {
        canvas.drawText(c.title, Font::named("Helvetica-Bold", 13), Color::gray(), l.title, centred);
        canvas.drawText(c.message, kMessageFont, Color::gray(), l.message, centred);
    }
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
        const Rect b = l.buttons[i];
        const bool cancel = static_cast<int>(i) == c.cancelIndex;
        // Each button gets a line along its top edge, except a sheet's cancel button, which has a
        // box to itself.
        if (!(c.actionSheet && cancel)) canvas.strokeLine({b.minX(), b.minY()}, {b.maxX(), b.minY()}, 0.5, kSeparator);
        if (!c.actionSheet && c.buttons.size() == 2 && i == 1)
            canvas.strokeLine({b.minX(), b.minY()}, {b.minX(), b.maxY()}, 0.5, kSeparator);
        const Font& font = cancel && !c.actionSheet ? kCancelFont : (cancel ? kCancelFont : kButtonFont);
        canvas.drawText(c.buttons[i], font, kBlue, Rect{{b.minX() + 8, b.minY()}, {b.width() - 16, b.height()}},
                        TextBox{TextAlignment::Center, 1, LineBreakMode::TruncateMiddle, true});
    }
}

void AlertBoxView::draw(Canvas& canvas) const {
    if (auto c = controller_.lock()) drawAlertBox(canvas, contentOf(*c), bounds().size);
}

void AlertBoxView::touchesEnded(const Touch& touch) {
    // The lock keeps the controller alive while selectAction runs. The index fits its actions
    // because contentOf copies them in order.
    auto c = controller_.lock();
    if (!c) return;
    const int index = alertButtonAt(layOutAlertBox(contentOf(*c), bounds().size), touch.location);
    if (index >= 0) c->selectAction(static_cast<std::size_t>(index));
}

}  // namespace platform::ui
