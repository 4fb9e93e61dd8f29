/*
 * Declares a table row that draws one entry and the screen that is the table's data source and
 * delegate. Rows keep no entry: the screen looks it up by index path in the loader's sections and
 * hands it over for each drawing. Three members carry the state between calls: the loader with its
 * sections, the entries marked for deletion and the edit flag. An entry is either in a section or
 * in the marked list, and the table has to be reloaded after each move between them.
 */
#pragma once
// The customer's loyalty memberships and the programmes she can join, in two
// sections; an edit mode deletes several memberships in one request after a
// confirmation, and a tapped entry opens the add-and-edit screen. No screen of
// the app opens this one.
//
// Owns its list loader; the table shows the loader's sections directly and
// edit mode changes them in place. Main thread only.
#include "profile/loyalty/EditAddLoyaltyViewController.h"
#include "profile/loyalty/LoyaltyBO.h"

#include "shell/BaseViewViewController.h"
#include "shell/widgets/BaseTableViewCell.h"

#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace platform::ui {
// A forward declaration is enough here, because the header only holds shared_ptrs to the type; the
// .cpp includes the full one.
class ImageView;
}

namespace kesto {

class AsyncImageView;

// The constructor sets this as the screen's storyboard identifier.
inline constexpr const char* kLoyaltyViewController = "LoyaltyViewController";

// One programme: the card frame with the logo, the name and the member id line.
class LoyaltyTableViewCell : public platform::ui::TableViewCell {
public:
    // `height` must be the row height the table uses, as the content is centred with it.
    // `isLastRow` adds a separator along the bottom edge when the cell is made.
    LoyaltyTableViewCell(const std::string& reuseIdentifier, double width, double height, bool isLastRow);
    void updateLoyaltyCell(const LoyaltyBO& entry);
    // Moves the card right for edit mode; resetFrameOftableCell moves it back to where the
    // constructor put it. Both are animated, and repeating either one changes nothing.
    void updateFrameOftableCell();
    void resetFrameOftableCell();
    const std::shared_ptr<platform::ui::Label>& lblLoyalityCardName() const { return lblLoyalityCardName_; }
    const std::shared_ptr<platform::ui::Label>& lblId() const { return lblId_; }
    const std::shared_ptr<AsyncImageView>& imgCard() const { return imgCard_; }

private:
    void shiftTo(double x);
    std::shared_ptr<platform::ui::ImageView> imgLoyaltyBackground_;
    std::shared_ptr<AsyncImageView> imgCard_;
    std::shared_ptr<platform::ui::Label> lblLoyalityCardName_;
    std::shared_ptr<platform::ui::Label> lblId_;
};

class LoyaltyViewController : public BaseViewViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewEditingDataSource,
                              public platform::ui::TableViewDelegate,
                              public EditAddLoyaltyViewController_delegate {
public:
    // Tells the deletion question from other alerts, which clickedButtonAtIndex passes on to the
    // base class.
    static constexpr int kDeleteAlertTag = 4546;

    LoyaltyViewController();
    ~LoyaltyViewController() override;

    void viewDidLoad() override;
    // Makes the loader on first use and keeps it afterwards, so the sections survive from one load
    // to the next.
    void checkMemoryForblLoyalty();
    void getLoyalityCardFromWebservice();
    void callWebserviceForDeleteLoyalty();
    // Tells a finished list load from a finished deletion by `tag`; other tags are ignored.
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void showHidetableView();
    void editLoyalty();
    void cancelButtonClick();
    void doneButtinClick();
    void designEditButton();
    void resetFrametableCell();
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void updateWebserviceLoyalty() override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    void commitEditingStyle(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle,
                            platform::ui::IndexPath indexPath) override;
    // The same 90 is passed to the cell's constructor.
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 90;
    }
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 40; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    platform::ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::ui::TableView&,
                                                                          platform::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    // ---- for the journeys and tests
    const std::shared_ptr<LoyaltyBL>& blLoyalty() const { return blLoyalty_; }
    const std::vector<std::shared_ptr<LoyaltyBO>>& arrDeleteLoyaltyList() const { return arrDeleteLoyaltyList_; }
    bool iSEDITClick() const { return iSEDITClick_; }
    const std::shared_ptr<platform::ui::TableView>& tblLoyalty() const { return tblLoyalty_; }

private:
    // Null when there is no loader yet or the index path is out of range.
    std::shared_ptr<LoyaltyBO> entryAt(platform::ui::IndexPath indexPath) const;
    void setBarButton(bool right, const std::string& titleKey, void (LoyaltyViewController::*action)());

    // Null until viewDidLoad; the methods that change the bar or the rows use it unchecked.
    std::shared_ptr<platform::ui::TableView> tblLoyalty_;
    std::shared_ptr<LoyaltyBL> blLoyalty_;
    // Entries taken out of the loader's sections but not yet deleted by the back end. Emptied by
    // Cancel, by a finished deletion and by a failed one that leaves her session open.
    std::vector<std::shared_ptr<LoyaltyBO>> arrDeleteLoyaltyList_;
    // True from Edit until Done without marks, Cancel or the end of a deletion. It is kept apart
    // from the table's own editing state and decides which rows offer Delete.
    bool iSEDITClick_ = false;
};

}  // namespace kesto
