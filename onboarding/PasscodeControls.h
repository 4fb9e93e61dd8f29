#pragma once
// The look every passcode entry shares: a hidden secure number-pad field that
// refuses copy and paste (only the dots show the entry), the instruction line,
// the four dots, the error line under them (hidden) and the forgot-passcode
// text button (made with its action, placed by the screen). Built into the
// screen's root view, sized for the phone the app runs on. Main thread only.
#include <functional>
#include <memory>

#include "onboarding/PasscodeField.h"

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
};

// The token rule of the steps that need the unauthorised request token:
// `step` runs at once while such a token is held (one that is not the
// log-on's token), otherwise after the session chain opened the session
// again; without a session chain it does not run.
void withRequestToken(std::function<void()> step);

}  // namespace kesto
