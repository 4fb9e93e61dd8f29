// The journeys of the watch settings: a customer whose watch (paired, with the
// companion app, near the phone) is played by the run. She chooses her
// favourite people, her quick messages and the maximum amount for payments
// started on the watch, and syncs each with the watch; the run prints what the
// watch received. She reaches these screens from the settings button of the
// tab screens. The watch also asks her to log on while the app is open.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"


#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchScreens.h"

#include "model/P2pUser.h"

#include "platform/Resources.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace kesto::sim {

namespace ui = platform::ui;
using platform::Value;

namespace {

// Whether the sync button is drawn and takes a tap (not greyed out).
bool syncOffered() {
    const auto sync = onscreen::buttonDrawnAs("sync");
    return sync && sync->isEnabled();
}

// The first field drawn on the screen in front that takes a finger.
std::shared_ptr<ui::TextField> frontField() {
    const auto screen = topmostScreen();
    const auto fields = screen ? onscreen::fieldsOf(screen->view()) : std::vector<std::shared_ptr<ui::TextField>>{};
    return fields.empty() ? nullptr : fields.front();
}

}  // namespace

// One line per entry of a message's list: what the watch is told of each.
std::string describeWatchMessage(const Value& message) {
    std::string out = platform::watchMessageKind(message);
    for (const auto& [key, value] : message.entries()) {
        if (key == "dataType") continue;
        if (!value.isArray()) {
            // The channel key and the push token are secrets: only whether they came.
            const bool secret = key == "DHKey" || key == "NotificationToken";
            const std::string text = value.describe();
            out += " " + key + "=" + (secret ? (text.empty() ? "(empty)" : "(given)") : text);
            continue;
        }
        for (const auto& entry : value.elements()) {
            out += "\n      -";
            for (const auto& [field, text] : entry.entries()) {
                std::string shown = text.describe();
                // Appended, not put before a number: GCC 12 at -O3 takes a
                // literal inserted at the front for an oversized copy.
                if (field == "contactImage" && shown != "NOIMAGE")
                    shown = std::string("(").append(std::to_string(shown.size())).append(" chars)");
                out += " " + field + "=" + shown;
            }
        }
    }
    return out;
}

namespace {

// The rows of the list drawn in front, as the transcript tells them.
std::string listShown() {
    const std::string rows = onscreen::rowsTold(onscreen::frontList());
    return rows.empty() ? "(none)" : rows;
}

// The entries of the list in the last message of kind `kind` the watch
// received, each entry's `field`; empty when none came.
std::vector<std::string> lastSyncAtWatch(const platform::ScriptedWatchSession& watch, const std::string& kind,
                                         const std::string& field) {
    std::vector<std::string> out;
    const auto received = watch.received();
    for (auto entry = received.rbegin(); entry != received.rend(); ++entry) {
        if (platform::watchMessageKind(entry->message) != kind) continue;
        for (const auto& [key, list] : entry->message.entries())
            if (list.isArray())
                for (const auto& element : list.elements())
                    if (const auto* value = element.find(field)) out.push_back(value->describe());
        break;
    }
    return out;
}

}  // namespace

bool DeviceRun::tapSync() {
    const auto sync = onscreen::buttonDrawnAs("sync");
    if (!sync) {
        note("no sync button is drawn");
        return false;
    }
    note("she taps the sync button");
    tap(sync);
    return true;
}

bool DeviceRun::openWatchScreen(const std::string& identifier, const std::string& what) {
    // The settings list the watch screens in this order.
    const std::string rows[] = {kFovoriteContactsViewController, kSetMaximumPriceViewController,
                                kAddMessageTemplateViewController};
    const char* labels[] = {"SET_FAVORITE_CONTACTS", "SET_TRANSACTION_LIMIT", "SET_MESSAGES"};
    int row = 0;
    while (row < 3 && rows[row] != identifier) ++row;
    if (row == 3 || !openSettings()) return false;
    if (!tapListRow(platform::Resources::main().text(labels[row]), what)) return false;
    return waitFor(what, [&] { return onTop(lastScreen_, identifier) && screenAtRest(lastScreen_); });
}

bool DeviceRun::watchFavourites(const std::string& removal, bool goneAfterAdditions) {
    pairWatch();
    watch_->script("SyncFavoriteContacts", {{"Success", 0, goneAfterAdditions}});
    watch_->script("SyncFavoriteContactsDelete", {{removal, 0, false}});
    seedAddressBook();
    if (!logOnForPayments()) return false;
    noteWatchReceived();
    {
        auto live = std::make_shared<P2pUser>();
        live->strUserName = "Live Brekke";
        live->strMobileNumber = "91234567";
        live->strRegisterInP2P = "Y";
        CoredataConstant::sharedDBManager()->saveContactList({live});
    }
    note("from an earlier visit Live Brekke is her favourite, on the phone and on the watch");
    if (!openWatchScreen(kFovoriteContactsViewController, "the favourites")) return false;

    for (const std::string name : {kOlaName, kPerName}) {
        const std::string first = name.substr(0, name.find(' '));
        note("she taps + and picks " + name + " from her contacts");
        const auto plus = onscreen::buttonDrawnAs("plussbutton");
        if (!plus) {
            note("no + is drawn");
            return false;
        }
        tap(plus);
        if (!waitFor("the contact picker", [this] {
                return onTop(lastScreen_, "ContactListViewController") && screenAtRest(lastScreen_) &&
                       !onscreen::rowsOf(onscreen::frontList()).empty();
            }))
            return false;
        note("she types \"" + first + "\"");
        if (!typeIntoDrawnField(frontField(), first)) return false;
        if (!waitFor(name + " in the picker", [&] {
                return onTop(lastScreen_, "ContactListViewController") && screenAtRest(lastScreen_) &&
                       onscreen::rowShowing(onscreen::frontList(), name);
            }))
            return false;
        if (!tapDrawnRow(name, "she picks " + name)) return false;
        if (!waitFor(name + " in the favourites, not synced yet", [&] {
                return onTop(lastScreen_, "FovoriteContactsViewController") && screenAtRest(lastScreen_) &&
                       onscreen::rowShowing(onscreen::frontList(), name);
            }))
            return false;
    }
    if (!deleteDrawnRow(onscreen::frontList(), "Live Brekke", "Live Brekke's row")) return false;
    printIfChanged();
    if (!syncOffered()) {
        note("the sync button is not enabled with changes waiting");
        return false;
    }
    if (!tapSync()) return false;

    const std::vector<std::string> added{kOlaName, kPerName};
    const auto addedAtWatch = [&] {
        return lastSyncAtWatch(*watch_, "SyncFavoriteContacts", "firstName") == added;
    };
    const auto removedAtWatch = [&] {
        return lastSyncAtWatch(*watch_, "SyncFavoriteContactsDelete", "phoneNumber") ==
               std::vector<std::string>{"91234567"};
    };
    if (goneAfterAdditions) {
        note("the watch takes the additions and then goes out of reach");
        if (!answerAlertSaying(bridge::localized("CONFIGURE_IWATCH_MESSAGE"), bridge::localized("OK_BUTTON_TEXT"))) return false;
        noteWatchReceived();
        note("the favourites show: " + listShown());
        // The watch has the additions and was never told of the removal.
        const std::string shown = listShown();
        return !onscreen::loaderDrawn() && addedAtWatch() && watch_->receivedKinds().back() == "SyncFavoriteContacts" &&
               shown.find(std::string(kOlaName) + " | " + kOlaNumber) != std::string::npos &&
               shown.find(std::string(kPerName) + " | " + kPerNumber) != std::string::npos;
    }
    if (removal != "Success") {
        note("the watch takes the additions and refuses the removal");
        if (!answerAlertSaying(bridge::localized("UNABLE_TO_SYNCH_WITH_IWATCH_TEXT"), bridge::localized("OK_BUTTON_TEXT"))) return false;
        noteWatchReceived();
        printIfChanged();
        note("the favourites show: " + listShown() + "; the sync button " +
             (syncOffered() ? "still takes a tap" : "is off"));
        // The refused removal waits: the sync button stays on for it.
        return !onscreen::loaderDrawn() && addedAtWatch() && removedAtWatch() && syncOffered();
    }
    if (!answerAlertSaying(bridge::localized("SYNCH_DATA_SUCCESSFULY_TEXT"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    noteWatchReceived();
    const auto kinds = watch_->receivedKinds();
    const std::vector<std::string> syncs(kinds.end() - 2, kinds.end());
    if (syncs != std::vector<std::string>{"SyncFavoriteContacts", "SyncFavoriteContactsDelete"} || !addedAtWatch() ||
        !removedAtWatch()) {
        note("expected the additions and then the removal of Live Brekke at the watch");
        return false;
    }

    if (!restartApp()) return false;
    if (!logOnForPayments()) return false;
    if (!openWatchScreen(kFovoriteContactsViewController, "the favourites")) return false;
    const std::string listed = listShown();
    note("after the restart the favourites show: " + listed);
    const std::string bothListed = std::string(kOlaName) + " | " + kOlaNumber + "; " + kPerName + " | " + kPerNumber;
    return listed == bothListed && onscreen::buttonDrawnAs("sync") && !syncOffered();
}

bool DeviceRun::watchTemplates() {
    pairWatch();
    if (!logOnForPayments()) return false;
    CoredataConstant::sharedDBManager()->saveMessageList({"Thanks for dinner!"});
    note("from an earlier visit her watch has the quick message \"Thanks for dinner!\"");
    if (!openWatchScreen(kAddMessageTemplateViewController, "the quick messages")) return false;
    const std::string add = bridge::localized("IWATCH_ADD_BUTTON_TEXT");
    auto input = onscreen::frontTextBox();
    if (!input || !onscreen::buttonSaying(add)) {
        note("no message box and " + add + " button are drawn");
        return false;
    }
    for (const std::string text : {"On my way", "   ", "Running late", "On my way"}) {
        note("she types \"" + text + "\" and taps " + add);
        tap(input);
        // What she typed before goes with the delete key.
        while (!input->text().empty())
            if (!pressDeleteKey()) return false;
        if (!typeOnKeyboard(text)) return false;
        tap(onscreen::buttonSaying(add));
        printIfChanged();
        // The second "On my way" is one she has: the app says so.
        if (text == "On my way" && onscreen::rowsOf(onscreen::frontList()).size() == 3 && input->text() == text &&
            !answerAlertSaying("Message already present", bridge::localized("OK_BUTTON_TEXT")))
            return false;
    }
    note("the quick messages show: " + listShown());
    if (!deleteDrawnRow(onscreen::frontList(), "Thanks for dinner!", "\"Thanks for dinner!\"")) return false;
    printIfChanged();
    if (!tapSync()) return false;
    if (!answerAlertSaying(bridge::localized("SYNCH_DATA_SUCCESSFULY_TEXT"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    noteWatchReceived();
    const std::string shown = listShown();
    note("the quick messages show: " + shown);
    return shown == "On my way; Running late" &&
           lastSyncAtWatch(*watch_, "SyncFavoriteMessage", "FaveriteMessage") ==
               std::vector<std::string>{"On my way", "Running late"} &&
           lastSyncAtWatch(*watch_, "SyncFavoriteMessageDelete", "FaveriteMessageDelete") == std::vector<std::string>{"Thanks for dinner!"};
}

bool DeviceRun::watchMaximum() {
    pairWatch();
    backend_->withWorld([](World& world) {
        auto* profile = world.profile.profileOf(kHerNumber);
        profile->limits.set("senderBankIdAmountLimit", Value("500"));
        profile->limits.set("receiverBankIdAmountLimit", Value("300"));
    });
    note("she may send up to 500 kr and receive up to 300 kr");
    if (!logOnForPayments()) return false;
    if (!openWatchScreen(kSetMaximumPriceViewController, "the maximum amount")) return false;
    auto field = frontField();
    note("she types 9, 9, 9 and once more 9");
    if (!typeIntoDrawnField(field, "999")) return false;
    printIfChanged();
    const bool accepted = field->text() == "999";
    if (!typeOnKeyboard("9")) return false;
    if (!answerAlertSaying(bridge::localized("MAXIMUM_AMOUNT_INFO_TEXT"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    note("the field holds " + field->text());
    if (!tapSync()) return false;
    if (!answerAlertSaying(bridge::localized("AMOUNT_TOO_HIGH_TEXT"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    noteWatchReceived();
    const bool nothingSent = watch_->received().empty() ||
                             watch_->receivedKinds().back() != "FaveriteSendRequestLimit";
    note("she deletes the amount and types 300");
    if (!typeIntoDrawnField(field, "")) return false;
    while (!field->text().empty())
        if (!pressDeleteKey()) return false;
    if (!typeOnKeyboard("300")) return false;
    if (!tapSync()) return false;
    if (!answerAlertSaying(bridge::localized("SYNCH_DATA_SUCCESSFULY_TEXT"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    noteWatchReceived();
    // What the watch was told last: the maximum she synced.
    std::string told = "(nothing)";
    for (const auto& entry : watch_->received())
        if (platform::watchMessageKind(entry.message) == "FaveriteSendRequestLimit")
            if (const auto* limit = entry.message.find("FaveriteSendRequestLimit")) told = limit->describe();
    note("the watch's maximum is " + told + " kr; the field shows " + field->text());
    return accepted && field->text() == "300" && nothingSent && told == "300";
}

bool DeviceRun::watchLogin() {
    pairWatch();
    if (!logOnForPayments()) return false;
    noteWatchReceived();
    const size_t beforeLogOn = watch_->received().size();
    note("the watch asks her to log on while the app is open");
    watch_->sendToPhone(Value::object({{"dataType", "loginFromiWatch"}}), false);
    if (!waitFor("the PIN screen in log-on mode", [this] {
            return pinKeyboardUp(lastScreen_, bridge::localized("ENTER_EXISTING_PIN_TITLE"));
        }))
        return false;
    note("she logs on again with her PIN");
    typePasscode(kHerPin, "her PIN");
    if (!waitFor("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    // The log-on's messages reach the watch in no fixed order: the session
    // key goes with every token the session is given, the timeout setting
    // with the configuration's answer, and the bank answers these calls in
    // either order. Each message stands alone at the watch, so the order is
    // no fault. Wait for what the watch needs, the key press of the log-on
    // and, after it, the session key, and for all the log-on sends (three
    // session keys and the timeout setting); they are told by kind.
    const bool sessionAgain = waitFor("the watch holds her session again", [this, beforeLogOn] {
        const auto kinds = watch_->receivedKinds();
        const auto since = kinds.begin() + std::min(beforeLogOn, kinds.size());
        const auto press = std::find(since, kinds.end(), "keyPress");
        return press != kinds.end() && std::find(press, kinds.end(), "DHKey") != kinds.end() &&
               std::count(since, kinds.end(), "DHKey") >= 3 &&
               std::find(since, kinds.end(), "InactivityLogout") != kinds.end();
    });
    note("what the log-on sent the watch, told by kind (it comes in no fixed order):");
    noteWatchReceived(true);
    note("the watch asks the phone for the session values");
    const size_t replies = watch_->phoneReplies().size();
    watch_->sendToPhone(Value::object({{"dataType", "NOMOBILENUMBERPRESENT"}}), true);
    if (!waitFor("the phone's answer at the watch", [this, replies] { return watch_->phoneReplies().size() > replies; }))
        return false;
    const auto answer = watch_->phoneReplies().back();
    note("the phone answered " + platform::watchMessageKind(answer) + " with " + std::to_string(answer.count()) +
         " keys, her mobile number " + (answer.find("MobileNumber") ? answer.find("MobileNumber")->describe() : "-"));
    return sessionAgain && answer.count() == 6;
}

}  // namespace kesto::sim
