/*
 * Runs the screen of the current group: it builds the header and three panels once, then reloads
 * the group on each appearance. The load is a chain in which the answer to one request starts the
 * next: members, then chat messages, then settlement lines, with `answerTo` choosing the step by
 * tag. The data itself lives in the shared `GroupBO`, which the panels are told to show again
 * after a step. A tapped settlement line is held in `objSeleteSettlement_` and either goes
 * straight to the amount screen or waits there while early settlement is started and the lines are
 * fetched again.
 */
#include "splitbill/screens/SplitBillMessageViewController.h"

#include "backend/Utils/ErrorMessages.h"
#include "model/P2pUser.h"
#include "p2p/InitiatePaymentViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakCallback.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/ViewUtilities.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillNotifications.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/SplitBillScreens.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Fetched anew at each use and not kept in a member, because leaving the screen can remove the
// shared group while an answer is still on its way. Callers must therefore be ready for null.
std::shared_ptr<GroupBO> chatGroup() { return GroupBO::groupShardInstance(); }

}  // namespace

SplitBillMessageViewController::~SplitBillMessageViewController() = default;

// ---------------------------------------------------------------- lifecycle

void SplitBillMessageViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // Keyboard frame changes are ignored while this is true; `hideKeyBoard(false)` lets the chat
    // panel follow them.
    hideKeyBoard_ = true;
    isGetSettlementlist_ = false;
    view()->setBackgroundColor(ui::Color::rgb(0, 114, 114));
    // Must be set before `designAllUI`, which works out `yAxis_` and the panel frame from it.
    yDifference_ = 25;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<SplitBillMessageViewController> weak =
        std::static_pointer_cast<SplitBillMessageViewController>(shared_from_this());
    // Both group subscriptions stay alive until `removememoryFromView` clears them, so the screen
    // also hears of a change made in the settings screen it presents.
    groupObservers_.push_back(center.observe(
        kUpdateGroupNotification, platform::whileAlive(weak, &SplitBillMessageViewController::checkWebserviceforUPdate)));
    groupObservers_.push_back(center.observe(
        kDeleteGroupNotification, platform::whileAlive(weak, &SplitBillMessageViewController::BackButtonClickForHome)));
    customBackButton(localized("HOME_SCREEN_TITLE"));
    showPlusButton(true);
    designAllUI();
}

void SplitBillMessageViewController::designAllUI() {
    auto root = view();
    const double width = root->frame().width();
    const double height = root->frame().height();
    const double r = SplitBillLook::ratio();
    // A square with a corner radius of half its side, which gives a circle. At a ratio of 1 and a
    // width of 320 it is 60 wide and starts at x = 130.
    imgUserGroup_ = std::make_shared<AsyncImageView>(ui::Rect{(width - 60 * r) / 2, 15, 60 * r, 60 * r});
    imgUserGroup_->layer().cornerRadius = 30 * r;
    imgUserGroup_->layer().borderWidth = 1.5;
    imgUserGroup_->layer().borderColor = ui::Color::whiteColor();
    imgUserGroup_->setClipsToBounds(true);
    root->addSubview(imgUserGroup_);
    updateGroupImage();
    lblGroupName_ = std::make_shared<ui::Label>(ui::Rect{10, 15 + 60 * r, width - 20, 30});
    lblGroupName_->setTextColor(ui::Color::whiteColor());
    lblGroupName_->setFont(SplitBillLook::book(11 * r));
    lblGroupName_->setAdjustsFontSizeToFitWidth(true);
    lblGroupName_->setTextAlignment(ui::TextAlignment::Center);
    lblGroupName_->setText(chatGroup() ? chatGroup()->strGroupName.value_or("") : "");
    root->addSubview(lblGroupName_);
    // Gears on the picture and before the name: both open the group's settings.
    auto gearRing = std::make_shared<ui::View>(
        ui::Rect{imgUserGroup_->frame().maxX() - 19, imgUserGroup_->frame().maxY() - 19, 20, 20});
    gearRing->setBackgroundColor(ui::Color::rgb(0, 114, 114));
    gearRing->layer().cornerRadius = 10;
    auto pictureGear = std::make_shared<ui::ImageView>(ui::Rect{2, 2, 16, 16});
    pictureGear->setImage(ui::Image::named("splitt_bill_settings"));
    gearRing->addSubview(pictureGear);
    root->addSubview(gearRing);
    nameGear_ = std::make_shared<ui::ImageView>(ui::Rect{0, lblGroupName_->frame().y() + 6, 16, 16});
    nameGear_->setImage(ui::Image::named("splitt_bill_settings"));
    nameGear_->setTag(kNameGearTag);
    root->addSubview(nameGear_);
    // Needs the label's text and the gear view, so it comes after both are set up.
    placeNameGear();
    std::weak_ptr<SplitBillMessageViewController> weak =
        std::static_pointer_cast<SplitBillMessageViewController>(shared_from_this());
    // Over the picture, and over the name's whole line with its gear.
    for (const auto& over : {imgUserGroup_->frame(), ui::Rect{0, lblGroupName_->frame().y(), width, 30}}) {
        // Buttons without a title or image lie over the picture and the name line and take the
        // taps. They are added after the views they cover, otherwise those would lie above them.
        auto button = std::make_shared<ui::Button>(over);
        button->setExclusiveTouch(true);
        button->setAccessibilityLabel("group settings");
        button->addTarget(
            [weak](ui::Control&) {
                // The view tree owns the button and the screen owns the view tree, so a strong
                // capture here would form a cycle and keep the screen alive.
                if (auto screen = weak.lock()) screen->btnGroupSettingClickTouchupInsight();
            },
            ui::ControlEventTouchUpInside);
        root->addSubview(button);
    }
    segmentContol_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{
        localized("PIVOT_CHAT_PAGE_HEADING_TEXT"), localized("PIVOT_EXPENSES_PAGE_HEADING_TEXT"),
        localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT")});
    // The name line ends at 45 + 60 * r, which leaves 5 points above the pivots.
    segmentContol_->setFrame({20, 50 + 60 * r, width - 40, 22 * r});
    // White on the teal screen: the chosen pivot filled white, the others in white text.
    segmentContol_->setTintColor(ui::Color::whiteColor());
    segmentContol_->setSelectedSegmentIndex(0);
    segmentContol_->addTarget(
        [weak](ui::Control& control) {
            if (auto screen = weak.lock())
                screen->selectSplitOption(static_cast<ui::SegmentedControl&>(control).selectedSegmentIndex());
        },
        ui::ControlEventValueChanged);
    root->addSubview(segmentContol_);
    auto underPivots = std::make_shared<ui::View>(ui::Rect{0, segmentContol_->frame().maxY() + 7, width, 1});
    underPivots->setBackgroundColor(ui::Color::rgb(179, 178, 183));
    root->addSubview(underPivots);
    // The panels start at `yAxis_ - yDifference_`, so the difference cancels out. At a ratio of 1
    // the pivots end at 50 + 60 + 22 = 132, `yAxis_` is 132 + 25 + 8 = 165 and the panels start at
    // 140, right under the thin line at 139. `hideKeyBoard` uses the same sum to put the chat
    // back.
    yAxis_ = segmentContol_->frame().maxY() + yDifference_ + 8;
    const ui::Rect panel{0, yAxis_ - yDifference_, width, height - (yAxis_ - yDifference_)};

    // The three panels share one frame and lie on top of each other; `selectSplitOption` decides
    // which one shows. Each gets its callback before it is first filled from the group, which may
    // still hold data from an earlier load.
    chatMesageSlite_ = std::make_shared<ChatMesageView>(panel);
    chatMesageSlite_->designSelfView();
    chatMesageSlite_->callBackChart = sharedAs<ChatMesageView_Delegate>();
    chatMesageSlite_->getAllMessageChatHistory();
    expencesSlite_ = std::make_shared<ExpencesSpilteView>(panel);
    expencesSlite_->designSelfView();
    expencesSlite_->callBackExpences = sharedAs<ExpencesSpilteView_deleagte>();
    expencesSlite_->updateExpences();
    settlementSpliteView_ = std::make_shared<SettlementSpliteView>(panel);
    settlementSpliteView_->callbackSettlement = sharedAs<SettlementSpliteView_delegate>();
    settlementSpliteView_->designSelfView();
    settlementSpliteView_->updateSettlement();
    for (const std::shared_ptr<ui::View>& p :
         {std::static_pointer_cast<ui::View>(chatMesageSlite_), std::static_pointer_cast<ui::View>(expencesSlite_),
          std::static_pointer_cast<ui::View>(settlementSpliteView_)})
        root->addSubview(p);
    selectSplitOption(0);
}

// Measures the name in the label's own font and puts the gear 20 points left of the centred text.
// With a width of 320 and a name 100 wide, the gear lands at 10 + (300 - 100) / 2 - 20 = 90. It
// has to run again whenever the name changes.
void SplitBillMessageViewController::placeNameGear() {
    const double width = view()->frame().width();
    const double labelTop = lblGroupName_->frame().y();
    // Back to the centred frame first, since an earlier, longer name may have moved the label to
    // the right.
    lblGroupName_->setFrame({10, labelTop, width - 20, 30});
    const double nameWidth =
        Utils::getSizeOftheString(lblGroupName_->text(), SplitBillLook::book(11 * SplitBillLook::ratio()), {width - 20, 30}).width;
    const double gearX = 10 + (width - 20 - nameWidth) / 2 - 20;
    // At a width of 320 this is reached by names of 224 points or more. The gear then stands fixed
    // at 20 to 36 and the label starts at 38, so the two can't overlap.
    if (gearX <= 28) {
        lblGroupName_->setFrame({38, labelTop, width - 40, 30});
        nameGear_->setFrame({20, labelTop + 6, 16, 16});
    } else {
        nameGear_->setFrame({gearX, labelTop + 6, 16, 16});
    }
}

void SplitBillMessageViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // The loader goes up before the requests start in `viewDidAppear`, and the chat answer or a
    // failed membership check takes it down.
    showLoader();
    // A new title label is made for each appearance because `viewWillDisappear` hides the old one.
    lblTitle_ = std::make_shared<ui::Label>(ui::Rect{80, 0, view()->frame().width() - 160, 44});
    lblTitle_->setText(chatGroup() ? chatGroup()->strGroupName.value_or("") : "");
    lblTitle_->setFont(SplitBillLook::book(20));
    lblTitle_->setAdjustsFontSizeToFitWidth(true);
    lblTitle_->setTextColor(ui::Color::whiteColor());
    lblTitle_->setTextAlignment(ui::TextAlignment::Center);
    navigationItem().setTitleView(lblTitle_);
    std::weak_ptr<SplitBillMessageViewController> weak =
        std::static_pointer_cast<SplitBillMessageViewController>(shared_from_this());
    // Observed just while the screen is showing: `viewWillDisappear` drops the subscription, so a
    // keyboard on a screen opened from here doesn't move the chat.
    keyboardObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardWillChangeFrameNotification,
        platform::whileAlive(weak, &SplitBillMessageViewController::keyboardWillforSpiltbill));
    // Allows one fetch of the settlement lines for this appearance; the first chat answer uses it
    // up.
    isGetSettlementlist_ = true;
    // A line left over from before would make the coming settlement answer open the amount screen
    // without a tap.
    objSeleteSettlement_.reset();
}

void SplitBillMessageViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    callwebserviceForNumberofParticipant();
}

void SplitBillMessageViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    if (lblTitle_) lblTitle_->setHidden(true);
    hideLoader();
    keyboardObserver_.reset();
}

// Hides all panels but the chosen one. The expenses are also filled again when they are chosen,
// from what the group holds, while the other two keep what they last showed.
void SplitBillMessageViewController::selectSplitOption(int index) {
    chatMesageSlite_->setHidden(index != 0);
    expencesSlite_->setHidden(index != 1);
    settlementSpliteView_->setHidden(index != 2);
    if (index == 1) expencesSlite_->updateExpences();
}

void SplitBillMessageViewController::updateGroupImage() {
    auto group = chatGroup();
    SplitBillLook::showPicture(*imgUserGroup_, group ? group->strGroupImageId.value_or("") : "", 3, "Default_Group");
}

// Runs when the group has been changed. It redraws the name and picture and empties the chat list,
// but starts no request; the next appearance loads the members and messages.
void SplitBillMessageViewController::checkWebserviceforUPdate() {
    auto group = chatGroup();
    if (!group) return;
    lblGroupName_->setText(group->strGroupName.value_or(""));
    placeNameGear();
    // The title label doesn't exist until the first `viewWillAppear`.
    if (lblTitle_) lblTitle_->setText(group->strGroupName.value_or(""));
    group->intStartIndex = 0;
    group->intEndIndex = GroupBO::kChatPage;
    if (group->arrChatMessageList) group->arrChatMessageList->clear();
    updateGroupImage();
}

// ---------------------------------------------------------------- the load chain

namespace {
// Holds the screen weakly, so a request under way doesn't keep it alive and an answer that comes
// after it is gone is dropped.
BaseBO::WebserviceCallback answersTo(const std::weak_ptr<BaseViewViewController>& weak) {
    return [weak](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    };
}
}  // namespace

// First link of the load chain. The message range goes back to the first page and the old messages
// are cleared here, before the chat request that `answerTo` sends once the members have arrived.
void SplitBillMessageViewController::callwebserviceForNumberofParticipant() {
    auto group = chatGroup();
    if (!group) return;
    showLoader();
    group->intStartIndex = 0;
    group->intEndIndex = GroupBO::kChatPage;
    if (group->arrChatMessageList) group->arrChatMessageList->clear();
    group->webserviceCallgetAllParticipantForGroup(answersTo(sharedAs<BaseViewViewController>()));
}

void SplitBillMessageViewController::callWebservicefroMessageHistory() {
    if (auto group = chatGroup()) group->webserviceCallretiveGroupMessages(answersTo(sharedAs<BaseViewViewController>()));
}

void SplitBillMessageViewController::callWebserviceAllSettleMentList() {
    if (auto group = chatGroup()) group->callWebserviceAllSettleMentList(answersTo(sharedAs<BaseViewViewController>()));
}

// The answer's content is not read here: the tag picks the step, and the steps read their results
// from the group.
void SplitBillMessageViewController::webserviceResponce(const Answer&, int32_t tag) { answerTo(tag); }

void SplitBillMessageViewController::answerTo(int32_t tag) {
    auto group = chatGroup();
    // The group may have been removed while the request ran; the loader must still come down.
    if (!group) {
        hideLoader();
        return;
    }
    switch (tag) {
        case ServiceTag::fetchAllParticipants:
            // No members at all is taken as a deleted group, while a list without the logged-in
            // user means she is no longer in it. Both end the chain here, and closing the alert
            // leaves the screen through `kLeaveAlertTag`.
            if (!group->arrGroupParticipant || group->arrGroupParticipant->empty()) {
                hideLoader();
                ShowAlertView(localized("GROUP_DELETED"), true, kLeaveAlertTag, localized("ALERT_TITLE_TEXT"));
            } else if (!group->getLoginUser()) {
                hideLoader();
                ShowAlertView(localized("DELETE_FROM_THIS_GROUP"), true, kLeaveAlertTag, localized("ALERT_TITLE_TEXT"));
            } else {
                // The plus button is decided here because the members have just been loaded.
                checkIamDoneLoginUser();
                callWebservicefroMessageHistory();
                expencesSlite_->updateExpences();
            }
            break;
        case ServiceTag::fetchAllGroupChat:
            // The chat panel can ask for messages again through `callWebservicefroMessageHistory`.
            // The flag keeps those later answers from fetching the settlement lines each time.
            if (isGetSettlementlist_) {
                callWebserviceAllSettleMentList();
                isGetSettlementlist_ = false;
            }
            chatMesageSlite_->getAllMessageChatHistory();
            hideLoader();
            break;
        case ServiceTag::fetchSettlementExpense:
            settlementSpliteView_->updateSettlement();
            // A line is still held here after early settlement was started for it. The held copy
            // was read before that, so it is looked up again in the new list and the payment goes
            // on with the fresh one. When no match is found it is dropped, and she is told that
            // the settlement has changed.
            if (objSeleteSettlement_) {
                showPlusButton(false);
                auto fresh = group->getSettlementBO(*objSeleteSettlement_);
                if (fresh) {
                    objSeleteSettlement_ = fresh;
                    makeSettlementToparticularUser();
                } else {
                    objSeleteSettlement_.reset();
                    ShowAlertView(localized("MODIFIED_EXPENSE_SETTLEMENT"), true, kLineChangedAlertTag,
                                  localized("ALERT_TITLE_TEXT"));
                }
            }
            hideLoader();
            break;
        // Second half of the early settlement: the lines are fetched again, and their answer
        // resumes the held line in the case above. This case leaves the loader alone, because that
        // answer hides it.
        case ServiceTag::markAsSettledAllForAdmin:
            showPlusButton(false);
            callWebserviceAllSettleMentList();
            group->makeAllparticipantSettled();
            break;
        default:
            hideLoader();
            break;
    }
}

void SplitBillMessageViewController::showPlusButton(bool shown) {
    if (!shown) {
        navigationItem().setRightBarButtonItem(nullptr);
        return;
    }
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
    button->setExclusiveTouch(true);
    button->setImage(ui::Image::named("plussbutton"), ui::ControlStateNormal);
    button->setImageEdgeInsets({0, 0, 0, -20});
    button->setAccessibilityLabel("plus");
    button->addTarget(sharedAs<BaseViewViewController>(), &BaseViewViewController::rightButtonClick,
                      ui::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

// Hides the button first, so that it stays away when the group's rule doesn't allow adding
// expenses.
void SplitBillMessageViewController::checkIamDoneLoginUser() {
    showPlusButton(false);
    if (GroupBO().showPlusButtonAndEditANDDeleteAction()) showPlusButton(true);
}

// ---------------------------------------------------------------- opening other screens

namespace {
// Callers pass on whatever the storyboard gave them without a check, so a null screen is stopped
// here.
void presentInNavigation(ui::ViewController& presenter, const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    auto nav = ui::NavigationController::withRoot(screen);
    BaseViewViewController::removeNavigationBarDefaultLine(nav);
    presenter.presentViewController(nav, true);
}
}  // namespace

void SplitBillMessageViewController::rightButtonClick() {
    hideKeyBoard(true);
    auto screen = Utils::getViewControllerObjectFromStoryBoard("ExpensesViewController");
    // The expense entry screen reads these when it is built.
    if (auto entry = std::dynamic_pointer_cast<SplitBillExpenseEntry>(screen)) {
        entry->setSelectScreenDetail(0);
        entry->setExpenseType(0);
        // The logged-in user is handed over as the selected participant of the new expense.
        entry->setObjSeletedGroupParticipant(GroupBO().getLoginUser());
    }
    presentInNavigation(*this, screen);
}

void SplitBillMessageViewController::btnGroupSettingClickTouchupInsight() {
    hideKeyBoard(true);
    auto screen = Utils::getViewControllerObjectFromStoryBoard("SplitBillViewController");
    if (auto settings = std::dynamic_pointer_cast<SplitBillGroupSettings>(screen)) {
        settings->setParentScreen(2);
        settings->setGroupScreenStatus(2);
    }
    presentInNavigation(*this, screen);
}

// Pushed onto this screen's own navigation, unlike the entry and settings screens, which are
// presented over it. The member and the mode are set before the push, so the page has them when it
// loads.
void SplitBillMessageViewController::tableSeletedtableCell(const std::shared_ptr<GroupParticipantBO>& member) {
    hideKeyBoard(true);
    auto page = std::dynamic_pointer_cast<ExpencesDetailViewController>(
        Utils::getViewControllerObjectFromStoryBoard("ExpencesDetailViewController"));
    if (!page) return;
    page->setObjSeletedGroupParticipant(member);
    page->setScreenExpense(0);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// ---------------------------------------------------------------- chat

void SplitBillMessageViewController::hideKeyBoard(bool hide) {
    // The flag is stored even when there is no chat panel yet. With false nothing moves now; the
    // next keyboard notification does the layout.
    hideKeyBoard_ = hide;
    if (!hide || !chatMesageSlite_) return;
    const double width = view()->frame().width();
    // The height is kept from going below zero in case the view is shorter than the header above
    // the panel.
    chatMesageSlite_->setFrame(
        {0, yAxis_ - yDifference_, width, std::max(0.0, view()->frame().height() - (yAxis_ - yDifference_))});
    chatMesageSlite_->gobackOriginalFrame();
}

void SplitBillMessageViewController::keyboardWillforSpiltbill(const platform::Notification& note) {
    // Keyboards of other fields (none on this screen today) leave the chat alone.
    if (hideKeyBoard_ || !chatMesageSlite_) return;
    const auto end = ui::Keyboard::frameFromUserInfo(note.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
    if (!end) return;
    // A keyboard going down ends below the screen: the chat goes back under
    // the pivots instead of keeping room for a keyboard that is gone.
    if (end->y() >= ui::Screen::mainBounds().height()) {
        // This also sets `hideKeyBoard_`, so further frame changes are ignored until
        // `hideKeyBoard(false)` is called again.
        hideKeyBoard(true);
        return;
    }
    heightkeyBoard_ = end->height();
    auto panel = chatMesageSlite_;
    // While she types, the chat takes the whole view and covers the picture, name and pivots. The
    // keyboard's height goes to the panel separately, so that it can arrange its own contents
    // above it.
    const ui::Rect whole{0, 0, view()->frame().width(), view()->frame().height()};
    ui::View::animateWithDuration(0.1, [panel, whole] { panel->setFrame(whole); });
    chatMesageSlite_->changeSpiltbillchatView(heightkeyBoard_);
}

void SplitBillMessageViewController::sendMessage(const std::shared_ptr<GroupChatBO>& message) {
    auto group = chatGroup();
    if (!group) return;
    std::weak_ptr<SplitBillMessageViewController> weak =
        std::static_pointer_cast<SplitBillMessageViewController>(shared_from_this());
    // The message is captured so that the very object that was sent can be added to the chat once
    // the answer confirms it. Nothing is added before that.
    group->sendMesage(message, [weak, message](const BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
        auto screen = weak.lock();
        // Only the send's own answer says whether her message went out.
        if (!screen || tag != ServiceTag::sendGroupChatMessage) return;
        // Read again and not captured, since the current group may have been removed in the
        // meantime.
        auto group = chatGroup();
        if (code == 0 && group) {
            // The list gains one message at its new end, so the start of the range moves along by
            // one, for example from 0 to 1.
            group->intStartIndex += 1;
            group->addMessageToGroupChat(message);
            screen->chatMesageSlite_->addMessageTogroupChat();
            return;
        }
        screen->hideLoader();
        // The service reports that she is no longer in the group, so the alert leads out of the
        // screen as it does after the member check. Other codes show their error and she stays.
        if (code == kNotInGroupCode) {
            screen->ShowAlertView(localized("DELETE_FROM_THIS_GROUP"), true, kLeaveAlertTag,
                                  localized("ALERT_TITLE_TEXT"));
        } else if (code != 0) {
            Utils::showErrorMessage(code);
        }
    });
}

// ---------------------------------------------------------------- settlement

void SplitBillMessageViewController::meakeSettlementFroUser(const std::shared_ptr<SplitSettlementBO>& line) {
    // Kept in a member because the path may run through an alert and two requests before the line
    // is used. `line` must not be null.
    objSeleteSettlement_ = line;
    // A line whose settlement id reads as 0 has not started: it is never paid
    // or requested with that id.
    if (!line->hasStarted()) {
        showAlert(localized("ALERT_TITLE_TEXT"), GroupBO().getStringMessageForsettlement(), localized("NO_TEXT"),
                  localized("YES_TEXT"), kEarlySettlementAlertTag);
        return;
    }
    makeSettlementToparticularUser();
}

// The request is made through the administrator's participant object; without one nothing is sent.
// Its answer comes back to `answerTo` as `markAsSettledAllForAdmin`.
void SplitBillMessageViewController::makeDoneByadminUser() {
    auto admin = GroupBO().getAdminUser();
    if (!admin) return;
    showLoader();
    admin->webserviceCallFormarkAsSettleAllForAdminwithBlock(answersTo(sharedAs<BaseViewViewController>()));
}

// True when the logged-in user is on either side of the held line. It reads
// `objSeleteSettlement_`, so it must be called before that is reset.
bool SplitBillMessageViewController::isRequestingUserPartOfTransaction() const {
    if (!objSeleteSettlement_) return false;
    const std::string me = GroupBO().getParticipantIdofLoginUser().value_or("");
    return me == objSeleteSettlement_->strParticipantBorrowID || me == objSeleteSettlement_->strParticipantOweID;
}

// Turns the held line into a person and a transaction for the amount screen. A request goes to the
// participant in `strParticipantBorrowID`, a payment to the one in `strParticipantOweID`; a line
// with another status opens nothing.
void SplitBillMessageViewController::makeSettlementToparticularUser() {
    hideKeyBoard(true);
    showPlusButton(false);
    auto line = objSeleteSettlement_;
    auto group = chatGroup();
    if (!line || !group) return;
    std::string counterpartId;
    bool request = false;
    if (line->settleMentStatus == SplitSettlementBO::kRequest) {
        counterpartId = line->strParticipantBorrowID;
        request = true;
    } else if (line->settleMentStatus == SplitSettlementBO::kPay) {
        counterpartId = line->strParticipantOweID;
    } else {
        return;
    }
    auto member = group->getParticpantByParticipantId(counterpartId);
    if (!member) return;
    // Just requests are stopped for an unregistered member; a payment to one goes on.
    if (request && member->isUnregisterUser) {
        if (auto app = AppDelegate::shared())
            app->customAlert(localized("ERROR_TEXT"), localized("UNREGISTERED_USER_MONEY_REQUEST"),
                             localized("OK_BUTTON_TEXT"));
        objSeleteSettlement_.reset();
        return;
    }
    auto person = std::make_shared<P2pUser>();
    person->strUserName = member->strGroupUserName;
    person->strMobileNumber = member->strMobileNumber;
    auto item = std::make_shared<P2pTransactionHistory>();
    // The settlement id travels as the request id, which ties the payment or request to this line.
    item->strRequestId = line->strSettlementid;
    // The line's exact amount with two decimals: nothing is lost on large amounts.
    item->strTransactionAmount = SplitBillReading::decimal(line->strAmount).toFixedString(2);
    // The group's name follows the text as a tag, so a group called Cabin ends the message with "
    // #Cabin".
    item->strMessage = localized(request ? "SETTLEMENT_REQUEST_MESSAGE_TEXT" : "SETTLEMENT_SEND_MESSAGE_TEXT") + " #" +
                       group->strGroupName.value_or("");
    person->objP2pTransactionHistory = item;
    person->paymentType = request ? P2pPaymentType::settlementRequest : P2pPaymentType::settlementSend;
    person->enumAplicationNavigation = P2pNavigation::settlement;
    auto amountScreen = std::dynamic_pointer_cast<InitiatePaymentViewController>(
        ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(
            kInitiatePaymentViewController));
    if (!amountScreen) return;
    amountScreen->setIsMakeRequestBehalfOfother(isRequestingUserPartOfTransaction());
    amountScreen->setObjSeletedUser(person);
    presentInNavigation(*this, amountScreen);
    // Cleared after the amount screen has got its values. If it were kept, a later settlement
    // answer would open that screen again.
    objSeleteSettlement_.reset();
}

void SplitBillMessageViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    switch (alert.tag()) {
        case kEarlySettlementAlertTag:
            // Button 1 is YES, as the alert lists NO first. Any other button drops the line, so
            // the next settlement answer doesn't resume it.
            if (buttonIndex == 1) makeDoneByadminUser();
            else objSeleteSettlement_.reset();
            return;
        case kLeaveAlertTag:
            if (buttonIndex == 0) BackButtonClickForHome();
            return;
        case kLineChangedAlertTag:
            // Nothing to do: the line was already dropped before this alert was shown.
            return;
        default:
            // Alerts with other tags belong to the base class and must be passed on.
            BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
    }
}

// ---------------------------------------------------------------- leaving

void SplitBillMessageViewController::BackButtonClickForHome() {
    // The value tells how the screen was opened. With 1 it was pushed, so the shared group is
    // removed and the screen is popped; with 2 it is dismissed through its presenter and the
    // shared group is left in place. Any other value does nothing.
    if (groupDetailScreenNavigation_ == 1) {
        // Cleaning up comes first: the panels let go of their things while the shared group still
        // exists, and the pop comes last because it may release this screen.
        removememoryFromView();
        GroupBO().removeShareInstanceBO();
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    } else if (groupDetailScreenNavigation_ == 2) {
        removememoryFromView();
        hideKeyBoard_ = true;
        // The whole create flow goes, with whatever this screen presents over
        // it (the group settings after a deletion): asked of this screen, a
        // dismissal would take only what it presents and leave it up.
        if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated(true);
    }
}

// Drops the loader, subscriptions and held line before the screen goes away. After this, group
// notifications no longer reach it. The panels are checked because they don't exist until the view
// has loaded.
void SplitBillMessageViewController::removememoryFromView() {
    hideLoader();
    groupObservers_.clear();
    objSeleteSettlement_.reset();
    if (settlementSpliteView_) settlementSpliteView_->removeMemory();
    if (chatMesageSlite_) chatMesageSlite_->removeMemory();
    if (expencesSlite_) expencesSlite_->removeMemory();
}

}  // namespace kesto
