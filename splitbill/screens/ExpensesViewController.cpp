/*
 * Runs the form on which one expense of the current group is entered, changed or deleted. The form
 * works on its own expensesBO_, filled in viewDidLoad before the rows are built and the first
 * request goes out; the split screen is handed the same object, so both screens see one state.
 * Saving runs from nextButtonClick through a check of the group's burden list to integrityChecked,
 * which either sends the expense or splits it anew and waits for another save. Service answers are
 * told apart by tag, and expenseType_ 1 stands for editing a stored expense throughout.
 */
#include "splitbill/screens/ExpensesViewController.h"

#include <algorithm>

#include "backend/road/ReplyCodes.h"
#include "foundation/ReplyText.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/ValidationClass.h"
#include "model/Look.h"
#include "platform/NotificationCenter.h"
#include "platform/Unicode.h"
#include "platform/WeakCallback.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasure.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillNotifications.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/GroupMemberStatuslistViewController.h"
#include "splitbill/screens/SplitAmountViewController.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using platform::Decimal;
using platform::Value;
namespace read = SplitBillReading;

namespace {

// Asked for afresh at each use instead of being stored, so the screen follows whichever group is
// current at that moment. The result can be null, and the callers test it.
std::shared_ptr<GroupBO> currentGroup() { return GroupBO::groupShardInstance(); }

// integrityChecked gets its code straight from the group's answer, so it has to tell success from
// failure itself; both values pass.
bool isZeroCode(int32_t code) { return code == 0 || code == ReplyCode::success; }

// The amount field takes whole kroner only, and the bank keeps a total with
// its øre ("100.00"): a whole total is shown as the kroner it is, so the
// stored expense can be saved again as it stands. A total with øre, or one
// that does not read as a number, is shown as the bank gave it.
std::string wholeKroner(const std::string& total) {
    // "100.00" gives 100 kroner, which equals the amount, so "100" is returned. "99.50" is cut to
    // 99, which differs, so the text goes back unchanged.
    const auto amount = platform::Decimal::fromString(total);
    if (amount.isNaN() || amount.isNegative()) return total;
    const int64_t kroner = amount.truncatedInt64();
    return amount == platform::Decimal::fromInteger(kroner) ? std::to_string(kroner) : total;
}

}  // namespace

// The payer object is shared with the group's member list and can outlive the screen, so the mark
// set on it is taken back here.
ExpensesViewController::~ExpensesViewController() {
    if (payer_) payer_->isSeleted = false;
    expensesDistributionArray_.clear();
}

// Holds the screen weakly: a request does not keep a closed screen alive, and an answer that
// arrives after it is gone is dropped.
BaseBO::WebserviceCallback ExpensesViewController::toScreen() {
    std::weak_ptr<BaseViewViewController> weak = sharedAs<BaseViewViewController>();
    return [weak](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    };
}

// The order of the tests decides. A finished settlement or a missing payer shuts out everybody,
// the administrator too; a settled payer leaves the administrator alone; otherwise the payer
// himself or the administrator may edit. So a settled member looking at his own expense gets
// false, although isLoginUser is true for him, unless he is the administrator.
bool ExpensesViewController::mayEdit() const {
    if (isSettlementDone_ || !payer_) return false;
    if (payer_->isSettled) return isAdmin_;
    return payer_->isLoginUser || isAdmin_;
}

// With no right bar button in place yet the answer is false.
bool ExpensesViewController::isNextEnabled() {
    auto right = navigationItem().rightBarButtonItem();
    return right && right->isEnabled();
}

// ---------------------------------------------------------------- loading

void ExpensesViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isValueModified_ = false;
    // Has to run before selfDesignAllUI, which reads isAdmin_, payer_, strEqually_ and the expense
    // id while it builds the rows and sends the first request.
    initializeClassVariables();
    std::weak_ptr<ExpensesViewController> weak = sharedAs<ExpensesViewController>();
    auto& centre = platform::NotificationCenter::defaultCenter();
    // The choice of a new payer arrives as a notification. One that carries no participant under
    // "selectParticipant" is ignored, so addWhopaidThis can rely on a member being there.
    whopaidObserver_ = centre.observe(kWhopaidThisKeyNotification, [weak](const platform::Notification& note) {
        auto screen = weak.lock();
        auto member = note.userObject<GroupParticipantBO>("selectParticipant");
        if (screen && member) screen->addWhopaidThis(member);
    });
    // Raises the same flag as typing does. assignDistributionArray reads it when the screen
    // appears, so a change reported while another screen is on top counts on return.
    valueModifiedObserver_ = centre.observe(
        kIsValueModifiedNotification, platform::whileAlive(weak, [](ExpensesViewController& screen) {
            screen.isValueModified_ = true;
        }));
    selfDesignAllUI();
}

// Sets up the working expense in one of two ways: as a copy of the stored one when editing, or as
// a fresh equal split. The edit way needs both expenseType_ 1 and a stored expense; without the
// latter the form is set up as for a new one. The payer may be replaced in either branch, so his
// id is written after them.
void ExpensesViewController::initializeClassVariables() {
    auto group = currentGroup();
    auto login = group ? group->getLoginUser() : nullptr;
    isSettlementDone_ = false;
    isAdmin_ = login && login->isAdmin;
    expensesBO_ = std::make_shared<ExpensesBO>();
    if (objSeletedExpenses_) expensesBO_->serverExpenseBurdenList = objSeletedExpenses_->serverExpenseBurdenList;
    // The marks sit on shared member objects, so those left by earlier use are wiped before the
    // payer is marked below.
    if (group && group->arrGroupParticipant)
        for (const auto& member : *group->arrGroupParticipant) member->isSeleted = false;
    auto self = sharedAs<ExpensesViewController>();
    if (expenseType_ == 1 && objSeletedExpenses_) {
        isSettlementDone_ = group && group->checkSettlementIsCompleteOrNot();
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            localized("ADD_EXPENSE_DONE_BUTTON_TITLE"), ui::BarButtonItemStyle::Plain));
        navigationItem().rightBarButtonItem()->setTarget(self, &ExpensesViewController::nextButtonClick);
        showTitleoftheNavigationBarTitle(localized("EDIT_EXPENCES_TITLE"), false, true);
        customBackButton(localized("EXPENSE_DETAIL_LEFT_BAR_BUTTON_TITLE"));
        // Save starts switched off in both branches. Typing, or assignDistributionArray when the
        // screen appears, switches it on once an amount and a description are there.
        disableNextButton();
        // The values are copied into the screen's own expense, so a total or description typed
        // here does not overwrite the texts of the expense that was handed in.
        const ExpensesBO& stored = *objSeletedExpenses_;
        expensesBO_->strDistributionMode = stored.strDistributionMode;
        expensesBO_->strTotalAmount = stored.strTotalAmount;
        expensesBO_->strIndividualShareAmount = stored.strIndividualShareAmount;
        expensesBO_->strExpenseName = stored.strExpenseName;
        expensesBO_->strExpenseID = stored.strExpenseID;
        expensesBO_->strTotalAmountByOther = stored.strTotalAmountByOther;
        expensesBO_->strExpencesAmount = stored.strExpencesAmount;
        expensesBO_->strPartenerID = stored.strPartenerID;
        expensesBO_->isActive = stored.isActive;
        expensesBO_->arrExpensesDistribution = stored.arrExpensesDistribution;
        expensesBO_->intDisbutionValue = stored.intDisbutionValue;
        expensesBO_->strSplitBillParticipantId = stored.strSplitBillParticipantId;
        if (group) {
            // The payer recorded with the expense wins over the one handed in; if the group does
            // not know that id, the payer handed in stays.
            if (auto paidBy = group->getParticpantByParticipantId(stored.strSplitBillParticipantId)) payer_ = paidBy;
        }
        expensesBO_->strBurdenAmount = stored.strBurdenAmount;
        expensesBO_->strBurdenParticipantId = stored.strBurdenParticipantId;
        expensesBO_->clientExpenseBurdenList = stored.clientExpenseBurdenList;
        expensesBO_->burdenString = stored.burdenString;
        if (payer_) payer_->isSeleted = true;
    } else {
        navigationItem().setLeftBarButtonItem(
            std::make_shared<ui::BarButtonItem>(localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain));
        navigationItem().leftBarButtonItem()->setTarget(self, &ExpensesViewController::cancelButtonClicked);
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            localized("ADD_EXPENSE_DONE_BUTTON_TITLE"), ui::BarButtonItemStyle::Plain));
        navigationItem().rightBarButtonItem()->setTarget(self, &ExpensesViewController::nextButtonClick);
        showTitleoftheNavigationBarTitle(localized("ADD_EXPENCES_TITLE"), true, true);
        disableNextButton();
        // The administrator adding for himself starts with the first member still adding expenses.
        if (payer_ && payer_->isAdmin && isAdmin_ && group && group->arrGroupParticipant) {
            // With members settled, open, open the second becomes the payer. If all are settled
            // the loop finds nobody and the payer stays the administrator.
            for (const auto& member : *group->arrGroupParticipant)
                if (!member->isSettled) {
                    payer_ = member;
                    break;
                }
        }
        if (payer_) payer_->isSeleted = true;
        expensesBO_->intDisbutionValue = ExpensesBO::kEqually;
        expensesBO_->getAllexpensesList();
    }
    if (payer_) expensesBO_->strSplitBillParticipantId = payer_->strParticipantId.value_or("");
    // Needs intDisbutionValue, which both branches above have set by now.
    getvalueOfDistibution();
}

// Works out the caption text alone and does not touch the button, so a caller that wants the
// change on screen follows it with rebuildSplitTitle. An unknown mode reads as an equal split.
void ExpensesViewController::getvalueOfDistibution() {
    switch (expensesBO_->intDisbutionValue) {
        case ExpensesBO::kByAmount:
            strEqually_ = "kr";
            break;
        case ExpensesBO::kByPercentage:
            strEqually_ = "%";
            break;
        default:
            strEqually_ = localized("EQUALLY_SMALL_TEXT");
            break;
    }
}

// Does nothing until selfDesignAllUI has built the amount row, so it may be called at any point in
// the screen's life.
void ExpensesViewController::rebuildSplitTitle() {
    if (amountRow_ && amountRow_->btnSpiltEqually)
        amountRow_->btnSpiltEqually->setTitle(localized("SPLIT_TYPE_TEXT") + " " + strEqually_, ui::ControlStateNormal);
}

// Builds from top to bottom because the later parts depend on the earlier ones: the table takes
// its top from the header's frame, and its data source hands out the rows made here. The first
// request goes out last, when the views its answer will fill exist.
void ExpensesViewController::selfDesignAllUI() {
    auto root = view();
    const double width = root->frame().width();
    const double height = root->frame().height();
    const double r = SplitBillLook::ratio();
    std::weak_ptr<ExpensesViewController> weak = sharedAs<ExpensesViewController>();

    // On the 3.5-inch phone the header is 10 points lower, the payer line
    // closer under the photo, so that the description row stands whole above
    // the keyboard.
    const bool smallPhone = Utils::isIphone4or4s();
    // At ratio 1 the header is 100 points high, the picture ends at 70 and the payer line runs
    // from 74 to 94. On the small phone the header is 90 high and the line runs from 71 to 89,
    // just above the separator at 89.5.
    header_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 60 * r + (smallPhone ? 30 : 40)});
    header_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    imgUser_ = std::make_shared<AsyncImageView>(ui::Rect{(width - 60 * r) / 2, 10, 60 * r, 60 * r});
    // Half the side, 30 of 60 points at ratio 1, turns the square into a circle; clipping to the
    // bounds cuts the picture to that shape.
    imgUser_->layer().cornerRadius = 30 * r;
    imgUser_->layer().borderWidth = 0.5;
    imgUser_->layer().borderColor = ui::Color::rgb(197, 197, 197);
    imgUser_->setClipsToBounds(true);
    header_->addSubview(imgUser_);
    lblInfo_ = std::make_shared<ui::Label>(
        ui::Rect{0, imgUser_->frame().maxY() + (smallPhone ? 1 : 4), width, smallPhone ? 18.0 : 20.0});
    lblInfo_->setTextAlignment(ui::TextAlignment::Center);
    lblInfo_->setFont(look::book(13));
    header_->addSubview(lblInfo_);
    auto separator = std::make_shared<ui::View>(ui::Rect{0, header_->frame().height() - 0.5, width, 0.5});
    separator->setBackgroundColor(ui::Color::rgb(205, 205, 205));
    header_->addSubview(separator);
    root->addSubview(header_);
    // Choosing another payer is left to the administrator, so the arrow and the tap handlers are
    // created for him alone.
    if (isAdmin_) {
        auto arrow = std::make_shared<ui::ImageView>(ui::Image::named("arrow_chat_cell"));
        // The origin is provisional: showPayerLine finds the arrow by its tag and moves it to the
        // end of the text.
        arrow->setFrame({0, 0, 8, 13});
        arrow->setTag(kArrowTag);
        header_->addSubview(arrow);
        for (const std::shared_ptr<ui::View>& tappable :
             {std::static_pointer_cast<ui::View>(imgUser_), std::static_pointer_cast<ui::View>(lblInfo_)}) {
            tappable->setUserInteractionEnabled(true);
            // The screen owns these views and they hold the recognizer, so a strong pointer in the
            // handler would close a cycle and keep the screen alive.
            tappable->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto screen = weak.lock()) screen->userImageTapped();
            }));
        }
    }
    // Comes after the arrow has been added, or the arrow would stay in the header's corner.
    showPayerLine();

    amountRow_ = std::make_shared<TableCellAddExpences>("AddExpencesCellWithIdentifier", width, 45, "Kr", strEqually_);
    amountRow_->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    descriptionRow_ = std::make_shared<TableCellAddExpences>("AddExpencesCellWithIdentifier", width, 45, "", "");
    // The tags are handed out in row order: the amount gets kAmountTag and the description the
    // number after it. The length limits in shouldChangeCharactersInRange depend on
    // kDescriptionTag being that next number, so the order of the rows in the loop matters.
    int tag = kAmountTag;
    for (const auto& row : {amountRow_, descriptionRow_}) {
        row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        row->txtFiledPrice->setTag(tag++);
        row->txtFiledPrice->setDelegate(sharedAs<ui::TextFieldDelegate>());
        row->txtFiledPrice->addTarget(
            [weak](ui::Control& control) {
                if (auto screen = weak.lock()) screen->textFieldDidChange(static_cast<ui::TextField&>(control));
            },
            ui::ControlEventEditingChanged);
    }
    amountRow_->btnSpiltEqually->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->splitEquallyButton();
        },
        ui::ControlEventTouchUpInside);
    rebuildSplitTitle();
    // Until a field is touched the amount counts as the current one, so the keyboard opens on it
    // when a new expense appears.
    txtTemp_ = amountRow_->txtFiledPrice;

    // Built whether or not it will be shown; numberOfSectionsInTableView decides that, and may
    // decide differently after a reload.
    deleteRow_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "DeleteExpenseCellWithIdentifier");
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, width, 45});
    label->setText(localized("DELETE_EXPENSE_TEXT"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(210, 40, 32));
    label->setFont(look::book(16));
    deleteRow_->contentView()->addSubview(label);
    // Half-point lines along the top edge and, from 44.5 to 45, along the bottom edge of the
    // 45-point row.
    for (double y : {0.0, 44.5}) {
        auto line = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
        line->setBackgroundColor(ui::Color::rgb(205, 205, 205));
        deleteRow_->contentView()->addSubview(line);
    }

    const double top = header_->frame().maxY();
    infoTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, width, std::max(0.0, height - top)});
    infoTableView_->setScrollEnabled(false);
    infoTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
    infoTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(infoTableView_);

    setUserImage(payer_);
    // Editing first fetches the stored distribution, whose answer fills the fields. A new expense
    // fetches the group's burden list instead, and with no current group it sends nothing and
    // shows no loader.
    if (expenseType_ == 1) {
        expensesDistributionArray_.clear();
        showLoader();
        auto group = currentGroup();
        expensesBO_->webServiceCallForGetExpenseDistribution(expensesBO_->strExpenseID,
                                                             group ? group->strGroupId.value_or("") : "", toScreen());
    } else if (auto group = currentGroup()) {
        showLoader();
        group->webServiceCallFetchGroupBurden(toScreen());
    }
}

// Writes the payer's name into the header and, where there is an arrow, sets it right behind the
// text. Reads payer_, so a new payer must be stored before the call.
void ExpensesViewController::showPayerLine() {
    const std::string name = payer_ ? payer_->strGroupUserDisplayName.value_or("") : "";
    lblInfo_->setText(name + " " + localized("PAID_FOR_THIS"));
    if (auto arrow = header_->viewWithTag(kArrowTag)) {
        // Capped at the label's width, so a long name cannot push the arrow further out than just
        // past the label.
        const double textWidth =
            std::min(ui::TextMeasure::singleLine(lblInfo_->text(), lblInfo_->font()).width, lblInfo_->frame().width());
        // The text is centred, so it ends at half the sum of label width and text width. A label
        // 320 wide with a text of 120 gives 220, and the arrow starts at 224.
        const double end = lblInfo_->frame().minX() + (lblInfo_->frame().width() + textWidth) / 2;
        // The arrow is 13 points high at most and centred on the line: 3.5 points below the top of
        // a 20-point label, 2.5 below that of an 18-point one.
        const double h = std::min(13.0, lblInfo_->frame().height());
        arrow->setFrame({end + 4, lblInfo_->frame().minY() + (lblInfo_->frame().height() - h) / 2, 8, h});
    }
}

void ExpensesViewController::setUserImage(const std::shared_ptr<GroupParticipantBO>& member) {
    // A missing member or picture id gives an empty key, which is passed on empty and not as a
    // bare "/Userimage".
    const std::string key = member ? member->strImageId.value_or("") : "";
    SplitBillLook::showPicture(*imgUser_, key.empty() ? key : key + "/Userimage", 1, "kesto_contact");
}

// Fills the form once the stored distribution has arrived, and settles what this customer may
// touch.
void ExpensesViewController::updateExpensesevalue() {
    // The total is rewritten in the expense too, not just shown. textFieldDidChange compares the
    // field with strTotalAmount, and "100" against a kept "100.00" would make an untouched form
    // look changed.
    expensesBO_->strTotalAmount = wholeKroner(expensesBO_->strTotalAmount);
    amountRow_->txtFiledPrice->setText(expensesBO_->strTotalAmount);
    descriptionRow_->txtFiledPrice->setText(expensesBO_->strExpenseName);
    if (payer_) payer_->isSeleted = true;
    const bool editable = mayEdit();
    // The amount field is not locked here; shouldChangeCharactersInRange turns its edits down by
    // the same rights.
    descriptionRow_->txtFiledPrice->setUserInteractionEnabled(editable);
    imgUser_->setUserInteractionEnabled(editable && isAdmin_);
    lblInfo_->setUserInteractionEnabled(editable && isAdmin_);
    getvalueOfDistibution();
    rebuildSplitTitle();
    setUserImage(payer_);
    // The rows are the same objects as before, but the number of sections depends on mayEdit and
    // has to be asked again.
    infoTableView_->reloadData();
}

// ---------------------------------------------------------------- appearing

void ExpensesViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // Set when a changed total has reset the split; each new appearance starts without it.
    isExpenseEdited_ = false;
    // The split screen works on this same expense and may have changed the mode, so the caption is
    // derived again on return.
    getvalueOfDistibution();
    rebuildSplitTitle();
}

void ExpensesViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    assignDistributionArray();
}

// Decides on appearance whether save is on. The split mode has its say first, then the check on
// selectScreenDetail_ may overrule it in either direction, so the two steps cannot be swapped.
void ExpensesViewController::assignDistributionArray() {
    expensesDistributionArray_ = expensesBO_->arrExpensesDistribution;
    const std::string amount = amountRow_->txtFiledPrice->text();
    const std::string description = descriptionRow_->txtFiledPrice->text();
    const long mode = expensesBO_->intDisbutionValue;
    if (mode == ExpensesBO::kByAmount || mode == ExpensesBO::kByPercentage) {
        expensesBO_->arrExpensesDistribution = expensesDistributionArray_;
        if (!amount.empty() && isAmountAndDescriptionPresent()) enableNextButton();
    } else if (mode == ExpensesBO::kEqually) {
        // An equal split also asks for a payer who is not settled; the two other modes do not look
        // at the payer here.
        if (!amount.empty() && !description.empty() && payer_ && !payer_->isSettled && isAmountAndDescriptionPresent())
            enableNextButton();
    }
    // Opened with selectScreenDetail_ 1, the form lets the customer save just when something was
    // changed and he may edit; whatever was switched on above is switched off again otherwise.
    if (selectScreenDetail_ == 1) {
        if (isValueModified_ && mayEdit() && isAmountAndDescriptionPresent()) {
            enableNextButton();
        } else {
            disableNextButton();
        }
    }
    // A new expense opens with the keyboard up, while an edited one waits for a tap.
    if (expenseType_ != 1) {
        if (auto field = txtTemp_.lock()) field->becomeFirstResponder();
    }
}

// Besides answering, it refreshes the caption of the split button. A total of 0 or a description
// made of blanks counts as absent.
bool ExpensesViewController::isAmountAndDescriptionPresent() {
    rebuildSplitTitle();
    return read::integer(amountRow_->txtFiledPrice->text()) > 0 &&
           !SplitBillReading::trimmed(descriptionRow_->txtFiledPrice->text()).empty();
}

// ---------------------------------------------------------------- typing

bool ExpensesViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    // Moving from one field to the other finds the recognizer already in place and adds no second
    // one.
    if (!singleTap_) {
        std::weak_ptr<ExpensesViewController> weak = sharedAs<ExpensesViewController>();
        singleTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->dismissKeyboard();
        });
        view()->addGestureRecognizer(singleTap_);
    }
    return true;
}

// Undoes textFieldShouldBeginEditing. singleTap_ has to be reset as well as removed, since its
// being null is what lets the next edit add a recognizer.
void ExpensesViewController::dismissKeyboard() {
    if (auto field = txtTemp_.lock()) field->resignFirstResponder();
    if (singleTap_) view()->removeGestureRecognizer(singleTap_);
    singleTap_.reset();
}

bool ExpensesViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                           const std::string& replacement) {
    // The length the text would have after the edit, in UTF-16 units. Replacing one digit of
    // "12345" with "678" gives 5 + 3 - 1 = 7, above the limit of 6, so the edit is refused. The
    // sum is unsigned and relies on the range lying within the current text.
    const size_t length =
        platform::Unicode::utf16Length(field.text()) + platform::Unicode::utf16Length(replacement) - range.length;
    if (field.tag() == kAmountTag && length > 6) return false;
    if (field.tag() == kDescriptionTag && length > 50) return false;
    // The rights are tested in the same order as in mayEdit; a change to one must be made in the
    // other too.
    if (isSettlementDone_ || !payer_) return false;
    if (payer_->isSettled) return isAdmin_;
    if (payer_->isLoginUser || isAdmin_) return !(field.tag() == kAmountTag && replacement == ".");
    return false;
}

// Runs after each edit and sets the save button from the two fields. It does not write them into
// the expense, so strTotalAmount and strExpenseName still hold the earlier values to compare with.
void ExpensesViewController::textFieldDidChange(ui::TextField& field) {
    isValueModified_ = true;
    // Shares fixed by amount or percentage were made for the old total. The alert announces this,
    // and its answer in clickedButtonAtIndex puts the split back to equal.
    if (expensesBO_->intDisbutionValue != ExpensesBO::kEqually && field.tag() == kAmountTag) {
        showSharedAlert(localized("ALERT_WORD_TEXT"), localized("EXPENSE_MODIFIED_ALERT_TEXT"), std::nullopt,
                        {localized("OK_BUTTON_TEXT")}, kResetAlertTag);
    }
    const std::string amount = amountRow_->txtFiledPrice->text();
    const std::string description = descriptionRow_->txtFiledPrice->text();
    // Typing "1005" over "100" and deleting the 5 again leaves nothing to save, so the button goes
    // off. It keeps its state if the split was reset meanwhile, as that is a change in itself.
    if (amount == expensesBO_->strTotalAmount && description == expensesBO_->strExpenseName) {
        if (!isExpenseEdited_) disableNextButton();
        return;
    }
    if (read::integer(amount) >= 1 && !SplitBillReading::trimmed(description).empty()) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

// ---------------------------------------------------------------- splitting and the payer

void ExpensesViewController::spiltEquallyAmount(const std::string& amount, bool onAmountEdit) {
    expensesBO_->intDisbutionValue = ExpensesBO::kEqually;
    expensesBO_->spiltEqually(amount, onAmountEdit);
    getvalueOfDistibution();
    rebuildSplitTitle();
}

void ExpensesViewController::splitEquallyButton() {
    const std::string amount = amountRow_->txtFiledPrice->text();
    if (expensesBO_->intDisbutionValue == ExpensesBO::kEqually) spiltEquallyAmount(amount, true);
    // A zero amount stops here: the equal split has been refreshed, but the expense keeps its
    // total and no screen opens.
    if (!(read::decimal(amount) > Decimal())) return;
    expensesBO_->strTotalAmount = amount;
    expensesBO_->strExpenseName = descriptionRow_->txtFiledPrice->text();
    auto screen = std::dynamic_pointer_cast<SplitAmountViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kSplitAmountViewController));
    if (!screen) return;
    // The expense is shared and not copied, so the typed values must be in it by now, and what is
    // changed there is found here on return.
    screen->setObjExpensesBO(expensesBO_);
    screen->setSplitAmountSelectScreen(expenseType_ == 1 ? 1 : 0);
    screen->setISAEDITABLE(mayEdit());
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void ExpensesViewController::userImageTapped() {
    // Nothing comes back from the push itself; a newly chosen payer reaches addWhopaidThis through
    // the notification observed in viewDidLoad.
    if (!isAdmin_) return;
    auto screen = Utils::getViewControllerObjectFromStoryBoard(kGroupMemberStatuslistViewController);
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

void ExpensesViewController::addWhopaidThis(const std::shared_ptr<GroupParticipantBO>& member) {
    setUserImage(member);
    // Stored before showPayerLine, which takes the name from payer_ and not from an argument.
    payer_ = member;
    showPayerLine();
    expensesBO_->strSplitBillParticipantId = member->strParticipantId.value_or("");
}

// ---------------------------------------------------------------- saving

void ExpensesViewController::nextButtonClick() {
    view()->endEditing(true);
    const std::string amount = amountRow_->txtFiledPrice->text();
    // Tested before the loader goes up, so a refused amount leaves nothing to undo.
    if (!ValidationClass::validateNumericString(amount)) {
        showSharedAlert(localized("ERROR"), localized("INVALID_AMOUNT"), localized("OK"), {});
        return;
    }
    showLoader();
    // Shares set by amount or percentage are left as they are; an equal split is worked out again
    // for the amount now in the field.
    if (expensesBO_->intDisbutionValue == ExpensesBO::kEqually) spiltEquallyAmount(amount, true);
    adjustAmountForService();
    callWebServiceForNextButton();
    // Off while the check is under way, so a second tap cannot start another save;
    // integrityChecked switches it on again.
    disableNextButton();
}

// Applies to the rows of the expense that was handed in; without one there is nothing to do.
// Commas are taken out before the conversion, so "1,250.50" is passed on as "1250.50".
void ExpensesViewController::adjustAmountForService() {
    if (!objSeletedExpenses_) return;
    for (auto& row : objSeletedExpenses_->arrExpensesDistribution)
        row.set("amount", Utils::convertStringToTwoDigit(Text(
                              read::removing(ReplyText::businessObjects.textOrEmpty(row, "amount"), ","))));
}

// Typing leaves the expense untouched, so payer, total and description are written into it here,
// just before the check. sendExpense relies on that.
void ExpensesViewController::callWebServiceForNextButton() {
    if (payer_) expensesBO_->strSplitBillParticipantId = payer_->strParticipantId.value_or("");
    expensesBO_->strTotalAmount = amountRow_->txtFiledPrice->text();
    expensesBO_->strExpenseName = descriptionRow_->txtFiledPrice->text();
    callWebServiceFetchBurdenForIntegrityCheck();
}

void ExpensesViewController::callWebServiceFetchBurdenForIntegrityCheck() {
    auto group = currentGroup();
    if (!group) {
        hideLoader();
        enableNextButton();
        return;
    }
    showLoader();
    std::weak_ptr<ExpensesViewController> weak = sharedAs<ExpensesViewController>();
    // Uses its own callback instead of toScreen, because the answer has to be compared before
    // anything else happens with it.
    group->webServiceCallToCheckGroupBurdenIntegrity([weak](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->integrityChecked(answer, code, tag);
    });
}

bool ExpensesViewController::checkEqualsWithBurdenArray(const std::shared_ptr<GroupBurdenList>& a,
                                                        const std::shared_ptr<GroupBurdenList>& b) {
    // Two missing lists count as equal, but a missing list and an empty one do not.
    if (!a && !b) return true;
    if (!a || !b) return false;
    if (a->size() != b->size()) return false;
    // Compared on sorted copies: the group's list keeps its burden order, on
    // which the next equal split picks who takes the leftover øre.
    auto byId = [](const GroupBurdenList& list) {
        GroupBurdenList sorted = list;
        // Stable, so entries with the same id are compared in the order in which each list holds
        // them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& x, const auto& y) { return x->participantID < y->participantID; });
        return sorted;
    };
    const GroupBurdenList left = byId(*a);
    const GroupBurdenList right = byId(*b);
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i]->participantID != right[i]->participantID || !(left[i]->amount == right[i]->amount)) return false;
    return true;
}

// Ends a save in one of three ways: a failed check is reported, a confirmed split is sent, and an
// outdated one is split anew without being sent.
void ExpensesViewController::integrityChecked(const Answer& answer, int32_t code, int32_t tag) {
    // Only the check's own answer is read here.
    if (tag != ServiceTag::checkGroupBurdenIntegrity) return;
    // Done before the code is looked at, so the customer can save again after a failure or a
    // changed burden list.
    enableNextButton();
    if (!isZeroCode(code)) {
        // A check that did not come back compares nothing and sends nothing:
        // the customer sees why and may save again.
        checkWebservicewithResponce(answer, code, tag);
        hideLoader();
        return;
    }
    hideLoader();
    // A split by amount or by percentage does not depend on the burden list.
    if (expensesBO_->intDisbutionValue != ExpensesBO::kEqually) {
        sendExpense();
        return;
    }
    auto group = currentGroup();
    if (!group) return;
    auto fetched = group->arrBurdenOnGroupIntegrityCheck;
    // When editing, the fetched list is adjusted for this expense first; the adjusted copy is what
    // gets compared and, on a mismatch, kept.
    if (expenseType_ == 1 && fetched)
        fetched = std::make_shared<GroupBurdenList>(expensesBO_->adjustGroupBUrdenListForEditExpenseWith(*fetched));
    if (checkEqualsWithBurdenArray(fetched, group->arrBurdenOnGroup)) {
        // The burden list may have arrived after the split was made (a Save
        // while the entry's first fetch was still out): the leftover øre
        // follow the order just confirmed, not an older one.
        if (expenseType_ != 1) spiltEquallyAmount(expensesBO_->strTotalAmount, true);
        sendExpense();
        return;
    }
    // The burden has changed since the split was made, so nothing is sent. The customer is told,
    // the group takes over the fetched list, and the next save is compared against that.
    AppDelegate::shared()->customAlert(localized("CONFIRMATION_ALERT_WORD_TEXT"),
                                       localized("CONFIRMATION_MESSAGE_DISTRIBUTION_INVALID"),
                                       localized("OK_BUTTON_TEXT"));
    if (!group->arrBurdenOnGroup) group->arrBurdenOnGroup = std::make_shared<GroupBurdenList>();
    // Refilled in place, so whoever shares this list sees the new burden.
    group->arrBurdenOnGroup->clear();
    if (fetched) group->arrBurdenOnGroup->assign(fetched->begin(), fetched->end());
    *group->arrBurdenOnGroup = ExpensesBO::sortGroupBurden(*group->arrBurdenOnGroup);
    // Comes after the list has been replaced and sorted, since its order settles who takes the
    // leftover øre.
    spiltEquallyAmount(expensesBO_->strTotalAmount, false);
}

// Sends the expense as it stands, as an update or as a new one; totals and shares must be final by
// now.
void ExpensesViewController::sendExpense() {
    showLoader();
    auto callback = toScreen();
    std::weak_ptr<ExpensesViewController> weak = sharedAs<ExpensesViewController>();
    auto done = [weak, callback](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
        // The answer is handled first and may close the screen, so the screen is looked up again
        // before its loader is hidden. The loader goes down whatever the code is.
        callback(answer, code, tag);
        if (auto screen = weak.lock()) screen->hideLoader();
    };
    if (expenseType_ == 1) {
        expensesBO_->updateExpensensewithparticiPantid(expensesBO_->strSplitBillParticipantId, done);
    } else {
        expensesBO_->AddExpensensewithCompletionBlock(done);
    }
}

void ExpensesViewController::webserviceResponce(const Answer&, int32_t tag) {
    hideLoader();
    // Either tag marks the first fetch as done, because a new expense and an edited one start with
    // different requests.
    if (tag == ServiceTag::fetchGroupBurden || tag == ServiceTag::fetchAllExpenseDistribution) firstFetchDone_ = true;
    switch (tag) {
        // Adding, changing and removing leave the form in the same way.
        case ServiceTag::addExpense:
        case ServiceTag::editExpense:
        case ServiceTag::removeExpense:
            moveToExpenseDetailView();
            break;
        case ServiceTag::fetchAllExpenseDistribution:
            updateExpensesevalue();
            break;
        default:
            break;
    }
}

// Leaves the form after a successful change. With selectScreenDetail_ 1 it announces the change
// and closes itself; otherwise it pushes the detail screen for the payer.
void ExpensesViewController::moveToExpenseDetailView() {
    if (selectScreenDetail_ == 1) {
        // Emptied before the notification goes out, so an observer that runs during the post does
        // not find the old expenses.
        if (payer_) payer_->arrExpenses.clear();
        platform::NotificationCenter::defaultCenter().post(kCallDetailExpencesNotification);
        // An edited expense leaves by a pop, a new one by dismissing the whole navigation
        // controller, as the back and cancel buttons do.
        if (expenseType_ == 1) {
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        } else if (auto nav = navigationController()) {
            nav->dismissViewControllerAnimated(true);
        }
        return;
    }
    auto screen = std::dynamic_pointer_cast<ExpencesDetailViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kExpencesDetailViewController));
    if (!screen) return;
    if (payer_) payer_->arrExpenses.clear();
    screen->setObjSeletedGroupParticipant(payer_);
    screen->setScreenExpense(1);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// ---------------------------------------------------------------- deleting and leaving

void ExpensesViewController::deleteRowTapped() {
    showAlert(localized("DELETE_EXPENSE_CONFIRMATION_HEADING_TEXT"), localized("DELETE_EXPENSE_CONFIRMATION_TEXT"),
              localized("CANCEL_BUTTON_TEXT"), localized("DELETE_BUTTON_TEXT"), kDeleteAlertTag);
}

void ExpensesViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kDeleteAlertTag) {
        // Index 1 is the delete button; any other choice ends here with the expense untouched.
        if (buttonIndex != 1) return;
        showLoader();
        expensesBO_->webServiceCallForDeleteExpencesFromExpenseVC(true, toScreen());
        return;
    }
    // This alert has a single button, so the index is not looked at.
    if (alert.tag() == kResetAlertTag) {
        // Remembers that the split was changed, so typing the old total back does not switch save
        // off.
        isExpenseEdited_ = true;
        // Every row is made active again and loses its percentage before the equal split is worked
        // out, so nothing of the earlier split lingers in these keys.
        for (auto& row : expensesBO_->arrExpensesDistribution) {
            row.set("isActive", "true");
            row.remove("percent");
            row.remove("percentage");
        }
        spiltEquallyAmount(amountRow_->txtFiledPrice->text(), true);
        return;
    }
    // Tags that are not this screen's own belong to alerts of the base class.
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void ExpensesViewController::cancelButtonClicked() {
    view()->endEditing(true);
    if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

void ExpensesViewController::BackButtonClickForHome() {
    view()->endEditing(true);
    expensesDistributionArray_.clear();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- table

int ExpensesViewController::numberOfSectionsInTableView(ui::TableView&) {
    // The second section holds the delete row, so a new expense, or a customer without the right
    // to edit, does not get it.
    return expenseType_ == 1 && mayEdit() ? 2 : 1;
}

int ExpensesViewController::numberOfRowsInSection(ui::TableView&, int section) { return section == 0 ? 2 : 1; }

// The rows are kept by the screen and not taken from a reuse queue, so typed text survives a
// reload.
std::shared_ptr<ui::TableViewCell> ExpensesViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.section == 1) return deleteRow_;
    return path.row == 0 ? std::static_pointer_cast<ui::TableViewCell>(amountRow_)
                         : std::static_pointer_cast<ui::TableViewCell>(descriptionRow_);
}

std::optional<double> ExpensesViewController::heightForFooterInSection(ui::TableView& table, int section) {
    // The form's footer fills the table under the two rows, so the delete row
    // (85 points with its footer) stands at the bottom.
    if (section == 1) return kDeleteFooterHeight;
    const bool deleteFollows = numberOfSectionsInTableView(table) > 1;
    // A table 468 points high that starts at 100 gets a footer of 283 with the delete row and 368
    // without it. A very small table gives 0, not a negative height.
    return std::max(0.0, table.frame().height() - table.frame().minY() - (deleteFollows ? 85.0 : 0.0));
}

std::shared_ptr<ui::View> ExpensesViewController::viewForFooterInSection(ui::TableView& table, int section) {
    // Asks the method above, so the view and the space reserved for it have the same height.
    const double height = heightForFooterInSection(table, section).value_or(0);
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, table.frame().width(), height});
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

void ExpensesViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // The two form rows do nothing when tapped; their fields and the split button handle their own
    // touches.
    if (path.section == 1) deleteRowTapped();
}

}  // namespace kesto
