#pragma once
// The watch's favourite people: lists them, adds people through the contact
// picker, removes them by swiping, and sends the changes to the watch with the
// sync button. Additions and removals wait in the screen until the watch
// confirmed them; each confirmed half is then written to the watch settings
// store. Leaving without a confirmed sync drops what waits.
//
// Opened by the settings screen (pushed). The list holds stored favourites
// (rows of the store) and people added since the last sync; removed stored
// favourites wait apart. A running sync keeps the screen alive until the
// watch answered. Main thread only.

#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchListEdit.h"
#include "profile/watch/WatchScreens.h"
#include "shell/BaseViewViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace kesto {

class P2pUser;

// A row: the round picture, the name and the number.
class FavoriteContactTableViewCell : public platform::ui::TableViewCell {
public:
    FavoriteContactTableViewCell(const std::string& reuseIdentifier, double width, double height);
    const std::shared_ptr<platform::ui::ImageView>& imgUser() const { return imgUser_; }
    const std::shared_ptr<platform::ui::Label>& lblName() const { return lblName_; }
    const std::shared_ptr<platform::ui::Label>& lblContactNumber() const { return lblContactNumber_; }

private:
    std::shared_ptr<platform::ui::ImageView> imgUser_;
    std::shared_ptr<platform::ui::Label> lblName_;
    std::shared_ptr<platform::ui::Label> lblContactNumber_;
};

class FovoriteContactsViewController : public BaseViewViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewEditingDataSource,
                                       public platform::ui::TableViewDelegate {
public:
    // One entry of the list: a stored favourite, or a person added since the
    // last sync (exactly one of the two is set).
    struct Entry {
        std::shared_ptr<FavoriteContact> stored;
        std::shared_ptr<P2pUser> person;
        std::string phoneNumber() const;
        std::string name() const;
    };

    FovoriteContactsViewController();
    ~FovoriteContactsViewController() override;

    void viewDidLoad() override;

    void retriveAllFavoriteContactsContacts();
    void showAndHideTableView();
    void enableAndDisableSyncButton();
    // The add button.
    void rightButtonClick() override;
    // The picker's choice.
    void addParticipant(const std::shared_ptr<P2pUser>& person);
    void syncAllContacts();
    void saveContactDataBase(const std::vector<std::shared_ptr<P2pUser>>& persons);
    // The removals' half of a sync (none when nothing was removed).
    std::optional<WatchScreens::SyncHalf> removeContactFromDatabase();
    void deleteContactList();
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void viewRemoveobserver();
    void removeAllContactAfterLoginIwatch();
    void reloadiWatchContactConfigurationData();

    // The picture a person is sent with: Base64 of a 60 x 60 PNG, or "NOIMAGE".
    static std::string contactImageOf(const P2pUser& person);
    // The image scaled by the larger of the two side ratios to cover the size,
    // drawn from the top-left corner and cut at the right and bottom edges.
    static std::vector<uint8_t> imageByScalingAndCroppingForSize(int width, int height, int sourceWidth,
                                                                 int sourceHeight, const std::vector<uint8_t>& rgba);

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    void commitEditingStyle(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle,
                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 50;
    }
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    // ---- for the journeys and tests
    // Nothing in the app calls them.
    const std::vector<Entry>& arrFavoriteContact() const { return list_.entries(); }
    const std::vector<std::shared_ptr<FavoriteContact>>& arrRemoveObject() const { return list_.removals(); }
    const std::shared_ptr<platform::ui::Button>& btnSync() const { return btnSync_; }
    const std::shared_ptr<platform::ui::Button>& btnAdd() const { return btnAdd_; }
    const std::shared_ptr<platform::ui::TableView>& listOfcontact() const { return listOfcontact_; }
    const std::shared_ptr<platform::ui::Label>& lblNocontact() const { return lblNocontact_; }

private:
    void leave();

    WatchListEdit<Entry> list_;
    std::shared_ptr<platform::ui::Button> btnSync_;
    std::shared_ptr<platform::ui::Button> btnAdd_;
    std::shared_ptr<platform::ui::Label> lblNocontact_;
    std::shared_ptr<platform::ui::TableView> listOfcontact_;
    std::vector<platform::NotificationCenter::Subscription> observers_;
};

}  // namespace kesto
