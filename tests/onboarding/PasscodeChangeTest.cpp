// The passcode screen's change, recovery and verify modes against the
// back-end double: the change road from the settings as a table of entries
// (current passcode, new passcode, confirmation) with the mode, line and
// message each leaves; the refusals on the way; the new passcode after a
// forgotten one, by card and by BankID, ending in a log-on with it; and the
// verify mode that tells its delegate only after the back end agreed.
#include <gtest/gtest.h>

#include "PasscodeTestSupport.h"

#include "platform/ui/Storyboard.h"
#include "shell/FeatureScreens.h"

#include "backend/Utils/ErrorMessages.h"
#include "platform/ui/Label.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Each test starts at the passcode screen of an app launched against the double. The change and
// verify tests log on first and then push a second passcode screen in the wanted mode, while the
// recovery tests push theirs without a log-on, since nobody who forgot the passcode could do one.
class PasscodeChangeTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override {
        app.setUp();
        ASSERT_TRUE(app.launchToPasscode());
    }
    void TearDown() override {
        screen.reset();
        app.tearDown();
    }

    // The assertion leaves only this helper, so a log-on that fails is reported and the test still
    // goes on to its next line.
    void logOnWith(const std::string& passcode) {
        ASSERT_TRUE(app.typeAndWait(passcode, AppOnDouble::tabBarShown));
        // The condition is never true, so this is a plain half-second wait that gives the alert
        // time to come up. Left standing, that alert would be read as the answer to a later step.
        app.runUntil([] { return false; }, 0.5);
        AppOnDouble::takeAlert();  // the first log-on from this phone asks about notifications
    }
    // Writes straight into the double's world with no request, so the app does not learn of the
    // change and still holds the passcode it verified.
    void setPinOfCustomer(const std::string& pin) {
        app.backend->withWorld([&](sim::World& world) { world.customerWithMobileNumber("98765432")->pin = pin; });
    }
    // The screen in `mode`, pushed over what is shown (the settings screen's place).
    void open(int mode) {
        // Read before the push, because afterwards the top controller is the passcode screen
        // itself.
        below = AppOnDouble::top();
        screen = std::make_shared<PasscodeNewViewController>();
        screen->setSelectScreen(mode);
        AppOnDouble::rootNavigation()->pushViewController(screen, false);
        // The digits go straight into the hidden field, so typing waits until that field has the
        // focus.
        ASSERT_TRUE(app.runUntil([&] { return screen->dummyTextField()->isFirstResponder(); }));
        // Drops what launch and log-on sent, so that calls() counts just the requests made from
        // this screen.
        app.backend->clearRecords();
    }
    // Types four digits and lets the judgement and any request run out.
    void enter(const std::string& passcode) {
        for (char digit : passcode) screen->dummyTextField()->insertText(std::string(1, digit));
        // Another condition that is never true: the full 1.5 seconds pass, well beyond the 0.1
        // second judgement delay, leaving time for the double's answer.
        app.runUntil([] { return false; }, 1.5);
    }
    // Gives copies in the order the double recorded them, reaching back to the last
    // clearRecords(). Clear the records first where an exact count matters.
    std::vector<sim::BackendDouble::Record> calls(const std::string& key) const {
        std::vector<sim::BackendDouble::Record> found;
        for (const auto& record : app.backend->records())
            if (record.endpointKey == key) found.push_back(record);
        return found;
    }
    // A hidden label counts as no error, whatever text it still holds.
    std::string errorLine() const {
        return screen->wrongPasswordLabel()->isHidden() ? "" : screen->wrongPasswordLabel()->text();
    }
    // Reads the double's own record, so it shows whether a change really reached the back end and
    // not what the app believes.
    std::string pinOfCustomer() {
        std::string pin;
        app.backend->withWorld([&](sim::World& world) { pin = world.customerWithMobileNumber("98765432")->pin; });
        return pin;
    }

    AppOnDouble app;
    std::shared_ptr<PasscodeNewViewController> screen;
    std::shared_ptr<ui::ViewController> below;
};

// ---- the change road, step by step -----------------------------------------

struct ChangeStep {
    // One entry and the state expected after it. The steps share one screen, so a step starts in
    // the mode the step before it left, and moving a row changes what the later ones mean.
    const char* what;
    std::string entry;
    bool changedElsewhere;          // the back end's passcode is another than the verified one
    int mode;                       // the mode the step leaves
    std::string line;               // the line's text key ("" when unchanged)
    std::string error;              // the line under the dots ("" hidden)
    std::string alert;              // the alert's message ("" none)
};

// The modes run 3, 3, 5, 5, 5, 6, 6, 6: only a verified current passcode leads from 3 to 5, and
// only an acceptable new one from 5 to 6. A refusal leaves the mode where it was.
TEST_F(PasscodeChangeTest, ChangeRoadModeTable) {
    logOnWith("1357");
    open(3);
    EXPECT_EQ(screen->lblEnterPasscode()->text(), text("CURRENT_PIN_TITLE"));
    // A missing message becomes "?", which cannot be mistaken for the empty string that stands for
    // no error.
    const std::string wrong = Utils::getErrorMessage(4000).value_or("?");
    const std::vector<ChangeStep> steps = {
        {"a wrong current passcode", "2580", false, 3, "CURRENT_PIN_TITLE", wrong, ""},
        {"the current passcode", "1357", false, 5, "ENTER_NEW_PIN_TITLE", "", ""},
        {"the current one again", "1357", false, 5, "ENTER_NEW_PIN_TITLE", text("ERROR_SAME_PIN"), ""},
        {"a weak one", "4321", false, 5, "ENTER_NEW_PIN_TITLE", text("ERROR_INVALID_PIN"), ""},
        {"a new one", "2468", false, 6, "RE-ENTER_NEW_PIN_TITLE", "", ""},
        {"a mismatch", "2469", false, 6, "RE-ENTER_NEW_PIN_TITLE", text("ERROR_PINCODE_MISMATCH_TEXT"), ""},
        {"confirmed, refused by the back end", "2468", true, 6, "RE-ENTER_NEW_PIN_TITLE",
         text("ERROR_PINCODE_MISMATCH_TEXT"), wrong},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The app verified 1357 and sends it as the old passcode. With 9753 at the back end the
        // update is refused, though both new entries agree on the phone.
        if (step.changedElsewhere) setPinOfCustomer("9753");
        enter(step.entry);
        // Put back before the checks, so that the same confirmation can succeed after the table.
        if (step.changedElsewhere) setPinOfCustomer("1357");
        EXPECT_EQ(screen->selectScreen(), step.mode);
        EXPECT_EQ(screen->lblEnterPasscode()->text(), text(step.line));
        EXPECT_EQ(errorLine(), step.error);
        EXPECT_EQ(AppOnDouble::takeAlert(), step.alert);
        // The entry is emptied after accepted and refused codes alike; otherwise the next step's
        // four digits would be turned away as a fifth digit and beyond.
        EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    }
    // The refused update has lost nothing: the screen still knows the verified passcode and the
    // back end still holds it, so the confirmation can simply be typed again.
    EXPECT_EQ(screen->existingPIN(), "1357");
    EXPECT_EQ(pinOfCustomer(), "1357");

    // Confirmed: the double reads the new passcode and checks the old one.
    app.backend->clearRecords();
    enter("2468");
    const auto updates = calls("UPDATE_PIN_URL");
    // Fatal, because the lines below index the first record.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].deciphered.at("pinNumber"), "2468");
    // The old passcode is not asked for again; it is the one verified in the table's second step.
    EXPECT_EQ(updates[0].deciphered.at("oldPinNumber"), "1357");
    EXPECT_TRUE(updates[0].problems.empty());
    EXPECT_EQ(pinOfCustomer(), "2468");
    EXPECT_EQ(AppOnDouble::takeAlert(), text("UPDATE_PIN_MESSAGE"));
    EXPECT_EQ(AppOnDouble::top(), below);  // back to the settings

    // The next log-on takes the new passcode.
    AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
    // The tab bar alone could be left from the first log-on. Asking for a changed token as well
    // proves that a new log-on took place.
    const auto before = Utils::getAuthToken();
    ASSERT_TRUE(app.typeAndWait("2468", [&] { return AppOnDouble::tabBarShown() && Utils::getAuthToken() != before; }));
}

// Cancel has to go back two screens, past the one in between, so popping a single controller would
// fail here. In these modes no question comes first, unlike the set-up modes.
TEST_F(PasscodeChangeTest, CancelOfAChangeReturnsToTheSettingsScreen) {
    logOnWith("1357");
    auto nav = AppOnDouble::rootNavigation();
    for (int mode : {3, 5, 6}) {
        SCOPED_TRACE(mode);
        auto settings = platform::ui::Storyboard::storyboardWithName(kMainStoryboard)
                            ->instantiateViewControllerWithIdentifier(kQEL_Setting_ViewController);
        ASSERT_NE(settings, nullptr);
        nav->pushViewController(settings, false);
        // A screen the settings opened on the way to the change.
        nav->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        open(mode);
        // Cancel reads white on the teal bar.
        const auto look = screen->navigationItem().leftBarButtonItem()->titleTextAttributes(platform::ui::ControlStateNormal);
        // Checked fatally because the next line dereferences both the attributes and the colour.
        ASSERT_TRUE(look && look->foregroundColor);
        EXPECT_EQ(*look->foregroundColor, platform::ui::Color::whiteColor());
        screen->cancelButtonClicked();
        app.runUntil([] { return false; }, 0.5);
        EXPECT_EQ(AppOnDouble::top(), settings);
        // Takes the settings screen off again, so each mode starts from the same stack.
        nav->popViewControllerAnimated(false);
        app.runUntil([] { return false; }, 0.5);
    }
}

// The misses are counted on the phone, and the third leads from 6 back to 5 with the count at
// zero. The verified 1357 must survive that return, or it would now pass as a new passcode.
TEST_F(PasscodeChangeTest, ThirdMismatchReturnsToTheNewPasscodeAndTheSameRuleHolds) {
    logOnWith("1357");
    open(3);
    enter("1357");
    enter("2468");
    for (int miss = 0; miss < 3; ++miss) enter("8642");
    EXPECT_EQ(screen->selectScreen(), 5);
    EXPECT_EQ(screen->wrongAttempts(), 0);
    enter("1357");
    EXPECT_EQ(errorLine(), text("ERROR_SAME_PIN"));
    EXPECT_EQ(screen->selectScreen(), 5);
    EXPECT_TRUE(calls("UPDATE_PIN_URL").empty());
}

// A wrong passcode keeps the screen open, but code 4042 ends the session: the message appears both
// on the line and in an alert, and the tab bar is gone.
TEST_F(PasscodeChangeTest, LockedProfileWhileCheckingTheCurrentPasscodeLogsOut) {
    logOnWith("1357");
    open(3);
    sim::BackendDouble::Fault fault;
    fault.errorCode = platform::Value("4042");
    app.backend->setFault("VALIDATE_PIN_USER_URL", fault);
    enter("1357");
    EXPECT_EQ(errorLine(), Utils::getErrorMessage(4042).value_or("?"));
    EXPECT_EQ(AppOnDouble::takeAlert(), Utils::getErrorMessage(4042).value_or("?"));
    EXPECT_FALSE(AppOnDouble::tabBarShown());  // the common logout left the tab bar
    EXPECT_TRUE(calls("UPDATE_PIN_URL").empty());
}

// With status 500 there is no verdict on the passcode, so the general server text is shown. The
// mode stays at 3 with an empty entry, ready for another try.
TEST_F(PasscodeChangeTest, ServerFailureKeepsTheModeAndShowsTheServerError) {
    logOnWith("1357");
    open(3);
    sim::BackendDouble::Fault fault;
    fault.status = 500;
    app.backend->setFault("VALIDATE_PIN_USER_URL", fault);
    enter("1357");
    EXPECT_EQ(screen->selectScreen(), 3);
    EXPECT_EQ(AppOnDouble::takeAlert(), text("SERVER_PROCESSING_ERROR"));
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
}

// ---- the recovery road: a new passcode without the old one -------------------

TEST_F(PasscodeChangeTest, RecoveryByCardOrBankIdLogsOnWithTheNewPasscode) {
    struct Road {
        const char* name;
        bool bankId;
        std::string key;
    };
    for (const Road& road : {Road{"card", false, "GET_REACTIVE_PROFILE_BY_CARD_URL"},
                             Road{"BankID", true, "GET_REACTIVE_PROFILE_BY_BANKID_URL"}}) {
        SCOPED_TRACE(road.name);
        // The roads share one customer, so each needs its own passcode: with 6802 used twice, the
        // BankID round could pass on what the card round had stored.
        const std::string newPin = road.bankId ? "8024" : "6802";
        std::string cardId, cardDigits;
        app.backend->withWorld([&](sim::World& world) {
            // The card is a reference into the world, so its values are copied out while withWorld
            // runs.
            const auto& card = world.profile.profileOf("98765432")->cards.front();
            cardId = card.cardId;
            cardDigits = card.number;
        });
        open(7);
        if (road.bankId) {
            // The road is chosen by state set outside the entry: BankID needs the flag on the
            // screen and the status in Utils, the card road the number on the screen and the
            // card's id in Utils.
            screen->setIsForBankID(true);
            Utils::setBankIDStatus(1);
        } else {
            screen->setMaskedCardNo(cardDigits);
            Utils::setMaskedCardID(cardId);
        }
        enter(newPin);
        EXPECT_EQ(screen->selectScreen(), 8);
        EXPECT_EQ(screen->lblEnterPasscode()->text(), text("CONFIRM_PIN_TITLE"));
        // The first entry is only remembered; the request waits for a matching confirmation.
        EXPECT_TRUE(calls(road.key).empty());
        // Typed without enter(), since the wait here is for the tab bar, which comes only after
        // the reactivation and the log-on that follows it.
        for (char digit : newPin) screen->dummyTextField()->insertText(std::string(1, digit));
        ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
        const auto reactivations = calls(road.key);
        ASSERT_EQ(reactivations.size(), 1u);
        EXPECT_EQ(reactivations[0].deciphered.at("newPinNumber"), newPin);
        EXPECT_EQ(reactivations[0].deciphered.at("mobileNumber"), "98765432");
        EXPECT_TRUE(reactivations[0].problems.empty());
        if (road.bankId) {
            EXPECT_EQ(reactivations[0].json->get("bankIdStatus")->describe(), "1");
        }
        // The id must be set and empty; an unset one would read "?" and fail.
        EXPECT_EQ(Utils::getMaskedCardID().value_or("?"), "");
        EXPECT_EQ(pinOfCustomer(), newPin);
        // The log-on after it carried the new passcode.
        const auto logOns = app.logOns();
        ASSERT_FALSE(logOns.empty());
        EXPECT_EQ(logOns.back().deciphered.at("pinNumber"), newPin);
        AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
        app.runUntil([] { return false; }, 0.5);
    }
}

// Starts from the worst state, with both flags set and the wrong-passcode count at its limit, to
// show that a reactivation resets all three and not just the passcode.
TEST_F(PasscodeChangeTest, ReactivationMakesALockedOrInactiveProfileUsableAgain) {
    std::string cardId, cardDigits;
    app.backend->withWorld([&](sim::World& world) {
        auto* customer = world.customerWithMobileNumber("98765432");
        customer->locked = true;
        customer->inactive = true;
        customer->wrongPinCount = sim::Customer::kWrongPinLimit;
        const auto& card = world.profile.profileOf("98765432")->cards.front();
        cardId = card.cardId;
        cardDigits = card.number;
    });
    open(7);
    screen->setMaskedCardNo(cardDigits);
    Utils::setMaskedCardID(cardId);
    enter("6802");
    for (char digit : std::string("6802")) screen->dummyTextField()->insertText(std::string(1, digit));
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    app.backend->withWorld([](sim::World& world) {
        const auto* customer = world.customerWithMobileNumber("98765432");
        EXPECT_FALSE(customer->locked);
        EXPECT_FALSE(customer->inactive);
        EXPECT_EQ(customer->wrongPinCount, 0);
    });
}

// The card id matches no card, so the double refuses with 4000. The confirmation mode stays, no
// log-on is tried, and the customer keeps 1357.
TEST_F(PasscodeChangeTest, RefusedReactivationKeepsTheConfirmation) {
    open(7);
    screen->setMaskedCardNo("1111222233334444");
    Utils::setMaskedCardID("no-such-card");
    enter("6802");
    enter("6802");
    // The first entry sends nothing and the refused request is not repeated, which leaves exactly
    // one.
    EXPECT_EQ(calls("GET_REACTIVE_PROFILE_BY_CARD_URL").size(), 1u);
    EXPECT_EQ(AppOnDouble::takeAlert(), Utils::getErrorMessage(4000).value_or("?"));
    EXPECT_EQ(screen->selectScreen(), 8);
    EXPECT_TRUE(app.logOns().empty());
    EXPECT_EQ(pinOfCustomer(), "1357");
}

// ---- verify for a delegate ----------------------------------------------------

class VerifyListener : public passcodeCompetedDelegate {
public:
    void passCodeVerifiedWithObject(const std::shared_ptr<ui::ViewController>&, const std::string& passcode) override {
        heard.push_back(passcode);
    }
    // Kept as a list, so a second call for the same passcode would show as well.
    std::vector<std::string> heard;
};

// In mode 9 both entries go to the back end, hence two requests. The refused 2580 must not reach
// the delegate, and 1357 must reach it once.
TEST_F(PasscodeChangeTest, VerifyModeTellsTheDelegateOnlyAfterTheBackEndAgreed) {
    logOnWith("1357");
    open(9);
    auto listener = std::make_shared<VerifyListener>();
    screen->setDelegate(listener);
    enter("2580");
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(errorLine(), Utils::getErrorMessage(4000).value_or("?"));
    enter("1357");
    EXPECT_EQ(listener->heard, std::vector<std::string>{"1357"});
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    EXPECT_EQ(calls("VALIDATE_PIN_USER_URL").size(), 2u);
}

}  // namespace
}  // namespace kesto::testing
