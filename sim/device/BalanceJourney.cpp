// The balance and limits journey: a returning customer who has not confirmed
// who she is with BankID, and who has sent more this year than her limit
// without BankID allows, logs on with her passcode and opens Balance and
// limits. She sees the sent amount capped at the limit with a full bar and the
// row that raises her limits; she passes BankID, and the screen shows the new
// limits without that row. She opens Balance and limits from her profile's
// row, which she reaches by tapping her photo in the tab bar's header.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "cards/BalanceViewController.h"
#include "profile/MyProfileViewController.h"
#include "cards/views/BalanceRows.h"
#include "onboarding/BankIDValidationViewController.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellUtilities.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::string rowSays(BalanceViewController& screen, int row) {
    auto cell = std::dynamic_pointer_cast<BalanceStatusTableViewCell>(
        screen.statusTable()->cellForRowAtIndexPath({BalanceViewController::statusSection, row}));
    if (!cell) return "(no row)";
    return cell->transactionLabel()->text() + " " + cell->currentAmountLabel()->text() + " of " +
           cell->totalAmountLabel()->text() + ", bar " + cell->progressBar()->dumpLine().substr(9) + " full";
}

bool requestRowShown(BalanceViewController& screen) {
    return screen.heightForRowAtIndexPath(*screen.statusTable(), {BalanceViewController::requestSection, 0})
               .value_or(0) > 0;
}

}  // namespace

bool DeviceRun::balanceAndLimits() {
    constexpr const char* kLimitsPath = "/p2pMobileWebService/profile/fetchLimits";
    backend_->withWorld([](World& world) {
        auto* profile = world.profile.profileOf("98765432");
        profile->isBankIdAuthenticated = false;
        profile->limits.set("sentYearlyAmount", platform::Value("12000"));
        profile->limits.set("senderBankIdAmountLimit", platform::Value("10000"));
        profile->limits.set("receivedYearlyAmount", platform::Value("5000"));
        profile->limits.set("receiverBankIdAmountLimit", platform::Value("10000"));
    });
    note("Kari has not confirmed who she is with BankID; she has sent 12 000 kr this year, her limit is 10 000 kr");
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode("1357", "her passcode")) return false;

    if (!openProfileFromPhoto()) return false;
    if (!tapListRow("Balance and limits", "Balance and limits")) return false;
    if (!waitFor("the balance screen", [] { return topScreenOfKind<BalanceViewController>() != nullptr; })) return false;
    auto screen = topScreenOfKind<BalanceViewController>();
    if (!waitFor("Balance and limits with this year's figures",
                 [screen] { return screen->isViewLoaded() && !screen->statusTable()->isHidden() && loadingOverlayGone(); }))
        return false;
    const std::string sent = rowSays(*screen, 0);
    note("the screen says: " + sent + "; " + rowSays(*screen, 1));
    const std::string capped = "10\u00a0000,00 kr of 10\u00a0000 kr, bar 100% full";
    if (sent.find(capped) == std::string::npos || !requestRowShown(*screen)) {
        note("expected the sent amount capped at the limit with a full bar, and the row to raise the limits");
        return false;
    }

    auto row = screen->statusTable()->cellForRowAtIndexPath({BalanceViewController::requestSection, 0});
    if (!row) return false;
    note("she taps \"" + row->textLabel()->text() + "\"");
    tap(row);
    size_t limitsBefore = 0;
    if (!chooseBankIdAndPass([&] { limitsBefore = callsTo(*backend_, kLimitsPath); })) return false;
    auto page = [] { return presentedBankIdPage(); };
    if (!waitFor("Balance and limits without the row to raise the limits", [&] {
            return page() == nullptr && !requestRowShown(*screen) && loadingOverlayGone() &&
                   callsTo(*backend_, kLimitsPath) > limitsBefore;
        }))
        return false;
    note("the screen says: " + rowSays(*screen, 0) + "; " + rowSays(*screen, 1));
    const size_t confirmations = callsTo(*backend_, "VALIDATE_BANKID_URL");
    note("confirmations of the check with the back end: " + std::to_string(confirmations));
    return confirmations == 1 && rowSays(*screen, 0).find("of 100\u00a0000 kr") != std::string::npos;
}

}  // namespace kesto::sim
