/*
 * Draws a ring with a row of three dots whose colours step on with each timer tick. initialize
 * fixes the sizes and an empty centred view that marks where the row begins; startAnimation,
 * handleProgressTimer and stopAnimation change timerCount_ and ask for a redraw, and draw reads it
 * to colour the dots. initialize has to run after the frame is set, since the centring is worked
 * out once from it.
 */
#include "merchant/PaymentProgressView.h"

#include "platform/MainLoop.h"
#include "platform/ui/Canvas.h"

namespace kesto {

namespace ui = platform::ui;

PaymentProgressView::~PaymentProgressView() = default;

void PaymentProgressView::initialize() {
    maximumLength = 3;
    dotSize = {8, 8};
    dotSpacing = 7;
    timerCount_ = 0;
    // Three dots of 8 with two gaps of 7 give 3 * 8 + 2 * 7 = 38.
    const double width = dotSize.width * maximumLength + dotSpacing * (maximumLength - 1);
    dotView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 50});
    dotView_->setCenter({frame().width() / 2, frame().height() / 2});
    addSubview(dotView_);
}

void PaymentProgressView::startAnimation() {
    timerCount_ = 0;
    setNeedsDisplay();
    std::weak_ptr<PaymentProgressView> weak = std::static_pointer_cast<PaymentProgressView>(shared_from_this());
    progressTimer_ = platform::MainLoop::main().scheduleTimer(1.0, true, [weak] {
        if (auto self = weak.lock()) self->handleProgressTimer();
    });
}

void PaymentProgressView::handleProgressTimer() {
    ++timerCount_;
    setNeedsDisplay();
}

void PaymentProgressView::stopAnimation() {
    if (!progressTimer_) return;
    progressTimer_.reset();
    timerCount_ = 0;
    setNeedsDisplay();
}

ui::Color PaymentProgressView::dotColour(int32_t count, uint32_t index) {
    const ui::Color dark = ui::Color::rgb(96, 187, 227), mid = ui::Color::rgb(160, 215, 239),
                    light = ui::Color::rgb(207, 235, 247);
    const ui::Color phases[3][3] = {{light, mid, dark}, {dark, light, mid}, {mid, dark, light}};
    // Adding 3 before the second remainder keeps the phase in 0 to 2 for a negative count too: -1
    // gives 2. The dark dot sits at index 2, 0, 1 in phases 0, 1, 2.
    const int phase = ((count % 3) + 3) % 3;
    return phases[phase][index < 2 ? index : 2];
}

std::vector<ui::Color> PaymentProgressView::dotColours() const {
    std::vector<ui::Color> colours;
    for (uint32_t i = 0; i < maximumLength; ++i) colours.push_back(dotColour(timerCount_, i));
    return colours;
}

void PaymentProgressView::draw(ui::Canvas& canvas) const {
    drawCircle(canvas);
    // The dot row starts where the (invisible) dot view starts, at mid-height.
    const double x0 = dotView_ ? dotView_->frame().origin.x : 0;
    const double y = (bounds().height() - dotSize.height) / 2;
    for (uint32_t i = 0; i < maximumLength; ++i) {
        const double x = x0 + (dotSize.width + dotSpacing) * i;
        canvas.fillEllipse(ui::Rect{{x, y}, dotSize}, dotColour(timerCount_, i));
    }
}

void PaymentProgressView::drawCircle(ui::Canvas& canvas) const {
    const ui::Size size = bounds().size;
    canvas.strokeEllipse(ui::Rect{5, 5, size.width - 10, size.height - 10}, 6, ui::Color::rgb(96, 187, 227));
}

}  // namespace kesto
