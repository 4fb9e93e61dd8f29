/*
 * Builds the controls for typing a passcode and keeps the rules for the digits typed. The number
 * pad writes to a field without size, while the digits themselves live in the dots view's string,
 * which PasscodeEntry edits through change(). When the last free position is filled, a delayed
 * judgement is set on the main loop, and taking a digit back or clearing the entry calls it off.
 * The error line is placed from the dots' frame and the keyboard's top, so the dots must exist
 * before it is placed.
 */
#include "onboarding/PasscodeControls.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace kesto {

namespace ui = platform::ui;

PasscodeControls PasscodeControls::build(const std::shared_ptr<ui::View>& root,
                                         const std::shared_ptr<ui::TextFieldDelegate>& fieldDelegate,
                                         std::function<void()> forgot) {
    PasscodeControls controls;
    const double width = root->frame().size.width;

    // Without size, so nothing of it is seen, but it has to be in the view tree to take the focus
    // and bring up the number pad.
    controls.dummyTextField = std::make_shared<UITextFieldDiabledCP>(ui::Rect{{0, 0}, {0, 0}});
    auto& field = *controls.dummyTextField;
    field.setBackgroundColor(ui::Color::black());
    field.setSecureTextEntry(true);
    field.setKeyboardType(ui::KeyboardType::NumberPad);
    field.setAutocorrectionType(1);  // off
    field.setDelegate(fieldDelegate);
    root->addSubview(controls.dummyTextField);

    const auto type = AppDelegate::shared()->iPhoneType();
    const double lineCentre = type == std::optional<std::string>("iPhone4s")   ? 65
                              : type == std::optional<std::string>("iPhone5s") ? 94
                                                                                : 180;
    controls.lblEnterPasscode = std::make_shared<ui::Label>(ui::Rect{{0, lineCentre - 15}, {width, 30}});
    controls.lblEnterPasscode->setTextAlignment(ui::TextAlignment::Center);
    controls.lblEnterPasscode->setFont(look::light(18));
    controls.lblEnterPasscode->setTextColor(ui::Color::rgb(88, 88, 90));
    controls.lblEnterPasscode->setText(bridge::localized("ENTER_PIN_TITLE"));
    root->addSubview(controls.lblEnterPasscode);

    // Centred, with its middle 60 points below the instruction line's: for a width of 320 and a
    // line centre of 180 the frame is x 60, y 215, 200 by 50, with its middle at 240.
    controls.passcodeView =
        std::make_shared<PasscodeField>(ui::Rect{{(width - 200) / 2, lineCentre + 60 - 25}, {200, 50}});
    controls.passcodeView->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    controls.passcodeView->setClipsToBounds(true);
    root->addSubview(controls.passcodeView);

    controls.messageGap = type == std::optional<std::string>("iPhone4s") ? 30 : 60;
    // The y of 0 is provisional; placeMessage() sets the real place. The width leaves 10 points on
    // either side and is read back from this frame there.
    controls.wrongPasswordLabel = std::make_shared<ui::Label>(ui::Rect{{10, 0}, {width - 20, 40}});
    // Needs passcodeView, messageGap and the label to be set already, since all three are read.
    // The floor is the keyboard's top in the root view.
    controls.placeMessage(root->frame().size.height - AppDelegate::shared()->HeightOfkeyBoard());
    auto& error = *controls.wrongPasswordLabel;
    error.setHidden(true);
    error.setNumberOfLines(2);
    error.setTextAlignment(ui::TextAlignment::Center);
    error.setFont(ui::Font::systemFont(13));
    error.setTextColor(ui::Color::rgb(224, 0, 118));
    root->addSubview(controls.wrongPasswordLabel);

    // Made here but not added to the root view, and its y of 0 is only a start.
    controls.forgotPINLabel = std::make_shared<ui::Button>(ui::Rect{{0, 0}, {width, 30}});
    controls.forgotPINLabel->setTitle(bridge::localized("FORGOT_PIN_TEXT"), ui::ControlStateNormal);
    controls.forgotPINLabel->setTitleColor(look::kBrand, ui::ControlStateNormal);
    controls.forgotPINLabel->setExclusiveTouch(true);
    controls.forgotPINLabel->addTarget(
        [forgot = std::move(forgot)](ui::Control&) {
            if (forgot) forgot();
        },
        ui::ControlEventTouchUpInside);
    return controls;
}

ui::Rect PasscodeControls::messageFrame(const ui::Rect& dots, double dotHeight, double width, double gap,
                                        double floor) {
    // Two lines of the error's size, measured middle to middle as the dots
    // stand from the line above them.
    constexpr double kHalf = 20;
    // With the dots' middle at 240, dots 19 high and a gap of 60, the middle is 300. A floor of
    // 352 leaves it there. A floor of 310 lifts it to 290, its top at 270 being clear of the dots'
    // edge at 249.5. A floor of 280 would lift it to 260 with its top at 240, inside the dots, so
    // it goes to 180 instead.
    double middle = dots.midY() + gap;
    if (middle + kHalf > floor) {
        const double lifted = floor - kHalf;
        middle = lifted - kHalf >= dots.midY() + dotHeight / 2 ? lifted : dots.midY() - gap;
    }
    return ui::Rect{{10, middle - kHalf}, {width, 2 * kHalf}};
}

void PasscodeControls::placeMessage(double floor) {
    // The height of the drawn dots counts, not that of their view, so a lifted message may use the
    // empty margin under the dots.
    wrongPasswordLabel->setFrame(messageFrame(passcodeView->frame(), passcodeView->dotSize().height,
                                              wrongPasswordLabel->frame().size.width, messageGap, floor));
}

PasscodeEntry::PasscodeEntry(std::shared_ptr<PasscodeField> dots, double delay, std::function<void()> judge)
    : dots_(std::move(dots)), delay_(delay), judge_(std::move(judge)) {}

// A pending judgement must not run for an entry that is gone.
PasscodeEntry::~PasscodeEntry() { cancelJudgement(); }

void PasscodeEntry::cancelJudgement() { judgement_.reset(); }

// Text is taken whole or not at all: with three digits typed, "12" is refused and the three stay.
bool PasscodeEntry::change(const std::string& replacement) {
    if (replacement.empty()) {
        deleteLast();
    } else if (dots_->mutablePasscode().size() + replacement.size() <= dots_->maximumLength()) {
        append(replacement);
    } else {
        return false;  // a fifth digit is refused
    }
    dots_->setNeedsDisplay();
    return true;
}

void PasscodeEntry::deleteLast() {
    auto& passcode = dots_->mutablePasscode();
    if (passcode.empty()) return;
    passcode.pop_back();
    // A digit taken back before the judgement: the entry is not complete any more.
    cancelJudgement();
}

// Does not test the length itself; change() does that first. The judgement is set only when the
// length is exactly the maximum.
void PasscodeEntry::append(const std::string& text) {
    auto& passcode = dots_->mutablePasscode();
    passcode += text;
    if (passcode.size() != dots_->maximumLength()) return;
    // Any earlier judgement goes first, so that at most one is pending.
    cancelJudgement();
    judgement_ = platform::MainLoop::main().postAfter(delay_, judge_);
}

void PasscodeEntry::clear() {
    cancelJudgement();
    dots_->mutablePasscode().clear();
    dots_->setNeedsDisplay();
}

bool PasscodeEntry::isComplete() const { return dots_->mutablePasscode().size() == dots_->maximumLength(); }

}  // namespace kesto
