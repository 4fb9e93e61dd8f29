#pragma once
// A plain screen base that only interface files use (no screen of the app
// derives from it): a hook for set-up values, a dimming activity overlay over
// its view or over the whole window (one at a time), and a one-button alert
// controller. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

namespace kesto {

class BaseViewController : public platform::ui::ViewController {
public:
    // The window overlay's tag.
    static constexpr int kWindowOverlayTag = 777777;

    void viewDidLoad() override;
    // Hooks, empty here; viewDidLoad calls the first with nil.
    virtual void configureViewWithHelperDictionary(const std::optional<platform::Value>& helper);
    // Nothing in the app calls it.
    virtual void initWithInformation(const std::any& information);

    // Nothing in the app calls them.
    void showActivityIndicatorInView(const std::shared_ptr<platform::ui::View>& view);
    void showActivityIndicatorOnWindow();
    void hideActivityIndicator();
    // An alert controller with one "OK" button; a nil or empty title reads the
    // localised "Alert".
    void showAlertWithMessage(const std::string& message, const std::optional<std::string>& title);
    void didClickOKButtonFromAlert(const std::shared_ptr<platform::ui::AlertController>& alert);

    const std::shared_ptr<platform::ui::View>& activityIndicatorContainerView() const {
        return activityIndicatorContainerView_;
    }
    const std::shared_ptr<platform::ui::AlertController>& alert() const { return alert_; }

private:
    // Nothing in the app calls it.
    std::shared_ptr<platform::ui::View> makeOverlay(platform::ui::Rect bounds);

    std::shared_ptr<platform::ui::View> activityIndicatorContainerView_;
    std::shared_ptr<platform::ui::AlertController> alert_;
};

}  // namespace kesto
