/*
 * Declares a controller that acts as its own table data source, table delegate and alert delegate,
 * so the table and the alert both call back into it. The table's shape is fixed here by constants
 * returned inline, while the cells' content is built in the implementation from the card handed in
 * through the setter. The views are created in viewDidLoad, and their accessors return null before
 * that.
 */
#pragma once
// A bank card's details (number and expiry) with two switches and a remove
// button. Removing, once confirmed, broadcasts "DeleteCreditCard" with the
// card's id and goes back; nothing in the app listens to it or opens this
// screen. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "model/CardInfoBO.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace kesto {

inline constexpr const char* kSettingQELVisaCardViewController = "SettingQELVisaCardViewController";

class SettingQELVisaCardViewController : public platform::ui::ViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::AlertViewDelegate {
public:
    // Set on the confirmation alert and compared when its answer arrives; both sides must use this
    // constant.
    static constexpr int kRemoveAlertTag = 789;
    // Added to the row to form a switch's tag; subtracting it from the tag gives the row back.
    static constexpr int kSwitchTagOffset = 1000;

    SettingQELVisaCardViewController();
    ~SettingQELVisaCardViewController() override;

    // Only stores the card and does not reload the table, so call it before the cells are built.
    // Null is accepted and leaves the details blank.
    void setObjcardSeleted(std::shared_ptr<CardInfoBO> card) { objcardSeleted_ = std::move(card); }
    // Nothing in the app calls it.
    const std::shared_ptr<platform::ui::TableView>& cardQELListOfSettingTVC() const { return table_; }
    const std::shared_ptr<platform::ui::Button>& btnUpdate() const { return btnUpdate_; }
    const std::shared_ptr<platform::ui::Label>& lblDetCardList() const { return lblDetCardList_; }

    void viewDidLoad() override;
    void deleteCreditCard();
    // Asks no question itself: the confirmation belongs to deleteCreditCard, and a direct call
    // removes at once.
    void removeCard();
    void switchOptionClick(platform::ui::Switch& sender);
    // Nothing in the app calls it.
    void settingQELCardClickWithIndex(int) {}
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // Section 0 holds the card's details and section 1 the switches, with two rows each;
    // cellForRowAtIndexPath relies on this split and treats any row other than 0 as the second
    // one.
    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int section) override;
    // Row and header heights are also written into the table's frame in viewDidLoad, so a change
    // here needs one there.
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 40;
    }
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 40; }
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override {
        // Clears the highlight straight away, since tapping a row leads nowhere.
        table.deselectRowAtIndexPath(indexPath, true);
    }

private:
    // May be null; the cells and removeCard both check before reading it. Ownership is shared with
    // whoever set it, so later changes to the card show when a cell is next built.
    std::shared_ptr<CardInfoBO> objcardSeleted_;
    std::shared_ptr<platform::ui::TableView> table_;
    std::shared_ptr<platform::ui::Label> lblDetCardList_;
    std::shared_ptr<platform::ui::Button> btnUpdate_;
};

}  // namespace kesto
