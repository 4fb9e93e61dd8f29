#pragma once
// The people tab, the first tab of the home tab bar and the screen the
// customer sees after the log-on: one row per person with the last item and
// the unread count, newest conversation first, ten more each time the list is
// scrolled past its end. From here the customer
//   - opens the conversation with a person by tapping the row;
//   - swipes a row to uncover its drawer: send (swipe right), request or, for
//     a received request still waiting, accept and reject (swipe left);
//   - taps the search row to search by name or number: the loaded people are
//     filtered at once on every change, and the back end is asked 1.5 s after
//     the last qualifying change.
//
// Cancelling or clearing the search also stops the pending server search and
// the one on its way, so no late hits land in the restored list.
//
// Row 0 is the search row; the person of row r is entry r - 1 of the people
// list's shown list. The drawer buttons carry the row number plus their
// offset, and the actions find their person from the tag.
//
// Owned by the tab bar for the tab bar's life; it owns its people list and is
// that list's (not retained) target, and the person being rejected holds it
// weakly. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "model/P2pUser.h"
#include "p2p/people/PeopleListBL.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "shell/BaseTabViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/widgets/UISearchBarDisabledCP.h"

namespace kesto {

class TransactionListCustomCell;

class PeopleViewController : public BaseTabViewController,
                             public PeopleTabScreen,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::SearchBarDelegate,
                             public platform::ui::GestureRecognizerDelegate,
                             public PeopleListBLCallback::ReloadLatestTransaction,
                             public P2pUserCallback::RejectP2pTransactionSucessful,
                             public P2pUserCallback::WebServiceError {
public:
    // The server search waits this long after the last qualifying change.
    static constexpr double kSearchDelay = 1.5;
    static constexpr double kSearchRowHeight = 40;
    static constexpr double kPersonRowHeight = 71.96;
    // A list scrolled this far past its end loads the next page.
    static constexpr double kPagingPull = 70;
    static constexpr double kSnapThreshold = 21;
    static constexpr double kHeaderHeight = 133;
    static constexpr std::size_t kMaxNameLength = 30;
    static constexpr std::size_t kMaxNumberLength = 8;
    static constexpr std::size_t kMobileNumberLength = 8;
    // The rows kept when the screen is left for another one.
    static constexpr std::size_t kRowsKeptWhenLeaving = 10;

    PeopleViewController() = default;
    ~PeopleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- tab hooks
    void resetOperation() override;
    void rejectTransaction() override;
    void dataRefreshInitiatedFromTabController() override;

    // ---- list
    void checkMemoryForPeopleBl();
    void cancelAllwebservice();
    void callWebserviceForLatestTransaction();
    void paginationLatestTransaction();
    void showHideTableView(bool isFirstPage);
    void addContentSizeTotableView();
    void showUnreadCount(bool selected);
    void peopleSearchReload() override;
    void getTransactionSearchItem() override;
    void reloadLatestTransaction(bool isFirstPage) override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

    // ---- search
    void seachBtnClick();
    void cancelSearchClick();
    void searchCancelClick();
    void checkTransactionSearchisProcessOrNot();
    bool shouldChangeTextInRange(platform::ui::SearchBar&, platform::ui::TextRange range,
                                 const std::string& text) override;
    void textDidChange(platform::ui::SearchBar&, const std::string& text) override;
    void addtimerForSearchTransaction(const std::string& text);
    void searchTranction(const std::string& text);
    // Whether the search input accepts `candidate` (the text after a change).
    static bool acceptsSearchText(const std::string& candidate);
    // Whether `text` asks the back end (after the pause).
    static bool startsServerSearch(const std::string& text);

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(
        platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&,
                                                  platform::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;

    // ---- drawer
    void swipeLeft(platform::ui::GestureRecognizer& gesture);
    void swipeRight(platform::ui::GestureRecognizer& gesture);
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::ui::GestureRecognizer&,
                                                            platform::ui::GestureRecognizer&) override {
        return true;
    }
    void checkCellOpen();
    void sendMoneyTouser(platform::ui::Button& sender);
    void requestMoney(platform::ui::Button& sender);
    void acceptMoneyRequest(platform::ui::Button& sender);
    void rejectMoneyRequest(platform::ui::Button& sender);
    void callWebserviceForRejectTransactionRequest();
    void rejectP2pTransactionSucessful() override;

    // ---- leaving for another screen
    void intiateProcessPayment(const std::shared_ptr<P2pUser>& person);
    void navigateTransactionHistory(const std::shared_ptr<P2pUser>& person);

    // Scrolls the search row out of sight, without animation; no flow of
    // the tab asks for it.
    void hidePeopleSearchbar();

    // ---- keyboard
    void addKeyBoardNotifcation();
    void removeKeyBoardNotification();

    // What a person (test, simulator) sees and touches.
    const std::shared_ptr<PeopleListBL>& objPeoplebl() const { return objPeoplebl_; }
    const std::shared_ptr<platform::ui::TableView>& tblTransaction() const { return tblTransaction_; }
    const std::shared_ptr<platform::ui::View>& viewSearchPeople() const { return viewSearchPeople_; }
    const std::shared_ptr<UISearchBarDisabledCP>& userSearchBar() const { return userSearchBar_; }
    const std::shared_ptr<platform::ui::Button>& btnCancel() const { return btnCancel_; }
    const std::shared_ptr<platform::ui::View>& viewNorecordFound() const { return viewNorecordFound_; }
    const std::shared_ptr<platform::ui::Label>& noSearchRecordFoundLable() const {
        return noSearchRecordFoundLable_;
    }
    const std::shared_ptr<platform::ui::ImageView>& noSearchIcon() const { return noSearchIcon_; }
    const std::shared_ptr<platform::Timer>& timerSearchPeople() const { return timerSearchPeople_.get(); }
    const std::shared_ptr<P2pUser>& objRejectRequest() const { return objRejectRequest_; }
    bool isSearchStart() const { return isSearchStart_; }
    bool isCellOpen() const { return isCellOpen_; }
    std::optional<platform::ui::IndexPath> pathSelectRow() const { return pathSelectRow_; }
    // The row of the shown person at `index` (row 0 is the search row).
    // Nothing in the app calls it.
    std::shared_ptr<TransactionListCustomCell> personRow(std::size_t index);

private:
    // The shown person of a drawer button, or null.
    std::shared_ptr<P2pUser> personForButton(const platform::ui::Button& sender, int offset) const;
    // The person of the drawer button opens the amount entry for `paymentType`.
    void startPaymentFromDrawer(const platform::ui::Button& sender, int tagOffset, int paymentType);
    // The person row under a gesture, or nullopt.
    std::optional<platform::ui::IndexPath> getIndexpathFromGesture(platform::ui::GestureRecognizer& gesture);
    void openDrawer(platform::ui::IndexPath indexPath, double offset);
    void keyboardDidChangeFrameNotification(const platform::Notification& notification);
    void stopPendingSearch();
    void layoutList();
    std::shared_ptr<platform::ui::ViewController> presenter();

    std::shared_ptr<PeopleListBL> objPeoplebl_;
    std::shared_ptr<P2pUser> objRejectRequest_;
    std::optional<platform::ui::IndexPath> pathSelectRow_;
    bool isCellOpen_ = false;
    bool isSearchStart_ = false;
    bool isScrollMorethan21_ = false;
    platform::NotificationCenter::Subscription keyboardObserver_;
    platform::TimerHandle timerSearchPeople_;
    double viewSeachPeopleTopConstraintInitialValue_ = 0;
    double userInfoViewInitialHeight_ = 0;

    std::shared_ptr<platform::ui::TableView> tblTransaction_;
    std::shared_ptr<platform::ui::View> viewSearchPeople_;
    std::shared_ptr<UISearchBarDisabledCP> userSearchBar_;
    std::shared_ptr<platform::ui::Button> btnCancel_;
    std::shared_ptr<platform::ui::View> viewNorecordFound_;
    std::shared_ptr<platform::ui::Label> noSearchRecordFoundLable_;
    std::shared_ptr<platform::ui::ImageView> noSearchIcon_;
    std::shared_ptr<platform::ui::LayoutConstraint> tableViewTop_ =
        std::make_shared<platform::ui::LayoutConstraint>();
    std::shared_ptr<platform::ui::LayoutConstraint> tableViewBottom_ =
        std::make_shared<platform::ui::LayoutConstraint>();
    std::shared_ptr<platform::ui::LayoutConstraint> viewSeachPeopleTopConstraint_ =
        std::make_shared<platform::ui::LayoutConstraint>();
};

}  // namespace kesto
