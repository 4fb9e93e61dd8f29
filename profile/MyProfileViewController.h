#pragma once
// The customer's own profile: her photo, name and mobile number over a table
// of four sections (e-mail; payout account, default card, balance and
// limits; the electronic-invoice switch; the profile deletion). The rows open
// the e-mail change, the payout account change, the card list and the balance
// screen; the bar's right button logs out.
//
// Log-out and deletion always run their local steps, whatever the back end
// answered, and end by telling the opener ("Logout" or "Delete"), which puts
// the passcode screen or the walkthrough at the root. An instance opened
// without an opener (the card list's Done pushes one) hands that end to the
// tab screen beneath it on its stack, so the customer never stays on the
// profile of a session that is over. A deletion the back end did not confirm
// still wipes the phone, then tells the customer that the profile could not
// be removed at the bank (until she has pressed OK, a start tells her again). Her confirmation marks the deletion under way before
// the bank is called; the wipe itself is ProfileDeletion's, which a start that
// finds the mark runs too.
//
// Owned by its navigation stack; the opener is not retained; the log-out and
// deletion answers hold the screen weakly. Main thread only.
#include "shell/BaseViewViewController.h"
#include "shell/FeatureScreens.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kesto {

class AsyncImageView;
class CustomerProfile;

// A row of the profile table: the label and detail rows (reuse identifier
// "tableCellIndifier") and the invoice row with its switch
// ("tableCellIndifierInvoice"); any other identifier gives an empty cell.
class ProfileInfoTableViewCell : public platform::ui::TableViewCell {
public:
    ProfileInfoTableViewCell(const std::string& reuseIdentifier, double tableWidth, double cellHeight, bool isLastRow);
    const std::shared_ptr<platform::ui::Label>& lbluserInfo() const { return lbluserInfo_; }
    const std::shared_ptr<platform::ui::Label>& lbluserInfoDetail() const { return lbluserInfoDetail_; }
    const std::shared_ptr<platform::ui::Switch>& invoiceStatusSwitch() const { return invoiceStatusSwitch_; }

private:
    std::shared_ptr<platform::ui::Label> lbluserInfo_;
    std::shared_ptr<platform::ui::Label> lbluserInfoDetail_;
    std::shared_ptr<platform::ui::Switch> invoiceStatusSwitch_;
};

class MyProfileViewController : public BaseViewViewController,
                                public MyProfileScreen,
                                public platform::ui::ActionSheetDelegate,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
public:
    // A row's value: a text, or the invoice switch's state.
    using RowValue = std::variant<std::string, bool>;
    using Row = std::pair<std::string, RowValue>;
    using Section = std::pair<std::string, std::vector<Row>>;

    enum SectionIndex { emailSection = 0, paymentSection = 1, invoiceSection = 2, deleteSection = 3 };
    static constexpr int kLogoutAlertTag = 1001;
    static constexpr int kDeleteAlertTag = 1002;
    static constexpr int kNoOwnPhotoSheetTag = 1333;
    static constexpr int kOwnPhotoSheetTag = 1334;
    static constexpr int kNoCameraAlertTag = 4556;
    // The photo marker: the default picture or her own photo.
    static constexpr const char* kDefaultPhotoMarker = "user.png";
    static constexpr const char* kOwnPhotoMarker = "user22.png";

    MyProfileViewController();
    ~MyProfileViewController() override;

    void setCallBackMyprofile(std::weak_ptr<profileViewController_delegate> delegate) override {
        callBackMyprofile_ = std::move(delegate);
    }

    // ---- lifecycle
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // ---- the table model, built from `profile`
    static std::vector<Section> tableModel(const CustomerProfile& profile);

    // ---- actions
    void logoutButtonAction();
    void deleteProfileBtnAction();
    void profileListClickWithIndex(platform::ui::IndexPath indexPath);
    void invoiceStatusSwithchValueChange(platform::ui::Switch& sender);
    void selectProfileImg();
    void callUserDetail();
    void BackButtonClickForHome() override;

    // ---- hooks
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void updateUserPhoto(const std::vector<uint8_t>& jpeg) override;
    void removeMemory() override;
    using BaseViewViewController::clickedButtonAtIndex;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 44;
    }
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 39; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<platform::ui::TableView>& tblMyprofile() const { return tblMyprofile_; }
    const std::vector<Section>& arrDetailInfo() const { return arrDetailInfo_; }
    const std::shared_ptr<AsyncImageView>& imgUser() const { return imgUser_; }
    const std::shared_ptr<platform::ui::Label>& lblUserName() const { return lblUserName_; }
    const std::shared_ptr<platform::ui::Label>& lblMobileNumber() const { return lblMobileNumber_; }
    bool isBackButtonClicked() const { return isBackButtonClicked_; }
    // The photo marker ("user.png" or "user22.png").
    std::string photoMarker() const;
    // The invoice row's switch (made with the row).
    // Nothing in the app calls it.
    std::shared_ptr<platform::ui::Switch> invoiceRowSwitch();

private:
    void designHeader();
    void showProfilePhoto();
    void loadLoginUserInfo();
    void updateUserInfo();
    void updateProfileImage();
    // Hands a picker of `source` to the base screen, or tells why it cannot.
    void openPicker(platform::ui::ImagePickerController::Source source);
    void logoutFromIphone();
    // The deletion on the phone, with this screen's own steps at their places.
    void deleteMyProfile(bool confirmedByBank);
    // The opener, or the tab screen beneath this one when none was set.
    std::shared_ptr<profileViewController_delegate> sessionEndReceiver();
    void observe();
    void stopObserving();
    template <class Done>
    std::function<void(const BaseBO::WebserviceObject&, int32_t, int32_t)> dispatchTo(Done done);

    std::vector<Section> arrDetailInfo_;
    bool isBackButtonClicked_ = false;
    std::vector<platform::NotificationCenter::Subscription> observers_;
    std::shared_ptr<AsyncImageView> imgUser_;
    std::shared_ptr<platform::ui::Label> lblUserName_;
    std::shared_ptr<platform::ui::Label> lblMobileNumber_;
    std::shared_ptr<platform::ui::TableView> tblMyprofile_;
    std::shared_ptr<platform::ui::Switch> invoiceSwitch_;
    std::weak_ptr<profileViewController_delegate> callBackMyprofile_;
};

}  // namespace kesto
