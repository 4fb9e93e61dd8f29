#pragma once
// The chat pivot of the group screen: the current group's messages in
// sections by day (oldest first, own messages on the right), a growing
// message box and a send button. A pull of more than 40 points past the top
// asks the owner for an older page; a text longer than 512 characters cannot
// be typed or sent; a text of blanks and line breaks only is not sent. The
// panel keeps no messages: it reads the current group's day buckets, which
// its owner fills and extends after a successful send.
//
// Owned by the group screen; the owner is not retained. Main thread only.
#include <memory>

#include "model/Look.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "shell/ViewUtilities.h"
#include "shell/widgets/SZTextView.h"
#include "splitbill/GroupBO.h"

namespace kesto {

class ChatMesageView_Delegate {
public:
    virtual ~ChatMesageView_Delegate() = default;
    virtual void hideKeyBoard(bool hide) { (void)hide; }
    virtual void callWebservicefroMessageHistory() {}
    virtual void sendMessage(const std::shared_ptr<GroupChatBO>& message) { (void)message; }
};

class ChatMesageView : public platform::ui::View,
                       public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate,
                       public platform::ui::TextViewDelegate {
public:
    static constexpr size_t kMaxMessageLength = 512;
    static constexpr double kPagingPull = 40;
    static constexpr double kBarHeight = 45;
    static constexpr double kMaxBoxContent = 80;

    using platform::ui::View::View;

    void designSelfView();
    void getAllMessageChatHistory();
    void addMessageTogroupChat();
    void btnMessageClick();
    void tapGestureClcik();
    // Laid out without keyboard; a box being edited stops and shows its placeholder again.
    void gobackOriginalFrame();
    // The bar grows with the box's text up to a content of 80 points.
    void updateFrameOfMessage(platform::ui::TextView& box);
    // The height the box's text takes, as the box would scroll it.
    static double contentHeightOf(const platform::ui::TextView& box);
    void changeSpiltbillchatView(double keyboardHeight);
    void changeframeForTableView();
    bool isValidMessageLength(const std::string& text);
    void removeMemory();

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 35; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    // ---- message box
    bool textViewShouldBeginEditing(platform::ui::TextView&) override;
    void textViewDidChange(platform::ui::TextView&) override;
    void textViewDidEndEditing(platform::ui::TextView&) override;
    bool shouldChangeTextInRange(platform::ui::TextView&, platform::ui::TextRange range,
                                 const std::string& replacement) override;

    std::weak_ptr<ChatMesageView_Delegate> callBackChart;

    const std::shared_ptr<platform::ui::TableView>& tblChatMesage() const { return tblChatMesage_; }
    const std::shared_ptr<SZTextView>& textViwMessage() const { return textViwMessage_; }
    const std::shared_ptr<platform::ui::Button>& btnSendMessage() const { return btnSendMessage_; }
    const std::shared_ptr<platform::ui::View>& viewMessage() const { return viewMessage_; }
    // The messages' heights, each text measured once.
    const Utils::TextHeights& messageHeights() const { return messageHeights_; }

private:
    const ChatDayBuckets& buckets() const;
    void setSendEnabled(bool enabled);
    void showLengthAlert();
    void scrollToNewest(bool animated);

    std::shared_ptr<platform::ui::TableView> tblChatMesage_;
    std::shared_ptr<SZTextView> textViwMessage_;
    std::shared_ptr<platform::ui::View> viewMessage_;
    std::shared_ptr<platform::ui::Button> btnSendMessage_;
    bool isPaginationStart_ = false;
    std::shared_ptr<GroupBO> objgroupBO_;
    double keyBoardHeight_ = 0;
    // Messages are measured in the book face at 15, 230 points wide.
    Utils::TextHeights messageHeights_{look::book(15), {230, 1e6}};
};

}  // namespace kesto
