// The journeys of a logged-on customer through her profile and the settings,
// played as a person plays them: every finger goes through the hit test to a
// control found by what the screen draws, every key to what is being edited,
// and every check reads the screen's text or what the bank and the watch
// received:
//   - profile: from her photo in the tab screens' header she opens her
//     profile, changes her e-mail address (stored, the profile read again,
//     the new address shown) and switches electronic invoices;
//   - logout: the profile's log-out lands on the passcode screen;
//   - profile-delete: with a message template stored for her watch, she
//     deletes her profile: the watch is told to clear its data, the phone
//     forgets her and the app starts on the walkthrough, also after a restart;
//     once the watch was told, nothing of hers (her number, the channel key
//     and push token her watch was given, her session token, her photo)
//     reaches the watch, the bank or the analytics collector, neither from
//     the session the deletion starts again nor after the restart;
//   - profile-delete-refused: the bank does not confirm the deletion: the
//     phone is wiped all the same and she is told the bank still holds it;
//   - profile-delete-no-answer: the app is killed right after her tap on
//     "Delete", before its call reaches the bank: the next start wipes the
//     phone and tells her the bank did not confirm, then the walkthrough;
//     the bank still holds her;
//   - settings: from the settings button she switches fingerprint log-on on,
//     changes her passcode, switches fingerprint log-on off, reads an
//     information page and meets one that cannot be loaded.
// Her profile at its edges is played in ProfileEdgeJourneys.cpp.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/collector/CollectorDouble.h"

#include "profile/watch/CoredataConstant.h"

#include "foundation/Utils/KeychainItems.h"
#include "shell/AppDelegate.h"

#include "shell/ShellBridges.h"

#include "platform/Base64.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Keychain.h"
#include "platform/PhotoLibrary.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/WatchSession.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {


// The detail a row of her profile shows beside `label`, as the screen's text
// has it (or the first capture of `pattern`, when given).
std::string rowDetail(const std::string& screen, const std::string& label, const std::string& pattern = "") {
    const ScreenPattern wanted(pattern.empty() ? "label \"" + label + "\"\\n\\s*label \"([^\"]*)\"" : pattern);
    return wanted.groupIn(screen).value_or("(no row)");
}

// The walkthrough alone on the root stack: the app starts afresh.
constexpr const char* kWalkthroughAtRoot = R"(screens: NavigationController > DemoViewController\n)";

// What is hers and must not leave the phone once it was wiped, each with the
// name the transcript gives it (never its text).
using HerTraces = std::vector<std::pair<std::string, std::string>>;

void addTrace(HerTraces& traces, const std::string& name, const std::string& text) {
    if (text.empty()) return;
    for (const auto& [known, value] : traces)
        if (value == text) return;
    traces.emplace_back(name, text);
}

// Her number, and the channel key and push token her watch was given for her.
HerTraces herTracesOnTheWatch(const std::vector<platform::ScriptedWatchSession::Received>& received) {
    HerTraces traces;
    addTrace(traces, "her mobile number", kHerNumber);
    for (const auto& each : received) {
        if (platform::watchMessageKind(each.message) != "DHKey") continue;
        if (const auto* key = each.message.find("DHKey")) addTrace(traces, "the channel key", key->describe());
        if (const auto* token = each.message.find("NotificationToken"))
            addTrace(traces, "her push token", token->describe());
    }
    return traces;
}

// The names of the traces `text` carries.
std::vector<std::string> tracesIn(const std::string& text, const HerTraces& traces) {
    std::vector<std::string> found;
    for (const auto& [name, value] : traces)
        if (text.find(value) != std::string::npos) found.push_back(name);
    return found;
}

// What of hers reached the watch after it was told to clear her data: a
// session value of the "DHKey" message that is not empty (no customer is
// kept on the phone any more, whoever's it is), or any trace of hers.
std::vector<std::string> herWatchLeaks(const std::vector<platform::ScriptedWatchSession::Received>& received,
                                       size_t wipedAt, const HerTraces& traces) {
    std::vector<std::string> leaks;
    for (size_t i = wipedAt + 1; i < received.size(); ++i) {
        const auto& message = received[i].message;
        const std::string kind = platform::watchMessageKind(message);
        for (const char* key : {"DHKey", "MobileNumber", "NotificationToken"})
            if (const auto* value = message.find(key); value && !value->describe().empty())
                leaks.push_back("the watch received " + kind + " with " + key + " given");
        for (const auto& name : tracesIn(message.describe(), traces))
            leaks.push_back("the watch received " + kind + " carrying " + name);
    }
    return leaks;
}

// What of hers reached the bank in the calls it saw after `deletion`.
std::vector<std::string> herBankLeaks(const std::vector<BackendDouble::Record>& records, size_t deletion,
                                      const HerTraces& traces) {
    std::vector<std::string> leaks;
    for (size_t i = deletion + 1; i < records.size(); ++i) {
        const auto& call = records[i];
        std::string seen = call.path + "\n" + call.body;
        for (const auto& [name, value] : call.headers) seen += "\n" + name + ": " + value;
        for (const auto& [name, value] : call.deciphered) seen += "\n" + name + ": " + value;
        for (const auto& name : tracesIn(seen, traces))
            leaks.push_back("the bank received " + (call.endpointKey.empty() ? call.path : call.endpointKey) +
                            " carrying " + name);
    }
    return leaks;
}

// What of hers reached the analytics collector from event `from` on.
std::vector<std::string> herCollectorLeaks(const std::vector<CollectedEvent>& events, size_t from,
                                           const HerTraces& traces) {
    std::vector<std::string> leaks;
    for (size_t i = from; i < events.size(); ++i)
        for (const auto& name : tracesIn(events[i].path + "\n" + events[i].body, traces))
            leaks.push_back("the collector received an event carrying " + name);
    return leaks;
}

// What of hers the phone's own stores still keep: the keychain (any item
// carrying a trace of hers, her passcode, her lock-screen token), the user
// defaults (a set-up profile, a trace of hers), the watch settings, the
// picture cache (her photo, her contacts' photos) and any other file of the
// app that carries her number.
std::vector<std::string> herStoresLeft(const HerTraces& traces) {
    std::vector<std::string> left;
    for (const auto& item : platform::Keychain::shared()->allItems()) {
        const std::string data(item.data.begin(), item.data.end());
        for (const auto& name : tracesIn(item.account + "\n" + item.label + "\n" + item.description + "\n" + data, traces))
            left.push_back("the keychain keeps " + name + " in " + item.generic);
    }
    if (!Utils::getPINFromKeyChain().value_or("").empty()) left.push_back("the keychain keeps her passcode");
    if (!Utils::getLockScreenToken().empty()) left.push_back("the keychain keeps her lock-screen token");
    const auto defaults = platform::UserDefaults::standard()->dictionaryRepresentation().describe();
    for (const auto& name : tracesIn(defaults, traces)) left.push_back("the user defaults keep " + name);
    if (!bridge::userDefaultText(kLaunchedFirstTimeKey).empty()) left.push_back("the user defaults keep her profile set up");
    if (CoredataConstant::sharedDBManager()->holdsAnyRow()) left.push_back("the watch settings store keeps her settings");
    std::error_code error;
    const auto sandbox = platform::Sandbox::current()->root();
    for (auto it = std::filesystem::recursive_directory_iterator(sandbox, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const auto relative = std::filesystem::relative(it->path(), sandbox).string();
        if (it->path().extension() == ".png") left.push_back("the picture cache keeps " + relative);
        const auto bytes = platform::FileSystem::readAll(it->path()).value_or(platform::FileSystem::Bytes{});
        const std::string text(bytes.begin(), bytes.end());
        if (text.find(kHerNumber) != std::string::npos) left.push_back(relative + " keeps her mobile number");
    }
    return left;
}

// The place of the first "clearAllData" the watch received from `from` on.
std::optional<size_t> clearedAt(const std::vector<platform::ScriptedWatchSession::Received>& received, size_t from) {
    for (size_t i = from; i < received.size(); ++i)
        if (platform::watchMessageKind(received[i].message) == "clearAllData") return i;
    return std::nullopt;
}

}  // namespace

bool DeviceRun::openProfileFromPhoto() {
    if (!tapShown(R"(^(image "kesto_homepage_default_image"|picture \d+ x \d+)$)", "her photo in the header")) return false;
    if (!waitFor("her profile", [this] {
            return screenShows(lastScreen_, R"(screens: [^\n]*> MyProfileViewController\n)") &&
                   screenShows(lastScreen_, R"(\n\s*row 0\.0\n)") && screenAtRest(lastScreen_);
        }))
        return false;
    // Its last row may lie below the screen's bottom (the 3.5-inch phone):
    // she drags the list to it.
    const std::string invoices = bridge::localized("INVOICE_STATUS_LABEL");
    if (!rowIntoSight(invoices)) return false;
    return waitFor("her profile down to \"" + invoices + "\"", [&] {
        return screenShows(lastScreen_, "label \"" + invoices + "\"") && screenAtRest(lastScreen_);
    });
}

bool DeviceRun::openSettings() {
    if (!tapShown(R"(^button image "settings"$)", "the settings button")) return false;
    return waitFor("the settings", [this] {
        return screenShows(lastScreen_, R"(screens: [^\n]*> QEL_Setting_ViewController\n)") && screenAtRest(lastScreen_);
    });
}

bool DeviceRun::rowIntoSight(const std::string& label) {
    if (!scrollListTo(label)) {
        note("no row of the list reads \"" + label + "\"");
        return false;
    }
    const bool whole = bringIntoSight(onscreen::rowShowing(onscreen::frontList(), label));
    printIfChanged();
    return whole;
}

bool DeviceRun::tapListRow(const std::string& label, const std::string& what) {
    // She scrolls the row into sight first, as a person does.
    if (!scrollListTo(label)) {
        note("no row of the list reads \"" + label + "\"");
        return false;
    }
    return tapShown("^row \\d+\\.\\d+ " + literally(label) + "( |$)", what);
}

bool DeviceRun::profileJourney() {
    if (!openProfileByTouch()) return false;
    note("her profile says: e-mail " + rowDetail(lastScreen_, "E-mail") + ", payout account " +
         rowDetail(lastScreen_, "Account number") + ", card " + rowDetail(lastScreen_, "Cards"));

    // The e-mail address.
    if (!tapListRow("E-mail", "her e-mail address")) return false;
    if (!screenMatches("the e-mail change", R"(screens: [^\n]*> ChangeEmail_IdViewController\n[^]*\n\s*field ")"))
        return false;
    if (!tapShown(R"(^field ")", "the address")) return false;
    const std::string newAddress = "Kari.Nordmann@Example.no";
    const std::string old = rowDetail(lastScreen_, "", R"re(\n\s*field "([^"]*)")re");
    for (size_t key = keyPresses(old).size(); key > 0; --key)
        if (!pressDeleteKey()) return false;
    note("she presses delete until the field is empty");
    if (!typeOnKeyboard(newAddress, newAddress)) return false;
    const size_t stores = callsTo(*backend_, "UPDATE_EMAIL_URL");
    const size_t reads = callsTo(*backend_, "GET_PROFILE_URL_KEY");
    if (!tapShown(R"(^bar button "Done"$)", "Done")) return false;
    if (!waitFor("her profile with the new address", [&] {
            return screenShows(lastScreen_, R"(screens: [^\n]*> MyProfileViewController\n)") &&
                   screenAtRest(lastScreen_) && rowDetail(lastScreen_, "E-mail") == newAddress;
        }))
        return false;
    const bool stored = callsTo(*backend_, "UPDATE_EMAIL_URL") == stores + 1;
    const bool readAgain = callsTo(*backend_, "GET_PROFILE_URL_KEY") > reads;
    std::string atBank;
    backend_->withWorld([&](World& world) { atBank = world.profile.profileOf(kHerNumber)->emailAddress; });
    note("the bank keeps " + atBank + (stored && readAgain ? "; the profile was read again after the change" : ""));
    if (!stored || !readAgain || atBank != newAddress) return false;

    // Electronic invoices.
    const std::string invoices = "label \"" + bridge::localized("INVOICE_STATUS_LABEL") + "\"\\n\\s*switch ";
    if (!rowIntoSight(bridge::localized("INVOICE_STATUS_LABEL"))) return false;
    const bool wasOn = screenShows(lastScreen_, invoices + "on");
    const std::string now = wasOn ? "off" : "on";
    if (!tapShown(std::string("^switch ") + (wasOn ? "on" : "off") + "$", "the switch for invoices in Kesto")) return false;
    if (!waitFor("the invoice choice stored", [&] {
            return screenShows(lastScreen_, invoices + now) && screenAtRest(lastScreen_) &&
                   callsTo(*backend_, std::string("profile/invoice/") + (wasOn ? "false" : "true")) == 1;
        }))
        return false;
    std::string opted;
    backend_->withWorld([&](World& world) { opted = world.profile.profileOf(kHerNumber)->invoiceOpted; });
    note("the switch is " + now + "; the bank's invoice choice for Kari: " + opted);
    if (opted != (wasOn ? "N" : "Y")) return false;
    return changeProfilePhoto();
}

bool writeHolidayPhoto(const std::filesystem::path& file) {
    std::vector<uint8_t> rgba(400 * 300 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const bool left = (i / 4) % 400 < 200;
        rgba[i] = left ? 255 : 0, rgba[i + 1] = 0, rgba[i + 2] = left ? 0 : 255, rgba[i + 3] = 255;
    }
    auto png = platform::ImageCodec::encodePng(400, 300, rgba);
    return png && platform::FileSystem::writeAtomically(file, *png);
}

std::string photoMenuFirstForm() {
    return "action sheet \\[0 \"" + bridge::localized("TAKE_PHOTO") + "\"\\] \\[1 \"" + bridge::localized("CHOOSE_PHOTO") +
           "\"\\] \\[2 \"";
}

bool DeviceRun::changeProfilePhoto() {
    // A 400 x 300 photo in her library: left half red, right half blue.
    const auto file = (ownedFolder_.empty() ? options_.installFolder : ownedFolder_) / "holiday.png";
    if (!writeHolidayPhoto(file)) return false;
    auto library = platform::PhotoLibrary::shared();
    library->addPhoto(file);
    library->setNextChoice(platform::PhotoLibrary::Choice::choose(0));
    note("her photo library holds a 400 x 300 holiday photo");
    const std::string choose = bridge::localized("CHOOSE_PHOTO");
    if (!tapShown(R"(^image "kesto_myprofile_default_image"$)", "the default picture")) return false;
    if (!screenMatches("the photo menu", photoMenuFirstForm())) return false;
    const size_t uploads = callsTo(*backend_, "profile/UpdateP2PProfilePhoto");
    if (!tapShown("^alert button \"" + choose + "\"$", choose)) return false;
    note("the phone asks whether Kesto may use her photos and she allows it; she chooses the holiday photo");
    if (!waitFor("her profile with her own photo", [&] {
            return screenShows(lastScreen_, R"(screens: [^\n]*> MyProfileViewController\n)") &&
                   screenShows(lastScreen_, R"(\n\s*picture \d+ x \d+\n)") &&
                   !screenShows(lastScreen_, R"(image "kesto_myprofile_default_image")") && screenAtRest(lastScreen_) &&
                   callsTo(*backend_, "profile/UpdateP2PProfilePhoto") == uploads + 1;
        }))
        return false;
    std::string stored;
    backend_->withWorld([&](World& world) { stored = world.profile.profileOf(kHerNumber)->profileImage; });
    const auto jpeg = platform::Base64::decode(stored);
    const auto decoded = jpeg ? platform::ImageCodec::decode(*jpeg) : std::nullopt;
    if (!decoded) {
        note("the bank keeps no readable photo");
        return false;
    }
    note("the bank keeps a JPEG photo of " + std::to_string(decoded->width) + " x " + std::to_string(decoded->height) +
         " pixels; the profile shows her own photo");
    return decoded->width == decoded->height && decoded->width < 400;
}

bool DeviceRun::logOutFromProfile() { return logOnByTouch() && logOut(); }

bool DeviceRun::logOut() {
    const size_t before = callsTo(*backend_, "LOGOUT_P2P_URL");
    if (!answerLogOutFromProfile()) return false;
    if (!screenMatches("the passcode screen after the log-out",
                       R"(screens: NavigationController > PasscodeNewViewController\n[^]*label "Enter your PIN")"))
        return false;
    const bool told = callsTo(*backend_, "LOGOUT_P2P_URL") == before + 1;
    note(told ? "the bank was told she logged out" : "the bank heard nothing of the log-out");
    return told;
}

bool DeviceRun::answerLogOutFromProfile() {
    if (!openProfileFromPhoto()) return false;
    if (!tapShown(R"(^bar button "Log out"$)", "Log out")) return false;
    const std::string question = bridge::localized("DO_YOU_WANT_TO_LOGOUT_TEXT");
    if (!waitFor("the log-out question", [&] { return alertSays(lastScreen_, question); })) return false;
    note("the app asks: " + question);
    return tapShown("^alert button \"" + bridge::localized("OK") + "\"$", bridge::localized("OK"));
}

bool DeviceRun::confirmProfileDeletion() {
    if (!tapListRow(bridge::localized("DELETE_PROFILE_HEADING_BUTTON"), "Delete profile")) return false;
    const std::string question = bridge::localized("DELETE_PROFILE_TEXT");
    if (!waitFor("the deletion question", [&] { return alertSays(lastScreen_, question); })) return false;
    note("the app asks: " + question);
    const std::string remove = bridge::localized("DELETE_BUTTON_TEXT");
    return tapShown("^alert button \"" + remove + "\"$", remove);
}

bool DeviceRun::profileDelete(bool refused) {
    pairWatch();
    CoredataConstant::sharedDBManager()->saveMessageList({"On my way!"});
    note("her watch settings on the phone keep one message template");
    if (refused) {
        backend_->withWorld([](World& world) { world.profile.profileOf(kHerNumber)->deletionRefused = true; });
        note("the bank will not delete her profile this time");
    }
    if (!openProfileByTouch()) return false;
    noteWatchReceived();
    // What is hers: her number, what her watch was given, her photo at the bank.
    HerTraces traces = herTracesOnTheWatch(watch_->received());
    backend_->withWorld([&](World& world) {
        addTrace(traces, "her photo", world.profile.profileOf(kHerNumber)->profileImage);
    });
    // Her log-on's analytics event goes before she confirms, as it would
    // on a phone the library had time on; so does the deletion's own before
    // the restart: the collector's count is the same in every run.
    if (!letAnalyticsSendWhatItHas()) return false;
    const size_t watchBefore = watch_->received().size();
    const size_t eventsBefore = collector_ ? collector_->received().size() : 0;
    if (!confirmProfileDeletion()) return false;
    const std::string notAtBank = bridge::localized("PROFILE_NOT_DELETED_AT_BANK_TEXT");
    if (!waitFor("the walkthrough after the deletion", [&] {
            return screenShows(lastScreen_, kWalkthroughAtRoot) && (!refused || alertSays(lastScreen_, notAtBank));
        }))
        return false;
    // The deletion starts the session anew: once its configuration has told
    // the watch the idle period, every step that could speak of her has run.
    const bool watchTold = waitFor("the session started again after the deletion", [&] {
        const auto received = watch_->received();
        const auto wiped = clearedAt(received, watchBefore);
        if (!wiped) return false;
        for (size_t i = *wiped + 1; i < received.size(); ++i)
            if (platform::watchMessageKind(received[i].message) == "InactivityLogout") return true;
        return false;
    });
    noteWatchReceived();
    // The token her deletion was sent with is hers too.
    const auto records = backend_->records();
    size_t deletionCall = records.size();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].path.find("profile/deleteP2PProfile") != std::string::npos) deletionCall = i;
    if (deletionCall < records.size() && records[deletionCall].json)
        if (const auto* token = records[deletionCall].json->find("tokenID"))
            addTrace(traces, "her session token", token->describe());
    // Nothing of hers after the wipe: not to the watch, the bank or the collector.
    const auto leaksAfterWipe = [&] {
        const auto received = watch_->received();
        std::vector<std::string> leaks;
        if (const auto wiped = clearedAt(received, watchBefore)) leaks = herWatchLeaks(received, *wiped, traces);
        for (auto& leak : herBankLeaks(backend_->records(), deletionCall, traces)) leaks.push_back(std::move(leak));
        if (collector_)
            for (auto& leak : herCollectorLeaks(collector_->received(), eventsBefore, traces))
                leaks.push_back(std::move(leak));
        for (const auto& leak : leaks) note("AFTER THE WIPE " + leak);
        return leaks.empty();
    };
    bool atBank = false;
    backend_->withWorld([&](World& world) { atBank = world.customerWithMobileNumber(kHerNumber) != nullptr; });
    note(std::string("the watch was ") + (watchTold ? "told to clear its data" : "NOT TOLD to clear its data") +
         "; the bank " + (atBank ? "still holds" : "no longer holds") + " her profile");
    if (refused) {
        note("the app says: " + notAtBank);
        if (!tapShown("^alert button \"" + bridge::localized("OK") + "\"$", "OK")) return false;
    }
    if (!watchTold || atBank != refused || deletionCall == records.size()) return false;
    if (!leaksAfterWipe()) return false;
    note("nothing of hers reached the watch, the bank or the collector after the wipe");
    const auto storesKeepHer = [&] {
        const auto left = herStoresLeft(traces);
        for (const auto& each : left) note("AFTER THE WIPE " + each);
        return !left.empty();
    };
    if (storesKeepHer()) return false;
    note("nothing of hers is kept on the phone: keychain, user defaults, watch settings, pictures");
    if (!letAnalyticsSendWhatItHas() || !leaksAfterWipe()) return false;
    if (!restartApp()) return false;
    driver_->launch();
    // The phone forgot her: no passcode screen, the walkthrough of a new install.
    if (!screenMatches("the walkthrough after the restart", kWalkthroughAtRoot)) return false;
    noteWatchReceived();
    if (!leaksAfterWipe() || storesKeepHer()) return false;
    note("after the restart too, nothing of hers left the phone and none is kept on it");
    return true;
}

namespace {

// The deletion calls the bank has had.
size_t deletionCallsAt(const BackendDouble& backend) {
    size_t calls = 0;
    for (const auto& record : backend.records())
        calls += record.path.find("profile/deleteP2PProfile") != std::string::npos ? 1 : 0;
    return calls;
}

}  // namespace

bool DeviceRun::profileDeleteNoAnswer() {
    if (!openProfileByTouch()) return false;
    // Her log-on's analytics event goes before she confirms, in every run,
    // not only when the library had time before the kill.
    if (!letAnalyticsSendWhatItHas()) return false;
    const size_t callsBefore = deletionCallsAt(*backend_);
    if (!confirmProfileDeletion()) return false;
    // Ended on the turn of her tap: the call's connection still waits for the
    // app's own check of the bank's certificate, so nothing of it is sent.
    note("the phone kills the app at once, before the deletion's call reaches the bank");
    killApp();
    const auto atBank = [this] {
        bool holds = false;
        backend_->withWorld([&](World& world) { holds = world.customerWithMobileNumber(kHerNumber) != nullptr; });
        return holds;
    };
    const bool reached = deletionCallsAt(*backend_) != callsBefore;
    note(std::string("the bank ") + (reached ? "RECEIVED the deletion's call" : "never received the deletion's call") +
         " and " + (atBank() ? "still holds" : "NO LONGER HOLDS") + " her profile");
    if (reached || !atBank()) return false;

    note("she starts the app again");
    if (!startApp()) return false;
    driver_->launch();
    const std::string notConfirmed = bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT");
    if (!waitFor("the app telling her the bank did not confirm", [&] { return alertSays(lastScreen_, notConfirmed); }))
        return false;
    note("the app says: " + notConfirmed);
    if (!tapShown("^alert button \"" + bridge::localized("OK_BUTTON_TEXT") + "\"$", "OK")) return false;
    if (!waitFor("the walkthrough once she has read it", [&] {
            return screenShows(lastScreen_, kWalkthroughAtRoot) && !screenShows(lastScreen_, R"(\n\s*alert )") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    HerTraces traces;
    addTrace(traces, "her mobile number", kHerNumber);
    const auto left = herStoresLeft(traces);
    for (const auto& each : left) note("AFTER THE START " + each);
    const bool stillAtBank = atBank() && deletionCallsAt(*backend_) == callsBefore;
    note(std::string("the phone keeps ") + (left.empty() ? "nothing" : "SOMETHING") + " of hers; the bank " +
         (stillAtBank ? "still holds her profile, and was not asked again" : "NO LONGER HOLDS HER PROFILE"));
    return left.empty() && stillAtBank;
}

bool DeviceRun::settingsJourney() {
    FingerprintSensor sensor;
    (*sensor).script({platform::ScriptedLocalAuthentication::Outcome::match});
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode(kHerPin, "her passcode")) return false;
    // Fingerprint log-on on, switched on as she does it: the settings'
    // switch, her finger on the sensor and her passcode once more.
    if (!openSettings() ||
        !tapFingerprintSwitch("she wants fingerprint log-on, and puts her finger on the sensor when the phone asks"))
        return false;
    if (!typePinWhenAsked(bridge::localized("ENTER_PIN_TITLE"), kHerPin, "her passcode")) return false;
    if (!waitFor("the settings with fingerprint log-on on", [this] { return settingsShowFingerprint(true); }))
        return false;
    auto settingsAgain = [this](const std::string& what) {
        return waitFor(what, [this] {
            return screenShows(lastScreen_, R"(screens: [^\n]*> QEL_Setting_ViewController\n)") &&
                   screenAtRest(lastScreen_);
        });
    };

    // Change the passcode: what the screen asks, and what she types.
    if (!tapListRow(bridge::localized("CHANGE_PIN_CODE_TEXT"), "Change PIN")) return false;
    struct Step {
        const char* asks;
        const char* digits;
        const char* told;
    };
    for (const Step& step : {Step{"Enter your current PIN", kHerPin, "her passcode"},
                             Step{"Enter a new PIN", kWrongPin, "a new passcode"},
                             Step{"Enter the new PIN again", kWrongPin, "the new passcode again"}}) {
        if (!typePinWhenAsked(step.asks, step.digits, step.told)) return false;
    }
    const std::string changed = bridge::localized("UPDATE_PIN_MESSAGE");
    if (!waitFor("the answer to the change", [&] { return alertSays(lastScreen_, changed); })) return false;
    note("the app says: " + changed);
    if (!tapShown("^alert button \"" + bridge::localized("OK") + "\"$", "OK")) return false;
    if (!settingsAgain("the settings again")) return false;
    std::string pinAtBank;
    backend_->withWorld([&](World& world) { pinAtBank = world.customerWithMobileNumber(kHerNumber)->pin; });
    if (pinAtBank != kWrongPin) {
        note("the bank did not take the new passcode");
        return false;
    }
    note("the bank keeps her new passcode");

    // Fingerprint log-on off: she taps its switch where it is drawn.
    const std::string fingerprintRow = "label \"" + bridge::localized("LOG_ON_WITH_TOUCH_ID_TEXT") + "\"\\n\\s*switch ";
    if (!screenShows(lastScreen_, fingerprintRow + "on")) return false;
    if (!fingerOnDrawn(R"(^switch on$)", "the switch of fingerprint log-on", 0)) return false;
    const std::string question = bridge::localized("TOUCHID_DISABLE_MESSAGE_TEXT");
    if (!waitFor("the question before switching it off", [&] { return alertSays(lastScreen_, question); }))
        return false;
    note("the app asks: " + question);
    if (!tapShown("^alert button \"" + bridge::localized("OK") + "\"$", "OK")) return false;
    if (!waitFor("fingerprint log-on off", [&] {
            return screenShows(lastScreen_, fingerprintRow + "off") && screenAtRest(lastScreen_);
        }))
        return false;
    std::string tokenAtBank;
    backend_->withWorld([&](World& world) { tokenAtBank = world.customerWithMobileNumber(kHerNumber)->touchIdToken; });
    note(tokenAtBank.empty() ? "the bank keeps no fingerprint token" : "the bank still keeps a fingerprint token");
    if (!tokenAtBank.empty()) return false;

    // An information page, and one that cannot be loaded: the run plays the
    // phone's network for the page the screen asks for.
    auto openPage = [&](const std::string& label) -> std::shared_ptr<ui::WebView> {
        if (!tapListRow(label, "\"" + label + "\"")) return nullptr;
        std::shared_ptr<ui::WebView> page;
        if (!waitFor("the page asked for", [&] {
                const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
                page = pages.empty() ? nullptr : pages.back();
                return page && page->isLoading() && page->currentRequest();
            }))
            return nullptr;
        const auto& request = *page->currentRequest();
        // 4: the web's caches are passed by, the page always loaded afresh.
        note("the page asks for " + request.url + " with the cookie \"" + request.header("Cookie") + "\", " +
             (request.cachePolicy == 4 ? "never from a cache" : "PERHAPS FROM A CACHE") + ", giving up after " +
             std::to_string(static_cast<int>(request.timeoutInterval)) + " seconds");
        if (request.cachePolicy != 4) return nullptr;
        return page;
    };
    auto faq = openPage(bridge::localized("FAQ_TEXT"));
    if (!faq) return false;
    if (!networkServesPage(*faq, faq->currentRequest()->url, "the bank's questions and answers")) return false;
    if (!tapShown(R"(^button "Back"$)", "Back")) return false;
    if (!settingsAgain("the settings again")) return false;

    auto terms = openPage(bridge::localized("TERMS_OF_SERVICE_SCREEN_TITLE"));
    if (!terms) return false;
    note("the phone's network (played by the run: the web view has none here) gets no answer from the page in time");
    terms->failLoad({-1001, "NSURLErrorDomain", "The request timed out."});
    const std::string failed = bridge::localized("PAGE_NOT_LOADED_TEXT");
    if (!waitFor("the loader gone and the failure told", [&] {
            return alertSays(lastScreen_, failed) && !screenShows(lastScreen_, R"(label "Loading\.\.\.")");
        }))
        return false;
    note("the app says: " + failed);
    return tapShown("^alert button \"" + bridge::localized("OK") + "\"$", "OK");
}

}  // namespace kesto::sim
