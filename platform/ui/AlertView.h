#pragma once
// The platform's alert: title, message, a cancel button (index 0 when there
// is one) and other buttons after it, a weak delegate. Without a cancel
// button the cancel index is -1 and the first other button has index 0.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Alert.h"

namespace platform::ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void willDismissWithButtonIndex(AlertView&, int) {}
    virtual void didDismissWithButtonIndex(AlertView&, int) {}
};

class AlertView : public Alert {
public:
    AlertView() = default;
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles = {}) {
        return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                           std::move(cancelButtonTitle), std::move(otherButtonTitles));
    }

    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    std::string kindName() const override { return "alert"; }

protected:
    void notifyWillPresent() override;
    void notifyClicked(int index) override;
    void notifyWillDismiss(int index) override;
    void notifyDidDismiss(int index) override;

private:
    std::weak_ptr<AlertViewDelegate> delegate_;
};

}  // namespace platform::ui
