#pragma once
// The screen of one split-bill group (the current group): under the group's
// picture and name, three pivots: the chat, the expenses by member and the
// settlement lines. Every appearance reloads, one after the other, the
// members, the first chat page and the settlement lines. From here the
// customer chats, opens a member's expenses, adds an expense, opens the group
// settings, and pays or requests a settlement line on the amount screen; the
// administrator may start settlement early on a line not started yet.
//
// Owns its three panels and is their (not retained) owner. Main thread only.
#include <memory>
#include <vector>

#include "model/AsyncImageView.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "shell/BaseViewViewController.h"
#include "splitbill/screens/ChatMesageView.h"
#include "splitbill/screens/ExpencesSpilteView.h"
#include "splitbill/screens/SettlementSpliteView.h"

namespace kesto {

class SplitBillMessageViewController : public BaseViewViewController,
                                       public ChatMesageView_Delegate,
                                       public ExpencesSpilteView_deleagte,
                                       public SettlementSpliteView_delegate {
public:
    static constexpr int kLeaveAlertTag = 234234;
    static constexpr int kEarlySettlementAlertTag = 23456;
    static constexpr int kLineChangedAlertTag = 89;
    static constexpr int32_t kNotInGroupCode = 8008;
    // The gear before the group's name.
    static constexpr int kNameGearTag = 1234;

    ~SplitBillMessageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setGroupDetailScreenNavigation(int value) { groupDetailScreenNavigation_ = value; }
    int groupDetailScreenNavigation() const { return groupDetailScreenNavigation_; }

    void callwebserviceForNumberofParticipant();
    void callWebserviceAllSettleMentList();
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void checkIamDoneLoginUser();
    void checkWebserviceforUPdate();
    void updateGroupImage();
    void selectSplitOption(int index);
    void BackButtonClickForHome() override;
    void rightButtonClick() override;
    void btnGroupSettingClickTouchupInsight();
    void removememoryFromView();
    void makeDoneByadminUser();
    void makeSettlementToparticularUser();
    bool isRequestingUserPartOfTransaction() const;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // ---- panels
    // Without a word (the logout and the idle time-out ask so): as with YES.
    void hideKeyBoard() override;
    void hideKeyBoard(bool hide) override;
    // While she types in the chat, the chat panel follows the keyboard's frame.
    void keyboardWillforSpiltbill(const platform::Notification& note);
    void callWebservicefroMessageHistory() override;
    void sendMessage(const std::shared_ptr<GroupChatBO>& message) override;
    void tableSeletedtableCell(const std::shared_ptr<GroupParticipantBO>& member) override;
    void meakeSettlementFroUser(const std::shared_ptr<SplitSettlementBO>& line) override;

    const std::shared_ptr<ChatMesageView>& chatMesageSlite() const { return chatMesageSlite_; }
    const std::shared_ptr<ExpencesSpilteView>& expencesSlite() const { return expencesSlite_; }
    const std::shared_ptr<SettlementSpliteView>& settlementSpliteView() const { return settlementSpliteView_; }
    const std::shared_ptr<platform::ui::SegmentedControl>& segmentContol() const { return segmentContol_; }
    const std::shared_ptr<SplitSettlementBO>& objSeleteSettlement() const { return objSeleteSettlement_; }

private:
    void designAllUI();
    // The gear just before the centred name; a name too long for it moves right.
    void placeNameGear();
    void showPlusButton(bool shown);
    void answerTo(int32_t tag);

    std::shared_ptr<SettlementSpliteView> settlementSpliteView_;
    std::shared_ptr<ChatMesageView> chatMesageSlite_;
    std::shared_ptr<ExpencesSpilteView> expencesSlite_;
    double heightkeyBoard_ = 0;
    bool hideKeyBoard_ = true;
    std::shared_ptr<platform::ui::SegmentedControl> segmentContol_;
    bool isGetSettlementlist_ = false;
    double yAxis_ = 0;
    double yDifference_ = 25;
    std::shared_ptr<AsyncImageView> imgUserGroup_;
    std::shared_ptr<platform::ui::Label> lblGroupName_;
    std::shared_ptr<platform::ui::ImageView> nameGear_;
    std::shared_ptr<SplitSettlementBO> objSeleteSettlement_;
    std::shared_ptr<platform::ui::Label> lblTitle_;
    int groupDetailScreenNavigation_ = 1;
    std::vector<platform::NotificationCenter::Subscription> groupObservers_;
    platform::NotificationCenter::Subscription keyboardObserver_;
};

}  // namespace kesto
