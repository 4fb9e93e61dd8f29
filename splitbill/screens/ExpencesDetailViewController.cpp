/*
 * Shows one member's expenses and lets the viewer add, open or delete them and mark the member as
 * done. Each appearance, notification or completed deletion requests the expenses again, and the
 * reply handler redraws the total, the table and the plus button from the member object, not from
 * the answer it is handed. The role rules combine the viewer's role, the member's settled state
 * and the open state of the group. They also decide whether table section 0 is the switch row, so
 * the table must be reloaded when one of them changes. viewDidLoad has to read the role and the
 * open state before it first builds the plus button.
 */
#include "splitbill/screens/ExpencesDetailViewController.h"

#include "foundation/Utils/Amounts.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakCallback.h"
#include "platform/TextCompare.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillNotifications.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/SplitBillLook.h"
#include "splitbill/screens/SplitBillScreens.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Looked up afresh on each call because the current group can be absent. The callers here test the
// result for null before using it.
std::shared_ptr<GroupBO> current() { return GroupBO::groupShardInstance(); }

// The callback holds the screen weakly: a pending request does not keep a closed page alive, and
// an answer that arrives after the page is gone is dropped.
BaseBO::WebserviceCallback toScreen(const std::weak_ptr<BaseViewViewController>& weak) {
    return [weak](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    };
}

}  // namespace

ExpencesDetailViewController::~ExpencesDetailViewController() = default;

// Works on the fixed two-decimal text, so 1234.5 becomes "1234.50" and then "1234,50". No
// thousands separator is added, and the locale plays no part.
std::string ExpencesDetailViewController::totalText(const platform::Decimal& amount) {
    std::string text = amount.toFixedString(2);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

// ---------------------------------------------------------------- roles

bool ExpencesDetailViewController::isOwnPage() const { return member_ && member_->isLoginUser; }

// isSettlementDone_ is true while the page still permits changes, which is the opposite of what
// its name suggests. When this method returns true, the switch takes table section 0 and the
// expense sections move down by one. The table methods ask it again each time, so a change in its
// inputs calls for a reload.
bool ExpencesDetailViewController::showsSwitchSection() const { return isSettlementDone_ && (isOwnPage() || iSAdmin_); }

// Stricter than the switch rule by the settled test: once a member is marked as done, even an
// administrator gets no plus button on that member's page.
bool ExpencesDetailViewController::mayAddExpense() const {
    return isSettlementDone_ && (isOwnPage() || iSAdmin_) && member_ && !member_->isSettled;
}

// The order of the tests matters. An administrator passes before the settled state is looked at,
// so may still delete from a member who is done. Anyone else must be on their own page, not be
// settled, and be the payer: an expense listed on the own page but paid by another member resolves
// to a participant who is not the login user, and is refused. An unknown payer is refused as well.
bool ExpencesDetailViewController::mayDelete(const ExpensesBO& expense) const {
    if (!isSettlementDone_ || !member_) return false;
    if (iSAdmin_) return true;
    if (!isOwnPage() || member_->isSettled) return false;
    auto payer = current() ? current()->getParticpantByParticipantId(expense.strSplitBillParticipantId) : nullptr;
    return payer && payer->isLoginUser;
}

bool ExpencesDetailViewController::mayOpen() const { return isSettlementDone_ || isOwnPage() || iSAdmin_; }

// ---------------------------------------------------------------- lifecycle

void ExpencesDetailViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The viewer's role is read once here and kept for the life of the page. Without a group or a
    // login user the viewer counts as an ordinary member.
    auto login = current() ? current()->getLoginUser() : nullptr;
    iSAdmin_ = login && login->isAdmin;
    std::weak_ptr<ExpencesDetailViewController> weak =
        std::static_pointer_cast<ExpencesDetailViewController>(shared_from_this());
    // Lets other screens ask this page to fetch its expenses again. The weak pointer keeps the
    // subscription, which the page itself owns, from owning the page in return.
    detailObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kCallDetailExpencesNotification,
        platform::whileAlive(weak, &ExpencesDetailViewController::callWebserviceDetailofexpences));
    const std::string title =
        isOwnPage() ? localized("YOUR_EXPENSES_TEXT")
                    : (member_ ? member_->strGroupUserDisplayName.value_or("") : "") +
                          localized("OTHER_EXPENSES_S_CHARACTER") + " " + localized("EXPENSES");
    showTitleoftheNavigationBarTitle(title, false, false);
    // Must be set before showAndHidePlusButton runs at the end of this method and before the table
    // asks for its sections, since both depend on it.
    isSettlementDone_ = GroupBO().showSwitchEnableOrdisable();
    customBackButton(localized("EXPENSE_DETAIL_LEFT_BAR_BUTTON_TITLE"));

    auto root = view();
    const double width = root->frame().width();
    const double height = root->frame().height();
    expenseTotalView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 44});
    lblTotalPrice_ = std::make_shared<ui::Label>(ui::Rect{15, 0, width - 30, 44});
    lblTotalPrice_->setFont(SplitBillLook::book(17));
    expenseTotalView_->addSubview(lblTotalPrice_);
    root->addSubview(expenseTotalView_);
    tblExpencesList_ = std::make_shared<ui::TableView>(ui::Rect{0, 44, width, height - 44});
    tblExpencesList_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    tblExpencesList_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblExpencesList_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblExpencesList_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(tblExpencesList_);
    // The empty page: the picture and its two lines, centred in the room the
    // list leaves.
    const double panelHeight = std::max(0.0, ui::Screen::mainBounds().height() - tblExpencesList_->frame().y() - 144);
    viewNoExpenses_ = std::make_shared<ui::View>(ui::Rect{0, 80, width, panelHeight});
    // On a screen 568 points high the panel gets 568 - 44 - 144 = 380 points, and the container
    // starts at (380 - 188) / 2 - 7 = 89. Picture, gaps and labels take 135 + 10 + 15 + 9 + 15 =
    // 184 of its 188 points.
    auto container = std::make_shared<ui::View>(ui::Rect{0, (panelHeight - 188) / 2 - 7, width, 188});
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{width / 2 - 44.5, 0, 99, 135});
    picture->setImage(ui::Image::named("cin_expense_empty"));
    container->addSubview(picture);
    noExpensesLabel_ = std::make_shared<ui::Label>(ui::Rect{0, picture->frame().maxY() + 10, width, 15});
    noExpensesLabel_->setFont(SplitBillLook::book(13));
    noExpensesLabel1_ = std::make_shared<ui::Label>(ui::Rect{0, noExpensesLabel_->frame().maxY() + 9, width, 15});
    noExpensesLabel1_->setFont(SplitBillLook::book(15));
    for (const auto& label : {noExpensesLabel_, noExpensesLabel1_}) {
        label->setTextColor(ui::Color::rgb(191, 191, 193));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setAdjustsFontSizeToFitWidth(true);
        // Only a filler: showAndHidePlusButton sets both texts before it reveals the panel.
        label->setText("No Expense");
        container->addSubview(label);
    }
    viewNoExpenses_->addSubview(container);
    viewNoExpenses_->setHidden(true);
    // The panel lies above the table and starts at 80, while the first row begins at 44 + 35 = 79.
    // If it took touches, it would cover the done switch on a page without expenses.
    viewNoExpenses_->setUserInteractionEnabled(false);
    root->addSubview(viewNoExpenses_);
    switchDone_ = std::make_shared<ui::Switch>(ui::Rect{0, 0, 51, 31});
    // The page owns the switch and the switch owns this handler, so a strong capture would keep
    // both alive for good. The handler is attached once, because the same switch is handed to each
    // new confirm row.
    switchDone_->addTarget(
        [weak](ui::Control& control) {
            if (auto page = weak.lock()) page->switchValueChange(static_cast<ui::Switch&>(control).isOn());
        },
        ui::ControlEventValueChanged);
    showAndHidePlusButton();
}

// Fetching on each appearance also refreshes the list when the user comes back from an expense
// screen that was pushed on top.
void ExpencesDetailViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    showLoader();
    callWebserviceDetailofexpences();
}

void ExpencesDetailViewController::callWebserviceDetailofexpences() {
    if (member_) member_->webserviceCallgetAllExpense(toScreen(sharedAs<BaseViewViewController>()));
}

// A deletion takes two requests under one loader: the reply to removeExpense only starts a new
// fetch, and the loader stays until that fetch is answered. The deleted row disappears with the
// redraw that follows.
void ExpencesDetailViewController::webserviceResponce(const Answer&, int32_t tag) {
    switch (tag) {
        case ServiceTag::fetchAllExpensesByParticipant:
            hideLoader();
            updateUI();
            break;
        case ServiceTag::removeExpense:
            callWebserviceDetailofexpences();
            break;
        default:
            hideLoader();
            break;
    }
}

void ExpencesDetailViewController::updateUI() {
    const std::string amount = totalText(member_ ? member_->expenseAmount : platform::Decimal());
    lblTotalPrice_->setText(isOwnPage() ? localized("YOUR_TOTAL_KR") + " " + amount
                                        : member_->strGroupUserDisplayName.value_or("") + " " +
                                              localized("TOTAL_TEXT") + " kr " + amount);
    tblExpencesList_->reloadData();
    // The total strip is only hidden, not collapsed, so the table keeps its place at 44 points
    // when there are no expenses.
    const bool any = member_ && !member_->arrExpenses.empty();
    expenseTotalView_->setHidden(!any);
    showAndHidePlusButton();
}

// Brings the button and the empty panel in line with the current rules, and can be called
// repeatedly: the panel is hidden first, and the button is replaced or removed. An empty list
// shows the panel in both branches, but the second line, which points to the plus button, is
// filled only when that button exists.
void ExpencesDetailViewController::showAndHidePlusButton() {
    const bool empty = !member_ || member_->arrExpenses.empty();
    viewNoExpenses_->setHidden(true);
    if (mayAddExpense()) {
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
        button->setImage(ui::Image::named("plussbutton.png"), ui::ControlStateNormal);
        // The negative right inset lets the picture reach past the button's right edge, closer to
        // the edge of the screen.
        button->setImageEdgeInsets({0, 0, 0, -20});
        button->setExclusiveTouch(true);
        button->setAccessibilityLabel("plus");
        std::weak_ptr<ExpencesDetailViewController> weak =
            std::static_pointer_cast<ExpencesDetailViewController>(shared_from_this());
        button->addTarget(
            [weak](ui::Control&) {
                if (auto page = weak.lock()) page->plusButtonClick();
            },
            ui::ControlEventTouchUpInside);
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
        if (empty) {
            noExpensesLabel_->setText(localized("NO_EXPENSES_EMPTY_SCREEN_MESSAGE"));
            noExpensesLabel1_->setText(localized("EXPENSE_DETAIL_HIT_PLUS_TO_ADD_EXPENSES"));
            viewNoExpenses_->setHidden(false);
        }
    } else {
        if (empty) {
            noExpensesLabel_->setText(localized("NO_EXPENSES_EMPTY_SCREEN_MESSAGE"));
            noExpensesLabel1_->setText("");
            viewNoExpenses_->setHidden(false);
        }
        navigationItem().setRightBarButtonItem(nullptr);
    }
}

// The entry screen is found by name and set up through the SplitBillExpenseEntry interface, so
// this page does not depend on its class. Type 0 goes with a member and no expense, whereas
// didSelectRowAtIndexPath passes type 1 together with the expense. A new entry is presented in a
// navigation controller of its own, while an existing one is pushed.
void ExpencesDetailViewController::plusButtonClick() {
    auto screen = Utils::getViewControllerObjectFromStoryBoard("ExpensesViewController");
    if (auto entry = std::dynamic_pointer_cast<SplitBillExpenseEntry>(screen)) {
        entry->setExpenseType(0);
        entry->setSelectScreenDetail(1);
        entry->setObjSeletedGroupParticipant(member_);
    }
    if (!screen) return;
    auto nav = ui::NavigationController::withRoot(screen);
    removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
}

// ---------------------------------------------------------------- done switch

void ExpencesDetailViewController::switchValueChange(bool on) {
    // Only switching on as the last member asks first. The switch already stands at on while the
    // alert is open, so clickedButtonAtIndex turns it back when the user cancels. Switching off
    // goes straight to the server.
    if (on && GroupBO().isLastParticipantmakeIamdone()) {
        showAlert("", localized("ARE_YOU_SURE_TO_PERFORM_THIS_ACTION"), localized("CANCEL_BUTTON_TEXT"),
                  localized("YES_TEXT"), kLastMemberAlertTag);
        return;
    }
    callWebserviceForMakeSettleMent(on);
}

void ExpencesDetailViewController::callWebserviceForMakeSettleMent(bool on) {
    if (!member_) return;
    // Blocks further toggling until the reply arrives, so two opposite requests cannot be under
    // way from this switch at once. The reply handler unlocks it whether the request succeeded or
    // not.
    switchDone_->setUserInteractionEnabled(false);
    // The member is named only when an administrator acts for somebody else. On the own page an
    // empty text is passed, also for an administrator.
    const Text id = iSAdmin_ && !isOwnPage() ? member_->strParticipantId : Text(std::string());
    std::weak_ptr<ExpencesDetailViewController> weak =
        std::static_pointer_cast<ExpencesDetailViewController>(shared_from_this());
    member_->webserviceCallFormarkAsSettle(on, id, [weak, on](const BaseBO::WebserviceObject& answer, int32_t code,
                                                             int32_t tag) {
        auto page = weak.lock();
        if (!page) return;
        page->switchDone_->setUserInteractionEnabled(true);
        if (code == 0 || code == ReplyCode::success) {
            // The stored state changes only after the server has accepted it. The open state is
            // then asked for again, because this member's change can alter it, and both must be
            // current before the reload decides whether the switch section still exists.
            page->member_->isSettled = on;
            page->isSettlementDone_ = GroupBO().showSwitchEnableOrdisable();
            page->tblExpencesList_->reloadData();
            page->showAndHidePlusButton();
            page->hideLoader();
            return;
        }
        // A change the server did not take: the switch shows the stored state.
        page->switchDone_->setOn(page->member_->isSettled);
        page->checkWebservicewithResponce(answer, code, tag);
    });
}

// ---------------------------------------------------------------- deleting

void ExpencesDetailViewController::deleteSeletedExpenses() {
    // The expense was remembered by commitEditingStyle before its alert was shown; without one
    // there is nothing to delete and no loader is started.
    if (!seletedExpenseBO_) return;
    showLoader();
    seletedExpenseBO_->webServiceCallForDeleteExpencesFromExpenseVC(false, toScreen(sharedAs<BaseViewViewController>()));
}

// The tag tells which question was answered, and index 1 is the confirming button in both alerts.
// Cancelling a deletion needs no undo, since nothing has been removed yet. Alerts with other tags
// belong to the base class.
void ExpencesDetailViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    switch (alert.tag()) {
        case kDeleteAlertTag:
            if (buttonIndex == 1) deleteSeletedExpenses();
            return;
        case kLastMemberAlertTag:
            if (buttonIndex == 1) {
                callWebserviceForMakeSettleMent(true);
            } else {
                switchDone_->setOn(false);
            }
            return;
        default:
            BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
    }
}

void ExpencesDetailViewController::BackButtonClickForHome() {
    // The subscription goes first, so that a notification during the closing animation does not
    // start another fetch. The expenses are cleared in the member object itself, so any other
    // holder of that object sees the empty list too.
    detailObserver_.reset();
    navigationItem().setRightBarButtonItem(nullptr);
    if (member_) member_->arrExpenses.clear();
    seletedExpenseBO_.reset();
    // A value of 1 means the page was presented and has to be dismissed; 0, the default, means it
    // was pushed and is popped. With another value the page stays where it is.
    if (screenExpense_ == 1) {
        dismissViewControllerAnimated(true);
    } else if (screenExpense_ == 0) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    }
}

// ---------------------------------------------------------------- table

int ExpencesDetailViewController::expenseSection(int tableSection) const {
    // With the switch shown, table section 1 maps to expense section 0, and the switch's own
    // section 0 maps to -1. Callers must therefore reject negative results before indexing.
    return showsSwitchSection() ? tableSection - 1 : tableSection;
}

// Returns null for the switch row and for a path outside the current data, for instance after the
// list was cleared. A negative row is caught too, because the cast turns it into a very large
// number.
std::shared_ptr<ExpensesBO> ExpencesDetailViewController::expenseAt(ui::IndexPath path) const {
    const int section = expenseSection(path.section);
    if (!member_ || section < 0 || static_cast<size_t>(section) >= member_->arrExpenses.size()) return nullptr;
    const auto& list = member_->arrExpenses[static_cast<size_t>(section)].expenses;
    return static_cast<size_t>(path.row) < list.size() ? list[static_cast<size_t>(path.row)] : nullptr;
}

// Two expense sections plus the switch give 3 here. This count, numberOfRowsInSection and
// expenseSection must apply the same shift, or rows end up under the wrong heading.
int ExpencesDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    const int sections = member_ ? static_cast<int>(member_->arrExpenses.size()) : 0;
    return sections + (showsSwitchSection() ? 1 : 0);
}

int ExpencesDetailViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (showsSwitchSection() && section == 0) return 1;
    const int index = expenseSection(section);
    if (!member_ || index < 0 || static_cast<size_t>(index) >= member_->arrExpenses.size()) return 0;
    return static_cast<int>(member_->arrExpenses[static_cast<size_t>(index)].expenses.size());
}

std::optional<std::string> ExpencesDetailViewController::titleForHeaderInSection(ui::TableView&, int section) {
    if (showsSwitchSection() && section == 0) return localized("CONFIRM_SECTION_HEADER_TEXT");
    const int index = expenseSection(section);
    if (!member_ || index < 0 || static_cast<size_t>(index) >= member_->arrExpenses.size()) return std::nullopt;
    return member_->arrExpenses[static_cast<size_t>(index)].title;
}

std::shared_ptr<ui::TableViewCell> ExpencesDetailViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (showsSwitchSection() && path.section == 0) {
        auto cell = std::make_shared<ExpencesConfirmTableCell>(table.frame().width(), 45, switchDone_);
        // The switch is shared between reloads, so its position is set from the member's stored
        // state each time the row is built.
        switchDone_->setOn(member_->isSettled);
        switchDone_->setEnabled(isSettlementDone_);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto expense = expenseAt(path);
    auto cell = std::make_shared<ExpencesDetailTableCell>(table.frame().width(), 45);
    cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    // A path without an expense gives a blank row instead of reading past the list.
    if (!expense) return cell;
    cell->lblExpencesName->setText(expense->strExpenseName);
    cell->lblTotalPrice->setText(expense->strTotalAmountByOther);
    // The amount arrives as text, is parsed to a decimal and then formatted for the locale, unlike
    // the page total, which always uses totalText.
    cell->lblPrice->setText("Kr " +
                            Utils::convertCurrencyToLocale(SplitBillReading::decimal(expense->strExpencesAmount)));
    return cell;
}

std::shared_ptr<ui::View> ExpencesDetailViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    const double width = ui::Screen::mainBounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 35});
    header->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    auto label = std::make_shared<ui::Label>(ui::Rect{15, 10, width - 15, 25});
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::rgb(109, 109, 114));
    label->setFont(SplitBillLook::medium(13));
    label->setText(titleForHeaderInSection(table, section).value_or(""));
    header->addSubview(label);
    // The lower rule starts at 34.5 and is 0.5 high, so it ends exactly at the 35 points that
    // heightForHeaderInSection returns. Change the two together.
    for (double y : {0.0, 34.5}) {
        auto rule = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
        rule->setBackgroundColor(ui::Color::rgb(179, 178, 183));
        header->addSubview(rule);
    }
    return header;
}

ExpencesDetailTableCell::ExpencesDetailTableCell(double width, double height)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "tableCellIndifier") {
    setSeparatorInset({});
    setLayoutMargins({});
    auto content = contentView();
    imgFile = std::make_shared<ui::ImageView>(ui::Rect{15, (height - 17) / 2, 13, 17});
    imgFile->setImage(ui::Image::named("expense_green"));
    content->addSubview(imgFile);
    auto label = [&](ui::Rect frame, ui::Color colour, double size) {
        auto made = std::make_shared<ui::Label>(frame);
        made->setBackgroundColor(ui::Color::clear());
        made->setTextColor(colour);
        made->setFont(SplitBillLook::book(size));
        made->setTextAlignment(ui::TextAlignment::Left);
        content->addSubview(made);
        return made;
    };
    // At 320 by 45 points the name is 139 wide and ends at 180, where the price begins. The price
    // ends at 280 and leaves 40 points for the disclosure arrow. The lower line starts at 27.5,
    // just where the name's box ends.
    lblExpencesName = label({41, 5, width - 181, height / 2}, ui::Color::black(), 17);
    lblTotalPrice = label({41, height / 2 + 5, width - 181, height / 2 - 10}, ui::Color::rgb(109, 109, 114), 12);
    lblPrice = label({width - 140, 0, 100, height}, ui::Color::rgb(12, 96, 95), 18);
    lblPrice->setTextAlignment(ui::TextAlignment::Right);
    lblPrice->setAdjustsFontSizeToFitWidth(true);
}

// The toggle is moved into switchDone, so the body must use the member and not the emptied
// parameter. At a width of 320 the caption ends at 255, which leaves 65 points for the switch, 51
// wide.
ExpencesConfirmTableCell::ExpencesConfirmTableCell(double width, double height, std::shared_ptr<ui::Switch> toggle)
    : BaseTableViewCell("tableCellIndifier23"), switchDone(std::move(toggle)) {
    setSeparatorInset({});
    setLayoutMargins({});
    lblExpencesName = CreatAlableWithFrame({15, 0, width - 80, height}, localized("I_M_DONE_ADDING_MY_EXPENSES_TEXT"),
                                           ui::TextAlignment::Left, ui::Color::black(), SplitBillLook::medium(15));
    contentView()->addSubview(lblExpencesName);
    switchDone->setOnTintColor(ui::Color::rgb(0, 114, 114));
    switchDone->layer().borderColor = ui::Color::rgb(224, 224, 224);
    setAccessoryView(switchDone);
}

void ExpencesDetailViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (showsSwitchSection() && path.section == 0) return;
    // Once the group is closed for changes, only the member and an administrator can still open an
    // expense; before that, everyone can.
    if (!mayOpen()) return;
    auto expense = expenseAt(path);
    if (!expense) return;
    auto screen = Utils::getViewControllerObjectFromStoryBoard("ExpensesViewController");
    if (auto entry = std::dynamic_pointer_cast<SplitBillExpenseEntry>(screen)) {
        entry->setExpenseType(1);
        entry->setSelectScreenDetail(1);
        entry->setObjSeletedExpenses(expense);
        entry->setObjSeletedGroupParticipant(member_);
    }
    if (screen)
        if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

bool ExpencesDetailViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (showsSwitchSection() && path.section == 0) return false;
    auto expense = expenseAt(path);
    return expense && mayDelete(*expense);
}

// Checks the right again, as it may have changed since the row was offered for editing. The
// expense itself is kept rather than its path, so a reload while the alert is open cannot redirect
// the deletion to another row.
void ExpencesDetailViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath path) {
    auto expense = expenseAt(path);
    if (!expense || !mayDelete(*expense)) return;
    seletedExpenseBO_ = expense;
    showAlert(localized("DELETE_EXPENSE_CONFIRMATION_HEADING_TEXT"), localized("DELETE_EXPENSE_CONFIRMATION_TEXT"),
              localized("CANCEL_BUTTON_TEXT"), localized("DELETE_BUTTON_TEXT"), kDeleteAlertTag);
}

}  // namespace kesto
