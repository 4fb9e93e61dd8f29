/*
 * Holds one state for the whole program: whether the keyboard is up, its frame, what the current
 * input asked for and the view that draws it. inputBegan stores the input's wishes and ends in
 * show, which makes the view when there is none, hands it the accessory and the frame, and posts;
 * inputEnded ends in hide, which drops the view and the wishes. Both settle the state before they
 * post, so an observer that asks for the frame gets the new one.
 */
#include "platform/ui/Keyboard.h"

#include <memory>

#include "platform/NotificationCenter.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"

namespace platform::ui::Keyboard {

namespace {
struct State {
    bool visible = false;
    Rect frame;
    // What the input being edited asks for: its keys, its return key, its
    // capitals and the view above the keys.
    KeyboardType type = KeyboardType::Default;
    int returnKeyType = ReturnKeyDefault;
    int autocapitalization = AutocapitalizationNone;
    std::shared_ptr<View> accessory;
    // A count and not a flag, so that hand-overs can nest: the keyboard stays until the last one
    // has ended.
    int handOvers = 0;
    std::shared_ptr<KeyboardView> view;
};
State& state() {
    static State s;
    return s;
}

// The four posts share one info object. The did pair follows the will pair at once, without
// waiting for `duration` to pass.
void postAll(const char* willChange, const char* will, const char* didChange, const char* did, Rect begin, Rect end,
             double duration) {
    auto info = std::make_shared<Value>(Value::object({{kKeyboardFrameBeginUserInfoKey, frameValue(begin)},
                                                       {kKeyboardFrameEndUserInfoKey, frameValue(end)},
                                                       {kKeyboardAnimationDurationUserInfoKey, duration}}));
    auto& center = NotificationCenter::defaultCenter();
    center.post(willChange, nullptr, info);
    center.post(will, nullptr, info);
    center.post(didChange, nullptr, info);
    center.post(did, nullptr, info);
}

// The top edge lies on the screen's bottom edge: {0, 421, 375, 246} on a screen 667 high becomes
// {0, 667, 375, 246}.
Rect offScreen(Rect f) { return Rect{f.x(), Screen::mainBounds().height(), f.width(), f.height()}; }
}  // namespace

}  // namespace platform::ui::Keyboard

namespace platform::ui {

bool capitalAskedAfter(int autocapitalization, const std::string& text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    switch (autocapitalization) {
        case AutocapitalizationAllCharacters: return true;
        case AutocapitalizationWords: return text.empty() || isSpace(text.back());
        case AutocapitalizationSentences: {
            // Only spaces are skipped, so a new line still counts as the last character. "Hi. "
            // gives end 3 of size 4, with a stop before it: true. "Hi." gives end 3 of size 3:
            // false.
            std::size_t end = text.size();
            while (end > 0 && text[end - 1] == ' ') --end;
            if (end == 0) return true;
            const char last = text[end - 1];
            // A sentence ends at its stop once a space follows it, and at a new line.
            return last == '\n' || ((last == '.' || last == '!' || last == '?') && end < text.size());
        }
        default: return false;
    }
}

}  // namespace platform::ui

namespace platform::ui::Keyboard {

double heightForScreen(double screenHeight) {
    if (screenHeight <= 568) return 236;
    if (screenHeight <= 667) return 246;
    return 256;
}

Rect standardFrame() { return frameOfHeight(heightForScreen(Screen::mainBounds().height())); }

void inputBegan(const TextInput& input) {
    auto& s = state();
    s.type = input.keyboardType();
    s.returnKeyType = input.returnKeyType();
    s.autocapitalization = input.autocapitalizationType();
    s.accessory = input.inputAccessoryView();
    // A view already up takes the new keys here; when there is none, show makes one from the
    // values just stored.
    if (s.view) s.view->setInput(s.type, s.returnKeyType, s.autocapitalization);
    // The accessory's height comes on top of the keys': on a screen 667 high, 246 + 44 makes a
    // frame 290 high that starts at y 377.
    const double accessory = s.accessory ? s.accessory->frame().height() : 0;
    show(frameOfHeight(standardFrame().height() + accessory));
}

void inputEnded() {
    if (state().handOvers > 0) return;
    hide();
}

void inputTextSet(const TextInput& input) {
    auto& s = state();
    if (s.visible && s.view) s.view->textSetByCode(input.text());
}

FocusHandOver::FocusHandOver() { ++state().handOvers; }
FocusHandOver::~FocusHandOver() { --state().handOvers; }

void show(Rect frame, double duration) {
    auto& s = state();
    const Rect begin = s.visible ? s.frame : offScreen(frame);
    s.visible = true;
    s.frame = frame;
    if (!s.view) {
        s.view = std::make_shared<KeyboardView>(Screen::mainBounds());
        s.view->setInput(s.type, s.returnKeyType, s.autocapitalization);
    }
    // The accessory goes first, as setKeyboardFrame reads its height to divide the frame between
    // the bar and the keys.
    s.view->setAccessory(s.accessory);
    s.view->setKeyboardFrame(frame);
    postAll(kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification, kKeyboardDidChangeFrameNotification,
            kKeyboardDidShowNotification, begin, frame, duration);
}

void hide(double duration) {
    auto& s = state();
    if (!s.visible) return;
    const Rect begin = s.frame;
    s.visible = false;
    s.frame = {};
    // Takes the accessory out of the bar, as the input may still hold it after this view is gone.
    if (s.view) s.view->setAccessory(nullptr);
    s.view.reset();
    s.accessory.reset();
    s.type = KeyboardType::Default;
    s.returnKeyType = ReturnKeyDefault;
    s.autocapitalization = AutocapitalizationNone;
    postAll(kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification,
            kKeyboardDidHideNotification, begin, offScreen(begin), duration);
}

bool isVisible() { return state().visible; }
Rect frame() { return state().frame; }

Rect frameOfHeight(double height) {
    const Rect s = Screen::mainBounds();
    return Rect{0, s.height() - height, s.width(), height};
}

// Unlike hide it posts nothing, and it clears the hand-over count too.
void reset() {
    if (state().view) state().view->setAccessory(nullptr);
    state() = {};
}

std::shared_ptr<View> view() {
    const auto& s = state();
    return s.visible ? s.view : nullptr;
}

std::shared_ptr<View> accessoryView() {
    const auto& s = state();
    return s.visible ? s.accessory : nullptr;
}

std::string dumpLine() {
    const auto& s = state();
    if (!s.visible || !s.view) return "";
    return "keyboard " + s.view->describe();
}

Value frameValue(Rect f) {
    return Value::object({{"x", f.x()}, {"y", f.y()}, {"width", f.width()}, {"height", f.height()}});
}

std::optional<Rect> frameFromUserInfo(const Value* userInfo, const char* key) {
    if (!userInfo) return std::nullopt;
    const Value* v = userInfo->find(key);
    if (!v || !v->contains("width")) return std::nullopt;
    return Rect{doubleValue(v->get("x")), doubleValue(v->get("y")), doubleValue(v->get("width")),
                doubleValue(v->get("height"))};
}

}  // namespace platform::ui::Keyboard
