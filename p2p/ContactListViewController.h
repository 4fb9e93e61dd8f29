#pragma once
// The screen on which the customer chooses the other party: a person of the
// address book, a mobile number typed into the search field, or (sending
// money with merchant payments on) a business of the business search. Modes
// (requestMoneyScreenType): 1 send money, 2 request money, 3 a favourite for
// the watch, 4 a participant of a split-bill group. A picked person is looked
// up on the server first; then, by mode, the amount entry opens over the
// picker, or the person is handed back and the picker closes.
//
// Always presented modally as the root of its own navigation controller. The
// list (RetriveAllContactsBL) and the business search are its own; the
// split-bill caller is not retained. A person being looked up and the search
// refer back weakly. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "backend/loyalty/P2BSearchBusinessUnitBL.h"
#include "model/AsyncImageView.h"
#include "model/P2pUser.h"
#include "p2p/contacts/RetriveAllContactsBL.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "shell/BaseViewViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/PersonToPersonServices.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

namespace kesto {

// The split-bill group editor's hand-back (mode 4).
class ContactListViewController_delagte {
public:
    virtual ~ContactListViewController_delagte() = default;
    virtual void addParticipant(const std::shared_ptr<P2pUser>& /*person*/) {}
};

// A row of a person or a business: picture, name, identifier line, distance.
class ContactListTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "contactListCell";
    ContactListTableViewCell();
    // A cell with its views in place (a cell takes subviews only once made).
    static std::shared_ptr<ContactListTableViewCell> create();
    std::shared_ptr<AsyncImageView> mechantUserImage;
    std::shared_ptr<platform::ui::Label> userMercantNameLable;
    std::shared_ptr<platform::ui::Label> userMerchantIdentifierlable;
    std::shared_ptr<platform::ui::Label> mercantDistanceLable;
    void updateP2pUserCell(const std::shared_ptr<P2pUser>& person, platform::ui::IndexPath index);
    void updateP2BMerchantCell(const std::shared_ptr<P2BMerchantInfo>& business);
};

// A placeholder row: no entries, the two-character hint, or a spinner.
class NoRecordFoundTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "NoRecordFoundcell";
    NoRecordFoundTableViewCell();
    static std::shared_ptr<NoRecordFoundTableViewCell> create();
    std::shared_ptr<platform::ui::Label> noRecordFoundLable;
    std::shared_ptr<platform::ui::ActivityIndicatorView> loaderAcitvity;
    std::shared_ptr<platform::ui::Label> locationAcessLinkLable;
    double heightNoRecordConstraint = 40;
    void showActivityLoader();
    void updateNoHitsCellwhenLocationIsDisable(bool locationPermitted, const std::string& searchText);
    void updateNoHitsOnly();
};

class ContactListViewController : public BaseViewViewController,
                                  public ContactListScreen,
                                  public ContactPickerScreen,
                                  public RetriveAllContactsBL_delegate,
                                  public P2pUserCallback::CompletionValidateKestoUser,
                                  public P2pUserCallback::CanNotPerformActionSameMobileNumber,
                                  public P2pUserCallback::WebServiceError,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::TextFieldDelegate {
public:
    static constexpr double kBusinessSearchDelay = 1.0;
    static constexpr size_t kMaxSearchLength = 30;
    static constexpr int kToggleTagOffset = 10000;
    static constexpr double kHeaderHeight = 33;
    static constexpr double kRowHeight = 50;
    static constexpr double kPagingPull = 30;

    ~ContactListViewController() override;

    int requestMoneyScreenType() const { return requestMoneyScreenType_; }
    void setRequestMoneyScreenType(int type) override { requestMoneyScreenType_ = type; }
    void setCallbackContactList(std::weak_ptr<ContactListViewController_delagte> callback) {
        callbackContactList_ = std::move(callback);
    }

    const std::shared_ptr<UITextFieldDiabledCP>& textFieldSearch() const { return textFieldSearch_; }
    const std::shared_ptr<platform::ui::TableView>& contactTable() const { return contactTable_; }
    const std::shared_ptr<platform::ui::View>& viewNoContat() const { return viewNoContat_; }
    const std::shared_ptr<RetriveAllContactsBL>& retriveAllContact() const { return retriveAllContact_; }
    const std::shared_ptr<P2BSearchBusinessUnitBL>& p2bSearchBusiness() const { return p2bSearchBusiness_; }
    bool isSearchValidNumber() const { return isSearchValidNumber_; }
    // Nothing in the app calls it.
    bool isBusinessSearchPending() const { return timerForP2bSearch_ && timerForP2bSearch_->isValid(); }

    void viewDidLoad() override;

    // ---- list
    void showAndHideTableView();
    void retriveAllContactForSendTo() override;
    void designNoContactPage(const std::string& text);

    // ---- typing
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& text) override;
    bool textFieldShouldBeginEditing(platform::ui::TextField&) override;
    bool textFieldShouldReturn(platform::ui::TextField&) override;
    void textSearchCall();
    void hideKeyBoard() override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    void btnLessAndMoreClick(platform::ui::Button& sender);
    // Sizes the show-more-or-less toggle to its title, 7 points from the right
    // edge of a header `headerWidth` wide.
    static void headerViewLessAndMore(platform::ui::Button& button, double headerWidth);
    void scrollViewWillBeginDecelerating(platform::ui::ScrollView&) override;
    void scrollViewDidScroll(platform::ui::ScrollView&) override;

    // ---- people
    void callWebserviceForValidMobileNumber(const std::shared_ptr<P2pUser>& person) override;
    void completionValidateKestoUser(const std::shared_ptr<P2pUser>& person) override;
    void canNotPerformActionSameMobileNumber() override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;
    void requestToUnregisterdUserAlert();
    void navigateToRespectiveViewController(const std::shared_ptr<P2pUser>& person);
    void sendAndRequestRespectiveViewController(int type, const std::shared_ptr<P2pUser>& person);
    void navigateTorespectiveViewController(const std::shared_ptr<P2pUser>& person, int requestType);

    // ---- businesses
    void callWebserviceForP2b();
    void checkMemoryP2BSearchBusinessUnitBL();
    void searchUserforP2b();
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void callWebserviceForNextrecord();
    void navigateInitiateTransaction(const std::shared_ptr<P2BMerchantInfo>& business);

    // ---- closing
    void cancelButtonClicked();
    void dismissViewcontroller();
    void cancelButtonClickedToHomeViewController(bool animated);
    // A payment from outside the app starts: everything closes at once.
    void cancelButtonClickedToHomeViewController() override { cancelButtonClickedToHomeViewController(false); }
    // Close the picker, animated; nothing in the picker is wired to them.
    void cancelButtonclickOnContactDetail();
    // Nothing in the app calls it.
    void cancelButtonclick();
    // The alert about missing address-book access (the tab shows it, tag
    // 9999) closes the picker; any other alert goes to the base screen.
    static constexpr int kNoContactsAccessAlertTag = 9999;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    // Stops every observation and empties the lists of people and sections.
    // Nothing in the app calls it.
    void eraseAllNotificationAndGlobalMemory();
    // The address book's refusal, a done button and a second read of the
    // book: the picker has nothing to do for them.
    // Nothing in the app calls them.
    void errorDeniedANDRestricted() {}
    void doneButtonClick() {}
    void retriveAllContactFromiPhone() {}

private:
    bool isContactsAndBusinesses() const;
    std::shared_ptr<ContactListViewController> self() { return sharedAs<ContactListViewController>(); }
    void stopObserving();
    void reloadTable();
    // The text the business no-hit row is told about (see the row).
    std::string noHitsSearchText() const;

    int requestMoneyScreenType_ = 1;
    std::weak_ptr<ContactListViewController_delagte> callbackContactList_;
    std::shared_ptr<RetriveAllContactsBL> retriveAllContact_;
    std::shared_ptr<P2BSearchBusinessUnitBL> p2bSearchBusiness_;
    platform::TimerHandle timerForP2bSearch_;
    std::shared_ptr<P2pUser> personInLookup_;
    bool isLocationPermission_ = false;
    bool isSearchValidNumber_ = false;
    bool hideKeyBord_ = false;
    std::shared_ptr<UITextFieldDiabledCP> textFieldSearch_;
    std::shared_ptr<platform::ui::TableView> contactTable_;
    std::shared_ptr<platform::ui::View> viewNoContat_;
    std::shared_ptr<platform::ui::Label> noInformationFoundlable_;
    std::vector<platform::NotificationCenter::Subscription> observers_;
    // Outlets of a laid-out scene the picker never had; nothing fills them.
    std::weak_ptr<platform::ui::ScrollView> scrViewSearch_;
    std::weak_ptr<platform::ui::LayoutConstraint> scrollViewHeight_;
};

}  // namespace kesto
