#include "profile/watch/WatchScreens.h"

#include "profile/watch/WatchSessionLink.h"

#include "shell/AppDelegate.h"
#include "shell/BaseViewViewController.h"
#include "shell/ShellBridges.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace kesto::WatchScreens {

std::shared_ptr<platform::ui::ViewController> visibleScreen() {
    auto window = AppDelegate::shared()->window();
    auto nav = window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                      : nullptr;
    return nav ? nav->visibleViewController() : nullptr;
}

void informationAlert(const std::string& title, const std::string& message) {
    AppDelegate::shared()->customAlert(title, message, bridge::localized("OK_BUTTON_TEXT"));
}

std::string statusOf(const platform::Value& reply) {
    const platform::Value* status = reply.isObject() ? reply.find("Status") : nullptr;
    const std::string* text = status ? status->asText() : nullptr;
    return text ? *text : std::string();
}

void sendHalf(const std::shared_ptr<BaseViewViewController>& screen, const platform::Value& message,
              std::function<void()> confirmed, std::function<std::string(const std::string& status)> failureKey) {
    auto link = WatchSessionLink::shared();
    if (!link->isWatchKitSessionAvailable()) {
        screen->hideLoader();
        WatchSessionLink::showConfigureWatchAlert();
        return;
    }
    link->sendSyncronousDatatoWatchWithCallback(
        message, [screen, confirmed = std::move(confirmed), failureKey = std::move(failureKey)](
                     const platform::Value& reply) {
            const std::string status = statusOf(reply);
            if (status == "Success") {
                confirmed();
                return;
            }
            screen->hideLoader();
            informationAlert(bridge::localized("SORRY_TEXT !"), bridge::localized(failureKey(status)));
        });
}

void syncFinished(BaseViewViewController& screen) {
    screen.hideLoader();
    informationAlert(bridge::localized("SUCCESS_TEXT"), bridge::localized("SYNCH_DATA_SUCCESSFULY_TEXT"));
}

}  // namespace kesto::WatchScreens
