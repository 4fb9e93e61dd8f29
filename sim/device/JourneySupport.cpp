// The "+" menus as she opens them: a finger on the button, then the menu's
// rows drawn and the menu at rest before her next finger.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/BarButtonItem.h"

namespace kesto::sim {

bool DeviceRun::openPlusMenu(const std::shared_ptr<platform::ui::BarButtonItem>& plus) {
    note("she taps the plus button");
    if (!tapBarButton(plus)) return false;
    const std::string send = platform::Resources::main().text("SEND_MONEY_TEXT");
    if (!settle("the plus menu", [&] { return onscreen::rowShowing(onscreen::frontList(), send) != nullptr; }))
        return false;
    // The menu's slide and the phone's answers (her contacts allowed) are over
    // before her next finger comes down.
    platform::MainLoop::main().runUntilIdle();
    note("the menu shows: " + onscreen::rowsTold(onscreen::frontList()));
    return true;
}

}  // namespace kesto::sim
