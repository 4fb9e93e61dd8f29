// The passcode screen on its own: typing, deleting and pasting in every mode,
// the judgement 0.1 s after the fourth digit, the weak-passcode list, the
// set-and-confirm rule with its three tries, the cancel question, and an alert
// handler that answers only the screen's own alerts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "onboarding/PasscodeNewViewController.h"
#include "shell/AppDelegate.h"
#include "shell/widgets/UITextFieldDiabledCP.h"
#include "platform/Resources.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// SetUp builds only the environment; a test picks its mode through show(). The helpers are public
// because the key sequences in entryCases() are free lambdas that drive the fixture from outside.
// Time moves only when a test advances it, so the judgement delay can be checked exactly.
class PasscodeEntryTest : public ::testing::Test {
public:
    void SetUp() override { environment = std::make_unique<AppEnvironment>(); }
    void TearDown() override {
        screen.reset();
        window.reset();
        environment.reset();
    }

    // The screen in `mode`, shown over a first screen of its navigation stack.
    void show(int mode) {
        AppMain::registerScreens();
        window = std::make_shared<ui::Window>(ui::Screen::mainBounds());
        window->makeKeyAndVisible();
        AppDelegate::shared()->setWindow(window);
        screen = std::make_shared<PasscodeNewViewController>();
        screen->setSelectScreen(mode);
        // A plain first controller lies beneath, so that leaving the screen has somewhere to go;
        // the cancel test recognises it by a stack of one.
        nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        window->setRootViewController(nav);
        nav->pushViewController(screen, false);
        // Lets work queued by the push finish before a test looks at the focus and the labels.
        environment->runUntilIdle();
    }
    std::shared_ptr<UITextFieldDiabledCP> field() const { return screen->dummyTextField(); }
    // A reference to the view's own string: it follows later typing and must not be kept beyond
    // the screen's life.
    const std::string& entry() const { return screen->passcodeView()->mutablePasscode(); }
    // Ignores the field's answers and moves no time, so after a fourth digit the judgement is
    // still pending.
    void type(const std::string& digits) {
        for (char digit : digits) field()->insertText(std::string(1, digit));
    }
    // Types four digits and lets the judgement run.
    void enter(const std::string& passcode) {
        type(passcode);
        // Advances by exactly the delay, the earliest moment at which the judgement may run.
        environment->advance(PasscodeNewViewController::kJudgementDelay);
    }
    // What a paste offers: the platform pastes only into a field that has a
    // target for the paste action.
    bool paste(const std::string& clip) {
        // Without a target the text is not even offered to the field, and the paste counts as
        // refused.
        if (!field()->targetForAction("paste:")) return false;
        // The empty range at the start means insertion before the present text, replacing nothing.
        return field()->replaceText({0, 0}, clip);
    }
    std::string errorLine() const {
        return screen->wrongPasswordLabel()->isHidden() ? "" : screen->wrongPasswordLabel()->text();
    }
    // Null when no alert is up, and also when the frontmost one is not an AlertView.
    std::shared_ptr<ui::AlertView> frontAlert() const {
        return std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
    }

    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<PasscodeNewViewController> screen;
};

// ---- entry mechanics, the same in every mode ----------------------------------

struct EntryCase {
    const char* name;
    // May carry expectations of its own about what the field answers to a key; the entry and dots
    // are compared after it has run.
    std::function<void(PasscodeEntryTest&)> keys;
    std::string entry;
    // The view's dump line: a filled circle for each digit typed and an underscore for each of the
    // four places still free.
    std::string dots;
};

// GoogleTest prints parameters through this; without it a struct holding a function would appear
// as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

// No sequence moves the clock, so even the one that reaches four digits is not judged and expects
// the same result in every mode.
std::vector<EntryCase> entryCases() {
    return {
        {"three digits", [](PasscodeEntryTest& t) { t.type("135"); }, "135", "passcode \u25CF \u25CF \u25CF _"},
        {"a fifth digit is refused",
         [](PasscodeEntryTest& t) {
             t.type("1357");
             // The refusal shows in the field's answer as well as in the unchanged entry.
             EXPECT_FALSE(t.field()->insertText("9"));
         },
         "1357", "passcode \u25CF \u25CF \u25CF \u25CF"},
        {"two digits at once past four are refused",
         [](PasscodeEntryTest& t) {
             t.type("135");
             // Three digits and two more would make five. The text is refused as a whole, not cut
             // to the one digit that would still fit.
             EXPECT_FALSE(t.field()->insertText("79"));
         },
         "135", "passcode \u25CF \u25CF \u25CF _"},
        {"delete takes the last digit", [](PasscodeEntryTest& t) {
             t.type("135");
             t.field()->deleteBackward();
         },
         "13", "passcode \u25CF \u25CF _ _"},
        {"each accepted key is answered yes and lands once",
         [](PasscodeEntryTest& t) {
             EXPECT_TRUE(t.field()->insertText("2"));
             EXPECT_TRUE(t.field()->insertText("4"));
             EXPECT_TRUE(t.field()->insertText("6"));
             // A delete is answered yes like a digit: 2, 4, 6 and one delete leave 24.
             EXPECT_TRUE(t.field()->deleteBackward());
         },
         "24", "passcode \u25CF \u25CF _ _"},
        {"delete on an empty entry changes nothing", [](PasscodeEntryTest& t) { t.field()->deleteBackward(); }, "",
         "passcode _ _ _ _"},
        {"paste is refused",
         [](PasscodeEntryTest& t) {
             t.type("1");
             EXPECT_FALSE(t.field()->canPerformAction("paste:"));
             EXPECT_FALSE(t.paste("357"));
         },
         "1", "passcode \u25CF _ _ _"},
    };
}

// Runs the seven key sequences in each of the ten modes, 70 tests in all.
class EntryMechanicsTest : public PasscodeEntryTest,
                           public ::testing::WithParamInterface<std::tuple<EntryCase, int>> {};

TEST_P(EntryMechanicsTest, AreTheSameInEveryMode) {
    const auto& [c, mode] = GetParam();
    show(mode);
    ASSERT_TRUE(field()->isFirstResponder());
    EXPECT_TRUE(field()->isSecureTextEntry());
    EXPECT_EQ(field()->keyboardType(), ui::KeyboardType::NumberPad);
    c.keys(*this);
    EXPECT_EQ(entry(), c.entry);
    // The hidden field holds the entry's digits, each once.
    EXPECT_EQ(field()->text(), c.entry);
    EXPECT_EQ(screen->passcodeView()->dumpLine(), c.dots);
    EXPECT_EQ(screen->selectScreen(), mode);  // nothing judged before four digits and 0.1 s
}

// The upper end of Range is excluded, so the modes are 0 to 9.
INSTANTIATE_TEST_SUITE_P(EveryMode, EntryMechanicsTest,
                         ::testing::Combine(::testing::ValuesIn(entryCases()), ::testing::Range(0, 10)),
                         [](const ::testing::TestParamInfo<std::tuple<EntryCase, int>>& info) {
                             // GoogleTest wants unique names without spaces. The mode number keeps
                             // the ten runs of one sequence apart.
                             return kesto::testing::caseName(std::get<0>(info.param).name) + "Mode" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Two steps of 0.05 seconds make up the delay: after the first, mode 0 still stands; after the
// second, 2468 has been accepted and kept for comparison with the confirmation.
TEST_F(PasscodeEntryTest, FourthDigitIsJudgedATenthOfASecondLater) {
    show(0);
    type("2468");
    environment->advance(0.05);
    EXPECT_EQ(screen->selectScreen(), 0);
    EXPECT_FALSE(field()->insertText("1"));  // refused inside the 0.1 s
    environment->advance(0.05);
    EXPECT_EQ(screen->selectScreen(), 1);
    EXPECT_EQ(screen->tempPasscodeString(), "2468");
}

// The pending judgement must not act on a code that is no longer complete. A whole second passes
// with 246 standing, then 9 completes 2469, which gets a delay of its own.
TEST_F(PasscodeEntryTest, DigitTakenBackBeforeTheJudgementIsNotJudged) {
    show(0);
    type("2468");
    field()->deleteBackward();
    environment->advance(1);
    EXPECT_EQ(screen->selectScreen(), 0);
    EXPECT_EQ(entry(), "246");
    type("9");
    environment->advance(0.1);
    EXPECT_EQ(screen->selectScreen(), 1);
    EXPECT_EQ(screen->tempPasscodeString(), "2469");
}

// ---- new passcodes and their confirmation --------------------------------------

// A new passcode typed in a mode that asks for one: the mode it leads to
// (the same mode when refused) and the line the screen then shows.
struct NewPasscodeCase {
    int mode;
    std::string passcode;
    int nextMode;
    std::string line;
};

void PrintTo(const NewPasscodeCase& c, std::ostream* out) { *out << "mode " << c.mode << " " << c.passcode; }

// Rising, falling and all-equal digits are refused, while pairs such as 1122 pass. Accepted codes
// lead from 0 to 1, from 5 to 6 and from 7 to 8. The lines are those of a screen opened directly
// in the mode: mode 5 reads differently when reached from mode 3 on the change road.
const NewPasscodeCase kNewPasscodeCases[] = {
    {0, "1234", 0, "ENTER_PIN_REGISTRATION_TITLE"}, {0, "0000", 0, "ENTER_PIN_REGISTRATION_TITLE"},
    {0, "3210", 0, "ENTER_PIN_REGISTRATION_TITLE"}, {0, "1357", 1, "CONFIRM_PIN"},
    {5, "1234", 5, "ENTER_PIN_TITLE"},              {5, "2580", 6, "RE-ENTER_NEW_PIN_TITLE"},
    {7, "0000", 7, "SET_NEW_PIN"},                  {7, "1122", 8, "CONFIRM_PIN_TITLE"},
};

class WeakPasscodesTest : public PasscodeEntryTest, public ::testing::WithParamInterface<NewPasscodeCase> {};

TEST_P(WeakPasscodesTest, AreRefusedInEveryNewPasscodeMode) {
    const NewPasscodeCase& c = GetParam();
    show(c.mode);
    enter(c.passcode);
    EXPECT_EQ(screen->selectScreen(), c.nextMode);
    EXPECT_EQ(screen->lblEnterPasscode()->text(), text(c.line));
    EXPECT_EQ(entry(), "");
    // An unchanged mode marks a refusal: 1234 in mode 0 stays at 0, so the error is expected and
    // nothing is remembered, while 1122 goes from 7 to 8 and is kept.
    const bool refused = c.nextMode == c.mode;
    EXPECT_EQ(errorLine(), refused ? text("ERROR_INVALID_PIN") : "");
    EXPECT_EQ(screen->tempPasscodeString(), refused ? "" : c.passcode);
    // A weak first entry does not use up one of the confirmation's tries.
    EXPECT_EQ(screen->wrongAttempts(), 0);
}

INSTANTIATE_TEST_SUITE_P(NewPasscodes, WeakPasscodesTest, ::testing::ValuesIn(kNewPasscodeCases),
                         [](const ::testing::TestParamInfo<NewPasscodeCase>& info) {
                             // Gives names such as Mode0Passcode1234, unique as long as no pair of
                             // mode and passcode is repeated in the table.
                             return "Mode" + std::to_string(info.param.mode) + "Passcode" + info.param.passcode;
                         });

TEST_F(PasscodeEntryTest, ConfirmationAllowsThreeTriesAfterEachFirstEntry) {
    show(0);
    enter("1357");
    ASSERT_EQ(screen->selectScreen(), 1);
    for (int miss = 1; miss <= 2; ++miss) {
        enter("1358");
        EXPECT_EQ(screen->selectScreen(), 1);
        EXPECT_EQ(errorLine(), text("ERROR_PINCODE_MISMATCH_TEXT"));
        EXPECT_EQ(entry(), "");
        // The animation is stored under a key, so the second miss must again leave one, not two.
        EXPECT_EQ(screen->passcodeView()->layer().animations.count("position"), 1u);  // shaken
    }
    enter("1358");  // the third miss: back to choosing
    EXPECT_EQ(screen->selectScreen(), 0);
    // After the return the line is not the registration title that the screen shows when opened in
    // mode 0.
    EXPECT_EQ(screen->lblEnterPasscode()->text(), text("ENTER_PIN_TITLE"));
    // The first entry is forgotten with the third miss, so 1357 must be chosen afresh if it is
    // still wanted.
    EXPECT_EQ(screen->tempPasscodeString(), "");
    EXPECT_EQ(errorLine(), "");
    EXPECT_FALSE(screen->lblSuggestion()->isHidden());

    enter("2468");  // a new first entry gives three tries again
    ASSERT_EQ(screen->selectScreen(), 1);
    // Two misses must leave the mode at 1. Had the earlier three been carried over, the screen
    // would already have gone back.
    enter("2469");
    enter("2469");
    EXPECT_EQ(screen->selectScreen(), 1);
    enter("2469");
    EXPECT_EQ(screen->selectScreen(), 0);
}

// The same rule on the way from 5 to 6: the third 2581 against 2580 returns to 5 with the count at
// zero.
TEST_F(PasscodeEntryTest, ChangeConfirmationReturnsWithAFreshCount) {
    show(5);
    enter("2580");
    for (int miss = 0; miss < 3; ++miss) enter("2581");
    EXPECT_EQ(screen->selectScreen(), 5);
    EXPECT_EQ(screen->wrongAttempts(), 0);
}

// The four digits stay in the entry even after the delay, whereas a judged code is cleared.
TEST_F(PasscodeEntryTest, ModeFourDoesNothing) {
    show(4);
    enter("1357");
    EXPECT_EQ(screen->selectScreen(), 4);
    EXPECT_EQ(entry(), "1357");
    EXPECT_EQ(errorLine(), "");
    EXPECT_EQ(screen->title(), "Set your pin");
}

// ---- cancel and alerts ----------------------------------------------------------

class CancelWhileSettingUpTest : public PasscodeEntryTest, public ::testing::WithParamInterface<int> {};

// Button 0 stays on the screen and button 1 leaves it. The modes used here ask before leaving; 3,
// 5 and 6 go back at once.
TEST_P(CancelWhileSettingUpTest, AsksFirst) {
    show(GetParam());
    screen->cancelButtonClicked();
    auto alert = frontAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), PasscodeNewViewController::kCancelSetUpAlertTag);
    alert->clickButtonAtIndex(0);
    EXPECT_EQ(nav->topViewController(), screen);
    // The first alert has been answered, so cancel is pressed again to raise a new one.
    screen->cancelButtonClicked();
    frontAlert()->clickButtonAtIndex(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Mode 4 judges no entry, yet its cancel asks like that of 0 and 1.
INSTANTIATE_TEST_SUITE_P(SettingUpModes, CancelWhileSettingUpTest, ::testing::Values(0, 1, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });

// The screen is the delegate of these alerts and so hears their buttons; the tag alone tells its
// own alerts from others. Both buttons are tried, as either could set off a wrong reaction.
TEST_F(PasscodeEntryTest, OtherAlertsNamingTheScreenChangeNothing) {
    show(PasscodeMode::logOn);
    const std::string before = screen->wrongPasswordLabel()->text();
    for (int button : {0, 1}) {
        auto other = ui::AlertView::make("", "", std::shared_ptr<ui::AlertViewDelegate>(screen), "Cancel", {"OK"});
        other->setTag(4711);
        other->show();
        other->clickButtonAtIndex(button);
        EXPECT_EQ(screen->wrongPasswordLabel()->text(), before);
        EXPECT_EQ(nav->topViewController(), screen);
    }
    // The locked-profile alert's OK marks the profile locked for the forgot control.
    auto locked = ui::AlertView::make("", "", std::shared_ptr<ui::AlertViewDelegate>(screen), "OK", {"Reactivate"});
    // Now with the screen's own tag, the same button index 0 that did nothing above changes the
    // line.
    locked->setTag(PasscodeNewViewController::kMaxPinAttemptsAlertTag);
    locked->show();
    locked->clickButtonAtIndex(0);
    EXPECT_EQ(screen->wrongPasswordLabel()->text(), text("PROFILE_LOCKED_TEXT"));
}

// Nothing leads back from the log-on: there is no left item and the back button is hidden. The
// suggestion for choosing a passcode is hidden too, as an existing one is asked for.
TEST_F(PasscodeEntryTest, LogOnModeShowsTheLogoAndTheForgotIcon) {
    show(PasscodeMode::logOn);
    EXPECT_EQ(screen->lblEnterPasscode()->text(), text("ENTER_EXISTING_PIN_TITLE"));
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), screen->barButtonItem());
    EXPECT_TRUE(screen->lblSuggestion()->isHidden());
}

}  // namespace
}  // namespace kesto::testing
