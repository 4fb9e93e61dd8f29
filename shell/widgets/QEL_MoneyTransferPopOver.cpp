/*
 * Builds a drop-down menu as a stack of layers and passes taps on to a weakly held owner.
 * designPopOverScreen must run first, on an object already held by a shared_ptr; it stores the
 * titles and images that the table callbacks later read. A tap on a row reaches the owner as a row
 * number, a tap on the close area as a dismiss request. The menu never removes itself.
 */
#include "shell/widgets/QEL_MoneyTransferPopOver.h"

#include "platform/DeviceInfo.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/PopoverTableViewCell.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
ui::Color tint(double alpha) { return ui::Color::rgb(231, 242, 242, alpha); }
}  // namespace

QEL_MoneyTransferPopOver::~QEL_MoneyTransferPopOver() {
    // The table may be held elsewhere and outlive the menu, so its links back are cleared. It is
    // null if designPopOverScreen never ran.
    if (tblPopOver_) {
        tblPopOver_->setDelegate({});
        tblPopOver_->setDataSource({});
    }
}

void QEL_MoneyTransferPopOver::designPopOverScreen(const std::vector<std::string>& titles,
                                                   const std::vector<std::string>& images,
                                                   double heightOfPopover) {
    cellHeight_ = heightOfPopover;
    arrListOfRecordForPopover_ = titles;
    arrListImages_ = images;
    // The comparison is by number because as plain text "10.0" would sort before "8.0" and count
    // as older.
    lessIos8_ = Utils::compareNumerically(platform::DeviceInfo::current().systemVersion(), "8.0") < 0;

    const double width = frame().width();
    imgBackground_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, frame().height()});
    addSubview(imgBackground_);

    closeArea_ =
        std::make_shared<ui::Button>(ui::Rect{0, 0, width, frame().height()}, ui::ButtonType::Custom);
    closeArea_->setExclusiveTouch(true);
    // shared_from_this needs an owning shared_ptr, which is why this set-up cannot move into the
    // constructor.
    auto self = std::static_pointer_cast<QEL_MoneyTransferPopOver>(shared_from_this());
    closeArea_->addTarget(self, &QEL_MoneyTransferPopOver::btnTouchToDismissview,
                          ui::ControlEventTouchUpInside);
    // The close area covers the whole view but goes in before the panel and the list, so it lies
    // beneath them and gets only the taps that miss them.
    addSubview(closeArea_);

    if (!lessIos8_) {
        visualEffectView_ = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::ExtraLight,
                                                                   ui::Rect{0, 0, width, heightOfPopover});
        visualEffectView_->setAlpha(kBlurAlpha);
        addSubview(visualEffectView_);
    }

    tblPopOver_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, heightOfPopover});
    // The rows share out exactly the list's height, so there is nothing to scroll to.
    tblPopOver_->setScrollEnabled(false);
    tblPopOver_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tblPopOver_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    if (lessIos8_) {
        tblPopOver_->setBackgroundColor(tint(0.9));
    } else {
        // The list must be clear here, or it would hide the blur panel behind it.
        tblPopOver_->setBackgroundColor(ui::Color::clear());
        tblPopOver_->setSeparatorColor(ui::Color{0, 0, 0, 0.5});
    }
    addSubview(tblPopOver_);
}

void QEL_MoneyTransferPopOver::btnTouchToDismissview() {
    // Locking keeps the owner alive for the length of the call; if it is already gone the tap does
    // nothing.
    if (auto owner = callBackPopover()) owner->dismissPopover();
}

void QEL_MoneyTransferPopOver::sliderValueChange(double value) {
    if (visualEffectView_) visualEffectView_->setAlpha(value);
}

double QEL_MoneyTransferPopOver::rowHeight() const {
    // A total height of 150 with three titles gives rows of 50. The empty check avoids dividing by
    // zero.
    return arrListOfRecordForPopover_.empty()
               ? 0
               : cellHeight_ / static_cast<double>(arrListOfRecordForPopover_.size());
}

int QEL_MoneyTransferPopOver::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrListOfRecordForPopover_.size());
}

std::optional<double> QEL_MoneyTransferPopOver::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return rowHeight();
}

std::shared_ptr<ui::TableViewCell> QEL_MoneyTransferPopOver::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<PopoverTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The row height is fixed into the cell when it is made; a reused cell gets only new text,
    // image and background below.
    if (!cell) {
        const double width = AppDelegate::shared()->windowWidth(frame().width());
        cell = std::make_shared<PopoverTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier, width,
                                                      rowHeight(), 1);
    }
    const auto row = static_cast<size_t>(indexPath.row);
    // Titles set the row count and the image list may be shorter: a row without an image name gets
    // a null image, which also clears the icon a reused cell had.
    cell->lblPopOverList()->setText(row < arrListOfRecordForPopover_.size() ? arrListOfRecordForPopover_[row]
                                                                            : "");
    cell->imgPopList()->setImage(row < arrListImages_.size() ? ui::Image::named(arrListImages_[row])
                                                             : nullptr);
    cell->setBackgroundColor(lessIos8_ ? tint(0.1) : ui::Color::clear());
    return cell;
}

void QEL_MoneyTransferPopOver::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // The selection is cleared before the owner is told, since the owner may close the menu in
    // response.
    table.deselectRowAtIndexPath(indexPath, false);
    if (auto owner = callBackPopover()) owner->tableViewDidselectIndexpath(indexPath.row);
}

}  // namespace kesto
