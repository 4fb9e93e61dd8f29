/*
 * Lists the current group's members with picture, name and expense status, and hands a tapped
 * member to the owner through a weak callback. The view stores no members: each table call reads
 * the group's list afresh, so updateExpences only has to reload. designSelfView must run before
 * there is anything to reload, and removeMemory takes the table down again.
 */
#include "splitbill/screens/ExpencesSpilteView.h"

#include "platform/ui/Image.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Returns a reference into the group's own list, so it must not be kept beyond the call that uses
// it. The empty list is static because a reference to a local one would dangle when there is no
// group.
const GroupParticipantList& members() {
    static const GroupParticipantList none;
    auto group = GroupBO::groupShardInstance();
    return group && group->arrGroupParticipant ? *group->arrGroupParticipant : none;
}

// Passed to make as well as to the table, so that a cell's layout fits the height of its row.
double rowHeight() { return 71.96 * SplitBillLook::ratio(); }

}  // namespace

std::shared_ptr<ExpencesTableViewCell> ExpencesTableViewCell::make(double height) {
    auto cell = std::make_shared<ExpencesTableViewCell>();
    const double r = SplitBillLook::ratio();
    const double width = 320;
    auto content = cell->contentView();
    // At a ratio of 1 the row is 71.96 high and the picture starts at (71.96 - 50) / 2 = 10.98.
    // The radius is half the side, which together with the clipping makes the picture round.
    cell->imgUser = std::make_shared<AsyncImageView>(ui::Rect{15, (height - 50 * r) / 2, 50 * r, 50 * r});
    cell->imgUser->layer().cornerRadius = 25 * r;
    cell->imgUser->setClipsToBounds(true);
    cell->imgUser->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    content->addSubview(cell->imgUser);
    cell->lblUserName = std::make_shared<ui::Label>(ui::Rect{52 * r + 25, 14.39 * r, width - (52 * r + 45), 20 * r});
    cell->lblUserName->setFont(SplitBillLook::medium(18));
    cell->lblUserName->setTextColor(ui::Color::rgb(88, 89, 91));
    content->addSubview(cell->lblUserName);
    auto strip = std::make_shared<ui::ImageView>(ui::Rect{52 * r + 25, height / 2 + 2, width - (52 * r + 5), 20});
    cell->imgFile = std::make_shared<ui::ImageView>(ui::Rect{2, 1.5, 13, 17});
    strip->addSubview(cell->imgFile);
    cell->lblSettlementStatus = std::make_shared<ui::Label>(ui::Rect{18, 0, strip->frame().width() - 36, 20});
    cell->lblSettlementStatus->setFont(SplitBillLook::book(13));
    cell->lblSettlementStatus->setNumberOfLines(0);
    strip->addSubview(cell->lblSettlementStatus);
    content->addSubview(strip);
    cell->setSeparatorInset({});
    cell->setLayoutMargins({});
    return cell;
}

void ExpencesSpilteView::designSelfView() {
    setBackgroundColor(ui::Color::rgb(249, 249, 249));
    tblExpences_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, frame().width(), frame().height()});
    tblExpences_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tblExpences_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    tblExpences_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblExpences_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    addSubview(tblExpences_);
}

void ExpencesSpilteView::updateExpences() {
    if (tblExpences_) tblExpences_->reloadData();
}

// The table is detached from this view before it is released. A second call does nothing, and
// updateExpences tolerates the missing table.
void ExpencesSpilteView::removeMemory() {
    if (!tblExpences_) return;
    tblExpences_->setDataSource({});
    tblExpences_->setDelegate({});
    tblExpences_->removeFromSuperview();
    tblExpences_.reset();
}

int ExpencesSpilteView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(members().size()); }

std::optional<double> ExpencesSpilteView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return rowHeight(); }

std::shared_ptr<ui::TableViewCell> ExpencesSpilteView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The checked access throws for a row beyond the list, so the table has to be reloaded when
    // members are removed.
    const auto& member = members().at(static_cast<size_t>(path.row));
    auto cell = std::dynamic_pointer_cast<ExpencesTableViewCell>(table.dequeueReusableCellWithIdentifier("tableCellIndifier"));
    if (!cell) cell = ExpencesTableViewCell::make(rowHeight());
    cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    // A reused cell still carries another member's data, so texts, colour, icon and picture are
    // all set again, with empty text for missing values.
    cell->lblUserName->setText(member->strGroupUserDisplayName.value_or(""));
    cell->lblSettlementStatus->setText(member->strExpencesStatus.value_or(""));
    cell->lblSettlementStatus->setTextColor(member->colorStatus);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->imgFile->setImage(ui::Image::named(member->isSettled ? "expense_green" : "expences_orange"));
    // An id "abc" gives the key "abc/Userimage". An empty id stays empty, so that the suffix alone
    // is never used as a key.
    const std::string key = member->strImageId.value_or("");
    SplitBillLook::showPicture(*cell->imgUser, key.empty() ? key : key + "/Userimage", 1, "kesto_contact");
    return cell;
}

std::optional<std::string> ExpencesSpilteView::titleForFooterInSection(ui::TableView&, int) {
    return GroupBO().showPlusButtonAndEditANDDeleteAction() ? localized("HIT_PLUS_TO_ADD_EXPENSES") : std::string();
}

// Asks the same question as titleForFooterInSection, so the hint gets 30 points exactly when it
// has text.
std::optional<double> ExpencesSpilteView::heightForFooterInSection(ui::TableView&, int) {
    return GroupBO().showPlusButtonAndEditANDDeleteAction() ? 30.0 : 0.0;
}

void ExpencesSpilteView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // The group's list may have become shorter since the table was drawn, in which case the tap is
    // ignored.
    if (static_cast<size_t>(path.row) >= members().size()) return;
    if (auto owner = callBackExpences.lock()) owner->tableSeletedtableCell(members()[static_cast<size_t>(path.row)]);
}

}  // namespace kesto
