#pragma once
// The look every passcode entry shares: a hidden secure number-pad field that
// refuses copy and paste (only the dots show the entry), the instruction line,
// the four dots, the error line under them (hidden) and the forgot-passcode
// text button (made with its action, placed by the screen). Built into the
// screen's root view, sized for the phone the app runs on. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "onboarding/PasscodeField.h"

#include "platform/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace kesto {

class UITextFieldDiabledCP;

struct PasscodeControls {
    std::shared_ptr<UITextFieldDiabledCP> dummyTextField;
    std::shared_ptr<platform::ui::Label> lblEnterPasscode;
    std::shared_ptr<PasscodeField> passcodeView;
    std::shared_ptr<platform::ui::Label> wrongPasswordLabel;
    std::shared_ptr<platform::ui::Button> forgotPINLabel;

    // `fieldDelegate` hears the hidden field's changes; `forgot` runs on a tap
    // of the forgot-passcode button.
    static PasscodeControls build(const std::shared_ptr<platform::ui::View>& root,
                                  const std::shared_ptr<platform::ui::TextFieldDelegate>& fieldDelegate,
                                  std::function<void()> forgot);

    // Where the error line stands in the root view, `width` wide: its middle
    // `gap` points below the middle of `dots`, so its two lines start just
    // under the dots drawn there (`dotHeight` high). Nothing of it goes below
    // `floor` (in the root view: the keyboard's top, or what stands on it):
    // it is lifted as far as it needs, and where lifted it would reach the
    // drawn dots, it stands as far above their middle instead, between the
    // instruction line and the dots.
    static platform::ui::Rect messageFrame(const platform::ui::Rect& dots, double dotHeight, double width,
                                           double gap, double floor);
    // Places the error line above `floor` (in the root view). `build` places
    // it above the phone's number pad.
    void placeMessage(double floor);

    // 60 points between the dots' middle and the error line's, 30 on the
    // 3.5-inch phone.
    double messageGap = 60;
};

// The digits typed on the number pad, kept in the dots view: an entry never
// holds more digits than the dots show (a change that would go past them is
// refused), and a complete entry is judged `delay` seconds after its last
// digit, once; a digit taken back before then, or a cleared entry, cancels
// the judgement. The judgement runs on the main loop (it may outlive nothing:
// the caller's `judge` holds its screen weakly).
class PasscodeEntry {
public:
    PasscodeEntry(std::shared_ptr<PasscodeField> dots, double delay, std::function<void()> judge);
    ~PasscodeEntry();
    PasscodeEntry(const PasscodeEntry&) = delete;
    PasscodeEntry& operator=(const PasscodeEntry&) = delete;

    // The number pad's change: "" takes the last digit back; other text is
    // added when it fits. False when refused. The dots are redrawn.
    bool change(const std::string& replacement);
    void deleteLast();
    void append(const std::string& text);
    // Empties the entry and redraws the dots.
    void clear();
    // Whether the judgement may go ahead: the entry is complete.
    bool isComplete() const;
    // Called by the judgement when it runs: it is no longer pending.
    void judgementStarted() { judgement_.reset(); }

private:
    void cancelJudgement();

    std::shared_ptr<PasscodeField> dots_;
    double delay_;
    std::function<void()> judge_;
    platform::TimerHandle judgement_;
};

}  // namespace kesto
