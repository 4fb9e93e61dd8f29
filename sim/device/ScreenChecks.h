#pragma once
// The run's checks of what the phone shows, and its count of faults. Every
// screen the narration prints is checked: what the top screen shows lies
// where a person sees it (ScreenCheck.cpp, with the keyboard check of
// KeyboardCheck.h) and the texts drawn are the app's, whole
// (DrawnTextCheck.cpp). A finger that missed what it was meant for is a
// fault too. Each fault is said on the error stream, apart from the
// transcript, and the run then ends with a non-zero status. Main thread only.

#include "sim/device/Narration.h"

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace platform::ui {
struct TouchTarget;
class View;
}

namespace kesto::sim {

// A view as the error stream names it: its kind and what it shows.
std::string namedView(const platform::ui::View& view);

class ScreenChecks : private Narration::Watcher {
public:
    // Checks each screen `narration` prints.
    explicit ScreenChecks(Narration& narration);
    ScreenChecks(const ScreenChecks&) = delete;
    ScreenChecks& operator=(const ScreenChecks&) = delete;

    // A fault of the journey: said on the error stream; the run then ends
    // with a non-zero status.
    void fault(const std::string& what);
    // Tells on the error stream when a finger meant for `view` landed
    // elsewhere (naming both views) and counts it as a fault; answers whether
    // it missed.
    bool reportMiss(const platform::ui::View& view, const platform::ui::TouchTarget& target, platform::ui::Point at);
    // The faults said so far.
    int faults() const { return faults_; }

private:
    void noted(const std::string&) override {}
    void printed(int number, const std::string& shown) override;
    // The screen check of screen `number`: what the top screen shows lies
    // where a person sees it (ScreenCheck.cpp); each problem is a fault.
    void checkScreen(int number);
    // The drawn-text check of the screen told as `screen` (DrawnTextCheck.cpp).
    void checkDrawnText(const std::string& screen);

    int faults_ = 0;
    // The problems already told, each told once.
    std::vector<std::string> screenProblems_;
};

}  // namespace kesto::sim
