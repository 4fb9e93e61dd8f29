/*
 * Makes images from a size, raw pixels, encoded bytes or a file, and keeps the registry that
 * resolves names. File loading goes through withData to withPixels and gives null when reading or
 * decoding fails. Variants are changed copies, so images already shared stay as they were. The
 * registry's members work under one mutex, which lookup releases while the loader runs.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"

namespace platform::ui {

ImagePtr Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    return ImageRegistry::shared().lookup(name);
}

ImagePtr Image::withSize(Size size, double scale) { return std::make_shared<Image>("", size, scale); }

ImagePtr Image::withPixels(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale) {
    // Pixels divided by scale give points: 200 x 100 pixels at scale 2 make an image of 100 x 50
    // points.
    auto image = std::make_shared<Image>("", Size{pixelWidth / scale, pixelHeight / scale}, scale);
    image->pixels_ = std::move(rgba);
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    return image;
}

std::vector<uint8_t> Image::reclaimPixels(ImagePtr image) {
    // The parameter is itself an owner, so the caller must move its pointer in; passing a copy
    // makes the count 2 and yields nothing.
    if (!image || image.use_count() != 1) return {};
    // The only owner: nobody can see the image change.
    return std::move(const_cast<Image&>(*image).pixels_);
}

ImagePtr Image::withData(const std::vector<uint8_t>& bytes, double scale) {
    auto decoded = ImageCodec::decode(bytes);
    if (!decoded) return nullptr;
    return withPixels(decoded->width, decoded->height, std::move(decoded->rgba), scale);
}

ImagePtr Image::withContentsOfFile(const std::string& path) {
    auto bytes = FileSystem::readAll(path);
    return bytes ? withData(*bytes) : nullptr;
}

ImagePtr Image::withDrawing(ImageDrawingPtr drawing) const {
    auto copy = std::make_shared<Image>(*this);
    copy->drawing_ = std::move(drawing);
    return copy;
}

ImagePtr Image::resizable(EdgeInsets caps) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets_ = caps;
    return copy;
}

namespace {
std::unique_ptr<ImageRegistry>& registrySlot() {
    static std::unique_ptr<ImageRegistry> registry = std::make_unique<ImageRegistry>();
    return registry;
}
}  // namespace

ImageRegistry& ImageRegistry::shared() { return *registrySlot(); }
// Destroys the old registry with its images, loader, drawings and noted names, so a reference kept
// from shared() must not be used afterwards.
void ImageRegistry::reset() { registrySlot() = std::make_unique<ImageRegistry>(); }

ImagePtr ImageRegistry::made(const std::string& name, Size size, double scale) const {
    auto image = std::make_shared<Image>(name, size, scale);
    return drawings_ ? image->withDrawing(drawings_(name)) : image;
}

void ImageRegistry::add(const std::string& name, Size size, double scale) {
    MutexLock lock(mutex_);
    // Keeps names unique, so lookup's first match is the only one; adding a name again moves it to
    // the end.
    std::erase_if(images_, [&](const ImagePtr& i) { return i->name() == name; });
    images_.push_back(made(name, size, scale));
}

void ImageRegistry::setDrawings(Drawings drawings) {
    MutexLock lock(mutex_);
    drawings_ = std::move(drawings);
    // Images cannot be altered in place, so each is rebuilt from its name, size and scale.
    // Pointers handed out earlier keep their old drawing.
    for (auto& image : images_) image = made(image->name(), image->size(), image->scale());
}

std::vector<std::string> ImageRegistry::namesWithoutDrawing() const {
    MutexLock lock(mutex_);
    std::vector<std::string> names;
    for (const auto& image : images_)
        if (!image->drawing()) names.push_back(image->name());
    return names;
}

void ImageRegistry::noteDrawnWithoutDrawing(const std::string& name) {
    MutexLock lock(mutex_);
    if (std::find(undrawn_.begin(), undrawn_.end(), name) == undrawn_.end()) undrawn_.push_back(name);
}

std::vector<std::string> ImageRegistry::drawnWithoutDrawing() const {
    MutexLock lock(mutex_);
    return undrawn_;
}

ImagePtr ImageRegistry::lookup(const std::string& name) {
    Loader loader;
    {
        MutexLock lock(mutex_);
        for (const auto& image : images_) {
            if (image->name() == name) return image;
        }
        // Copied so the loader can run without the mutex, which lets it call the registry itself.
        // What it returns is not stored, so the next lookup of that name asks it again.
        loader = loader_;
    }
    ImagePtr loaded = loader ? loader(name) : nullptr;
    MutexLock lock(mutex_);
    // The lock is taken afresh, and the search keeps a name listed once even when several threads
    // miss it together.
    if (!loaded && std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.push_back(name);
    return loaded;
}

void ImageRegistry::setLoader(Loader loader) {
    MutexLock lock(mutex_);
    loader_ = std::move(loader);
}

std::vector<std::string> ImageRegistry::missingNames() const {
    MutexLock lock(mutex_);
    return missing_;
}

}  // namespace platform::ui
