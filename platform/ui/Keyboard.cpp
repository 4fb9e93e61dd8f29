#include "platform/ui/Keyboard.h"

#include <memory>

#include "platform/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace platform::ui::Keyboard {

namespace {
struct State {
    bool visible = false;
    Rect frame;
};
State& state() {
    static State s;
    return s;
}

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

Rect offScreen(Rect f) { return Rect{f.x(), Screen::mainBounds().height(), f.width(), f.height()}; }
}  // namespace

void show(Rect frame, double duration) {
    const Rect begin = state().visible ? state().frame : offScreen(frame);
    state() = {true, frame};
    postAll(kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification, kKeyboardDidChangeFrameNotification,
            kKeyboardDidShowNotification, begin, frame, duration);
}

void hide(double duration) {
    if (!state().visible) return;
    const Rect begin = state().frame;
    state() = {};
    postAll(kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification,
            kKeyboardDidHideNotification, begin, offScreen(begin), duration);
}

bool isVisible() { return state().visible; }
Rect frame() { return state().frame; }

Rect frameOfHeight(double height) {
    const Rect s = Screen::mainBounds();
    return Rect{0, s.height() - height, s.width(), height};
}

void reset() { state() = {}; }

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
