// Where the PIN screens put the line that tells her what went wrong, on each
// phone and in each mode: its middle 60 points below the dots' middle (30 on
// the 3.5-inch phone), and, where the number pad carries the note above its
// keys (choosing and confirming a PIN), clear of the note and of the
// suggestion standing on it: lifted as far as it needs, or, on the 3.5-inch
// phone where lifting it would reach the dots, as far above the dots as it
// would stand below them. Whatever the mode, the line is drawn whole, above
// the keyboard, over no other text and not over the dots.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "RegistrationFixture.h"

#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/VerifyPasscodeViewController.h"

#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

struct Phone {
    const char* name;
    double width;
    double height;
    // The message's middle below the dots' middle, on the screens without a
    // note above the keys and on those with one (negative: above the dots).
    double plainOffset;
    double noteOffset;
};

// The screen as the case left it, the message showing.
struct Brought {
    std::shared_ptr<ui::Label> line;
    std::shared_ptr<PasscodeField> dots;
    std::shared_ptr<ui::Label> message;
    std::string text;
    bool note = false;
};

class PasscodeMessagePlacementTest;

struct Mode {
    const char* name;
    std::function<Brought(PasscodeMessagePlacementTest&)> bring;
};

void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.name; }
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

class PasscodeMessagePlacementTest : public RegistrationFixture,
                                     public ::testing::WithParamInterface<std::tuple<Phone, Mode>> {
protected:
    void SetUp() override {
        const Phone& phone = std::get<0>(GetParam());
        AppEnvironment::Options options;
        options.screen = platform::DeviceInfo::Screen{phone.width, phone.height, 2};
        launchApp(options);
        ASSERT_NO_FATAL_FAILURE(waitForSession());
    }

public:
    std::shared_ptr<PasscodeNewViewController> passcodeScreen(int mode) {
        auto screen = std::make_shared<PasscodeNewViewController>();
        screen->setSelectScreen(mode);
        push(screen);
        return screen;
    }
    void show(const std::shared_ptr<ui::ViewController>& screen) { push(screen); }
    // Four digits on the number pad, and the judgement.
    void enter(const std::shared_ptr<UITextFieldDiabledCP>& field, const std::string& digits) {
        for (char digit : digits) field->insertText(std::string(1, digit));
        step(PasscodeNewViewController::kJudgementDelay);
        settle();
    }
    Brought typed(const std::shared_ptr<PasscodeNewViewController>& screen, const std::vector<std::string>& entries,
                  const char* key, bool note) {
        for (const auto& entry : entries) enter(screen->dummyTextField(), entry);
        return {screen->lblEnterPasscode(), screen->passcodeView(), screen->wrongPasswordLabel(), localized(key),
                note};
    }
    // The modes whose message comes with the bank's answer: the screen shows
    // the longest it has for them, as its answer handler does.
    template <class Screen>
    Brought answered(const std::shared_ptr<Screen>& screen, const char* key) {
        screen->wrongPasswordLabel()->setText(localized(key));
        screen->wrongPasswordLabel()->setHidden(false);
        settle();
        return {screen->lblEnterPasscode(), screen->passcodeView(), screen->wrongPasswordLabel(), localized(key),
                false};
    }
};

// Where `view` lies on the screen.
ui::Rect onScreen(const ui::View& view) { return ui::Rect{view.convertToWindow({0, 0}), view.bounds().size}; }

TEST_P(PasscodeMessagePlacementTest, TheMessageIsReadWholeAboveTheKeys) {
    const Phone& phone = std::get<0>(GetParam());
    const Brought shown = std::get<1>(GetParam()).bring(*this);
    ASSERT_TRUE(shown.message && shown.dots && shown.line);
    ASSERT_TRUE(shown.message->window());
    ASSERT_TRUE(ui::Keyboard::isVisible());
    ASSERT_FALSE(shown.message->isHidden());
    ASSERT_EQ(shown.message->text(), shown.text);

    // The placement, middle to middle.
    const ui::Rect dots = onScreen(*shown.dots);
    const ui::Rect message = onScreen(*shown.message);
    EXPECT_DOUBLE_EQ(message.midY() - dots.midY(), shown.note ? phone.noteOffset : phone.plainOffset);

    // As drawn: whole, above the keyboard (and the note it carries), over no
    // other text, clear of the dots drawn in the middle of their view.
    const double keyboardTop = ui::Keyboard::frame().minY();
    const double dotHalf = shown.dots->dotSize().height / 2;
    bool found = false;
    const auto pieces = ui::recordDrawing(*shown.message->window());
    for (const auto& piece : pieces) {
        if (piece.kind != ui::DrawnPiece::Kind::Text || piece.view != shown.message.get()) continue;
        found = true;
        EXPECT_FALSE(piece.ellipsized) << shown.text;
        EXPECT_LE(piece.ink.maxY(), piece.rect.maxY() + 0.5) << "cut at its box";
        EXPECT_LE(piece.ink.maxY(), keyboardTop) << "under the keyboard, whose top is at " << keyboardTop;
        EXPECT_TRUE(piece.ink.minY() >= dots.midY() + dotHalf || piece.ink.maxY() <= dots.midY() - dotHalf)
            << "over the dots: its letters at " << piece.ink.minY() << " to " << piece.ink.maxY();
        for (const auto& other : pieces) {
            if (other.kind != ui::DrawnPiece::Kind::Text || other.view == shown.message.get() ||
                other.ink.size.width <= 0 || !other.view || other.view->window() != shown.message->window())
                continue;
            EXPECT_FALSE(other.ink.intersects(piece.ink)) << "\"" << other.text << "\" lies over it";
        }
    }
    EXPECT_TRUE(found) << "the message is not drawn";
}

// 3.5-inch: the line's middle 65 below the bar, the dots 60 under it; the
// number pad's 236 points, 30 more with the note. 4-inch: 94 and 236; the
// suggestion stands on the note, the message's bottom on the suggestion.
const Phone kPhones[] = {
    {"ThreePointFiveInch", 320, 480, 30, -30},
    {"FourInch", 320, 568, 60, 44},
    {"FivePointFiveInch", 414, 736, 60, 60},
};

constexpr const char* kChosen = "2580";
constexpr const char* kOther = "2581";

const Mode kModes[] = {
    {"ChoosingTooEasyAPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.typed(t.passcodeScreen(PasscodeMode::chooseFirst), {"1234"}, "ERROR_INVALID_PIN", true);
     }},
    {"ConfirmingAnotherPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.typed(t.passcodeScreen(PasscodeMode::chooseFirst), {kChosen, kOther}, "ERROR_PINCODE_MISMATCH_TEXT",
                        true);
     }},
    {"ChoosingTooEasyANewPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.typed(t.passcodeScreen(PasscodeMode::chooseNew), {"0000"}, "ERROR_INVALID_PIN", true);
     }},
    {"ConfirmingAnotherNewPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.typed(t.passcodeScreen(PasscodeMode::chooseNew), {kChosen, kOther}, "ERROR_PINCODE_MISMATCH_TEXT",
                        true);
     }},
    {"ChangingToTooEasyAPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.typed(t.passcodeScreen(PasscodeMode::changeNew), {"1111"}, "ERROR_INVALID_PIN", false);
     }},
    {"ConfirmingAnotherChangedPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.typed(t.passcodeScreen(PasscodeMode::changeNew), {kChosen, kOther}, "ERROR_PINCODE_MISMATCH_TEXT",
                        false);
     }},
    {"LoggingOnToALockedProfile",
     [](PasscodeMessagePlacementTest& t) {
         return t.answered(t.passcodeScreen(PasscodeMode::logOn), "PROFILE_LOCKED_TEXT");
     }},
    {"ChangingWithAWrongCurrentPin",
     [](PasscodeMessagePlacementTest& t) {
         return t.answered(t.passcodeScreen(PasscodeMode::changeCurrent), "PROFILE_LOCKED_TEXT");
     }},
    {"VerifyingWithAWrongPin",
     [](PasscodeMessagePlacementTest& t) {
         auto screen = std::make_shared<VerifyPasscodeViewController>();
         t.show(screen);
         return t.answered(screen, "PROFILE_LOCKED_TEXT");
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, PasscodeMessagePlacementTest,
                         ::testing::Combine(::testing::ValuesIn(kPhones), ::testing::ValuesIn(kModes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace kesto::testing
