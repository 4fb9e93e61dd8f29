#pragma once
// The conversation with one person: a header with the person's picture, name
// and number, the speech bubbles of the history grouped under day headings,
// and an input bar for a text message. From here the customer accepts or
// rejects a money request the person sent, opens the receipt of a payment and
// starts a new payment or request through the plus menu.
//
// Every appearance reloads the conversation from its newest window, except the
// return from a receipt; pulling the list down past its top loads the next
// older window. A message is shown as sent with the text that was sent; the
// box is emptied only when it still holds that text, so what is typed while
// the request runs is kept.
//
// Owned by its navigation controller. The person is shared with the payment
// flow and the receipt; the screen is the person's callback only for its own
// calls. The history object is the screen's own and refers back weakly.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "model/P2pUser.h"
#include "p2p/ConversationScreen.h"
#include "p2p/MessageCustomTableViewCell.h"
#include "p2p/conversation/PeopleTransactionHistoryBL.h"
#include "platform/NotificationCenter.h"
#include "shell/BaseViewViewController.h"
#include "shell/widgets/QEL_MoneyTransferPopOver.h"
#include "shell/widgets/SZTextView.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TableView;
class View;
}  // namespace platform::ui

namespace kesto {

class MessageViewController : public BaseViewViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::TextViewDelegate,
                              public QEL_MoneyTransferPopOver_delegate,
                              public PeopleTransactionHistoryBL_delegete,
                              public P2pUserCallback::SucessfulWebService,
                              public ConversationScreen,
                              public P2pUserCallback::RejectP2pTransactionSucessful,
                              public P2pUserCallback::WebServiceError {
public:
    static constexpr int kRejectAlertTag = 54321;
    // A text of this many characters or more is refused.
    static constexpr size_t kMessageLimit = 513;
    // Pulling the list down beyond this offset asks for older items.
    static constexpr double kPullOffset = -40;

    ~MessageViewController() override;

    void setObjSelectedUserBo(std::shared_ptr<P2pUser> person) override { objSelectedUserBo_ = std::move(person); }
    const std::shared_ptr<P2pUser>& objSelectedUserBo() const { return objSelectedUserBo_; }

    // ---- lifecycle
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void removeMemory() override;

    // ---- history
    void checkMemoryForBL();
    void getTransactionHistory();
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void reloadTableView();
    void reloadScrollToBottomPositon(bool animated);
    void reloadTransactionHistoryTable() override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 35; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView& table, int section) override;

    // ---- message
    void btnMessageClick();
    bool isValidMessageLengthWithTextView(const platform::ui::TextView& textView);
    bool shouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::TextRange range,
                                 const std::string& text) override;
    void textViewDidChange(platform::ui::TextView& textView) override;
    bool textViewShouldBeginEditing(platform::ui::TextView& textView) override;
    void textViewDidEndEditing(platform::ui::TextView& textView) override;
    void updateFrameOfMessage(const platform::ui::TextView* textView);
    // The list's bottom on the input bar's top.
    void standTableOnInputBar();
    void hideKeyBoard() override;

    // ---- person answers
    void sucessfulWebService(int32_t tag) override;
    void rejectP2pTransactionSucessful() override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

    // ---- accept, reject, receipt
    void acceptButtonClicked(const platform::ui::View& button);
    void initiatePayment();
    void rejectButtonClicked(const platform::ui::View& button);
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void rejectMoneyRequest();
    void messageDetailClickTouchUpinsight(const std::shared_ptr<MessageDetailButton>& button);
    void navigateToMessageDetailScreen();

    // ---- plus menu
    void rightButtonClick() override;
    void tableViewDidselectIndexpath(int row) override;
    void dismissPopover() override;
    void removePopOver();
    void disableButtons(bool disable);

    void BackButtonClickForHome() override;

    // ---- views and state (for tests and the device)
    const std::shared_ptr<platform::ui::TableView>& tblSendMesage() const { return tblSendMesage_; }
    const std::shared_ptr<SZTextView>& textViwMessage() const { return textViwMessage_; }
    const std::shared_ptr<platform::ui::Button>& btnSendMessage() const { return btnSendMessage_; }
    const std::shared_ptr<platform::ui::View>& viewSendMessage() const { return viewSendMessage_; }
    const std::shared_ptr<platform::ui::Button>& btnPlus() const { return btnPlus_; }
    const std::shared_ptr<platform::ui::Label>& lblUserName() const { return lblUserName_; }
    const std::shared_ptr<platform::ui::Label>& lblMobileNumber() const { return lblMobileNumber_; }
    const std::shared_ptr<PeopleTransactionHistoryBL>& blTransactionHistory() const { return blTransactionHistory_; }
    const std::shared_ptr<QEL_MoneyTransferPopOver>& viewPopOver() const { return viewPopOver_; }
    bool isSelectPopOver() const { return isSelectPopOver_; }
    bool isFromTransactionInfo() const { return isFromTransactionInfo_; }
    // Declared beside the others; nothing in the app sets or reads it.
    bool isDeltedUserSendMoney() const { return isDeltedUserSendMoney_; }
    void setIsDeltedUserSendMoney(bool value) { isDeltedUserSendMoney_ = value; }
    // The bubble cell the table shows at (section, row), scrolled into view.
    // Nothing in the app calls it.
    std::shared_ptr<MessageCustomTableViewCell> bubbleAt(int section, int row);
    // The messages' heights, each text measured once.
    const Utils::TextHeights& messageHeights() const { return messageHeights_; }

private:
    std::shared_ptr<MessageViewController> self() { return sharedAs<MessageViewController>(); }
    void designScreen();
    void becomeCallback();
    void clearCallback();
    void observeKeyboard();
    void removeKeyBoardNotification();
    void changekeyBoardforMessage(const platform::Notification& notification);
    void setSendEnabled(bool enabled);
    void rotateBarButtonItem(bool open);
    // The item under a control of a bubble; nullopt when none.
    std::optional<platform::ui::IndexPath> rowUnder(const platform::ui::View& control);
    BubblePerson bubblePerson() const;

    std::shared_ptr<P2pUser> objSelectedUserBo_;
    // The loader shows for the messages asked for and not yet answered.
    bool historyLoaderUp_ = false;
    bool isSelectPopOver_ = false;
    bool hideKeyBoard_ = false;
    bool isDeltedUserSendMoney_ = false;
    bool isMessageLoadFirstTime_ = false;
    bool isFromTransactionInfo_ = false;
    std::shared_ptr<QEL_MoneyTransferPopOver> viewPopOver_;
    std::optional<platform::ui::IndexPath> selectedIndex_;
    std::shared_ptr<PeopleTransactionHistoryBL> blTransactionHistory_;
    std::shared_ptr<MessageDetailButton> btnMessageDetail_;
    // The text of the message being sent, kept until its answer.
    std::optional<std::string> messageInFlight_;

    std::shared_ptr<platform::ui::ImageView> imgUser_;
    std::shared_ptr<platform::ui::Label> lblUserName_;
    std::shared_ptr<platform::ui::Label> lblMobileNumber_;
    std::shared_ptr<platform::ui::TableView> tblSendMesage_;
    std::shared_ptr<platform::ui::View> viewSendMessage_;
    std::shared_ptr<SZTextView> textViwMessage_;
    std::shared_ptr<platform::ui::Button> btnSendMessage_;
    std::shared_ptr<platform::ui::Button> btnPlus_;
    platform::NotificationCenter::Subscription keyboardObserver_;
    Utils::TextHeights messageHeights_ = MessageCustomTableViewCell::measuringMessages();
};

}  // namespace kesto
