#include "shell/LoadingOverlay.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace kesto::Utils {

namespace ui = platform::ui;

namespace {

// The platform's flexible-width resizing flag.
constexpr unsigned kAutoresizingFlexibleWidth = 1u << 1;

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

    auto label = std::make_shared<ui::Label>(ui::Rect{{width / 2 - 50, height / 2 - 25}, {100, 50}});
    label->setAutoresizingMask(kAutoresizingFlexibleWidth);
    label->setFont(ui::Font::boldSystemFont(15));
    label->setNumberOfLines(1);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::whiteColor());
    label->setText(bridge::localized("Loading..."));

    auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    indicator->setFrame(ui::Rect{{0, 0}, {50, 50}});
    indicator->setCenter(ui::Point{width / 2, height / 2 - 40});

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
