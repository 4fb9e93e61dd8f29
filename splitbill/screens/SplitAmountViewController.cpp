/*
 * Runs the screen where an expense's total is shared out equally, by amount or by percentage.
 * Loading snapshots the rows, fills in working values per row and builds the views; each edit then
 * writes to the expense's own rows, asks the expense what remains, and repaints the bottom bar and
 * the Done button from the answer. Done turns the working values into final amounts and posts a
 * notification, while Cancel puts the snapshot and the starting mode back. The expense's
 * intDisbutionValue is the mode that handlers, cells and bar all read, so it has to be set before
 * any of them runs.
 */
#include "splitbill/screens/SplitAmountViewController.h"

#include "foundation/ReplyText.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/ValidationClass.h"
#include "model/Look.h"
#include "platform/NotificationCenter.h"
#include "platform/Unicode.h"
#include "platform/WeakCallback.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillNotifications.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/SplitBillLook.h"
#include "splitbill/screens/SplitEntryRows.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using platform::Decimal;
using platform::Value;
namespace read = SplitBillReading;

namespace {

// One identifier per mode. A dequeued cell is cast to the class its identifier was created with,
// and its edit handler is fixed at creation, so modes must not share an identifier.
const char* const kEquallyIdentifier = "splitEquallyTableCellIndifier";
const char* const kManuallyIdentifier = "splitManuallyTableCellIndifier";
const char* const kPercentageIdentifier = "splitPercentageTableCellIndifier";
// The no-break space as its two UTF-8 bytes, which is why it can't be compared as a single char.
const std::string kNoBreakSpace = "\xC2\xA0";

// A value the screen or the customer wrote, "," or "." as separator.
Decimal valueOf(const std::string& text) {
    // Worked case: "1 234,50" becomes "1 234.50" in the loop, then "1234.50" once the spaces are
    // out.
    std::string plain = text;
    for (char& c : plain)
        if (c == ',') c = '.';
    return read::decimal(read::removing(plain, " "));
}

std::string replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

// Takes out ordinary and no-break spaces and copies other bytes unchanged, so multi-byte
// characters stay whole.
std::string withoutAnySpaces(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (text.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
            // Skips one byte here and the other through the loop's own increment, so both bytes of
            // the no-break space are passed over.
            i += kNoBreakSpace.size() - 1;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool hasDigit(const std::string& text) {
    for (char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// Finds the group member a share row belongs to, by its splitBillParticipantId. Gives null when
// there is no current group or it has no participant list; callers must check the result before
// using it.
std::shared_ptr<GroupParticipantBO> memberOfRow(const Value& row) {
    auto group = GroupBO::groupShardInstance();
    if (!group || !group->arrGroupParticipant) return nullptr;
    return BaseBO::getparticiPantId(
        Text(ReplyText::businessObjects.textOrEmpty(row, "splitBillParticipantId")),
        *group->arrGroupParticipant);
}

}  // namespace

// Works out the bar's colours and text from its arguments alone, touching no view. The caller
// applies the result.
SplitAmountViewController::Bar SplitAmountViewController::barFor(long mode, const Decimal& remaining,
                                                                 const std::string& total) {
    Bar bar;
    // Shown from the exact values, never through a binary fraction.
    const std::string totalText = Utils::convertCurrencyToLocale(valueOf(total));
    const bool equal = mode == ExpensesBO::kEqually;
    // State 1 is settled, 0 is overshared and 2 is still short. Equal mode is settled whatever the
    // remainder. By amount with a total of 300, shares of 280 leave 20 and give state 2, shares of
    // 320 leave -20 and give state 0.
    bar.state = equal || remaining.isZero() ? 1 : remaining.isNegative() ? 0 : 2;
    const std::string left = Utils::convertCurrencyToLocale(remaining);
    switch (bar.state) {
        case 2:
            bar.background = ui::Color::rgb(238, 238, 238);
            bar.textColor = ui::Color::rgb(88, 89, 91);
            bar.text = mode == ExpensesBO::kByAmount ? localized("REMAINING_TEXT") + " kr " + left + " " +
                                                           localized("OF_TEXT") + " kr " + totalText
                                                     : left + " " + localized("%");
            break;
        case 0: {
            bar.background = ui::Color::rgb(232, 221, 229);
            bar.textColor = ui::Color::rgb(224, 0, 118);
            std::string unsigned_ = left;
            // The formatted number may start with U+2212 or with a plain hyphen, so both are
            // tried. The amount text already says the total is exceeded and shows the figure
            // without its sign; the percentage text below uses the signed one.
            for (const std::string minus : {"\xE2\x88\x92", "-"})
                if (unsigned_.rfind(minus, 0) == 0) unsigned_ = unsigned_.substr(minus.size());
            bar.text = mode == ExpensesBO::kByAmount ? localized("EXCEED_TEXT") + " kr " + unsigned_ + " " +
                                                           localized("OF_TEXT") + " kr " + totalText
                                                     : left + " " + localized("%");
            break;
        }
        default:
            bar.background = ui::Color::rgb(225, 237, 238);
            bar.textColor = look::kBrand;
            bar.text = localized("TOTAL_CAPITAL_TEXT") + " kr " + totalText;
            break;
    }
    return bar;
}

SplitAmountViewController::~SplitAmountViewController() { nonEditedExpenseDistributionArray_.clear(); }

std::string SplitAmountViewController::total() const { return expense_ ? expense_->strTotalAmount : ""; }

// Hands out a reference into the expense, so writing through it changes the expense at once. It
// needs expense_ to be set, which viewDidLoad sees to.
Value& SplitAmountViewController::rowAt(size_t index) { return expense_->arrExpensesDistribution.at(index); }

// Asks the bar button itself rather than a separate flag, so it gives false until viewDidLoad has
// installed the button.
bool SplitAmountViewController::isDoneEnabled() const {
    auto right = const_cast<SplitAmountViewController*>(this)->navigationItem().rightBarButtonItem();
    return right && right->isEnabled();
}

void SplitAmountViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    if (!expense_) expense_ = std::make_shared<ExpensesBO>();
    // Remembers the mode at entry. Cancel restores it, and the first equal view is judged by it,
    // while intDisbutionValue follows the segments.
    intDistributionMode_ = expense_->intDisbutionValue;
    // Must come before the loop below, which writes working values into the rows. A later snapshot
    // would hand those back on Cancel.
    saveNonEditedExpenseDistributionArray();
    const Decimal whole = valueOf(total());
    for (auto& row : expense_->arrExpensesDistribution) {
        // The working keys come in pairs. manualValue is the typed amount with percentage derived
        // from it; percent is the typed percentage with manual as the amount derived from it;
        // equalValue is the equal share. The stored amount seeds the pair for the current mode,
        // and the other typed value starts at "0".
        row.set("manualValue", "0");
        if (intDistributionMode_ == ExpensesBO::kByPercentage) {
            row.set("percent", GroupBO::calculatePercentagewithAmount(
                                   valueOf(ReplyText::businessObjects.textOrEmpty(row, "amount")), whole)
                                   .toString());
            row.set("manual", ReplyText::businessObjects.textOrEmpty(row, "amount"));
            row.set("percentage", "0");
        } else if (intDistributionMode_ == ExpensesBO::kByAmount) {
            row.set("percent", "0");
            row.set("manualValue", ReplyText::businessObjects.textOrEmpty(row, "amount"));
            const std::string manual = ReplyText::businessObjects.textOrEmpty(row, "manualValue");
            row.set("percentage", GroupBO::calculatePercentagewithAmount(valueOf(manual.empty() ? "0" : manual), whole)
                                      .toString());
        } else {
            row.set("equalValue", ReplyText::businessObjects.textOrEmpty(row, "amount"));
            row.set("percent", "0");
            row.set("percentage", "0");
            // A zero share in equal mode means the person takes no part, so the row's switch will
            // show off.
            if (valueOf(ReplyText::businessObjects.textOrEmpty(row, "equalValue")).isZero())
                row.set("isActive", "false");
        }
    }
    auto self = sharedAs<SplitAmountViewController>();
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain));
    navigationItem().leftBarButtonItem()->setTarget(self, &SplitAmountViewController::BackButtonClickForHome);
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(localized("DONE_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain));
    navigationItem().rightBarButtonItem()->setTarget(self, &SplitAmountViewController::nextButtonClick);
    showTitleoftheNavigationBarTitle(localized("HOW_TO_SPLIT_TITLE"), true, true);
    // Done starts off. The segment action at the end of designAllUI decides whether it comes on.
    disableNextButton();
    // The observers hold the screen weakly, so a registration doesn't keep it alive. Their handles
    // stay in keyboardObservers_ until goAway clears them.
    std::weak_ptr<SplitAmountViewController> weak = self;
    auto& center = platform::NotificationCenter::defaultCenter();
    keyboardObservers_.push_back(center.observe(
        ui::kKeyboardWillShowNotification, platform::whileAlive(weak, &SplitAmountViewController::keyboardShown)));
    keyboardObservers_.push_back(center.observe(
        ui::kKeyboardWillHideNotification,
        [weak](const platform::Notification& note) {
            if (auto screen = weak.lock()) screen->hideKeyBoard(note);
        }));
    designAllUI();
}

// Copies a fixed set of keys from each row into fresh objects. A key the row lacks stays absent in
// the copy, and keys outside the list are dropped. It appends, so it is meant to run once per
// screen.
void SplitAmountViewController::saveNonEditedExpenseDistributionArray() {
    for (const auto& row : expense_->arrExpensesDistribution) {
        Value copy = Value::object();
        for (const char* key : {"amount", "equalValue", "isActive", "manualValue", "percent", "splitBillParticipantId"})
            if (const Value* value = row.find(key)) copy.set(key, *value);
        nonEditedExpenseDistributionArray_.push_back(std::move(copy));
    }
}

// Builds the segments, the table and the bottom bar in that order, since the table starts 10
// points below the segments and ends where the 50-point bar begins.
void SplitAmountViewController::designAllUI() {
    auto root = view();
    const double r = SplitBillLook::ratio();
    const double width = root->frame().width();
    const double height = root->frame().height();
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    segment_ = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{localized("EQUALLY_TEXT"), localized("Kr"), localized("%")});
    segment_->setFrame({20, 10 * r, width - 40, 22 * r});
    segment_->setTintColor(look::kBrand);
    const long mode = expense_->intDisbutionValue;
    // Modes run in hundreds: 100 gives index 0, 200 gives 1 and 300 gives 2. A mode outside 100 to
    // 300 falls back to the equal segment.
    segment_->setSelectedSegmentIndex(mode >= 100 && mode <= 300 ? static_cast<int>(mode / 100 - 1) : 0);
    std::weak_ptr<SplitAmountViewController> weak = sharedAs<SplitAmountViewController>();
    // The screen owns the segment control and the control owns this closure, so a strong capture
    // would make a cycle and neither would be freed.
    segment_->addTarget(
        [weak](ui::Control& control) {
            if (auto screen = weak.lock())
                screen->MySegmentControlAction(static_cast<ui::SegmentedControl&>(control).selectedSegmentIndex());
        },
        ui::ControlEventValueChanged);
    root->addSubview(segment_);
    const double top = segment_->frame().maxY() + 10;
    // The height is held at zero or more, for a root view too short to fit the segments and the
    // bar.
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, top, width, std::max(0.0, height - 50 - top)});
    table_->setBackgroundColor(ui::Color::clear());
    table_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    auto line = std::make_shared<ui::View>(ui::Rect{0, top, width, 0.5});
    line->setBackgroundColor(ui::Color::rgb(205, 205, 205));
    table_->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(table_);
    root->addSubview(line);
    viewDetailAmount_ = std::make_shared<ui::View>(ui::Rect{0, height - 50, width, 50});
    viewDetailAmount_->setBackgroundColor(ui::Color::rgb(225, 237, 238));
    amountInfoLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, width - 30, 50});
    amountInfoLabel_->setTextAlignment(ui::TextAlignment::Right);
    amountInfoLabel_->setAdjustsFontSizeToFitWidth(true);
    amountInfoLabel_->setTextColor(look::kBrand);
    viewDetailAmount_->addSubview(amountInfoLabel_);
    root->addSubview(viewDetailAmount_);
    // Paints the first state through the same path as a tap. It has to come last because it uses
    // the table, the bar and its label.
    MySegmentControlAction(segment_->selectedSegmentIndex());
}

void SplitAmountViewController::setAmountInfoLabelColor(const Decimal& remaining) {
    const Bar bar = barFor(expense_->intDisbutionValue, remaining, total());
    viewDetailAmount_->setBackgroundColor(bar.background);
    amountInfoLabel_->setTextColor(bar.textColor);
    amountInfoLabel_->setText(bar.text);
}

// Sets the bar and the Done button from one reading of the remainder. Done comes on only when the
// shares meet the total exactly, and a remainder that is not a number keeps it off.
void SplitAmountViewController::showRemaining() {
    const Decimal remaining = expense_->getRemainingAmount();
    setAmountInfoLabelColor(remaining);
    if (!remaining.isNaN() && remaining.isZero()) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

// Switches mode and reloads the table with that mode's cells. Segments 1 and 2 keep the rows as
// they are and recheck the remainder; any other index means equal sharing.
void SplitAmountViewController::MySegmentControlAction(int segment) {
    if (segment == 1 || segment == 2) {
        // Set before showRemaining, because the bar chooses its wording by this mode.
        expense_->intDisbutionValue = segment == 1 ? ExpensesBO::kByAmount : ExpensesBO::kByPercentage;
        showRemaining();
    } else {
        // The equal cells have a switch and no text field, so editing is ended and the bar is
        // brought down.
        view()->endEditing(true);
        barToBottom();
        // Applies only when the expense was opened in equal mode and this is the first pass.
        // Coming back from another segment, or opening in another mode, shares the total anew.
        if (intDistributionMode_ == ExpensesBO::kEqually && splitAmountSelectScreen_ == 1) {
            // The stored shares are shown once; later visits share afresh.
            splitAmountSelectScreen_ = 2;
        } else {
            expense_->spiltEqually(total(), false);
        }
        expense_->intDisbutionValue = ExpensesBO::kEqually;
        // The zero remainder is a placeholder: in equal mode barFor shows the total whatever is
        // passed. With no active participant there is nobody to share it, so Done goes off.
        setAmountInfoLabelColor(Decimal());
        if (expense_->getActiveParticipants().empty()) {
            disableNextButton();
        } else {
            enableNextButton();
        }
    }
    table_->reloadData();
}

bool SplitAmountViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

// Filters a keystroke before it reaches the field. A non-empty replacement without a digit is
// refused, and a deletion passes. After an accepted change the field's editing handler does the
// storing.
bool SplitAmountViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange,
                                                              const std::string& replacement) {
    if (!replacement.empty() && !hasDigit(replacement)) return false;
    if (field.text().find(' ') == std::string::npos) field.setText(withoutAnySpaces(field.text()));
    if (replacement.empty()) return true;
    // The length is taken before the keystroke: five characters let a sixth in, six let in no
    // more.
    if (expense_->intDisbutionValue == ExpensesBO::kByPercentage) return platform::Unicode::utf16Length(field.text()) < 6;
    // Judged on the value before the keystroke: the last one may go past the total.
    return field.text().empty() || valueOf(field.text()) < valueOf(total());
}

// Stores a typed amount in manualValue, derives the percentage from it and updates the row's label
// in place. The control's tag is the only link back to the row.
void SplitAmountViewController::krValueChange(ui::TextField& field) {
    // Turned off first, so that an early return leaves Done off. Only showRemaining at the end can
    // turn it on again.
    disableNextButton();
    const int row = field.tag() - kFieldTag;
    if (row < 0 || static_cast<size_t>(row) >= expense_->arrExpensesDistribution.size()) return;
    std::string value = read::removing(field.text(), ",");
    // An emptied field is stored as "0", and a stored "0" is shown as an empty field, so the
    // customer doesn't have to delete a zero before typing.
    if (value.empty()) {
        field.setText("");
        value = "0";
    }
    if (value.find(' ') == std::string::npos) value = withoutAnySpaces(value);
    Value& entry = rowAt(static_cast<size_t>(row));
    entry.set("manualValue", value);
    field.setText(value == "0" ? "" : replaced(value, '.', ','));
    const std::string percentage = replaced(
        Utils::convertDecimalToTwoDigit(GroupBO::calculatePercentagewithAmount(valueOf(value), valueOf(total()))), '.',
        ',');
    // The table may have no cell for this row. The label is then skipped, but the row's data is
    // still written below.
    if (auto cell = std::dynamic_pointer_cast<ExpensesManuallyTableViewCell>(table_->cellForRowAtIndexPath({0, row})))
        cell->amountLabel->setText((read::integer(percentage) <= 0 ? std::string("0") : percentage) + " %");
    entry.set("percentage", percentage.empty() ? "0" : percentage);
    showRemaining();
}

// The counterpart of krValueChange: the percentage is typed and the amount derived. The tag check,
// the "0" for an empty field and the Done handling follow the same rules.
void SplitAmountViewController::percentageValueChange(ui::TextField& field) {
    disableNextButton();
    const int row = field.tag() - kFieldTag;
    if (row < 0 || static_cast<size_t>(row) >= expense_->arrExpensesDistribution.size()) return;
    std::string value = field.text();
    if (value.empty()) {
        field.setText("");
        value = "0";
    }
    if (value.find(' ') == std::string::npos) value = withoutAnySpaces(value);
    Value& entry = rowAt(static_cast<size_t>(row));
    entry.set("percent", value);
    field.setText(value == "0" ? "" : replaced(value, '.', ','));
    // The amount for the percentage, exact to the øre, as the rows send it.
    const std::string amount =
        GroupBO::calculateAmountFromPercent(valueOf(value), valueOf(total())).toFixedString(2);
    // Both keys get the derived amount, since manual is what the cell shows and what updateValue
    // copies on Done. They are written before showRemaining, which takes its figure from the
    // expense.
    entry.set("manual", amount.empty() ? "0" : amount);
    entry.set("amount", amount.empty() ? "0" : amount);
    const std::string shown = Utils::convertCurrencyToLocale(valueOf(amount));
    if (auto cell = std::dynamic_pointer_cast<ExpensesManuallyTableViewCell>(table_->cellForRowAtIndexPath({0, row})))
        cell->amountLabel->setText(localized("Kr") + " " +
                                   (read::integer(withoutAnySpaces(shown)) <= 0 ? std::string("0") : shown));
    showRemaining();
}

// Turns one person on or off in equal mode and shares the total again. The flag has to be set
// before spiltEqually runs, and the row's old share is zeroed first. The whole table reloads
// because the other rows' shares can change too.
void SplitAmountViewController::switchEnabled(int row, bool on) {
    if (row < 0 || static_cast<size_t>(row) >= expense_->arrExpensesDistribution.size()) return;
    Value& entry = rowAt(static_cast<size_t>(row));
    entry.set("amount", "0");
    entry.set("equalValue", "0");
    entry.set("isActive", on ? "true" : "false");
    expense_->spiltEqually(total(), false);
    table_->reloadData();
    if (expense_->getActiveParticipants().empty()) {
        disableNextButton();
    } else {
        enableNextButton();
    }
}

// Checks the typed value of every row for the current mode. Equal mode has no typed values and
// passes. One row that fails validation is enough to refuse Done.
bool SplitAmountViewController::amountCheck() const {
    const long mode = expense_->intDisbutionValue;
    if (mode == ExpensesBO::kEqually) return true;
    const char* key = mode == ExpensesBO::kByAmount ? "manualValue" : "percent";
    for (const auto& row : expense_->arrExpensesDistribution)
        if (!ValidationClass::numberValidation(ReplyText::businessObjects.textOrEmpty(row, key)))
            return false;
    return true;
}

// Turns the working values into what the expense keeps, chiefly amount and isActive. Each branch
// copies the value it needs before removing the keys.
void SplitAmountViewController::updateValue() {
    const long mode = expense_->intDisbutionValue;
    for (auto& row : expense_->arrExpensesDistribution) {
        if (mode == ExpensesBO::kEqually) {
            row.set("amount", ReplyText::businessObjects.textOrEmpty(row, "equalValue"));
            for (const char* key : {"equalValue", "percentage", "manual", "percent", "manualValue"}) row.remove(key);
        } else if (mode == ExpensesBO::kByAmount) {
            row.set("isActive", "false");
            // A manualValue that reads as a whole number of at least 1 makes the person active
            // with that amount; otherwise the amount is "0" and the person inactive. manualValue
            // itself stays in the row.
            if (read::integer(ReplyText::businessObjects.textOrEmpty(row, "manualValue")) >= 1) {
                row.set("isActive", "true");
                row.set("amount", ReplyText::businessObjects.textOrEmpty(row, "manualValue"));
            } else {
                row.set("amount", "0");
            }
            for (const char* key : {"equalValue", "percent", "percentage", "manual"}) row.remove(key);
        } else if (mode == ExpensesBO::kByPercentage) {
            // With percent "25" and manual "50.00" the row ends with amount "50.00", isActive
            // "true" and percent still "25". When percent reads below 1, amount is removed rather
            // than set to "0".
            if (read::integer(ReplyText::businessObjects.textOrEmpty(row, "percent")) >= 1) {
                row.set("isActive", "true");
                row.set("amount", ReplyText::businessObjects.textOrEmpty(row, "manual"));
                for (const char* key : {"manualValue", "percentage", "manual", "equalValue"}) row.remove(key);
            } else {
                row.remove("amount");
                row.set("isActive", "false");
            }
        }
    }
}

// The check comes before any change, so after the alert the customer is still on the screen with
// the typed values intact.
void SplitAmountViewController::nextButtonClick() {
    if (!amountCheck()) {
        showSharedAlert(localized("ERROR"), localized("INVALID_AMOUNT"), localized("OK"), {});
        return;
    }
    view()->endEditing(true);
    updateValue();
    // Posted after updateValue, so that observers reading the expense find the final amounts.
    platform::NotificationCenter::defaultCenter().post(kIsValueModifiedNotification);
    goAway();
}

// Leaves without keeping the edits: the mode from entry and the snapshot rows replace the current
// ones, working keys included.
void SplitAmountViewController::BackButtonClickForHome() {
    view()->endEditing(true);
    expense_->intDisbutionValue = intDistributionMode_;
    expense_->arrExpensesDistribution = nonEditedExpenseDistributionArray_;
    expense_->spiltEqually(total(), false);
    goAway();
}

// Drops the keyboard observers before popping, so that keyboard changes during the transition no
// longer move this screen's views.
void SplitAmountViewController::goAway() {
    keyboardObservers_.clear();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SplitAmountViewController::keyboardShown(const platform::Notification& note) {
    const auto end = ui::Keyboard::frameFromUserInfo(note.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
    if (!end || !viewDetailAmount_) return;
    auto root = view();
    // The keyboard frame is in window coordinates and the bar in those of the root view, hence the
    // conversion.
    const double keyboardTop = root->convertFromWindow({0, end->y()}).y;
    // The bar sits on the keyboard but never below the screen. In a root 600 high, a keyboard top
    // at 350 puts the bar at 300, and one at 700 is cut to 600 and puts it at 550.
    viewDetailAmount_->setFrame({0, std::min(keyboardTop, root->frame().height()) - 50, root->frame().width(), 50});
    // Used when the notification carries no duration of its own.
    double duration = 0.25;
    if (note.userInfo)
        if (const Value* given = note.userInfo->find(ui::kKeyboardAnimationDurationUserInfoKey))
            duration = given->doubleValue();
    // The animation block holds the table itself, not the screen, so it doesn't depend on the
    // screen still being there.
    auto table = table_;
    const double inset = end->height() + 90;
    ui::View::animateWithDuration(duration, [table, inset] {
        auto insets = table->contentInset();
        insets.bottom = inset;
        table->setContentInset(insets);
    });
}

void SplitAmountViewController::hideKeyBoard(const platform::Notification&) { barToBottom(); }

void SplitAmountViewController::barToBottom() {
    if (!viewDetailAmount_) return;
    auto root = view();
    viewDetailAmount_->setFrame({0, root->frame().height() - 50, root->frame().width(), 50});
}

// Gives null when the table has no cell for the row or the cell is not of the typed-entry class,
// as in equal mode.
std::shared_ptr<ui::TextField> SplitAmountViewController::fieldOfRow(int row) {
    auto cell = std::dynamic_pointer_cast<ExpensesManuallyTableViewCell>(table_->cellForRowAtIndexPath({0, row}));
    return cell ? cell->amountTxtField : nullptr;
}

// ---------------------------------------------------------------- table

int SplitAmountViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(expense_->arrExpensesDistribution.size());
}

std::optional<double> SplitAmountViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    // The same product is passed to new cells in cellForRowAtIndexPath; change both together or
    // the contents won't fit the row.
    return 63.96 * SplitBillLook::ratio();
}

void SplitAmountViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
}

// Fills a cell for the current mode from the row's working values. A row whose member isn't found
// still gets a cell, with an empty name and picture key.
std::shared_ptr<ui::TableViewCell> SplitAmountViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     ui::IndexPath path) {
    const Value& row = rowAt(static_cast<size_t>(path.row));
    auto member = memberOfRow(row);
    const std::string key = member ? member->strImageId.value_or("") : "";
    const std::string name = member ? member->strGroupUserDisplayName.value_or("") : "";
    std::weak_ptr<SplitAmountViewController> weak = sharedAs<SplitAmountViewController>();
    const double height = 63.96 * SplitBillLook::ratio();
    const long mode = expense_->intDisbutionValue;
    if (mode == ExpensesBO::kEqually) {
        auto cell = std::dynamic_pointer_cast<ExpencesEquallyTableViewCell>(table.dequeueReusableCellWithIdentifier(kEquallyIdentifier));
        if (!cell) {
            cell = std::make_shared<ExpencesEquallyTableViewCell>(kEquallyIdentifier);
            // Attached only when the cell is created. Doing it on reuse would add a second
            // handler, and one flick would be handled twice. The row is read from the tag when the
            // switch fires.
            cell->switchViewSplitEqually->addTarget(
                [weak](ui::Control& control) {
                    if (auto screen = weak.lock())
                        screen->switchEnabled(control.tag() - kSwitchTag, static_cast<ui::Switch&>(control).isOn());
                },
                ui::ControlEventValueChanged);
        }
        // An empty key is passed on as it is, since adding the suffix would make it look like a
        // real picture path.
        SplitBillLook::showPicture(*cell->imgUser, key.empty() ? key : key + "/Userimage", 1, "kesto_contact");
        cell->titleLbl->setText(name);
        cell->amountLabel->setText(localized("Kr") + " " +
                                   Utils::convertCurrencyToLocale(
                                       valueOf(ReplyText::businessObjects.textOrEmpty(row, "equalValue"))));
        // isActive is text, so anything but "true", a missing key included, shows the switch off.
        cell->switchViewSplitEqually->setOn(ReplyText::businessObjects.textOrEmpty(row, "isActive") ==
                                            "true");
        // Set on each use, because a reused cell may now stand for another row and switchEnabled
        // finds its row by this tag.
        cell->switchViewSplitEqually->setTag(kSwitchTag + path.row);
        cell->switchViewSplitEqually->setEnabled(editable_);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    const bool byAmount = mode == ExpensesBO::kByAmount;
    const char* identifier = byAmount ? kManuallyIdentifier : kPercentageIdentifier;
    auto cell = std::dynamic_pointer_cast<ExpensesManuallyTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = byAmount ? std::make_shared<ExpensesManuallyTableViewCell>(identifier, height, "Kr")
                        : std::make_shared<ExpensesPercentageTableViewCell>(identifier, height);
        cell->amountTxtField->setDelegate(sharedAs<ui::TextFieldDelegate>());
        cell->amountTxtField->addTarget(
            [weak, byAmount](ui::Control& control) {
                auto screen = weak.lock();
                if (!screen) return;
                auto& field = static_cast<ui::TextField&>(control);
                if (byAmount) {
                    screen->krValueChange(field);
                } else {
                    screen->percentageValueChange(field);
                }
            },
            ui::ControlEventEditingChanged);
    }
    SplitBillLook::showPicture(*cell->imgUser, key.empty() ? key : key + "/Userimage", 1, "kesto_contact");
    cell->titleLbl->setText(name);
    cell->amountTxtField->setTag(kFieldTag + path.row);
    cell->amountTxtField->setEnabled(editable_);
    if (byAmount) {
        const std::string percentage = ReplyText::businessObjects.textOrEmpty(row, "percentage");
        cell->amountLabel->setText((percentage.empty() ? std::string("0") : percentage) + " %");
        const std::string manual = ReplyText::businessObjects.textOrEmpty(row, "manualValue");
        // Shows "0" as an empty field, as krValueChange does while typing.
        cell->amountTxtField->setText(manual == "0" ? "" : manual);
    } else {
        const std::string manual = ReplyText::businessObjects.textOrEmpty(row, "manual");
        const std::string shown = Utils::convertCurrencyToLocale(valueOf(manual));
        cell->amountLabel->setText(localized("Kr") + " " + shown);
        const std::string percent = ReplyText::businessObjects.textOrEmpty(row, "percent");
        cell->amountTxtField->setText(percent == "0" ? "" : percent);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace kesto
