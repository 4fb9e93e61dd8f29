/*
 * Shows the loader's sections in a table, lets memberships be marked for deletion in edit mode and
 * opens the editor for a tapped entry. viewDidLoad builds the table hidden and starts the load;
 * webserviceResponce then has showHidetableView bring the table up to date. In edit mode
 * commitEditingStyle moves entries out of the loader's sections into arrDeleteLoyaltyList_; Done
 * asks and then sends them in one request, while Cancel puts them back. That list and iSEDITClick_
 * have to be reset when a deletion is over, or old marks would carry into the next edit.
 */
#include "profile/loyalty/LoyaltyViewController.h"

#include "backend/road/ReplyCodes.h"
#include "backend/road/SessionEndingCodes.h"
#include "model/AsyncImageView.h"
#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "platform/Value.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Rows of both sections share this identifier, so a reused cell may have shown the other kind;
// updateLoyaltyCell therefore sets text, colour and logo each time.
constexpr const char* kLoyaltyCellIdentifier = "tableCellIndifier";
constexpr const char* kLoyaltyHeaderIdentifier = "TableViewSectionHeaderViewIdentifier1";
// The loyalty-logo kind of the picture loader.
constexpr int kLoyaltyLogoType = 6;

}  // namespace

// ---------------------------------------------------------------- row

LoyaltyTableViewCell::LoyaltyTableViewCell(const std::string& reuseIdentifier, double width, double height,
                                           bool isLastRow)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    auto frame = ui::Image::named("loyaltyBgGroup");
    // Without the frame picture the layout still works from 80 by 56. In a row 90 high that puts
    // the frame at y = (90 - 56) / 2 = 17 and the logo area at 70 by 46.
    const ui::Size size = frame ? frame->size() : ui::Size{80, 56};
    imgLoyaltyBackground_ = std::make_shared<ui::ImageView>(ui::Rect{10, (height - size.height) / 2, size.width, size.height});
    imgLoyaltyBackground_->setImage(frame);
    contentView()->addSubview(imgLoyaltyBackground_);
    imgCard_ = std::make_shared<AsyncImageView>(ui::Rect{5, 4, size.width - 10, size.height - 10});
    imgCard_->layer().cornerRadius = 5;
    imgCard_->setClipsToBounds(true);
    imgCard_->setBackgroundColor(ui::Color::clear());
    imgLoyaltyBackground_->addSubview(imgCard_);
    // The labels start 10 to the right of the frame: 10 + 80 + 10 = 100 for a frame 80 wide.
    // shiftTo(10) computes the same x, so a reset row matches a new one; change both together.
    const double x = 10 + size.width + 10;
    // Two lines of 20 each, centred as a block: in a row 90 high the name is at y = 25 and the id
    // at y = 45. The 25 taken off the width keeps the text clear of the right edge.
    lblLoyalityCardName_ = BaseViewViewController::createLable({x, (height - 40) / 2, width - x - 25, 20}, "",
                                                               look::medium(15),
                                                               ui::TextAlignment::Left, ui::Color::black());
    contentView()->addSubview(lblLoyalityCardName_);
    lblId_ = BaseViewViewController::createLable({x, (height - 40) / 2 + 20, width - x - 25, 20}, "",
                                                 look::book(14), ui::TextAlignment::Left,
                                                 ui::Color::rgb(0, 114, 115));
    contentView()->addSubview(lblId_);
    if (isLastRow) {
        auto line = std::make_shared<ui::ImageView>(ui::Rect{0, height - 1, width, 1});
        line->setImage(ui::Image::named("Separator"));
        contentView()->addSubview(line);
    }
}

void LoyaltyTableViewCell::updateLoyaltyCell(const LoyaltyBO& entry) {
    lblLoyalityCardName_->setText(entry.strLoyaltyName);
    if (entry.loyaltyType) {
        // A membership whose number the reply did not give usably shows no number line.
        lblId_->setText(entry.strMemberId.empty() ? "" : localized("ID") + " : " + entry.strMemberId);
        lblId_->setTextColor(ui::Color::rgb(0, 114, 115));
    } else {
        lblId_->setText(localized("ADD_YOUR_ID_TEXT"));
        lblId_->setTextColor(ui::Color::rgb(89, 90, 91));
    }
    // The old logo goes first, because a reused cell would otherwise keep the previous programme's
    // picture when this one has none or while its own is being fetched.
    imgCard_->setImage(nullptr);
    // The leading number of the reference is the logo id; 0 or none: no logo.
    if (!entry.strLoyaltyImageUrl.empty() && platform::Value(entry.strLoyaltyImageUrl).integerValue() != 0)
        imgCard_->getImagefromCache(entry.strLoyaltyImageUrl, kLoyaltyLogoType);
}

// Moves the frame to `x` and both labels after it, changing only their x. With a frame 80 wide,
// shiftTo(40) puts the labels at 40 + 80 + 10 = 130.
void LoyaltyTableViewCell::shiftTo(double x) {
    // The animation holds the views weakly, so it does not keep a discarded cell's views alive and
    // does nothing once the frame is gone.
    std::weak_ptr<ui::View> frame = imgLoyaltyBackground_;
    std::weak_ptr<ui::Label> name = lblLoyalityCardName_;
    std::weak_ptr<ui::Label> id = lblId_;
    ui::View::animateWithDuration(0.3, [frame, name, id, x] {
        auto card = frame.lock();
        if (!card) return;
        auto r = card->frame();
        card->setFrame({x, r.y(), r.width(), r.height()});
        for (const auto& label : {name.lock(), id.lock()}) {
            if (!label) continue;
            auto l = label->frame();
            label->setFrame({x + r.width() + 10, l.y(), l.width(), l.height()});
        }
    });
}

void LoyaltyTableViewCell::updateFrameOftableCell() { shiftTo(40); }
void LoyaltyTableViewCell::resetFrameOftableCell() { shiftTo(10); }

// ---------------------------------------------------------------- screen

LoyaltyViewController::LoyaltyViewController() { setStoryboardIdentifier(kLoyaltyViewController); }

// The table is shared and may outlive the screen, so it is unhooked from it here. It is null when
// viewDidLoad has not run.
LoyaltyViewController::~LoyaltyViewController() {
    if (tblLoyalty_) {
        tblLoyalty_->setDataSource({});
        tblLoyalty_->setDelegate({});
    }
}

void LoyaltyViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    showTitleoftheNavigationBarTitle(localized("LOYALTY_PROGRAM_TEXT"), true, true);
    customBackButton(localized("PROFILE_BUTTON_TITLE"));
    tblLoyalty_ = std::make_shared<ui::TableView>(view()->bounds());
    tblLoyalty_->setBackgroundColor(ui::Color::clear());
    tblLoyalty_->setTableFooterView(std::make_shared<ui::View>());
    // Done here and not in the constructor, because sharedAs needs the screen to be owned by a
    // shared_ptr already. The table may ask for its sections before the loader exists;
    // numberOfSectionsInTableView answers 0 then.
    tblLoyalty_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblLoyalty_->setDelegate(sharedAs<ui::TableViewDelegate>());
    // Stays hidden until showHidetableView finds a section to show.
    tblLoyalty_->setHidden(true);
    view()->addSubview(tblLoyalty_);
    getLoyalityCardFromWebservice();
}

void LoyaltyViewController::checkMemoryForblLoyalty() {
    if (!blLoyalty_) blLoyalty_ = std::make_shared<LoyaltyBL>();
}

void LoyaltyViewController::getLoyalityCardFromWebservice() {
    checkMemoryForblLoyalty();
    showLoader();
    // The screen owns the loader and the loader keeps the block, so a strong pointer in the block
    // would tie them in a cycle and neither would be freed.
    std::weak_ptr<LoyaltyViewController> weak = sharedAs<LoyaltyViewController>();
    blLoyalty_->retriveAllLoyaltyWithBlock([weak](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
        if (auto self = weak.lock()) self->checkWebservicewithResponce(object, code, tag);
    });
}

// Runs after the confirmation. The Cancel and Done buttons go before the request starts, so the
// marked list cannot be changed or sent again from the bar while the call is running.
void LoyaltyViewController::callWebserviceForDeleteLoyalty() {
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
    tblLoyalty_->setEditing(false, true);
    customBackButton(localized("PROFILE_BUTTON_TITLE"));
    showLoader();
    std::weak_ptr<LoyaltyViewController> weak = sharedAs<LoyaltyViewController>();
    blLoyalty_->deleteLoyalty(arrDeleteLoyaltyList_, [weak](const BaseBO::WebserviceObject& object, int32_t code,
                                                            int32_t tag) {
        auto self = weak.lock();
        if (!self) return;
        self->checkWebservicewithResponce(object, code, tag);
        // A failed deletion: the list is read again, so the rows and the bar's
        // buttons are those of the memberships the bank still holds; not after
        // a code that ended her session (or shows the service-down screen),
        // whose token must not be sent again.
        if (code != 0 && code != ReplyCode::success &&
            !SessionEndingCodes::endsSession(SessionEndingCodes::actionFor(code))) {
            self->arrDeleteLoyaltyList_.clear();
            self->iSEDITClick_ = false;
            self->getLoyalityCardFromWebservice();
        }
    });
}

void LoyaltyViewController::webserviceResponce(const Answer&, int32_t tag) {
    if (tag == ServiceTag::getUserLoyalty) {
        showHidetableView();
        hideLoader();
    } else if (tag == ServiceTag::enrollLoyaltyDetails) {
        // The loader view is hidden before the reload, which shows it again; the other way round
        // it would vanish while the list is still loading.
        hideLoader();
        // The deleted entries must be forgotten here: a later Cancel would put them back in the
        // table, and a later Done would ask to delete them again.
        arrDeleteLoyaltyList_.clear();
        iSEDITClick_ = false;
        getLoyalityCardFromWebservice();
    }
}

// `titleKey` is a localisation key, not the text shown. The button holds the screen weakly, since
// the screen's own navigation item keeps the button.
void LoyaltyViewController::setBarButton(bool right, const std::string& titleKey,
                                         void (LoyaltyViewController::*action)()) {
    std::weak_ptr<LoyaltyViewController> weak = sharedAs<LoyaltyViewController>();
    auto item = std::make_shared<ui::BarButtonItem>(localized(titleKey), ui::BarButtonItemStyle::Plain,
                                                    [weak, action](ui::BarButtonItem&) {
                                                        if (auto self = weak.lock()) ((*self).*action)();
                                                    });
    if (right) {
        navigationItem().setRightBarButtonItem(item);
    } else {
        navigationItem().setLeftBarButtonItem(item);
    }
}

// Brings the table and the right button in line with the loader's sections. Needs the loader to
// exist, so it is called only after a load has been started.
void LoyaltyViewController::showHidetableView() {
    auto& sections = blLoyalty_->arrListLoyalty();
    if (sections.empty()) {
        tblLoyalty_->setHidden(true);
        navigationItem().setRightBarButtonItem(nullptr);
        return;
    }
    tblLoyalty_->setHidden(false);
    tblLoyalty_->reloadData();
    // A section carries no kind of its own, so the enrolled one is recognised by its localised
    // title. Looking at the front is enough, because the parser and cancelButtonClick both put it
    // there.
    if (sections.front().first == LoyaltyBL::enrolledTitle() && !sections.front().second.empty()) {
        setBarButton(true, "EDIT_BUTTON_TEXT", &LoyaltyViewController::editLoyalty);
        changeColorRightButtombar();
    } else {
        navigationItem().setRightBarButtonItem(nullptr);
    }
    resetFrametableCell();
}

void LoyaltyViewController::editLoyalty() {
    // Set before the table is switched and reloaded, because canEditRowAtIndexPath and
    // editingStyleForRowAtIndexPath read it to decide which rows can be deleted.
    iSEDITClick_ = true;
    setBarButton(false, "CANCEL_BUTTON_TEXT", &LoyaltyViewController::cancelButtonClick);
    setBarButton(true, "DONE_BUTTON_TEXT", &LoyaltyViewController::doneButtinClick);
    changeColorRightButtombar();
    tblLoyalty_->setEditing(true, true);
    tblLoyalty_->reloadData();
}

// With marked entries the screen stays in edit mode until the alert is answered. With none there
// is nothing to send, so edit mode just ends.
void LoyaltyViewController::doneButtinClick() {
    if (!arrDeleteLoyaltyList_.empty()) {
        showAlert(localized("MESSAGE_TEXT"), localized("DELETE_LOYALTY_MESSAGE_POPOVER"),
                  localized("CANCEL_BUTTON_TEXT"), localized("Ok"), kDeleteAlertTag);
        return;
    }
    designEditButton();
    resetFrametableCell();
}

void LoyaltyViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kDeleteAlertTag) {
        // Button 1 is Ok, the title after Cancel. Any other button leaves edit mode and the marked
        // entries as they are, so she can go on marking or cancel.
        if (buttonIndex == 1) callWebserviceForDeleteLoyalty();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Undoes the marking without a request. The entries go back at the end of their section, so the
// order can change: A, B, C with A marked comes back as B, C, A.
void LoyaltyViewController::cancelButtonClick() {
    designEditButton();
    auto& sections = blLoyalty_->arrListLoyalty();
    if (!arrDeleteLoyaltyList_.empty()) {
        if (!sections.empty() && sections.front().first == LoyaltyBL::enrolledTitle()) {
            auto& rows = sections.front().second;
            rows.insert(rows.end(), arrDeleteLoyaltyList_.begin(), arrDeleteLoyaltyList_.end());
        } else {
            // Marking the last membership removed the whole section, so it is made again, at the
            // front where showHidetableView looks for it.
            sections.insert(sections.begin(), {LoyaltyBL::enrolledTitle(), arrDeleteLoyaltyList_});
        }
    }
    arrDeleteLoyaltyList_.clear();
    // designEditButton reloaded the table before the entries were put back, so it has to be
    // reloaded once more.
    tblLoyalty_->reloadData();
    showHidetableView();
}

// Leaves edit mode and restores the bar, but does not touch the marked entries; the caller deals
// with those. It sets Edit without looking at the sections, and cancelButtonClick corrects that
// through showHidetableView.
void LoyaltyViewController::designEditButton() {
    iSEDITClick_ = false;
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
    tblLoyalty_->setEditing(false, true);
    customBackButton(localized("PROFILE_BUTTON_TITLE"));
    setBarButton(true, "EDIT_BUTTON_TEXT", &LoyaltyViewController::editLoyalty);
    changeColorRightButtombar();
    tblLoyalty_->reloadData();
}

void LoyaltyViewController::resetFrametableCell() {
    // Reaches only the cells now on screen; the cast passes over cells of another type.
    for (const auto& cell : tblLoyalty_->visibleCells())
        if (auto row = std::dynamic_pointer_cast<LoyaltyTableViewCell>(cell)) row->resetFrameOftableCell();
}

void LoyaltyViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Loads the whole list again instead of changing one row, because a saved membership can move a
// programme to the other section and only the parser assigns sections.
void LoyaltyViewController::updateWebserviceLoyalty() { getLoyalityCardFromWebservice(); }

// ---------------------------------------------------------------- table

std::shared_ptr<LoyaltyBO> LoyaltyViewController::entryAt(ui::IndexPath indexPath) const {
    if (!blLoyalty_) return nullptr;
    const auto& sections = blLoyalty_->arrListLoyalty();
    // The signs are checked before the casts, as a negative index would turn into a huge size_t.
    // Null means no such row, and the callers below check for it.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(sections.size())) return nullptr;
    const auto& rows = sections[static_cast<size_t>(indexPath.section)].second;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return nullptr;
    return rows[static_cast<size_t>(indexPath.row)];
}

int LoyaltyViewController::numberOfSectionsInTableView(ui::TableView&) {
    return blLoyalty_ ? static_cast<int>(blLoyalty_->arrListLoyalty().size()) : 0;
}

int LoyaltyViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (!blLoyalty_ || section < 0 || section >= static_cast<int>(blLoyalty_->arrListLoyalty().size())) return 0;
    return static_cast<int>(blLoyalty_->arrListLoyalty()[static_cast<size_t>(section)].second.size());
}

std::shared_ptr<ui::View> LoyaltyViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    auto header = std::dynamic_pointer_cast<HeaderViewCustomView>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kLoyaltyHeaderIdentifier));
    // The height of 40 matches heightForHeaderInSection; keep the two equal.
    if (!header) header = std::make_shared<HeaderViewCustomView>(kLoyaltyHeaderIdentifier, windowWidth(), 40);
    header->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    if (section >= 0 && section < static_cast<int>(blLoyalty_->arrListLoyalty().size()))
        header->lblHeaderView()->setText(blLoyalty_->arrListLoyalty()[static_cast<size_t>(section)].first);
    return header;
}

std::shared_ptr<ui::TableViewCell> LoyaltyViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<LoyaltyTableViewCell>(table.dequeueReusableCellWithIdentifier(kLoyaltyCellIdentifier));
    if (!cell) {
        const bool last = indexPath.row == numberOfRowsInSection(table, indexPath.section) - 1;
        // The height of 90 matches heightForRowAtIndexPath. The cell centres its content with it,
        // so a change in one place only would put the row off centre.
        cell = std::make_shared<LoyaltyTableViewCell>(kLoyaltyCellIdentifier, windowWidth(), 90, last);
    }
    if (auto entry = entryAt(indexPath)) cell->updateLoyaltyCell(*entry);
    cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    return cell;
}

bool LoyaltyViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    auto entry = entryAt(indexPath);
    // Only memberships can be deleted, so rows of programmes she has not joined stay fixed even in
    // edit mode.
    return iSEDITClick_ && entry && entry->loyaltyType;
}

ui::TableViewCellEditingStyle LoyaltyViewController::editingStyleForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath indexPath) {
    auto entry = entryAt(indexPath);
    if (!iSEDITClick_ || !entry || !entry->loyaltyType) return ui::TableViewCellEditingStyle::None;
    // Besides answering, this moves the card from x = 10 to 40 to make room for the delete
    // control. The table may have no cell for the row, and the cast then gives null.
    // resetFrametableCell moves the cards back.
    if (auto row = std::dynamic_pointer_cast<LoyaltyTableViewCell>(table.cellForRowAtIndexPath(indexPath)))
        row->updateFrameOftableCell();
    return ui::TableViewCellEditingStyle::Delete;
}

// Only marks the membership: it leaves the table now, and the request goes out after Done and the
// confirmation. The style is not examined, since Delete is the only one offered besides None.
void LoyaltyViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                               ui::IndexPath indexPath) {
    auto entry = entryAt(indexPath);
    if (!entry) return;
    arrDeleteLoyaltyList_.push_back(entry);
    auto& sections = blLoyalty_->arrListLoyalty();
    auto& rows = sections[static_cast<size_t>(indexPath.section)].second;
    // Removes by pointer, so exactly this entry goes; arrDeleteLoyaltyList_ keeps it alive for the
    // request or for Cancel.
    std::erase(rows, entry);
    // An emptied section would leave a bare header. After the erase `rows` no longer refers to
    // anything valid and the sections behind move up by one, so the full reload must follow.
    if (rows.empty()) sections.erase(sections.begin() + indexPath.section);
    table.reloadData();
}

void LoyaltyViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    auto entry = entryAt(indexPath);
    if (!entry) return;
    auto editor = std::dynamic_pointer_cast<EditAddLoyaltyViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kEditAddLoyaltyViewController));
    if (!editor) return;
    // The editor works on the loader's own entry, not on a copy, so what it changes there is also
    // what this table reads.
    editor->setObjLoyalty(entry);
    editor->setCallbackLoyaltyEdit(sharedAs<EditAddLoyaltyViewController_delegate>());
    // The editor is presented, not pushed, so it gets a navigation controller of its own to have a
    // bar.
    auto nav = ui::NavigationController::withRoot(editor);
    removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
}

}  // namespace kesto
