#pragma once
// What the keyboard types into: a text field, a text view or a search bar.
// The keyboard asks the input being edited for the keys it wants and for the
// view that stands above them, and each key it types goes through the
// input's own delegate as a finger's typing does. The input also says
// whether it is a secure entry and what it holds, so that whatever tells the
// screen knows a secret by the input itself. The input is a view; this
// interface holds no state of its own. Main loop only.

#include <memory>
#include <string>

#include "platform/ui/Keyboard.h"

namespace platform::ui {

class View;

// What an input holds, for whoever tells what is on the screen: her identity
// number, some or all of her card's digits (its security code too), her
// account number, or anything else. Each of the named kinds is a number she
// keeps to herself; the kind changes nothing the input draws or does.
enum class TextContentType { Unspecified, IdentityNumber, CardNumber, AccountNumber };

// Whether an input of kind `type` holds a number she keeps to herself.
constexpr bool holdsPrivateNumber(TextContentType type) { return type != TextContentType::Unspecified; }

class TextInput {
public:
    virtual ~TextInput() = default;

    virtual const std::string& text() const = 0;
    // A typed key's text at the end of the text; answers whether it was applied.
    virtual bool insertText(const std::string& text) = 0;
    // The delete key: the last character, when there is one.
    virtual bool deleteBackward() = 0;
    // The return key: a field asks its delegate, a text view starts a new
    // line, a search bar searches.
    virtual bool returnKey() = 0;

    // The keys the input asks for, and the return key's caption (ReturnKeyType).
    virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
    virtual int returnKeyType() const { return ReturnKeyDefault; }
    // Where the keyboard turns to its capitals by itself (AutocapitalizationType).
    virtual int autocapitalizationType() const { return AutocapitalizationNone; }
    // What stands above the keys while the input is edited (null for nothing).
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    // A secure entry draws its letters as dots and never tells them.
    virtual bool isSecureTextEntry() const { return false; }
    // What the input holds (TextContentType).
    virtual TextContentType textContentType() const { return TextContentType::Unspecified; }
};

}  // namespace platform::ui
