#pragma once
// The keyboard as it is drawn and touched: a view as large as the screen that
// holds the panel of keys at the keyboard's frame and lets every finger
// outside the panel pass. The keys follow the input's keyboard type: the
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

// One key: its caption and what it does.
class KeyView : public View {
public:
    enum class Kind { Character, Space, Delete, Return, Shift, Plane };

    // `on`: a shift key while the capitals are shown, drawn lit.
    KeyView(Rect frame, std::string caption, Kind kind, std::weak_ptr<KeyboardView> keyboard, bool on = false);

    const std::string& caption() const { return caption_; }
    Kind kind() const { return kind_; }
    bool isOn() const { return on_; }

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
};

class KeyboardView : public View {
public:
    // The key sets a keyboard shows at one time.
    enum class Plane { Letters, Capitals, Numbers, Symbols, NumberPad, DecimalPad, PhonePad };

    explicit KeyboardView(Rect screen);

    // Shows the keys of `type` with the return key of `returnKeyType`,
    // starting on the type's first plane, or on the capitals where the
    // input's `autocapitalization` asks for one (AutocapitalizationType).
    // After each key the letters turn to capitals or back by the same rule,
    // so a capital chosen with the shift key is one letter's worth.
    void setInput(KeyboardType type, int returnKeyType, int autocapitalization = AutocapitalizationNone);
    // Puts the panel at `frame` (screen coordinates) and lays the keys out in it.
    void setPanelFrame(Rect frame);

    Plane plane() const { return plane_; }
    const std::shared_ptr<View>& panel() const { return panel_; }
    // The keys shown, in rows from the top, each row from the left.
    std::vector<std::shared_ptr<KeyView>> keys() const;
    // "letters", "number pad", ... with the return key's caption where there is one.
    std::string describe() const;
    // What decides how the panel looks: its keys, the shift and its size.
    // Two keyboards with the same look draw the same pixels.
    std::string look() const;

    // Only the panel takes fingers.
    bool pointInside(Point point) const override;
    void press(const KeyView& key);

    // The caption of a return key of `returnKeyType`.
    static std::string returnKeyCaption(int returnKeyType);

private:
    void layOutKeys();
    // Turns the letters to capitals or back as the input asks after its text.
    void followCapitalisation();

    std::shared_ptr<View> panel_;
    KeyboardType type_ = KeyboardType::Default;
    int returnKeyType_ = ReturnKeyDefault;
    int autocapitalization_ = AutocapitalizationNone;
    Plane plane_ = Plane::Letters;
};

}  // namespace platform::ui
