#pragma once
// The keyboard as it is drawn and touched: a view as large as the screen that
// holds the keyboard at its frame (the input's accessory view on a bar at the
// top, the panel of keys below it) and lets every finger outside that frame
// pass. The bar shows the keyboard's own grey behind the accessory view. The keys follow the input's keyboard type: the
// letters (with their capitals, digits and symbols a key away), the e-mail
// letters with "@" and "." beside the space bar, and the number, decimal and
// phone pads; the return key carries the caption the input asks for (pads
// have none). A key tapped types into the first responder through its
// delegate, as the phone's keyboard does. Made and owned by Keyboard; main
// loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

namespace platform::ui {

class KeyboardView;

// The key sets a keyboard shows at one time.
enum class KeyboardPlane { Letters, Capitals, Numbers, Symbols, NumberPad, DecimalPad, PhonePad };

// One key: its caption and what it does.
class KeyView : public View {
public:
    enum class Kind { Character, Space, Delete, Return, Shift, Plane };

    // `on`: a shift key while the capitals are shown, drawn lit. `opens`: the
    // keys a plane key brings (its caption only names them).
    KeyView(Rect frame, std::string caption, Kind kind, std::weak_ptr<KeyboardView> keyboard, bool on = false,
            KeyboardPlane opens = KeyboardPlane::Letters);

    const std::string& caption() const { return caption_; }
    Kind kind() const { return kind_; }
    bool isOn() const { return on_; }
    KeyboardPlane opens() const { return opens_; }

    void draw(Canvas& canvas) const override;
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    void touchesEnded(const Touch&) override;
    std::string dumpLine() const override;

private:
    std::string caption_;
    Kind kind_;
    std::weak_ptr<KeyboardView> keyboard_;
    bool on_ = false;
    KeyboardPlane opens_;
};

class KeyboardView : public View {
public:
    using Plane = KeyboardPlane;

    explicit KeyboardView(Rect screen);

    // Shows the keys of `type` with the return key of `returnKeyType`,
    // starting on the type's first plane, or on the capitals where the
    // input's `autocapitalization` asks for one (AutocapitalizationType).
    // After each key the letters turn to capitals or back by the same rule,
    // so a capital chosen with the shift key is one letter's worth.
    void setInput(KeyboardType type, int returnKeyType, int autocapitalization = AutocapitalizationNone);
    // The view shown above the keys (null for none); it keeps its height and
    // takes the screen's width.
    void setAccessory(std::shared_ptr<View> accessory);
    // Puts the keyboard at `frame` (screen coordinates): the accessory's bar
    // at its top, the panel below, with the keys laid out in it.
    void setKeyboardFrame(Rect frame);
    // The input's text was set by code: an emptied input starts over on the
    // first keys of its type (its capitals where it asks for one there).
    void textSetByCode(const std::string& text);

    Plane plane() const { return plane_; }
    const std::shared_ptr<View>& panel() const { return panel_; }
    // The bar holding the accessory view; in the keyboard only while there is one.
    const std::shared_ptr<View>& accessoryBar() const { return accessoryBar_; }
    // The keys shown, in rows from the top, each row from the left.
    std::vector<std::shared_ptr<KeyView>> keys() const;
    // "letters", "number pad", ... with the return key's caption where there is one.
    std::string describe() const;
    // What decides how the panel looks: its keys, the shift and its size.
    // Two keyboards with the same look draw the same pixels.
    std::string look() const;

    // Only the keyboard's frame takes fingers.
    bool pointInside(Point point) const override;
    void press(const KeyView& key);

    // The caption of a return key of `returnKeyType`.
    static std::string returnKeyCaption(int returnKeyType);

private:
    void layOutKeys();
    // Turns the letters to capitals or back as the input asks after its text.
    void followCapitalisation();

    std::shared_ptr<View> panel_;
    std::shared_ptr<View> accessoryBar_;
    std::shared_ptr<View> accessory_;
    // The last key typed was a punctuation mark from the digits or symbols.
    bool afterPunctuation_ = false;
    KeyboardType type_ = KeyboardType::Default;
    int returnKeyType_ = ReturnKeyDefault;
    int autocapitalization_ = AutocapitalizationNone;
    Plane plane_ = Plane::Letters;
};

}  // namespace platform::ui
