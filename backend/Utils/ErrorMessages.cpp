/*
 * Turns result codes into user texts, or into actions where a code calls for one. errorMessageKey
 * is the pure table; getErrorMessage first lets SessionEndingCodes act on the code and looks up a
 * text only if nothing was performed; showErrorMessage puts that text in the app-wide alert.
 * Asking for a message can therefore log the user out, so code that only wants the key should call
 * errorMessageKey.
 */
#include "backend/Utils/ErrorMessages.h"

#include <algorithm>
#include <array>

#include "backend/road/ReplyCodes.h"
#include "backend/road/AppDelegateServices.h"
#include "backend/road/SessionEndingCodes.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/Localized.h"

namespace kesto::Utils {

namespace {

// The service codes with a text of their own, "ERROR_CODE_<code>".
constexpr std::array<int32_t, 114> codesWithOwnKey = {
    1004, 1005, 1006, 1007, 1008, 1009, 1023, 1024, 1025,  1027,  1101,  1102,  1103, 1104, 2005, 2006, 2009,
    2011, 2013, 2014, 2015, 2017, 2018, 3001, 3004, 3005,  3006,  3007,  4002,  4008, 4011, 4014, 4017, 4021,
    4033, 4034, 4038, 4039, 4041, 4042, 4044, 4045, 4046,  4051,  4053,  4054,  4057, 4059, 4061, 4062, 6001,
    6002, 6003, 6004, 6005, 6006, 6013, 7000, 7004, 8002,  8003,  8005,  8007,  8008, 8009, 8010, 8011, 8012,
    8013, 8014, 8015, 8016, 8017, 8018, 8019, 8020, 8022,  9110,  9112,  9113,  9114, 9115, 9116, 9117, 9118,
    9119, 9121, 9122, 9123, 9124, 9125, 9126, 9127, 9128,  9129,  9135,  9136,  9137, 9142, 9143, 9144, 9146,
    9147, 9156, 9157, 9158, 9159, 9160, 9161, 9162, 10002, 10003, 10005, 10006,
};

// Ranges are inclusive and cover only these blocks: 404 and 415 match, 416 does not.
bool isServerStatus(int32_t code) {
    return (code >= 300 && code <= 304) || (code >= 400 && code <= 415) || (code >= 500 && code <= 505);
}

}  // namespace

// The named codes come first, then server statuses, then the codes with their own key, and last a
// general text. So 404 gives "SERVER_PROCESSING_ERROR" and 2005 gives "ERROR_CODE_2005".
std::optional<std::string> errorMessageKey(int32_t code) {
    switch (code) {
        case ReplyCode::bankIdFailed:
            return "BANK_ID_AUTHENTICATION_FAILED";
        case ReplyCode::pinNotValid:
            return "PIN_NOT_VALID";
        case ReplyCode::nameNotValid:
            return "NAME_ERROR_MESSAGE_CODE";
        case ReplyCode::loyaltyAlreadyAdded:
            return "LOYALTY_IS_ALREADY_ADDED";
        case ReplyCode::noNetwork:
            return "NETWORK_NOT_AVAILABLE";
        case ReplyCode::certificateRefused:
            return "CERTIFICATE_ERROR_TEXT";
        case ReplyCode::timedOut:
            return "TRANSACTION_REQUEST_TIMEOUT_TEXT";
        case ReplyCode::sessionExpired:
        case ReplyCode::loggedOnElsewhere:
        case ReplyCode::serviceDown:
            // Empty means there is nothing to show, which callers must tell apart from nullopt.
            return std::string();
        case ReplyCode::bankIdRequired:
            return std::nullopt;
        default:
            break;
    }
    if (isServerStatus(code)) return "SERVER_PROCESSING_ERROR";
    // The search is linear, so the list need not stay sorted. Its declared size must match its
    // entries, though: a spare slot would hold 0 and give code 0 a key of its own.
    if (std::find(codesWithOwnKey.begin(), codesWithOwnKey.end(), code) != codesWithOwnKey.end()) {
        return "ERROR_CODE_" + std::to_string(code);
    }
    return "ERROR_CODE_1024";
}

void showBankIdAlertFor1026() {
    // Both session flags are set even when there is no application delegate to show the alert.
    setBankidAuthReqFor1026(true);
    if (auto app = AppDelegateServices::shared()) {
        AppAlert alert;
        alert.message = platform::localized("ERROR_CODE_1026");
        alert.cancelButton = platform::localized("CANCEL_BUTTON_TEXT");
        alert.otherButtons = {platform::localized("BANKID_MOBILE_SCREEN_TITLE"), platform::localized("BANKID_SCREEN_TITLE")};
        // The tag carries the code, which lets an alert handler recognise this alert among others.
        alert.tag = ReplyCode::bankIdRequired;
        app->showAlert(alert);
    }
    setIsBankIDAuthenticated(true);
}

std::optional<std::string> getErrorMessage(int32_t code) {
    const auto action = SessionEndingCodes::actionFor(code);
    // A performed action replaces the text: nullopt for the BankID one, empty for the others.
    if (SessionEndingCodes::perform(action)) {
        if (action == SessionEndingCodes::Action::bankIdAuthentication) return std::nullopt;
        return std::string();
    }
    // The dereference relies on bankIdRequired having been handled as an action above, since the
    // table returns nullopt for it.
    return platform::localized(*errorMessageKey(code));
}

void showErrorMessage(int32_t code) {
    if (code == ReplyCode::unreadableReply) return;  // an unreadable reply is silent
    // Handled before the lookup, so the action is performed once and no message follows.
    if (code == ReplyCode::serviceDown) {
        SessionEndingCodes::perform(SessionEndingCodes::Action::serviceDown);
        return;
    }
    // Runs before the delegate is checked, so a code's action happens even if no alert can be
    // shown.
    const auto text = getErrorMessage(code);
    auto app = AppDelegateServices::shared();
    if (!text || text->empty() || !app) return;
    // The text is looked up once more, which leaves a text that is not a key as it is.
    app->customAlert(platform::localized("ERROR_TEXT"), platform::localized(*text), platform::localized("OK_BUTTON_TEXT"));
}

std::string getHTTPErrorCodeString(int32_t /*status*/) { return platform::localized("SERVER_PROCESSING_ERROR"); }

}  // namespace kesto::Utils
