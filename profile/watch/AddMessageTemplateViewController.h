#pragma once
// The watch's quick message texts: lists them, adds new ones from the input
// bar under the list, removes them by swiping, and sends the changes to the
// watch with the sync button. As for the favourites, additions and removals
// wait in the screen until the watch confirmed them, and each confirmed half
// is then written to the watch settings store.
//
// Opened by the settings screen (pushed). The list holds stored texts (rows of
// the store) and texts added since the last sync; removed stored texts wait
// apart. A running sync keeps the screen alive until the watch answered. Main
// thread only.

#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchListEdit.h"
#include "profile/watch/WatchScreens.h"
#include "shell/BaseViewViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace kesto {

class SZTextView;

class AddMessageTemplateViewController : public BaseViewViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewEditingDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextViewDelegate {
public:
    // A stored text, or a text added since the last sync (stored unset).
    struct Entry {
        std::shared_ptr<MessageTemplate> stored;
        std::string added;
        const std::string& text() const { return stored ? stored->message : added; }
    };
    // The input stops taking text at this many UTF-16 units.
    static constexpr size_t kMaximumLength = 50;

    AddMessageTemplateViewController();
    ~AddMessageTemplateViewController() override;

    void viewDidLoad() override;
    void designUI();
    void retriveTemplateMessage();
    void showAndHideTableView();
    void enableAndDisableSyncButton();
    // The add button.
    void btnMessageClick();
    // The sync button.
    void rightButtonClick() override;
    void saveMessageToDataBase(const std::vector<std::string>& texts);
    // The removals' half of a sync (none when nothing was removed).
    std::optional<WatchScreens::SyncHalf> deleteMessage();
    void deleteFavoriteMessageList();
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void removeAllContactAfterLoginIwatch();
    void reloadiWatchMessageConfigurationData();
    void hideKeyBoard() override;

    // ---- text view
    bool textViewShouldBeginEditing(platform::ui::TextView& textView) override;
    bool shouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::TextRange range,
                                 const std::string& replacement) override;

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
    const std::vector<Entry>& arrMessages() const { return list_.entries(); }
    const std::vector<std::shared_ptr<MessageTemplate>>& arrRemoveObject() const { return list_.removals(); }
    const std::shared_ptr<SZTextView>& textViwMessage() const { return textViwMessage_; }
    const std::shared_ptr<platform::ui::Button>& btnSendMessage() const { return btnSendMessage_; }
    const std::shared_ptr<platform::ui::TableView>& tblSendMesage() const { return tblSendMesage_; }
    const std::shared_ptr<platform::ui::Label>& lblNoMessage() const { return lblNoMessage_; }

private:
    void leave();
    void keyboardWillChangeFrame(const platform::Notification& note);
    void layoutForKeyboard(double keyboardHeight);

    WatchListEdit<Entry> list_;
    std::shared_ptr<platform::ui::TableView> tblSendMesage_;
    std::shared_ptr<platform::ui::View> viewSendMesage_;
    std::shared_ptr<SZTextView> textViwMessage_;
    std::shared_ptr<platform::ui::Button> btnSendMessage_;
    std::shared_ptr<platform::ui::Label> lblNoMessage_;
    bool hideKeyBoard_ = false;
    std::vector<platform::NotificationCenter::Subscription> observers_;
};

}  // namespace kesto
