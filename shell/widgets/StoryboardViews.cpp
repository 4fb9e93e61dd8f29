/*
 * Builds and paints small views from fixed colours and point sizes. The tag, the placeholder and
 * the callout get their subviews from a design call, not from construction, and until that call
 * the tag's toggle and layout do nothing. The ring works differently: its setters ask for a
 * redraw, draw computes the arcs afresh from the present percentage, and drawRect fills the label
 * and keeps a copy of the arcs for readers.
 */
#include "shell/widgets/StoryboardViews.h"

#include "model/Look.h"
#include "platform/ui/Canvas.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
ui::Color tagBackground() { return ui::Color::rgb(225, 237, 238); }
ui::Color tagText() { return ui::Color::rgb(0, 114, 115); }
}  // namespace

// ---------------------------------------------------------------- TextInputView

void TextInputView::designView(const std::string& text) {
    isSeleted_ = false;
    imgView_ = std::make_shared<ui::ImageView>();
    imgView_->setBackgroundColor(tagBackground());
    imgView_->layer().cornerRadius = 5;
    imgView_->setClipsToBounds(true);
    addSubview(imgView_);
    lblUsername_ =
        Utils::createLable({}, text, look::plain(14), ui::TextAlignment::Center, tagText());
    imgView_->addSubview(lblUsername_);
    // The label was made with an empty frame, so this call gives both subviews their first real
    // place.
    updateViewFrame();
    // Needs a view already owned by a shared_ptr. The weak reference keeps the view's own
    // recogniser from holding the view alive in a cycle.
    auto weakSelf = std::weak_ptr<TextInputView>(std::static_pointer_cast<TextInputView>(shared_from_this()));
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->viewSeleted();
    }));
}

void TextInputView::viewSeleted() {
    if (!imgView_ || !lblUsername_) return;
    if (isSeleted_) {
        imgView_->setBackgroundColor(tagBackground());
        lblUsername_->setTextColor(tagText());
        isSeleted_ = false;
    } else {
        imgView_->setBackgroundColor(ui::Color::rgb(229, 47, 27));
        lblUsername_->setTextColor(ui::Color::whiteColor());
        isSeleted_ = true;
    }
}

void TextInputView::updateViewFrame() {
    if (!imgView_ || !lblUsername_) return;
    const ui::Size size = frame().size;
    // A bar 30 points high, centred vertically: a view 100 by 50 gives {2, 10, 98, 30}. It is set
    // before the label, whose width is read from it (94 here).
    imgView_->setFrame({2, (size.height - 30) / 2, size.width - 2, 30});
    lblUsername_->setFrame({2, 5, imgView_->frame().width() - 4, 20});
}

ui::Size TextInputView::GetSizeOftheString(const std::optional<std::string>& text, const ui::Font& font,
                                           ui::Size size) {
    return Utils::getSizeOftheString(text, font, size);
}

// ---------------------------------------------------------------- NoRecordFoundCustomView

void NoRecordFoundCustomView::designView(const std::string& imageName, const std::string& message) {
    const double width = AppDelegate::shared()->windowWidth(frame().width());
    // The 160-point block sits 10 points above the middle: a height of 480 puts it at y = 150. It
    // holds the 110-point picture, a 10-point gap and the 40-point message.
    auto container = std::make_shared<ui::View>(ui::Rect{0, (frame().height() - 160) / 2 - 10, width, 160});
    container->setBackgroundColor(ui::Color::clear());
    smileyIconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{width / 2 - 55, 0, 110, 110});
    smileyIconImageView_->setImage(ui::Image::named(imageName));
    container->addSubview(smileyIconImageView_);
    lblNorecord_ =
        Utils::createLable({0, 120, width, 40}, message, look::book(16),
                           ui::TextAlignment::Center, ui::Color::rgb(197, 197, 197));
    lblNorecord_->setNumberOfLines(0);
    container->addSubview(lblNorecord_);
    addSubview(container);
}

// ---------------------------------------------------------------- Circular_Progress

void Circular_Progress::drawRect(ui::Rect) {
    initializeLabel();
    arcs_ = ringArcs();
    setNeedsDisplay();
}

// The ring opens at the bottom: it runs from 130 to 410 degrees, which is 270 to share out plus
// the 10-degree gap. At 50 percent, used is 135, so blue covers 130 to 265 and grey 275 to 410.
std::vector<Circular_Progress::Arc> Circular_Progress::ringArcs() const {
    const double width = frame().width();
    const ui::Point centre{width / 2, frame().height() / 2};
    const double radius = width / 2 - 8;
    // The used part in whole degrees (the fraction is dropped).
    const long used = persent_ * 270 / 100;
    return {{centre, radius, 130, static_cast<double>(used + 130), 5, ui::Color::rgb(88, 165, 246), 0},
            {centre, radius, static_cast<double>(used + 140), 410, 5, ui::Color::rgb(105, 105, 105), 0}};
}

void Circular_Progress::draw(ui::Canvas& canvas) const {
    // Angles grow clockwise on the screen, as the arcs were given for a
    // context whose y axis points down.
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    for (const auto& arc : ringArcs()) {
        // Drops arcs with no length: blue at 0 percent (130 to 130), grey at 100 (410 to 410) or
        // above. A view 16 points wide or less has no positive radius and paints nothing.
        if (arc.endDegrees <= arc.startDegrees || arc.radius <= 0) continue;
        canvas.strokeArc(arc.centre, arc.radius, arc.startDegrees * kRadiansPerDegree, arc.endDegrees * kRadiansPerDegree,
                         arc.lineWidth, arc.colour);
    }
}

void Circular_Progress::initializeLabel() {
    if (!progressLabel_) {
        progressLabel_ = Utils::createLable(bounds(), "", look::light(12),
                                            ui::TextAlignment::Center, ui::Color::rgb(113, 113, 113));
        progressLabel_->setAdjustsFontSizeToFitWidth(true);
        addSubview(progressLabel_);
    }
    // Set on every call, so that the label made earlier follows a changed view size.
    progressLabel_->setFrame(bounds());
    // A non-empty title replaces the percentage.
    progressLabel_->setText(!titletext_.empty() ? titletext_ : std::to_string(persent_) + "%");
}

// ---------------------------------------------------------------- MapAnnotationView

void MapAnnotationView::designAnnotationView() {
    auto callout = std::make_shared<ui::View>(ui::Rect{20, 0, frame().width() - 40, 50});
    callout->setBackgroundColor(ui::Color::red_());
    addSubview(callout);
}

}  // namespace kesto
