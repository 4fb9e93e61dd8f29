/*
 * Builds the two kinds of settlement row: one with a movable front face over a pay and a request
 * button, and a placeholder for an empty list. The row does not slide itself. It reports taps,
 * touches and swipes through the callback given to make, and whoever moves the front face causes
 * the row to recompute which button is uncovered. Because rows are reused, addOrRemoveGesture must
 * run for each new line to replace the swipe and the initials of the last one.
 */
#include "splitbill/screens/SettlementTableViewCell.h"

#include <functional>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shell/ShellBridges.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// A button behind the front face: its white title, 20 high, over its icon,
// the pair centred in the button.
std::shared_ptr<ui::Button> backButton(ui::Rect frame, ui::Color colour, const std::string& title,
                                       const std::string& icon) {
    // Exclusive touch keeps the pay and request buttons from being pressed together with another
    // view.
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColor(colour);
    button->setExclusiveTouch(true);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(SplitBillLook::light(14));
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    auto picture = ui::Image::named(icon);
    const ui::Size size = picture ? picture->size() : ui::Size{};
    // In a button 95 high with an icon 25 high, the pair is 45 high and starts at 25: the title
    // fills 25 to 45, the icon 45 to 70, and 25 points remain below. A missing icon counts as size
    // zero, which leaves the title centred alone.
    const double pairTop = (frame.height() - (20 + size.height)) / 2;
    // The title is drawn centred in the button's height: moved up by half the icon.
    button->setTitleEdgeInsets({-size.height / 2, 0, size.height / 2, 0});
    auto image = std::make_shared<ui::ImageView>(
        ui::Rect{(frame.width() - size.width) / 2, pairTop + 20, size.width, size.height});
    image->setImage(picture);
    // The icon lies on top of the button, so it must not take touches or a tap on it would miss
    // the button.
    image->setUserInteractionEnabled(false);
    button->addSubview(image);
    return button;
}

// The label is centred on the picture's height: with a side of 50 it starts at 15 and ends at 35.
std::shared_ptr<ui::Label> initials(double side, ui::Color colour) {
    auto label = std::make_shared<ui::Label>(ui::Rect{0, side / 2 - 10, side, 20});
    label->setFont(SplitBillLook::book(14));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

// A member without a picture: its initials, or "YOU_TEXT" in white on blue.
void placeholder(AsyncImageView& picture, ui::Label& label, const std::string& key, const std::string& text) {
    // Hidden first, as a reused row may still show the initials of its last line. A key that reads
    // as non-zero stops here and leaves the picture to its load.
    label.setHidden(true);
    if (SplitBillReading::integer(key) != 0) return;
    label.setHidden(false);
    label.setText(text);
    // A load begun for the row's previous line is stopped before the picture is cleared; otherwise
    // it could finish later and cover the initials with another member's face.
    SplitBillLook::stopPictureLoad(picture);
    picture.setImage(nullptr);
    const bool you = text == localized("YOU_TEXT");
    picture.setBackgroundColor(you ? ui::Color::rgb(61, 161, 215) : ui::Color::rgb(234, 234, 235));
    label.setTextColor(you ? ui::Color::whiteColor() : ui::Color::rgb(94, 96, 98));
}

// The front face, telling its row each time the settlement view moves it.
class FrontFace : public ui::View {
public:
    using View::View;
    std::function<void()> moved;
    void setFrame(ui::Rect frame) override {
        // The frame is stored before the callback runs, because the row reads it back to decide
        // which button shows.
        View::setFrame(frame);
        if (moved) moved();
    }
};

}  // namespace

// The front face goes in after the back view so that it covers the buttons until it is moved. The
// report callback must be a real one, since the tap handler calls it without a test.
std::shared_ptr<SettlementTableViewCell> SettlementTableViewCell::make(double width, double height, Report report) {
    auto cell = std::make_shared<SettlementTableViewCell>();
    cell->report_ = std::move(report);
    const double r = SplitBillLook::ratio();
    const double side = 50 * r;
    cell->setSeparatorInset({});
    cell->setLayoutMargins({});
    cell->viewBackView = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    cell->btnSend = backButton({0, 0, 70, height}, ui::Color::rgb(0, 114, 114), localized("SEND_TEXT"), "send");
    cell->btnRequest = backButton({width - 70, 0, 70, height}, ui::Color::rgb(232, 106, 10), localized("REQUEST_TEXT"),
                                 "requestbtn");
    cell->viewBackView->addSubview(cell->btnSend);
    cell->viewBackView->addSubview(cell->btnRequest);
    cell->contentView()->addSubview(cell->viewBackView);

    // The front face and its recognizers belong to the row, so their callbacks hold it weakly; a
    // strong pointer would keep the row alive for good.
    std::weak_ptr<SettlementTableViewCell> weak = cell;
    auto front = std::make_shared<FrontFace>(ui::Rect{0, 0, width, height});
    front->moved = [weak] {
        if (auto row = weak.lock()) row->showUncoveredButton();
    };
    cell->viewFrontView = front;
    cell->viewFrontView->setBackgroundColor(ui::Color::whiteColor());
    cell->viewFrontView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto row = weak.lock()) row->report_(*row, Gesture::Tap);
    }));
    cell->imgUserFrom = std::make_shared<AsyncImageView>(ui::Rect{15, (height - side) / 2, side, side});
    cell->imgUserTo = std::make_shared<AsyncImageView>(ui::Rect{width - 15 - side, 5 + (height - side) / 3, side, side});
    for (const auto& picture : {cell->imgUserFrom, cell->imgUserTo}) {
        picture->layer().cornerRadius = side / 2;
        picture->setClipsToBounds(true);
        picture->setBackgroundColor(ui::Color::rgb(219, 219, 219));
        cell->viewFrontView->addSubview(picture);
    }
    cell->lblFrom = initials(side, ui::Color::rgb(71, 72, 73));
    cell->imgUserFrom->addSubview(cell->lblFrom);
    cell->lblTo = initials(side, ui::Color::rgb(224, 84, 64));
    cell->imgUserTo->addSubview(cell->lblTo);
    const double textX = side + 15;
    // The text fills the space between the two pictures. With a side of 50 and a width of 320 it
    // runs from 65 to 240, and the right picture starts at 255.
    const double textWidth = width - (side + 15 + side + 30);
    const double top = cell->imgUserTo->frame().y();
    auto text = [&](double y, double size, ui::Color colour) {
        auto label = std::make_shared<ui::Label>(ui::Rect{textX, y, textWidth, 20});
        label->setFont(SplitBillLook::book(size));
        label->setTextColor(colour);
        label->setNumberOfLines(0);
        cell->viewFrontView->addSubview(label);
        return label;
    };
    // The three texts hang from the top of the right picture. With a height of 95 and a side of 50
    // that top is 20, so they start at 20, 45 and 70 and the last ends at 90.
    cell->lblOwe = text(top, 13, ui::Color::rgb(71, 72, 73));
    cell->lblPrice = text(top + 25, 20, ui::Color::rgb(71, 72, 73));
    cell->lblSwipetosettle = text(top + 50, 13, ui::Color::rgb(224, 84, 64));
    cell->contentView()->addSubview(cell->viewFrontView);
    // Creating the front face did not go through its callback, which was not set yet, so the
    // buttons are hidden here for the closed position.
    cell->showUncoveredButton();
    return cell;
}

// The front face's edges decide which button shows. Moved 70 to the right, its left edge is at 70
// and the pay button appears, while its right edge is past the row and the request button stays
// hidden. Moved 70 to the left, it is the reverse; at 0 both are hidden.
void SettlementTableViewCell::showUncoveredButton() {
    const ui::Rect front = viewFrontView->frame();
    btnSend->setHidden(front.minX() <= 0);
    btnRequest->setHidden(front.maxX() >= viewBackView->frame().width());
}

// The row must already be held by a shared pointer. Each call adds another recognizer, so
// addOrRemoveGesture clears the old ones first.
void SettlementTableViewCell::addSwipe(ui::SwipeDirection direction) {
    std::weak_ptr<SettlementTableViewCell> weak = std::static_pointer_cast<SettlementTableViewCell>(shared_from_this());
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak, direction](ui::GestureRecognizer&) {
        if (auto row = weak.lock())
            row->report_(*row, direction == ui::SwipeDirection::Right ? Gesture::SwipeRight : Gesture::SwipeLeft);
    });
    swipe->setDirection(direction);
    viewFrontView->addGestureRecognizer(swipe);
}

size_t SettlementTableViewCell::swipeCount() const {
    size_t count = 0;
    for (const auto& g : viewFrontView->gestureRecognizers())
        if (std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(g)) ++count;
    return count;
}

void SettlementTableViewCell::addOrRemoveGesture(const SplitSettlementBO& line) {
    // Rows are reused: the swipe of an earlier line goes.
    const auto gestures = viewFrontView->gestureRecognizers();
    // The loop runs over a copy of the list, since removing a recognizer changes the view's own.
    // The tap recognizer from make is kept because it is never added again.
    for (const auto& g : gestures)
        if (!std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g)) viewFrontView->removeGestureRecognizer(g);
    // The swipe direction must match the button it uncovers: left shows the request button at the
    // right edge, right shows the pay button at the left edge. A line with any other status gets
    // no swipe and can't be opened.
    if (line.settleMentStatus == SplitSettlementBO::kRequest) addSwipe(ui::SwipeDirection::Left);
    if (line.settleMentStatus == SplitSettlementBO::kPay) addSwipe(ui::SwipeDirection::Right);
    placeholder(*imgUserTo, *lblTo, line.strimgOwsUserId, line.strNoImageToName);
    placeholder(*imgUserFrom, *lblFrom, line.strimgBorrowerUserID, line.strNoImageFromName);
}

// This reports the start of a touch, before it is known to be a tap or a swipe, which lets the
// settlement view close an open row at once.
void SettlementTableViewCell::touchesBegan(const ui::Touch&) {
    if (report_) report_(*this, Gesture::Touch);
}

// Builds the row shown when there is nothing to settle. lblAddExpences is made only when no
// expenses have been added and is null otherwise, so test it before use.
std::shared_ptr<NoSettleMentCustomCell> NoSettleMentCustomCell::make(double width, double height, bool isExpensesAdded) {
    auto cell = std::make_shared<NoSettleMentCustomCell>();
    const double r = SplitBillLook::ratio();
    const double side = 50 * r;
    cell->setBackgroundColor(ui::Color::whiteColor());
    for (double x : {15.0, width - (50 * r + 30)}) {
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{x, (height - side) / 2, side, side});
        picture->setImage(ui::Image::named("user"));
        picture->setBackgroundColor(ui::Color::rgb(219, 219, 219));
        picture->layer().cornerRadius = side / 2;
        cell->contentView()->addSubview(picture);
    }
    auto text = [&](double y, const std::string& key) {
        auto label = std::make_shared<ui::Label>(ui::Rect{side + 15, y, width - 2 * side - 30, 15});
        label->setText(localized(key));
        label->setFont(SplitBillLook::book(14));
        label->setTextColor(ui::Color::rgb(88, 89, 91));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setAdjustsFontSizeToFitWidth(true);
        cell->contentView()->addSubview(label);
        return label;
    };
    if (isExpensesAdded) {
        cell->lblNotheingTosettle = text(height / 2 - 7, "LUCKY_YOU_TEXT");
    } else {
        // The two lines sit around the middle: at a height of 95 the first runs from 40.5 to 55.5
        // and the second starts at 58.5.
        cell->lblNotheingTosettle = text(height / 2 - 7, "NOTHING_TO_SETTLE_YET_TEXT");
        cell->lblAddExpences = text(height / 2 + 11, "LUCKY_YOU_TEXT_START_ADDING");
    }
    // The row has no line behind it, so it takes no touches at all.
    cell->setUserInteractionEnabled(false);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace kesto
