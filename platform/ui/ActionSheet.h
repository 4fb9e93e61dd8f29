#pragma once
// The platform's action sheet: the destructive button first (when given),
// then the other buttons, then the cancel button last; a weak delegate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Alert.h"

namespace platform::ui {

class ActionSheet;
class View;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void willDismissWithButtonIndex(ActionSheet&, int) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int) {}
};

class ActionSheet : public Alert {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles);

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // Shows the sheet over `view` (recorded).
    void showInView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }
    std::string kindName() const override { return "action sheet"; }

protected:
    void notifyClicked(int index) override;
    void notifyWillDismiss(int index) override;
    void notifyDidDismiss(int index) override;

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int destructiveIndex_ = -1;
    std::weak_ptr<View> shownIn_;
};

}  // namespace platform::ui
