/*
 * Base screen with an empty configuration step, a busy overlay and a simple alert. Both overlay
 * methods build through makeOverlay(), which remembers the container so that
 * hideActivityIndicator() can remove it wherever it was added. The alert is kept in alert_, and
 * its OK button leads to didClickOKButtonFromAlert().
 */
#include "shell/widgets/BaseViewController.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

void BaseViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Runs at the end of the base class's loading, so a subclass that calls this viewDidLoad()
    // first is configured before its own code goes on.
    configureViewWithHelperDictionary(std::nullopt);
}

void BaseViewController::configureViewWithHelperDictionary(const std::optional<platform::Value>&) {}
void BaseViewController::initWithInformation(const std::any&) {}

std::shared_ptr<ui::View> BaseViewController::makeOverlay(ui::Rect bounds) {
    // Removes the previous overlay first, so a controller has at most one, and repeated calls need
    // only one hide.
    hideActivityIndicator();
    auto container = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.width(), bounds.height()});
    container->setBackgroundColor(ui::Color::clear());
    auto dimming = std::make_shared<ui::View>(bounds);
    dimming->setBackgroundColor(ui::Color::black());
    // Only this view is half transparent. The indicator is its sibling, not its child, so it is
    // not faded with it.
    dimming->setAlpha(0.5);
    container->addSubview(dimming);
    auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    // For bounds of 320 by 480 at the origin this is the point (160, 240).
    indicator->setCenter({bounds.midX(), bounds.midY()});
    indicator->startAnimating();
    container->addSubview(indicator);
    activityIndicatorContainerView_ = container;
    return container;
}

void BaseViewController::showActivityIndicatorInView(const std::shared_ptr<ui::View>& target) {
    // Returns before makeOverlay(), so an overlay already up stays as it is.
    if (!target) return;
    target->addSubview(makeOverlay(target->bounds()));
}

void BaseViewController::showActivityIndicatorOnWindow() {
    // Sized by this controller's view, although it is added to the window.
    auto container = makeOverlay(view()->bounds());
    container->setTag(kWindowOverlayTag);
    // Without a window the overlay is only remembered, and hiding it later still clears it.
    if (auto window = AppDelegate::shared()->window()) window->addSubview(container);
}

void BaseViewController::hideActivityIndicator() {
    if (!activityIndicatorContainerView_) return;
    activityIndicatorContainerView_->removeFromSuperview();
    activityIndicatorContainerView_.reset();
}

void BaseViewController::showAlertWithMessage(const std::string& message,
                                              const std::optional<std::string>& title) {
    // A missing title and an empty one both fall back to the localized default.
    const std::string shown = title && !title->empty() ? *title : bridge::localized("Alert");
    alert_ = std::make_shared<ui::AlertController>(shown, message, ui::AlertControllerStyle::Alert);
    // The controller holds the alert and the alert holds this action, so strong references here
    // would keep both alive in a cycle.
    std::weak_ptr<BaseViewController> weakSelf = sharedAs<BaseViewController>();
    std::weak_ptr<ui::AlertController> weakAlert = alert_;
    alert_->addAction({"OK", ui::AlertActionStyle::Default, [weakSelf, weakAlert](const ui::AlertAction&) {
                           auto self = weakSelf.lock();
                           if (self) self->didClickOKButtonFromAlert(weakAlert.lock());
                       }});
    presentViewController(alert_, true);
}

void BaseViewController::didClickOKButtonFromAlert(const std::shared_ptr<ui::AlertController>& alert) {
    // The alert is null if it was destroyed before the action ran, and then there is nothing to
    // dismiss.
    if (alert) alert->dismissViewControllerAnimated(true);
}

}  // namespace kesto
