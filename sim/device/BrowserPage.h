#pragma once
// The browser page: instead of a journey, a person drives the running app
// from a page on loopback (PageServer). Her clicks and drags are fingers
// through the hit test, her keys taps on the phone's keyboard (through the
// journeys' steps); the page shows the phone's picture, the narration's
// lines, what the bank recorded and the phone's stand-ins (a push, a
// merchant app's URL, the watch, the fingerprint sensor, her photos, the web
// pages), which its side panels play. Main thread only.

#include "sim/device/AppRun.h"
#include "sim/device/JourneySteps.h"
#include "sim/device/Narration.h"

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Value;
}
namespace platform::ui {
class View;
}

namespace kesto::sim {

struct PageAnswer;

class BrowserPage final : private Narration::Watcher {
public:
    BrowserPage(Narration& narration, AppRun& app, JourneySteps& steps);
    ~BrowserPage();
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;

    // Runs the app for the browser page until the page or a signal turns the
    // phone off.
    int browse();

private:
    struct Browser;
    // The page keeps the narration's lines; it tells when she is on other
    // screens than before.
    void noted(const std::string& line) override;
    void printed(int number, const std::string& shown) override;
    void browserNote(const std::string& line);
    PageAnswer browserAct(const std::string& body);
    std::string browserLaunch();
    void browserTap(platform::ui::Point at);
    void browserDrag(platform::ui::Point from, platform::ui::Point to, double seconds);
    std::string browserType(const std::string& text);
    std::string browserKey(const std::string& key);
    // Tells that she typed `keys` into `into` (the keys of one tap or of one
    // text from her own keyboard).
    void browserTyped(const std::shared_ptr<platform::ui::View>& into, const std::string& keys);
    // Tells what the bank recorded in the conversations since the last call
    // (with `tell` false, only takes note of what is there).
    void noteBankRecords(bool tell);
    // The stand-ins the page answers for (the fingerprint sensor, her photo
    // library), put in place for each start of the app.
    void browserStandIns();
    // The side panels' actions: a push, a merchant app's URL, the watch, the
    // fingerprint, the photos and their picker, the web pages; "" or what is wrong.
    std::string browserStandIn(const std::string& action, const platform::Value& request);
    // Tells what the app opened and what the watch was told, and adds the
    // stand-ins' state to the page's.
    void noteStandIns(platform::Value& state);
    // Draws the screen again when it is time (at once after an action) and
    // publishes the page's state when anything changed.
    void refreshPage(bool acted);

    Narration& narration_;
    AppRun& app_;
    JourneySteps& steps_;
    // The page's side, while browsing.
    std::shared_ptr<Browser> browser_;
};

}  // namespace kesto::sim
