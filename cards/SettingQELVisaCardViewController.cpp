/*
 * Builds the screen in viewDidLoad as a label, a fixed-height table and a button stacked from the
 * top, with the controller itself as the table's data source and delegate and the button's target.
 * The table then pulls its headers and cells from the methods here, which read the card held at
 * that moment. Removal runs in three steps: the button's action shows an alert, the alert's answer
 * comes back to clickedButtonAtIndex, and only the confirming button goes on to removeCard, which
 * posts the notification and pops the screen.
 */
#include "cards/SettingQELVisaCardViewController.h"

#include "cards/CardNotifications.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/AlertView.h"

#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;

SettingQELVisaCardViewController::SettingQELVisaCardViewController() {
    setStoryboardIdentifier(kSettingQELVisaCardViewController);
}

// The table exists only once viewDidLoad has run, hence the null check. Its accessor hands out
// shared ownership, so the table can outlive this controller; clearing both links keeps it from
// calling back into a destroyed object.
SettingQELVisaCardViewController::~SettingQELVisaCardViewController() {
    if (table_) {
        table_->setDataSource({});
        table_->setDelegate({});
    }
}

// Needs the controller to be owned by a shared_ptr already, because shared_from_this is used for
// the table's links and the button's target; this wiring could not move to the constructor.
void SettingQELVisaCardViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setTitle("QEL visa card");
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    const double width = root->frame().size.width;
    lblDetCardList_ = std::make_shared<ui::Label>(ui::Rect{{15, 10}, {width - 30, 20}});
    lblDetCardList_->setText(bridge::localized("Class Aptent Label"));
    root->addSubview(lblDetCardList_);
    // The height is four rows of 40 plus two headers of 40, 240 in all, so the whole table shows
    // without scrolling. It must change together with the row and section counts and heights in
    // the header.
    table_ = std::make_shared<ui::TableView>(ui::Rect{{0, 40}, {width, 4 * 40 + 2 * 40}});
    table_->setDataSource(std::static_pointer_cast<SettingQELVisaCardViewController>(shared_from_this()));
    table_->setDelegate(std::static_pointer_cast<SettingQELVisaCardViewController>(shared_from_this()));
    root->addSubview(table_);
    // Placed from the table's bottom edge: 40 + 240 + 20 puts the button at y = 300, and it moves
    // along if the table's height changes.
    btnUpdate_ = std::make_shared<ui::Button>(ui::Rect{{15, table_->frame().maxY() + 20}, {width - 30, 44}});
    btnUpdate_->setBackgroundColor(ui::Color::whiteColor());
    btnUpdate_->layer().borderWidth = 1;
    btnUpdate_->layer().borderColor = ui::Color::rgb(203, 202, 207);
    btnUpdate_->setTitle(bridge::localized("REMOVE_CARD_BUTTON_TEXT"), ui::ControlStateNormal);
    btnUpdate_->setTitleColor(ui::Color::rgb(255, 0, 0), ui::ControlStateNormal);
    btnUpdate_->addTarget(std::static_pointer_cast<SettingQELVisaCardViewController>(shared_from_this()),
                          &SettingQELVisaCardViewController::deleteCreditCard, ui::ControlEventTouchUpInside);
    root->addSubview(btnUpdate_);
}

std::optional<std::string> SettingQELVisaCardViewController::titleForHeaderInSection(ui::TableView&, int section) {
    if (section == 0) return bridge::localized("Debit/Credit card Detail");
    return std::string();
}

std::shared_ptr<ui::TableViewCell> SettingQELVisaCardViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                         ui::IndexPath indexPath) {
    // A new cell is made on each call, so no text or switch carries over from another row.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "tableCellIndifier");
    if (indexPath.section == 0) {
        const bool number = indexPath.row == 0;
        cell->textLabel()->setText(bridge::localized(number ? "Account Number" : "CARD_EXPIRY_DATE_TEXT"));
        // Without a card the rows keep their titles and have no detail text; a card lacking one of
        // the fields gives an empty string for it.
        if (objcardSeleted_) {
            cell->detailTextLabel()->setText(
                (number ? objcardSeleted_->strCardNumber : objcardSeleted_->strExpireDate).value_or(""));
        }
        return cell;
    }
    cell->textLabel()->setText(
        bridge::localized(indexPath.row == 0 ? "USE_AS_DEFAULT_PAYMENT_SOURCE_TEXT" : "Alert When Card Expire Text"));
    auto toggle = std::make_shared<ui::Switch>(ui::Rect{{0, 0}, {51, 31}});
    toggle->setOn(true);
    // The tag carries the row: 1000 for the default-card switch, 1001 for the expiry alert.
    toggle->setTag(kSwitchTagOffset + indexPath.row);
    toggle->addTarget(std::static_pointer_cast<SettingQELVisaCardViewController>(shared_from_this()),
                      &SettingQELVisaCardViewController::switchOptionClick, ui::ControlEventValueChanged);
    cell->setAccessoryView(toggle);
    return cell;
}

void SettingQELVisaCardViewController::switchOptionClick(ui::Switch& sender) { (void)sender.tag(); }

void SettingQELVisaCardViewController::deleteCreditCard() {
    auto alert =
        AlertView::make(bridge::localized("Remove Card"), bridge::localized("REMOVE_CARD_ALERT_TEXT"),
                        bridge::localized("Cancel Button"), {bridge::localized("OK_TEXT")});
    alert->setTag(kRemoveAlertTag);
    alert->showWithDelegate(std::static_pointer_cast<SettingQELVisaCardViewController>(shared_from_this()));
}

void SettingQELVisaCardViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Index 0 is Cancel and 1 is OK, the single extra button passed to the alert. The tag check
    // ignores answers from other alerts.
    if (alert.tag() == kRemoveAlertTag && buttonIndex == 1) removeCard();
}

void SettingQELVisaCardViewController::removeCard() {
    // Only the card's id goes on the broadcast: the card's number is secret.
    auto info = std::make_shared<platform::Value>(platform::Value::object(
        {{"CardInfo", platform::Value(objcardSeleted_ ? objcardSeleted_->strCardId.value_or("") : std::string())}}));
    // Posted before the pop, and also when there is no navigation controller to pop from. With no
    // card, or a card without an id, CardInfo is an empty string, so a listener must allow for
    // that.
    platform::NotificationCenter::defaultCenter().post(kDeleteCreditCardNotification, this, info);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kesto
