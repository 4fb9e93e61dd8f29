#pragma once
// App-wide default looks, set once (usually at launch) and read when a bar,
// bar item, tab item, text field or page control is made. Changing a value
// later affects only what is made afterwards. Process-wide; reset between
// tests.

#include <map>
#include <optional>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace platform::ui {

struct Appearance {
    struct NavigationBarLook {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<bool> translucent;
        std::optional<TextAttributes> titleTextAttributes;
        // nullopt: not set; a null image: set to nothing.
        std::optional<ImagePtr> backgroundImage;
        std::optional<ImagePtr> shadowImage;
    };
    struct ItemLook {
        // Title attributes by control state.
        std::map<unsigned, TextAttributes> titleTextAttributes;
        std::optional<Color> tintColor;
    };

    NavigationBarLook navigationBar;
    ItemLook barButtonItem;
    ItemLook tabBarItem;
    std::optional<Color> tabBarTintColor;
    std::optional<Color> textFieldTintColor;
    std::optional<Color> pageControlPageIndicatorTintColor;
    std::optional<Color> pageControlCurrentPageIndicatorTintColor;

    static Appearance& shared();
    static void reset();
};

}  // namespace platform::ui
