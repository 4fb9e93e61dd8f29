#pragma once
// The steps journeys share: her finger on what the screen draws (a tap, a
// swipe, a drag of a list, a button of an alert or a bar, a segment), her
// typing on the keyboard drawn, the "+" menus as she opens them, her swipe
// deleting a row, and a push delivered with its banner looked for. Every
// finger goes through the hit test, as hers would: one that lands elsewhere
// than meant is a fault of the checks; what she does is told in the
// narration. Main thread only.

#include "sim/device/AppRun.h"
#include "sim/device/Narration.h"
#include "sim/device/ScreenChecks.h"

#include "platform/ui/Geometry.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::ui {
class View;
class KeyView;
class Alert;
class BarButtonItem;
class ScrollView;
class SegmentedControl;
class TableView;
}

namespace kesto::sim {

class JourneySteps {
public:
    JourneySteps(Narration& narration, ScreenChecks& checks, AppRun& app);
    JourneySteps(const JourneySteps&) = delete;
    JourneySteps& operator=(const JourneySteps&) = delete;

    // A finger on `view`: a touch that begins and one that ends, through the
    // application's event delivery.
    void tap(const std::shared_ptr<platform::ui::View>& view);
    // A finger on a view that is not meant to take it (a button not yet
    // enabled): the touch goes wherever the hit test sends it, unreported.
    void tapExpectingNothing(const std::shared_ptr<platform::ui::View>& view);
    // Her finger dragging each list or scroll view that holds `view` until
    // it shows there; false, and a fault of the run,
    // when it never comes into sight.
    bool bringIntoSight(const std::shared_ptr<platform::ui::View>& view);
    // A finger put down at the middle of `view`, once she has brought it into
    // sight, and lifted `dx` points to the side (0: a tap).
    void swipe(const std::shared_ptr<platform::ui::View>& view, double dx);
    // A finger meant for `view` put down at `at` (window coordinates) and
    // lifted `dx` points to the side.
    void fingerAt(const std::shared_ptr<platform::ui::View>& view, platform::ui::Point at, double dx);
    // A finger on button `index` of the alert where it is drawn.
    void pressAlertButton(const std::shared_ptr<platform::ui::Alert>& alert, int index);
    // A finger on a bar button where its bar shows it; false (and told on the
    // error stream) when the item is not on screen.
    bool tapBarButton(const std::shared_ptr<platform::ui::BarButtonItem>& item);
    // A finger on segment `index` of a segmented control, where it is drawn.
    void tapSegment(const std::shared_ptr<platform::ui::SegmentedControl>& control, int index);
    // Whether the amount screen shows her what it keeps in sight for
    // `payee`: the payee's name drawn; but while she types on the 3.5-inch
    // phone the screen scrolls so the amount and the message stay above the
    // keyboard, and the name goes above the screen's top: there it keeps the
    // input she types in, drawn whole above the keyboard.
    bool amountScreenFor(const std::string& payee) const;
    // Her finger on the list, dragging its content up by `dy` points.
    bool dragList(const std::shared_ptr<platform::ui::ScrollView>& table, double dy);
    // A finger on the "+" button drawn in front and the menu it drops, drawn
    // and at rest; false when no menu came.
    bool openPlusMenu();
    // Her deleting the drawn row of `table` that shows `text`, told as
    // `what`: she swipes the row to the left (in editing mode she taps the
    // red control at its left) and taps the Delete button drawn at its right
    // end; then waits for the row to go. False when no such row or no Delete
    // button is drawn.
    bool deleteDrawnRow(const std::shared_ptr<platform::ui::TableView>& table, const std::string& text,
                        const std::string& what);

    // Keys typed on the keyboard shown, into what is being edited (a field,
    // a search bar, a text box); the transcript says she types `told` when
    // given. False, and a fault of the run, when nothing is being edited.
    bool typeOnKeyboard(const std::string& keys, const std::string& told = "");
    // The keyboard's delete key, once.
    bool pressDeleteKey();
    bool pressReturnKey();
    // Her finger on a key the keyboard draws; false (a fault) when it missed.
    bool tapKey(const std::shared_ptr<platform::ui::KeyView>& key);
    // The key that types `character` (one key press), once she has turned
    // the keyboard to the keys that hold it; null when it has none.
    std::shared_ptr<platform::ui::KeyView> keyFor(const std::string& character);
    // The return key drawn; null when the keyboard draws none (the pads).
    std::shared_ptr<platform::ui::KeyView> returnKeyDrawn();

    // Delivers the push of `file` (a remote push with a fetch handler) and
    // waits for the banner that reads its text to show at the top of the
    // screen and to go again; with `bannerExpected`, a push that shows no
    // banner fails.
    bool injectPush(const std::filesystem::path& file, bool bannerExpected = false);

private:
    Narration& narration_;
    ScreenChecks& checks_;
    AppRun& app_;
};

}  // namespace kesto::sim
