#include "platform/ui/ImageView.h"

namespace platform::ui {

ImageView::ImageView(ImagePtr image) : View(Rect{{0, 0}, image ? image->size() : Size{}}), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

std::string ImageView::dumpLine() const {
    if (animating_ && !animationImages_.empty()) return "animation of " + std::to_string(animationImages_.size()) + " images";
    if (image_ && !image_->name().empty()) return "image " + quoteForDump(image_->name());
    // A picture made at run time (a photo, a logo, a fetched page picture).
    if (image_ && !image_->pixels().empty())
        return "picture " + std::to_string(image_->pixelWidth()) + " x " + std::to_string(image_->pixelHeight());
    return "";
}

}  // namespace platform::ui
