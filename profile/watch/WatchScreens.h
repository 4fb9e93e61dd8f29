#pragma once
// The storyboard identifiers of the three watch settings screens, which the
// settings screen opens, and what they share: the visible screen test of their
// reload, the information alert, the leave-anyway question's tag, and for the
// favourites and the message texts the two halves of a sync and the list
// shown in place of its empty line (their list editing is WatchListEdit).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace platform::ui {
class Label;
class TableView;
class ViewController;
}
namespace kesto {
class BaseViewViewController;
}

namespace kesto {

inline constexpr const char* kFovoriteContactsViewController = "FovoriteContactsViewController";
inline constexpr const char* kAddMessageTemplateViewController = "AddMessageTemplateViewController";
inline constexpr const char* kSetMaximumPriceViewController = "SetMaximumPriceViewController";

namespace WatchScreens {

// The favourites and the message texts each hold at most this many entries.
inline constexpr int kMaximumEntries = 10;
// The leave-anyway question of the three screens.
inline constexpr int kLeaveAlertTag = 1234567;

// The visible screen of the window's root navigation stack.
std::shared_ptr<platform::ui::ViewController> visibleScreen();
// An alert with one OK button, kept as the app's shared alert.
void informationAlert(const std::string& title, const std::string& message);

// One half of a sync of the favourites or message screen, while the screen
// shows its loader: sends `message` with a reply; "Success" runs `confirmed`;
// any other answer takes the loader down and shows `failureKey` (a function
// of the status) under "SORRY_TEXT !". A watch gone out of reach since the
// sync began also takes the loader down, with the link's alert: the link
// would never answer. The screen is kept until the answer came.
void sendHalf(const std::shared_ptr<BaseViewViewController>& screen, const platform::Value& message,
              std::function<void()> confirmed, std::function<std::string(const std::string& status)> failureKey);
// The end of a sync: the loader down and the success alert.
void syncFinished(BaseViewViewController& screen);

// One half of a sync: the message for the watch, what the screen does once
// the watch confirmed it (writes it to the store), and the failure text.
struct SyncHalf {
    platform::Value message;
    std::function<void()> confirmed;
    std::function<std::string(const std::string& status)> failureKey;
};
// The sync button of the favourites and message screens: nothing when
// nothing waits; the link's alert when no watch is paired; otherwise, under
// the loader, the additions (when any), then once they are confirmed the
// removals as `removals` gives them then (when any), then the success alert.
void syncChanges(const std::shared_ptr<BaseViewViewController>& screen, std::optional<SyncHalf> additions,
                 std::function<std::optional<SyncHalf>()> removals);

// Shows the list, or in its place the line that says it is empty.
void showList(platform::ui::TableView* list, platform::ui::Label& emptyLine, bool empty);
// The "Status" of a watch reply ("" when none).
std::string statusOf(const platform::Value& reply);

}  // namespace WatchScreens

}  // namespace kesto
