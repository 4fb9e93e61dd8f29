#pragma once
// Screens of the shell itself that the process-wide state and the shell manager
// recognise (the home tab bar, the service-down screen) or ask to hide their
// keyboard. The screens adopt these next to their screen base; the shell finds them
// with dynamic_cast. Main thread only.

namespace kesto {

inline constexpr const char* kKestoDownViewController = "KestoDownViewController";

// The home tab bar; the shell hands keyboard hiding to its selected screen and pops
// payment screens back to it.
class HomeTabBarScreen {
public:
    virtual ~HomeTabBarScreen() = default;
};

// The service-down screen.
class ServiceDownScreen {
public:
    virtual ~ServiceDownScreen() = default;
};

// A screen that can hide its keyboard.
class KeyboardHiding {
public:
    virtual ~KeyboardHiding() = default;
    virtual void hideKeyBoard() = 0;
};

}  // namespace kesto
