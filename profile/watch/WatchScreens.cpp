/*
 * Runs a watch settings sync as a chain of replies: the additions go out first, their confirmation
 * stores them and asks for the removals, and the success alert comes after the last half. A
 * refusal or an unreachable watch ends the chain there with the loader down, while what was
 * confirmed before stays stored. The callbacks own the screen, so it lives as long as the link
 * holds them. The remaining functions are small helpers for alerts, replies and the visible
 * screen.
 */
#include "profile/watch/WatchScreens.h"

#include "foundation/ReplyText.h"
#include "profile/watch/WatchSessionLink.h"

#include "shell/AppDelegate.h"
#include "shell/BaseViewViewController.h"
#include "shell/ShellBridges.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace kesto::WatchScreens {

// Null when there is no window or its root is not a navigation controller, so callers must test
// the result.
std::shared_ptr<platform::ui::ViewController> visibleScreen() {
    auto window = AppDelegate::shared()->window();
    auto nav = window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                      : nullptr;
    return nav ? nav->visibleViewController() : nullptr;
}

void informationAlert(const std::string& title, const std::string& message) {
    AppDelegate::shared()->customAlert(title, message, bridge::localized("OK_BUTTON_TEXT"));
}

// A reply that is no object reads as "", which is not "Success", so sendHalf() treats it as a
// failure.
std::string statusOf(const platform::Value& reply) {
    return ReplyText::textOnly(reply.isObject() ? reply.find("Status") : nullptr).value_or("");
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

namespace {

// The removals' half, then the end of the sync.
void syncRemovals(const std::shared_ptr<BaseViewViewController>& screen, std::optional<SyncHalf> removals) {
    if (!removals) return syncFinished(*screen);
    sendHalf(
        screen, removals->message,
        [screen, confirmed = std::move(removals->confirmed)] {
            confirmed();
            syncFinished(*screen);
        },
        std::move(removals->failureKey));
}

}  // namespace

void syncChanges(const std::shared_ptr<BaseViewViewController>& screen, std::optional<SyncHalf> additions,
                 std::function<std::optional<SyncHalf>()> removals) {
    // With no additions, `removals` is called here only to see whether anything waits and again to
    // build the message, so it must give the same answer twice and change nothing.
    if (!additions && !removals()) return;
    if (!WatchSessionLink::shared()->isWatchKitSessionAvailable()) {
        WatchSessionLink::showConfigureWatchAlert();
        return;
    }
    screen->showLoader();
    if (!additions) return syncRemovals(screen, removals());
    sendHalf(
        screen, additions->message,
        [screen, confirmed = std::move(additions->confirmed), removals = std::move(removals)] {
            confirmed();
            // Asked only after confirmed() has run, so an entry removed while the additions were
            // on their way is still included.
            syncRemovals(screen, removals());
        },
        std::move(additions->failureKey));
}

void showList(platform::ui::TableView* list, platform::ui::Label& emptyLine, bool empty) {
    if (!list) return;
    list->setHidden(empty);
    emptyLine.setHidden(!empty);
    // A hidden list is not reloaded; it catches up the next time it has entries.
    if (!empty) list->reloadData();
}

}  // namespace kesto::WatchScreens
