#include "shell/LoadingOverlay.h"

#include <algorithm>

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace kesto::Utils {

namespace ui = platform::ui;

namespace {

// The platform's flexible-width resizing flag.
constexpr unsigned kAutoresizingFlexibleWidth = 1u << 1;
// The "Loading..." label's height.
constexpr double kLabelHeight = 50;

LoadingOverlayViews& slots() {
    static LoadingOverlayViews views;
    return views;
}

void removeOverlay() {
    auto& views = slots();
    if (views.indicator) {
        views.indicator->stopAnimating();
        views.indicator->removeFromSuperview();
    }
    if (views.dimming) views.dimming->removeFromSuperview();
    if (views.label) views.label->removeFromSuperview();
    views = LoadingOverlayViews{};
}

}  // namespace

void showActivityIndicator(bool show, const std::string& /*message*/) {
    auto window = AppDelegate::shared()->window();
    if (!show) {
        if (window) window->setUserInteractionEnabled(true);
        if (slots().dimming || slots().label || slots().indicator) removeOverlay();
        return;
    }
    removeOverlay();
    if (!window) return;
    const ui::Rect frame = window->frame();
    const double width = frame.size.width;
    const double height = frame.size.height;

    auto dimming = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, height}});
    dimming->setBackgroundColor(ui::Color::black());
    dimming->setAlpha(0.5);

    // The text stands centred on the window and the indicator 40 points above
    // it, unless the keyboard is up and its top would cut the text (on the
    // 3.5-inch phone its top, 244 points down, is above the text's foot at
    // 265): then both move up just so far that the text stands on the
    // keyboard's top, and "Loading..." is read whole.
    double middle = height / 2;
    if (ui::Keyboard::isVisible()) {
        const double keyboardTop = ui::Keyboard::frame().minY() - frame.origin.y;
        middle = std::min(middle, keyboardTop - kLabelHeight / 2);
    }

    auto label = std::make_shared<ui::Label>(ui::Rect{{width / 2 - 50, middle - kLabelHeight / 2}, {100, kLabelHeight}});
    label->setAutoresizingMask(kAutoresizingFlexibleWidth);
    label->setFont(ui::Font::boldSystemFont(15));
    label->setNumberOfLines(1);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::whiteColor());
    label->setText(bridge::localized("Loading..."));

    auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    indicator->setFrame(ui::Rect{{0, 0}, {50, 50}});
    indicator->setCenter(ui::Point{width / 2, middle - 40});

    window->addSubview(dimming);
    window->addSubview(label);
    window->addSubview(indicator);
    window->setUserInteractionEnabled(false);
    indicator->startAnimating();
    slots() = LoadingOverlayViews{dimming, label, indicator};
}

LoadingOverlayViews loadingOverlayViews() { return slots(); }

void resetLoadingOverlayForTests() { slots() = LoadingOverlayViews{}; }

}  // namespace kesto::Utils
