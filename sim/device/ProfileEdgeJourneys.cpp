// Her profile at its edges, played as a person plays them: every finger goes
// through the hit test to a control found by what the screen draws, every key
// to what is being edited, and every check reads the screen's text. The double
// only decides how the bank answers, and tells what the bank keeps.
//   profile-photo-remove: she gives her profile a photo, then removes it: the
//   default picture comes back, the bank keeps no photo, and the photo menu
//   offers its first form again;
//   invoice-switch-failed: the bank refuses her invoice choice: the switch
//   goes back and she is told;
//   payout-known: a payout account the bank already has for another
//   customer: she is told, and her own account stays.
// The payout account form's step (the number erased key by key or with the
// field's clear button, the new one typed, Done once its bank shows) serves
// payout-account too.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"

#include "shell/ShellBridges.h"


namespace kesto::sim {

namespace {

// The payout account form's bank row with the bank's name in it.
constexpr const char* kBankShown = R"(\n\s*label "Bank"\n\s*label "[^"]+")";

}  // namespace

bool DeviceRun::openProfileByTouch() { return logOnByTouch() && openProfileFromPhoto(); }

bool DeviceRun::profilePhotoRemove() {
    if (!openProfileByTouch()) return false;
    if (!changeProfilePhoto()) return false;

    if (!tapShown(R"(^picture \d+ x \d+$)", "her photo")) return false;
    const std::string removal = bridge::localized("REMOVE EXISTING_PHOTO");
    if (!screenMatches("the photo menu for her own photo",
                       "action sheet \\[0 \"" + removal + "\"\\] \\[1 \"[^\"]+\"\\] \\[2 \"[^\"]+\"\\] \\[3 \""))
        return false;
    if (!tapShown("^alert button \"" + removal + "\"$", removal)) return false;
    if (!waitFor("her profile with the default picture", [this] {
            return screenShows(lastScreen_, R"(image "kesto_myprofile_default_image")") && screenAtRest(lastScreen_);
        }))
        return false;
    std::string photoId = "?";
    backend_->withWorld([&](World& world) { photoId = world.profile.profileOf(kHerNumber)->profilePhotoId; });
    note(photoId.empty() ? "the bank keeps no photo for her" : "the bank keeps the photo " + photoId);
    if (!photoId.empty()) return false;

    if (!tapShown(R"(^image "kesto_myprofile_default_image"$)", "the default picture again")) return false;
    if (!screenMatches("the photo menu without a photo of her own", photoMenuFirstForm())) return false;
    if (!tapShown("^alert button \"" + bridge::localized("CANCEL_BUTTON_TEXT") + "\"$", "Cancel")) return false;
    return waitFor("her profile without the menu", [this] {
        return screenShows(lastScreen_, R"(image "kesto_myprofile_default_image")") && screenAtRest(lastScreen_);
    });
}

bool DeviceRun::invoiceSwitchFailed() {
    if (!openProfileByTouch()) return false;
    const ScreenPattern switchRow("label \"" + bridge::localized("INVOICE_STATUS_LABEL") + R"("\n\s*switch (on|off))");
    auto switchState = [&]() -> std::string {
        return switchRow.groupIn(lastScreen_).value_or("");
    };
    const std::string before = switchState();
    if (before.empty()) return false;
    const bool wasOn = before == "on";
    BackendDouble::Fault refused;
    refused.errorCode = platform::Value("1024");
    refused.refuse = true;
    refused.once = true;
    backend_->setFault(std::string("/p2pMobileWebService/profile/invoice/") + (wasOn ? "false" : "true"), refused);
    note("the bank will refuse her next invoice choice");
    if (!tapShown("^switch " + before + "$", "the switch for invoices in Kesto, which is " + before)) return false;
    const std::string refusal = bridge::localized("ERROR_CODE_1024");
    if (!waitFor("the refusal", [&] {
            return alertSays(lastScreen_, refusal) && !screenShows(lastScreen_, R"(label "Loading\.\.\.")");
        }))
        return false;
    const std::string after = switchState();
    note("the app says \"" + refusal + "\"; the switch is " + after);
    if (!tapShown("^alert button \"" + bridge::localized("OK") + "\"$", "OK")) return false;
    if (!waitFor("her profile", [this] { return screenAtRest(lastScreen_); })) return false;
    std::string opted;
    backend_->withWorld([&](World& world) { opted = world.profile.profileOf(kHerNumber)->invoiceOpted; });
    note("the bank's invoice choice for Kari stays " + opted);
    return after == before && switchState() == before && opted == (wasOn ? "Y" : "N");
}

bool DeviceRun::retypePayoutAccount(const std::string& digits, const std::string& what, bool withClearButton) {
    // The form at rest: the bank of the number shown, or why the number is wrong.
    const std::string wrong = bridge::localized("ERROR_ACCOUNTNUMBER_VALID");
    if (!waitFor("the payout account form", [&] {
            return screenShows(lastScreen_, "screen MyProfileAccountViewController") && screenAtRest(lastScreen_) &&
                   (screenShows(lastScreen_, kBankShown) || lastScreen_.find("label \"" + wrong + "\"") != std::string::npos);
        }))
        return false;
    if (!tapShown(R"(^field )", "the account number")) return false;
    static const ScreenPattern fieldText(R"re(\n\s*field "([^"]*)")re");
    auto shownNumber = [this] {
        return fieldText.groupIn(lastScreen_).value_or("");
    };
    if (withClearButton) {
        // The field, its bank and its message emptied at one touch.
        if (!tapShown(R"(^clear button$)", "the field's clear button")) return false;
        if (!waitFor("the account number field emptied", [&] {
                return shownNumber().empty() && !screenShows(lastScreen_, kBankShown) &&
                       lastScreen_.find("label \"" + wrong + "\"") == std::string::npos &&
                       !screenShows(lastScreen_, R"(\n\s*clear button\n)");
            }))
            return false;
        note("the field, the bank's name and the message are gone");
        return typeOnKeyboard(digits, what);
    }
    // She presses delete once for each digit shown (a star in the
    // transcript): a dot goes with the digit after it, so no dot is ever
    // left at the end.
    const std::string before = shownNumber();
    std::string seen;
    bool dotLeft = false;
    for (char c : before) {
        if (c != '*') continue;
        if (!pressDeleteKey()) return false;
        const std::string now = shownNumber();
        seen += (seen.empty() ? "" : ", ") + (now.empty() ? std::string("nothing") : now);
        dotLeft = dotLeft || (!now.empty() && now.back() == '.');
    }
    note("she presses delete once for each digit of " + before + "; the field shows " + seen);
    if (dotLeft || !shownNumber().empty()) {
        note("the field keeps " + (dotLeft ? std::string("a dot with no digit after it") : shownNumber()));
        return false;
    }
    return typeOnKeyboard(digits, what);
}

bool DeviceRun::submitPayoutAccount(const std::string& digits, const std::string& what, bool withClearButton) {
    if (!retypePayoutAccount(digits, what, withClearButton)) return false;
    // The number as the field groups it (1503.27.48217), its digits shown as
    // stars: the bank's record tells whether it is hers.
    const std::string grouped = "\\*{4}\\.\\*{2}\\.\\*{" + std::to_string(digits.size() - 6) + "}";
    if (!waitFor("the bank of " + what, [&] {
            return screenShows(lastScreen_, "field \"" + grouped + "\"") &&
                   screenShows(lastScreen_, kBankShown) &&
                   screenShows(lastScreen_, R"(bar button "Done"\n)") && screenAtRest(lastScreen_);
        }))
        return false;
    return tapShown(R"(^bar button "Done"$)", "Done");
}

bool DeviceRun::payoutKnown() {
    // Another customer's payout account, one that passes the account-number rule.
    const std::string known = "15032748217";
    backend_->withWorld([&](World& world) {
        ProfileDetails other = *world.profile.profileOf(kHerNumber);
        other.mobileNumber = kOlaNumber;
        other.firstName = "Ola";
        other.lastName = "Hansen";
        other.bankAccountNumber = known;
        world.profile.profiles.push_back(other);
    });
    note("the bank already has the payout account she will type, another customer's");
    if (!openProfileByTouch()) return false;
    if (!tapShown(R"(^row \d+\.\d+ Account number )", "her payout account")) return false;
    if (!submitPayoutAccount(known, "the other customer's account number")) return false;
    const std::string told = bridge::localized("ACCOUNT_ALREADY_REGISTERED_TEXT");
    if (!waitFor("why the account is not taken", [&] { return alertSays(lastScreen_, told); })) return false;
    note("the app says \"" + told + "\"");
    if (!tapShown("^alert button \"" + bridge::localized("OK") + "\"$", "OK")) return false;
    if (!waitFor("the payout account screen", [this] {
            return screenShows(lastScreen_, "screen MyProfileAccountViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    std::string atBank;
    backend_->withWorld([&](World& world) { atBank = world.profile.profileOf(kHerNumber)->bankAccountNumber; });
    const bool kept = atBank == "15031234567";
    note(std::string("the bank's payout account for Kari ") + (kept ? "stays as it was" : "changed"));
    return kept;
}

}  // namespace kesto::sim
