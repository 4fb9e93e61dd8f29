/*
 * Maps a result code, as a number or as text, to an action and carries that action out. Looking up
 * an action has no side effects; only perform reaches the application delegate or shows the alert.
 */
#include "backend/road/SessionEndingCodes.h"

#include <string>

#include "backend/road/ReplyCodes.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/road/AppDelegateServices.h"
#include "platform/TextCompare.h"

namespace kesto::SessionEndingCodes {

Action actionFor(int32_t code) {
    switch (code) {
        case ReplyCode::sessionExpired:
            return Action::logoutSessionExpired;
        case ReplyCode::loggedOnElsewhere:
            return Action::logoutOtherDevice;
        case ReplyCode::serviceDown:
            return Action::serviceDown;
        case ReplyCode::bankIdRequired:
            return Action::bankIdAuthentication;
        default:
            return Action::none;
    }
}

// Compares the reply with the decimal text of each listed code, so nothing is parsed and
// non-numeric text ends as none. A new code must be added both to this list and to the numeric
// switch.
Action actionFor(std::string_view responseCode) {
    for (int32_t code : {ReplyCode::loggedOnElsewhere, ReplyCode::sessionExpired, ReplyCode::serviceDown,
                         ReplyCode::bankIdRequired}) {
        if (platform::TextCompare::caseInsensitiveCompare(responseCode, std::to_string(code)) == 0)
            return actionFor(code);
    }
    return Action::none;
}

bool endsSession(Action action) {
    return action == Action::logoutSessionExpired || action == Action::logoutOtherDevice ||
           action == Action::serviceDown;
}

// The delegate may be absent: the logout and service-down cases then do nothing but still answer
// true.
bool perform(Action action) {
    auto app = AppDelegateServices::shared();
    switch (action) {
        case Action::none:
            return false;
        case Action::logoutSessionExpired:
        case Action::logoutOtherDevice:
            if (app) app->logoutAppDueToOtherDevice(action == Action::logoutOtherDevice);
            return true;
        case Action::serviceDown:
            if (app) app->logoutAppDueToServerDown();
            return true;
        case Action::bankIdAuthentication:
            Utils::showBankIdAlertFor1026();
            return true;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

}  // namespace kesto::SessionEndingCodes
