#pragma once
// The app's one loading overlay (`showActivityIndicator:message:` of the utility
// class): a dimming view, a "Loading..." label and a large white indicator over the
// main window, which takes no touches while the overlay shows. The three views live
// in process-wide slots, so there is never more than one overlay; the slots are
// reset between tests. Main thread only.

#include <memory>
#include <string>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
class View;
}  // namespace platform::ui

namespace kesto::Utils {

// On: replaces any overlay shown and turns touches on the main window off. Off:
// turns touches back on and removes the overlay. The message is not used: the
// text is always the localised "Loading...".
void showActivityIndicator(bool show, const std::string& message);

// The overlay's views while it shows (nullptr otherwise).
struct LoadingOverlayViews {
    std::shared_ptr<platform::ui::View> dimming;
    std::shared_ptr<platform::ui::Label> label;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicator;
};
LoadingOverlayViews loadingOverlayViews();
void resetLoadingOverlayForTests();

}  // namespace kesto::Utils
