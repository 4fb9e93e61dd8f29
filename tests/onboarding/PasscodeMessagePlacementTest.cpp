// Where the PIN screens put the line that tells her what went wrong, on each
// phone and in each mode: its middle 60 points below the dots' middle (30 on
// the 3.5-inch phone), and, where the number pad carries the note above its
// keys (choosing and confirming a PIN), clear of the note and of the
// suggestion standing on it: lifted as far as it needs, or, on the 3.5-inch
// phone where lifting it would reach the dots, as far above the dots as it
// would stand below them. Whatever the mode, the line is drawn whole, above
// the keyboard, over no other text and not over the dots.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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
    std::shared_ptr<PasscodeField> dots;
    std::shared_ptr<ui::Label> message;
    std::string text;
    bool note = false;
};

// A screen in a mode, the entries she types on it and the message that
// shows (with no entries it comes with the bank's answer: two lines).
constexpr int kVerifyScreen = -1;
struct Mode {
    const char* name;
    int mode;
    std::vector<std::string> entries;
    const char* key;
};

void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.name; }
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

class PasscodeMessagePlacementTest : public RegistrationFixture,
                                     public ::testing::WithParamInterface<std::tuple<Phone, Mode>> {
protected:
    void SetUp() override {
        const Phone& phone = std::get<0>(GetParam());
        ASSERT_NO_FATAL_FAILURE(launchOnPhone(phone.height, phone.width));
    }

public:
    // The screen of `mode` shown, its entries typed, its message showing.
    Brought bring(const Mode& mode) {
        if (mode.mode == kVerifyScreen) {
            auto screen = std::make_shared<VerifyPasscodeViewController>();
            push(screen);
            return answered(screen, mode.key);
        }
        auto screen = std::make_shared<PasscodeNewViewController>();
        screen->setSelectScreen(mode.mode);
        push(screen);
        if (mode.entries.empty()) return answered(screen, mode.key);
        for (const auto& entry : mode.entries) enter(screen->dummyTextField(), entry);
        // Choosing a PIN, the number pad carries the note above its keys.
        const bool note = mode.mode == PasscodeMode::chooseFirst || mode.mode == PasscodeMode::chooseNew;
        return {screen->passcodeView(), screen->wrongPasswordLabel(),
                localized(mode.key), note};
    }

private:
    // Four digits on the number pad, and the judgement.
    void enter(const std::shared_ptr<UITextFieldDiabledCP>& field, const std::string& digits) {
        for (char digit : digits) field->insertText(std::string(1, digit));
        step(PasscodeNewViewController::kJudgementDelay);
        settle();
    }
    // The message the bank's answer brings, shown as the screen's answer
    // handler shows it.
    template <class Screen>
    Brought answered(const std::shared_ptr<Screen>& screen, const char* key) {
        screen->wrongPasswordLabel()->setText(localized(key));
        screen->wrongPasswordLabel()->setHidden(false);
        settle();
        return {screen->passcodeView(), screen->wrongPasswordLabel(), localized(key),
                false};
    }
};

// Where `view` lies on the screen.
ui::Rect onScreen(const ui::View& view) { return ui::Rect{view.convertToWindow({0, 0}), view.bounds().size}; }

TEST_P(PasscodeMessagePlacementTest, TheMessageIsReadWholeAboveTheKeys) {
    const Phone& phone = std::get<0>(GetParam());
    const Brought shown = bring(std::get<1>(GetParam()));
    ASSERT_TRUE(shown.message && shown.dots);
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
    {"ChoosingTooEasyAPin", PasscodeMode::chooseFirst, {"1234"}, "ERROR_INVALID_PIN"},
    {"ConfirmingAnotherPin", PasscodeMode::chooseFirst, {kChosen, kOther}, "ERROR_PINCODE_MISMATCH_TEXT"},
    {"ChoosingTooEasyANewPin", PasscodeMode::chooseNew, {"0000"}, "ERROR_INVALID_PIN"},
    {"ConfirmingAnotherNewPin", PasscodeMode::chooseNew, {kChosen, kOther}, "ERROR_PINCODE_MISMATCH_TEXT"},
    {"ChangingToTooEasyAPin", PasscodeMode::changeNew, {"1111"}, "ERROR_INVALID_PIN"},
    {"ConfirmingAnotherChangedPin", PasscodeMode::changeNew, {kChosen, kOther}, "ERROR_PINCODE_MISMATCH_TEXT"},
    {"LoggingOnToALockedProfile", PasscodeMode::logOn, {}, "PROFILE_LOCKED_TEXT"},
    {"ChangingWithAWrongCurrentPin", PasscodeMode::changeCurrent, {}, "PROFILE_LOCKED_TEXT"},
    {"VerifyingWithAWrongPin", kVerifyScreen, {}, "PROFILE_LOCKED_TEXT"},
};

INSTANTIATE_TEST_SUITE_P(Screens, PasscodeMessagePlacementTest,
                         ::testing::Combine(::testing::ValuesIn(kPhones), ::testing::ValuesIn(kModes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace kesto::testing
