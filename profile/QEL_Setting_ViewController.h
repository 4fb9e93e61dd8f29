#pragma once
// The settings, presented modally in a navigation stack of their own from the
// tab screens' settings button: security (passcode change, log-on with the
// fingerprint when the phone offers it), help and support (FAQ, contact),
// about the app (terms of service, cookies and privacy, the version) and, when
// the watch app is installed, the three watch settings screens. Without the
// watch app the watch settings kept on the phone are cleared.
//
// The fingerprint switch only shows the stored state: its taps go to a clear
// button over it. Switching on checks the finger, then the passcode (the
// verify-passcode screen, which posts "TouchEnabled"); switching off asks
// first (alert 100028) and then tells the back end.
//
// Owned by its navigation stack; the fingerprint check's answer comes back on
// the main loop 0.1 s later and holds the screen weakly. Main thread only.
#include "shell/BaseViewViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kesto {

class Response;

// A settings row: its text, a detail on the right (the version), the
// fingerprint switch with the clear button over it (hidden unless used).
class SettingCustomTableCell : public platform::ui::TableViewCell {
public:
    SettingCustomTableCell(const std::string& reuseIdentifier, double tableWidth, double rowHeight, bool isLastRow);
    const std::shared_ptr<platform::ui::Label>& lblInfo() const { return lblInfo_; }
    const std::shared_ptr<platform::ui::Label>& lblInfoDetail() const { return lblInfoDetail_; }
    const std::shared_ptr<platform::ui::Switch>& switchStaus() const { return switchStaus_; }
    const std::shared_ptr<platform::ui::Button>& touchDisableButton() const { return touchDisableButton_; }

private:
    std::shared_ptr<platform::ui::Label> lblInfo_;
    std::shared_ptr<platform::ui::Label> lblInfoDetail_;
    std::shared_ptr<platform::ui::Switch> switchStaus_;
    std::shared_ptr<platform::ui::Button> touchDisableButton_;
};

class QEL_Setting_ViewController : public BaseViewViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    using Section = std::pair<std::string, std::vector<std::string>>;
    enum SectionIndex { securitySection = 0, helpSection = 1, aboutSection = 2, watchSection = 3 };
    static constexpr int kDisableTouchIdAlertTag = 100028;
    // The passcode screen in change mode, the passcode check that switches the fingerprint on.
    static constexpr int kChangePin = 3;
    static constexpr int kVerifyPin = 4;

    QEL_Setting_ViewController();
    ~QEL_Setting_ViewController() override;

    void viewDidLoad() override;
    void addValueTosetting();
    // Whether the phone offers a fingerprint check (also when no finger is
    // enrolled or it is locked out).
    static bool canAuthenticateByTouchId();
    void clearAllDataFromPhone();

    // ---- actions
    void switchStatusTouchId();
    void navigateToNextScreen(platform::ui::IndexPath indexPath);
    void clickOnFirstTableSection(platform::ui::IndexPath indexPath);
    void validateTouchId();
    void navigateToPinScreen(int mode);
    void touchIdEnabled();
    void disableTouchId();
    void processDisableTokenIdResponse(const std::shared_ptr<Response>& reply);
    void reloadTouchIdRow();
    void cancelButtonClicked();
    using BaseViewViewController::clickedButtonAtIndex;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override {
        return static_cast<int>(arrSettingValue_.size());
    }
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 45;
    }
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 45; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<platform::ui::TableView>& settingTVC() const { return settingTVC_; }
    void setSettingTVC(std::shared_ptr<platform::ui::TableView> table) { settingTVC_ = std::move(table); }
    const std::vector<Section>& arrSettingValue() const { return arrSettingValue_; }
    bool isTouchIdOn() const { return isTouchIdOn_; }
    bool isTouchIdTokenExists() const { return isTouchIdTokenExists_; }
    bool isWatchSupported() const { return isWatchSupported_; }

private:
    std::shared_ptr<platform::ui::TableView> settingTVC_;
    std::vector<Section> arrSettingValue_;
    bool isTouchIdOn_ = false;
    bool isTouchIdTokenExists_ = false;
    bool isWatchSupported_ = false;
    platform::TimerHandle afterFingerprint_;
    platform::NotificationCenter::Subscription touchEnabledObserver_;
};

}  // namespace kesto
