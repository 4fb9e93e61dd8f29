// The balance and limits journey: a returning customer who has not confirmed
// who she is with BankID, and who has sent more this year than her limit
// without BankID allows, logs on with her passcode and opens Balance and
// limits. She sees the sent amount capped at the limit with a full bar and the
// row that raises her limits; she passes BankID, and the screen shows the new
// limits without that row. She opens Balance and limits from her profile's
// row, which she reaches by tapping her photo in the tab bar's header.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "platform/ui/ProgressView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The year's rows as drawn: the rows of the list in front that draw a bar.
std::vector<std::shared_ptr<ui::TableViewCell>> statusRows() {
    std::vector<std::shared_ptr<ui::TableViewCell>> rows;
    for (const auto& row : onscreen::rowsOf(onscreen::frontList()))
        if (!onscreen::drawn<ui::ProgressView>(row).empty()) rows.push_back(row);
    return rows;
}

// A year's row as she reads it: "Sent 10 000,00 kr of 10 000 kr, bar 100%
// full" (its title, the amount above the bar, the limit under its right end).
std::string rowSays(std::size_t index) {
    const auto rows = statusRows();
    if (index >= rows.size()) return "(no row)";
    std::string title;
    std::vector<std::shared_ptr<ui::Label>> amounts;
    for (const auto& label : onscreen::drawn<ui::Label>(rows[index])) {
        if (label->text().ends_with(" kr")) amounts.push_back(label);
        else if (title.empty()) title = label->text();
    }
    if (amounts.size() < 2) return title + " (no amounts)";
    auto at = [](const std::shared_ptr<ui::Label>& label) { return onscreen::windowRect(*label).origin; };
    std::sort(amounts.begin(), amounts.end(), [&](const auto& a, const auto& b) { return at(a).y < at(b).y; });
    // Under the bar, the limit stands at the right.
    const auto limit = *std::max_element(amounts.begin() + 1, amounts.end(),
                                         [&](const auto& a, const auto& b) { return at(a).x < at(b).x; });
    const std::string bar = onscreen::drawn<ui::ProgressView>(rows[index]).front()->dumpLine();
    return title + " " + amounts.front()->text() + " of " + limit->text() + ", bar " + bar.substr(bar.find(' ') + 1) +
           " full";
}

}  // namespace

bool DeviceRun::balanceAndLimits() {
    constexpr const char* kLimitsPath = "/p2pMobileWebService/profile/fetchLimits";
    backend_->withWorld([](World& world) {
        auto* profile = world.profile.profileOf(kHerNumber);
        profile->isBankIdAuthenticated = false;
        profile->limits.set("sentYearlyAmount", platform::Value("12000"));
        profile->limits.set("receivedYearlyAmount", platform::Value("5000"));
        // Without BankID her bank lets her send and receive 10 000 kr a year.
        for (const char* limit : {"senderBankIdAmountLimit", "receiverBankIdAmountLimit", "maxSentAmountWithoutBankId",
                                  "maxReceivedAmountWithoutBankId"})
            profile->limits.set(limit, platform::Value("10000"));
    });
    note("Kari has not confirmed who she is with BankID; she has sent 12 000 kr this year, her limit is 10 000 kr");
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode(kHerPin, "her passcode")) return false;

    if (!openProfileFromPhoto()) return false;
    if (!tapListRow("Balance and limits", "Balance and limits")) return false;
    const std::string title = bridge::localized("BALANCE_VIEW_CONTROLLER_TITLE");
    const std::string raise = bridge::localized("REQUEST_MAX_TRANSFER_LIMIT_TEXT");
    auto balanceShown = [&] {
        return onscreen::labelReading(title) && !onscreen::loaderDrawn() && statusRows().size() == 2;
    };
    if (!waitFor("Balance and limits with this year's figures", balanceShown)) return false;
    const std::string sent = rowSays(0);
    note("the screen says: " + sent + "; " + rowSays(1));
    const std::string capped = "10\u00a0000,00 kr of 10\u00a0000 kr, bar 100% full";
    if (sent.find(capped) == std::string::npos || !onscreen::rowShowing(onscreen::frontList(), raise)) {
        note("expected the sent amount capped at the limit with a full bar, and the row to raise the limits");
        return false;
    }

    if (!tapDrawnRow(raise, "she taps \"" + raise + "\"")) return false;
    size_t limitsBefore = 0;
    if (!chooseBankIdAndPass([&] { limitsBefore = callsTo(*backend_, kLimitsPath); })) return false;
    if (!waitFor("Balance and limits without the row to raise the limits", [&] {
            return balanceShown() && !onscreen::rowShowing(onscreen::frontList(), raise) &&
                   callsTo(*backend_, kLimitsPath) > limitsBefore;
        }))
        return false;
    note("the screen says: " + rowSays(0) + "; " + rowSays(1));
    // The bank's sentence under the limits names the limit she has now.
    std::string sentence;
    for (const auto& label : onscreen::drawn<ui::Label>(onscreen::frontList()))
        if (label->text().find(" a year") != std::string::npos) sentence = label->text();
    note("under the limits it reads: \"" + sentence + "\"");
    if (sentence.find("100 000 kr a year") == std::string::npos) {
        note("expected the bank's sentence to name her new limit of 100 000 kr a year");
        return false;
    }
    const size_t confirmations = callsTo(*backend_, "VALIDATE_BANKID_URL");
    note("confirmations of the check with the back end: " + std::to_string(confirmations));
    return confirmations == 1 && rowSays(0).find("of 100\u00a0000 kr") != std::string::npos;
}

}  // namespace kesto::sim
