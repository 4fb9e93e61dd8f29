#pragma once
// A text field without an edit menu: no cut, copy, paste, select or look-up, and
// pasting through a keyboard shortcut finds no target. A delete key pressed in an
// empty field is reported to the delegate as a change of range (0, 0) with the
// empty text, so the screen learns of it. Its cursor is the app's orange. Main
// thread only.

#include "platform/ui/TextField.h"

namespace kesto {

class UITextFieldDiabledCP : public platform::ui::TextField {
public:
    explicit UITextFieldDiabledCP(platform::ui::Rect frame = {});

    bool canPerformAction(const std::string& action) const override;
    // Null for "paste:", otherwise the field itself (as a plain field answers for
    // its own edit actions).
    // Nothing in the app calls it.
    const void* targetForAction(const std::string& action) const;
    bool deleteBackward() override;
};

}  // namespace kesto
