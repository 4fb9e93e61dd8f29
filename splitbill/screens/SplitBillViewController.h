/*
 * Declares one object that serves as data source and delegate of the table and as delegate of the
 * name field, the action sheets and the contact list, so their callbacks all meet on the same
 * private members. The name, picture, members and removed members each have a field here, apart
 * from the group object that requests go through. Answers to those requests enter through a single
 * handler, which is given a tag with each answer.
 */
#pragma once
// The one screen on which a split-bill group is created, renamed, given or
// relieved of its picture, given new members picked from the address book,
// relieved of members, and deleted. Create mode starts a new group; edit
// mode shows the current group's settings, which only its administrator may
// change. Shown modally in a navigation controller of its own; everything
// goes to the back end through the current group object. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "p2p/ContactListViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/BaseViewViewController.h"
#include "shell/FeatureScreens.h"
#include "splitbill/GroupBO.h"
#include "splitbill/screens/GroupEditRows.h"
#include "splitbill/screens/SplitBillScreens.h"

namespace kesto {

class SplitBillViewController : public BaseViewViewController,
                                public SplitBillGroupSettings,
                                public SplitBillScreen,
                                public ContactListViewController_delagte,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::TextFieldDelegate,
                                public platform::ui::ActionSheetDelegate {
public:
    // The alert and sheet callbacks receive just the control and a button index, so a tag is what
    // tells one alert or sheet from another. The values must stay distinct among the controls that
    // share a callback.
    static constexpr int kDeleteAlertTag = 1234534;
    static constexpr int kNoContactsAlertTag = 9999;
    static constexpr int kDefaultPictureSheetTag = 1333;
    static constexpr int kPictureSheetTag = 1334;
    // Besides the administrator.
    static constexpr size_t kMemberLimit = 19;
    static constexpr size_t kNameLimit = 50;

    ~SplitBillViewController() override;

    // Both setters store the number and refresh nothing, so a call made once the screen is built
    // does not by itself alter what is shown.
    void setParentScreen(int value) override { parentScreen_ = value; }
    void setGroupScreenStatus(int value) override { groupScreenStatus_ = value; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    // Alerts and sheets share this method name and differ by parameter type alone. Both overloads
    // have to be declared here, because in C++ overriding one of them hides any inherited overload
    // of the same name.
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void updateUserPhoto(const std::vector<uint8_t>& jpeg) override;
    void BackButtonClickForHome() override;
    void removeMemory() override;

    // ---- what the customer does
    void splitBillNextButtonClick();
    void selectGroupImg();
    void deleteProfilePhoto();
    void takeAPictureUsingCamera();
    void showImageFromPhotolibrary();
    void memberRowTapped(int row);
    void addParticipant(const std::shared_ptr<P2pUser>& person) override;
    void deleteParticipantClick(int row);
    void deletegroup();
    void textFieldDidChange();
    void hidekeyBoard();

    // ---- the right button's rules
    void enablaAndDisableNextbutton();
    void showAndHideNextButton(bool removed);
    // Nothing in the app calls it.
    bool isNextEnabled();

    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    // Asked before the edit is applied, so the field still holds the old text. The resulting
    // length is the old length minus the range plus the replacement: 50 characters with 1 selected
    // and 2 typed would give 51, one past kNameLimit.
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    // Returns a reference to the member itself, not a copy: it follows later changes and must not
    // be kept beyond the life of the screen.
    const GroupParticipantList& arrListOfParticipant() const { return arrListOfParticipant_; }
    // The const covers the pointer and not the list, so a caller can alter the pending removals
    // through it.
    const std::shared_ptr<GroupParticipantList>& arrRemoveUser() const { return arrRemoveUser_; }
    // Nothing in the app calls it.
    const std::shared_ptr<platform::ui::TableView>& splitBillInfoTableView() const { return table_; }
    const std::shared_ptr<SplitBillAddTitleCellTableViewCell>& titleRow() const { return titleRow_; }
    bool isHideDeleteButton() const { return isHideDeleteButton_; }
    bool iMageChange() const { return iMageChange_; }
    const Text& strGroupName() const { return strGroupName_; }

private:
    void updateGroupAfterCreation();
    void reloadTable();
    void openPicker(platform::ui::ImagePickerController::Source source, const char* refusedTitle,
                    const char* refusedMessage);
    void fillTitleRow();
    bool hasAdministratorOtherThanMe() const;
    bool showsAddRow() const;
    bool mayChangeGroup() const;
    void checkContactListAccessPermission();
    void moveToContactListViewController();
    void callWebserviceForUpdateNextButton();
    void closeWithoutRequest();
    BaseBO::WebserviceCallback toScreen();

    int parentScreen_ = 0;
    int groupScreenStatus_ = 0;
    std::shared_ptr<GroupBO> objGroupBO_;
    std::shared_ptr<GroupParticipantBO> objAdminUser_;
    GroupParticipantList arrListOfParticipant_;
    // Allocated with the screen, so it can be used from the start, whereas the group,
    // administrator, table and title row pointers are null until something sets them.
    std::shared_ptr<GroupParticipantList> arrRemoveUser_ = std::make_shared<GroupParticipantList>();
    Text strGroupName_;
    // No value is different from a value of zero bytes. An absent value alone cannot tell an
    // untouched picture from a removed one, which is why a separate change flag is of use beside
    // it.
    std::optional<Bytes> dataImage_;
    bool iMageChange_ = false;
    Text strGroupImageUrl_;
    std::string strGroupCreateDate_;
    bool isAllParticipantmakeIAmdone_ = false;
    // Starts as hidden, so the delete button has to be allowed explicitly.
    bool isHideDeleteButton_ = true;
    std::shared_ptr<platform::ui::TableView> table_;
    std::shared_ptr<SplitBillAddTitleCellTableViewCell> titleRow_;
    std::shared_ptr<platform::ui::GestureRecognizer> tapGesture_;
};

}  // namespace kesto
