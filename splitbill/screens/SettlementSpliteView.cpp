/*
 * Shows the current group's settlement lines in a table and turns swipes and button taps into
 * calls on the owner. The lines are read afresh from the shared group instead of being kept here,
 * and row numbers travel through button tags back to lineAt. openCell_ and pathSelectRow_ together
 * say whether a row is open and which one; opening, closing and rebuilding rows must keep them in
 * step. designSelfView has to run before the table can show anything, and removeMemory takes the
 * table down again.
 */
#include "splitbill/screens/SettlementSpliteView.h"

#include "foundation/Utils/Amounts.h"
#include "foundation/ValidationClass.h"
#include "platform/ui/AlertView.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// The static empty list lets this return a reference even when there is no group or no settlement
// list. Otherwise the reference points into the group's own list, so use it at once and do not
// keep it across a change of group.
const SettlementList& lines() {
    static const SettlementList none;
    auto group = GroupBO::groupShardInstance();
    return group && group->arrSettlement ? *group->arrSettlement : none;
}

}  // namespace

// The view must already be held by a shared pointer, because shared_from_this supplies the table's
// data source and delegate. It therefore can't be called from a constructor.
void SettlementSpliteView::designSelfView() {
    tblSettlement_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, frame().width(), frame().height()});
    tblSettlement_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tblSettlement_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    tblSettlement_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblSettlement_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    addSubview(tblSettlement_);
    pathSelectRow_ = {0, 0};
    openCell_ = false;
}

// The count goes up even when there is no table to reload.
void SettlementSpliteView::updateSettlement() {
    ++updates_;
    if (tblSettlement_) tblSettlement_->reloadData();
}

// The table is cut off from this view before it is released, so it can't call back if something
// else still holds it. A second call finds no table and returns.
void SettlementSpliteView::removeMemory() {
    if (!tblSettlement_) return;
    tblSettlement_->setDataSource({});
    tblSettlement_->setDelegate({});
    tblSettlement_->removeFromSuperview();
    tblSettlement_.reset();
}

// Gives null for an index outside the list. Button tags and stored paths can outlive a change of
// the lines, so the button handlers test the result.
std::shared_ptr<SplitSettlementBO> SettlementSpliteView::lineAt(int index) const {
    const auto& all = lines();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return nullptr;
    return all[static_cast<size_t>(index)];
}

// An empty list still counts as one row, which cellForRowAtIndexPath fills with the placeholder.
// Both must agree on what empty means.
int SettlementSpliteView::numberOfRowsInSection(ui::TableView&, int) {
    return lines().empty() ? 1 : static_cast<int>(lines().size());
}

std::shared_ptr<ui::TableViewCell> SettlementSpliteView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const double width = table.frame().width();
    if (lines().empty()) {
        auto group = GroupBO::groupShardInstance();
        return NoSettleMentCustomCell::make(width, kRowHeight, group && group->isExpensesAdded);
    }
    auto line = lineAt(path.row);
    auto cell = std::dynamic_pointer_cast<SettlementTableViewCell>(table.dequeueReusableCellWithIdentifier("tableCellIndifier"));
    if (!cell) {
        // The row is held by the table and the table by this view, so a strong pointer in the
        // row's callbacks would form a cycle and keep all three alive.
        std::weak_ptr<SettlementSpliteView> weak = std::static_pointer_cast<SettlementSpliteView>(shared_from_this());
        cell = SettlementTableViewCell::make(width, kRowHeight, [weak](SettlementTableViewCell& row, auto gesture) {
            if (auto view = weak.lock()) view->gesture(row, gesture);
        });
        std::weak_ptr<SettlementTableViewCell> weakRow = cell;
        // The handlers are attached once, when the row is made, and read the tag at tap time. A
        // reused row thus reports the line it shows now, not the one it was made for. The row is
        // held weakly because it owns the button that owns this handler.
        cell->btnSend->addTarget(
            [weak, weakRow](ui::Control&) {
                if (auto view = weak.lock())
                    if (auto row = weakRow.lock()) view->btnSendtMoneyClick(row->btnSend->tag());
            },
            ui::ControlEventTouchUpInside);
        cell->btnRequest->addTarget(
            [weak, weakRow](ui::Control&) {
                if (auto view = weak.lock())
                    if (auto row = weakRow.lock()) view->btnRequestMoneyClick(row->btnRequest->tag());
            },
            ui::ControlEventTouchUpInside);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const std::string you = localized("YOU_TEXT");
    const std::string verb = localized(line->strParticipantBorrowerFirstName == you ? "OWE_TEXT" : "OWES_TEXT");
    // This rewrites the name in the shared line itself, not just in the label, so other holders of
    // the line see the new wording too.
    if (line->strParticipantOweFirstName == you) line->strParticipantOweFirstName = localized("SETTLEMENT_BORROWER_YOU_TEXT");
    cell->lblOwe->setText(line->strParticipantBorrowerFirstName + " " + verb + " " + line->strParticipantOweFirstName);
    // Shown from the exact amount: no hundredth is lost on large amounts.
    cell->lblPrice->setText("Kr " + Utils::convertCurrencyToLocale(SplitBillReading::decimal(line->strAmount)));
    cell->viewFrontView->setTag(1500 + path.row);
    // A reused row may have been left open, so its front face goes back to x 0. Moving it also
    // makes the row hide both back buttons.
    cell->viewFrontView->setFrame({0, 0, width, kRowHeight});
    // Only a user id that reads as non-zero starts a picture load. For zero, addOrRemoveGesture
    // below shows the initials instead.
    if (SplitBillReading::integer(line->strimgBorrowerUserID) != 0)
        cell->imgUserFrom->getImagefromCache(line->strimgBorrowerUserID, 1);
    if (SplitBillReading::integer(line->strimgOwsUserId) != 0) cell->imgUserTo->getImagefromCache(line->strimgOwsUserId, 1);
    cell->addOrRemoveGesture(*line);
    // The tag carries the row number over a base: row 3 gets 100003 here and 10003 on the pay
    // button, and the click handlers subtract the same base to get 3 back.
    cell->btnRequest->setTag(kRequestTag + path.row);
    cell->lblSwipetosettle->setText(line->strSettlementStatus);
    cell->lblSwipetosettle->setTextColor(line->colorSettlementStatusColor);
    cell->btnSend->setTag(kSendTag + path.row);
    openCell_ = false;
    return cell;
}

void SettlementSpliteView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
}

// Null when the list is empty, the table is gone or the table returns no settlement row for the
// path. The cast also keeps the placeholder row out.
std::shared_ptr<SettlementTableViewCell> SettlementSpliteView::rowAt(ui::IndexPath path) {
    if (lines().empty() || !tblSettlement_) return nullptr;
    return std::dynamic_pointer_cast<SettlementTableViewCell>(tblSettlement_->cellForRowAtIndexPath(path));
}

// Closes the open row without animation. The flag is cleared even if the row can't be found.
void SettlementSpliteView::checkCellPrevioslyOpenOrNot() {
    if (!openCell_) return;
    if (auto row = rowAt(pathSelectRow_)) {
        auto front = row->viewFrontView->frame();
        front.origin.x = 0;
        row->viewFrontView->setFrame(front);
    }
    openCell_ = false;
}

void SettlementSpliteView::open(SettlementTableViewCell& cell, double offset) {
    // The earlier row must be closed before pathSelectRow_ is overwritten below, as that path is
    // the only record of which row was open.
    checkCellPrevioslyOpenOrNot();
    auto path = tblSettlement_->indexPathForCell(cell);
    if (!path || lines().empty()) return;
    pathSelectRow_ = *path;
    auto front = cell.viewFrontView;
    std::weak_ptr<SettlementSpliteView> weak = std::static_pointer_cast<SettlementSpliteView>(shared_from_this());
    ui::View::animateWithDuration(
        0.4,
        [front, offset] {
            auto frame = front->frame();
            frame.origin.x = offset;
            front->setFrame(frame);
        },
        [weak](bool) {
            // The row counts as open only once the animation has ended. The weak pointer allows
            // the view to go away during those 0.4 seconds.
            if (auto view = weak.lock()) view->openCell_ = true;
        });
}

void SettlementSpliteView::gesture(SettlementTableViewCell& cell, SettlementTableViewCell::Gesture gesture) {
    using Gesture = SettlementTableViewCell::Gesture;
    switch (gesture) {
        case Gesture::SwipeRight:
            open(cell, kOpenOffset);
            return;
        case Gesture::SwipeLeft:
            open(cell, -kOpenOffset);
            return;
        case Gesture::Touch:
        case Gesture::Tap: {
            // With a row open, either gesture on any row slides the open one shut, and the stored
            // path moves to the row touched. With none open, a touch does nothing and a tap
            // reloads the table.
            auto open = rowAt(pathSelectRow_);
            if (open && openCell_) {
                auto front = open->viewFrontView;
                ui::View::animateWithDuration(0.3, [front] {
                    auto frame = front->frame();
                    frame.origin.x = 0;
                    front->setFrame(frame);
                });
                openCell_ = false;
                if (auto path = tblSettlement_->indexPathForCell(cell)) pathSelectRow_ = *path;
            } else if (gesture == Gesture::Tap) {
                tblSettlement_->reloadData();
            }
            return;
        }
    }
}

void SettlementSpliteView::btnSendtMoneyClick(int tag) {
    auto owner = callbackSettlement.lock();
    if (!owner) return;
    auto line = lineAt(tag - kSendTag);
    if (!line) return;
    // The reload closes the swiped row before the owner takes over. The line was fetched first and
    // is held by its own pointer, so it stays valid whatever the owner does to the list.
    tblSettlement_->reloadData();
    owner->meakeSettlementFroUser(line);
}

// Only a member who is found and marked unregistered gives false. An unknown id, or no current
// group, counts as registered, so btnRequestMoneyClick does not refuse the request.
bool SettlementSpliteView::isRegisteredParticipant(const std::string& participantId) const {
    auto group = GroupBO::groupShardInstance();
    auto member = group ? group->getParticpantByParticipantId(participantId) : nullptr;
    return !(member && member->isUnregisterUser);
}

void SettlementSpliteView::btnRequestMoneyClick(int tag) {
    auto owner = callbackSettlement.lock();
    if (!owner) return;
    auto line = lineAt(tag - kRequestTag);
    // Refusing takes both conditions: the borrower id passes the number check and the member owed
    // is unregistered. The refusal returns before the reload, so the row stays open behind the
    // alert.
    if (line && ValidationClass::validateNumber(line->strParticipantBorrowID) &&
        !isRegisteredParticipant(line->strParticipantOweID)) {
        if (auto app = AppDelegate::shared())
            app->customAlert(localized("ERROR_TEXT"), localized("MONEY_REQUEST_ON_BEHALF_OF_UNREGISTERED"),
                             localized("OK_BUTTON_TEXT"));
        return;
    }
    if (!line) return;
    tblSettlement_->reloadData();
    owner->meakeSettlementFroUser(line);
}

}  // namespace kesto
