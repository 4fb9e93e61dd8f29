#pragma once
// An image view: the image (or the highlighted one), content mode and an
// optional frame-by-frame animation (its images and duration are recorded;
// nothing is drawn).

#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

class ImageView : public View {
public:
    void draw(Canvas& canvas) const override;
    // Image views do not take touches unless told to.
    ImageView() { setUserInteractionEnabled(false); }
    explicit ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }
    // Sized to the image, like the platform's initialiser with an image.
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image) {
        image_ = std::move(image);
        setNeedsDisplay();
    }
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image) {
        highlightedImage_ = std::move(image);
        setNeedsDisplay();
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) {
        highlighted_ = h;
        setNeedsDisplay();
    }
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images) {
        animationImages_ = std::move(images);
        setNeedsDisplay();
    }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override { return image_ ? image_->size() : size; }
    std::string dumpLine() const override;

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
};

}  // namespace platform::ui
