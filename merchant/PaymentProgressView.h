#pragma once
// The small picture that tells the customer a merchant payment is under way:
// a ring with three dots in it, the strongest-coloured dot moving one place
// to the right every second. The receipt view makes one, keeps it hidden
// until a payment starts, starts it when the payment is sent and stops it
// when the result arrives (or the attempt ends in any other way).
//
// Owned by the receipt view; its timer refers to it weakly, and it stops its
// timer when it goes. Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Timer.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace kesto {

class PaymentProgressView : public platform::ui::View {
public:
    using View::View;
    ~PaymentProgressView() override;

    uint32_t maximumLength = 3;
    double dotSpacing = 7;
    platform::ui::Size dotSize{8, 8};

    // Defaults and the dot row; called once after the frame is final.
    void initialize();
    // Starts (or restarts) the one-second ticking from the first phase.
    void startAnimation();
    void handleProgressTimer();
    // Stops the ticking; the owner hides the indicator.
    void stopAnimation();

    int32_t timerCount() const { return timerCount_; }
    // Nothing in the app calls it.
    bool isAnimating() const { return progressTimer_ && progressTimer_->isValid(); }
    // The fill colour of each dot for the current tick.
    // Nothing in the app calls it.
    std::vector<platform::ui::Color> dotColours() const;
    // The colours of a phase: dot `index` at tick `count`.
    static platform::ui::Color dotColour(int32_t count, uint32_t index);
    const std::shared_ptr<platform::ui::View>& dotView() const { return dotView_; }

    // The ring and the dots of the current tick (drawRect).
    void draw(platform::ui::Canvas& canvas) const override;
    // The ring alone: an oval inside the indicator, 5 points in from its edges.
    void drawCircle(platform::ui::Canvas& canvas) const;

private:
    platform::TimerHandle progressTimer_;
    int32_t timerCount_ = 0;
    std::shared_ptr<platform::ui::View> dotView_;
};

}  // namespace kesto
