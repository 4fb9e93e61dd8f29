#pragma once
// A horizontal progress bar: how much of a whole is done, from 0 to 1, drawn
// in the progress tint over the track tint. A value outside [0, 1] (or not a
// number) is kept inside it, as the platform's bar does. Setting it animated
// or not ends in the same value (animations complete at once here).

#include <cmath>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform::ui {

class ProgressView : public View {
public:
    void draw(Canvas& canvas) const override;
    using View::View;

    float progress() const { return progress_; }
    void setProgress(float progress, bool animated = false) {
        (void)animated;
        progress_ = std::isnan(progress) ? 0.0f : progress < 0 ? 0.0f : progress > 1 ? 1.0f : progress;
        setNeedsDisplay();
    }
    const std::optional<Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> c) {
        progressTint_ = c;
        setNeedsDisplay();
    }
    const std::optional<Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> c) {
        trackTint_ = c;
        setNeedsDisplay();
    }

    std::string dumpLine() const override {
        return "progress " + std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
    }

private:
    float progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

}  // namespace platform::ui
