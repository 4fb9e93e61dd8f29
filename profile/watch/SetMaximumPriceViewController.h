#pragma once
// The maximum amount the watch may send or request: one field in whole kroner,
// below 1000 while typing, at most the customer's own payment limit when
// synced. The amount is stored in the watch settings store only after the
// watch confirmed it; the screen keeps no amount of its own and compares the
// field with the store each time.
//
// Opened by the settings screen (pushed). A running sync keeps the screen
// alive until the watch answered. Main thread only.

#include "shell/BaseViewViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace platform::ui {
class Label;
}

namespace kesto {

class AsyncImageView;
class UITextFieldDiabledCP;

class SetMaximumPriceViewController : public BaseViewViewController, public platform::ui::TextFieldDelegate {
public:
    // The amount stays below this while typing.
    static constexpr int64_t kCeiling = 1000;

    SetMaximumPriceViewController();
    ~SetMaximumPriceViewController() override;

    void viewDidLoad() override;
    void selfDesignView();
    // The stored maximum ("" without a row).
    static std::string getMaximumLimit();
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    void maximumpriceChange();
    void enableAndDisableSyncButton();
    // The sync button.
    void rightButtonClick() override;
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void reloadiWatchLimitConfigurationData();

    const std::shared_ptr<UITextFieldDiabledCP>& txtFiledPrice() const { return txtFiledPrice_; }
    const std::shared_ptr<platform::ui::Label>& lblUserName() const { return lblUserName_; }

private:
    std::shared_ptr<AsyncImageView> imgUser_;
    std::shared_ptr<platform::ui::Label> lblUserName_;
    std::shared_ptr<platform::ui::View> textFieldView_;
    std::shared_ptr<platform::ui::Label> textFieldLabel_;
    std::shared_ptr<UITextFieldDiabledCP> txtFiledPrice_;
    // A sync sent and not yet answered by the watch.
    bool syncInFlight_ = false;
    platform::NotificationCenter::Subscription reloadObserver_;
};

}  // namespace kesto
