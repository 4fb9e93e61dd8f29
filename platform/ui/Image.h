#pragma once
// An image: either a named resource ("sad_smiley", "back") or pixels made at
// run time, with its size in points and its scale. Images are immutable and
// shared (ImagePtr); nil is a null pointer. Named images come from the
// ImageRegistry, which the resources layer fills (name -> size) or serves
// through a loader; an unknown name answers nil and is remembered so tests can
// list what a screen asked for and did not find. The app ships no pixels for
// its named images: each carries the drawing the app's table of pictures
// gives its name (ImageDrawing), drawn at the size and scale it is shown at; a
// named image drawn without one is remembered too.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ThreadSafety.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Image;
class ImageDrawing;
using ImagePtr = std::shared_ptr<const Image>;
using ImageDrawingPtr = std::shared_ptr<const ImageDrawing>;

class Image {
public:
    // A named resource image; nil for "" and for names the registry does not know.
    static ImagePtr named(const std::string& name);
    // An image made at run time with the given size in points.
    static ImagePtr withSize(Size size, double scale = 1.0);
    // Pixels (RGBA, 4 bytes each, row by row) of width x height pixels.
    static ImagePtr withPixels(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale = 1.0);
    // The pixel storage of an image nobody else holds, for a new picture to be
    // drawn into (the renderer keeps a screen's buffer so); empty when another
    // owner still holds the image, which then stays as it is.
    static std::vector<uint8_t> reclaimPixels(ImagePtr image);
    // A picture decoded from PNG or JPEG bytes (imageWithData:); nil when the
    // bytes are no picture the codec can read.
    static ImagePtr withData(const std::vector<uint8_t>& bytes, double scale = 1.0);
    // The same from a file (imageWithContentsOfFile:); nil when it cannot be read.
    static ImagePtr withContentsOfFile(const std::string& path);

    Image(std::string name, Size size, double scale) : name_(std::move(name)), size_(size), scale_(scale) {}

    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    // A picture's own pixel size; otherwise its size in points times its scale.
    int pixelWidth() const { return pixels_.empty() ? static_cast<int>(size_.width * scale_) : pixelWidth_; }
    int pixelHeight() const { return pixels_.empty() ? static_cast<int>(size_.height * scale_) : pixelHeight_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // How a named image of the app's is drawn; null for pictures with pixels
    // and for names the app's table does not draw.
    const ImageDrawingPtr& drawing() const { return drawing_; }
    // The same image drawn by `drawing`.
    ImagePtr withDrawing(ImageDrawingPtr drawing) const;
    // Cap insets of a stretchable image; nullopt for a plain image.
    const std::optional<EdgeInsets>& capInsets() const { return capInsets_; }
    // A stretchable copy with the given cap insets.
    ImagePtr resizable(EdgeInsets caps) const;

private:
    std::string name_;
    Size size_;
    double scale_ = 1.0;
    std::vector<uint8_t> pixels_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::optional<EdgeInsets> capInsets_;
    ImageDrawingPtr drawing_;
};

// Where named images come from. Process-wide; reset between tests. Look-ups
// may come from background work (a page's picture is found off the main
// loop), so the registry guards itself.
class ImageRegistry {
public:
    using Loader = std::function<ImagePtr(const std::string& name)>;
    // The drawing of a name, or null when there is none.
    using Drawings = std::function<ImageDrawingPtr(const std::string& name)>;

    static ImageRegistry& shared();
    static void reset();

    void add(const std::string& name, Size size, double scale = 1.0);
    // Asked for names that were not added; may answer nil.
    void setLoader(Loader loader);
    ImagePtr lookup(const std::string& name);
    // Names asked for and not found, in the order first asked.
    std::vector<std::string> missingNames() const;

    // Where the images added (before or after) find their drawings.
    void setDrawings(Drawings drawings);
    // Names added that have no drawing, in the order added.
    std::vector<std::string> namesWithoutDrawing() const;
    // A named image that had to be drawn without a drawing (as a plain box).
    void noteDrawnWithoutDrawing(const std::string& name);
    // Those names, in the order first drawn.
    std::vector<std::string> drawnWithoutDrawing() const;

private:
    ImagePtr made(const std::string& name, Size size, double scale) const KESTO_REQUIRES(mutex_);

    mutable platform::Mutex mutex_;
    std::vector<ImagePtr> images_ KESTO_GUARDED_BY(mutex_);
    Loader loader_ KESTO_GUARDED_BY(mutex_);
    Drawings drawings_ KESTO_GUARDED_BY(mutex_);
    std::vector<std::string> missing_ KESTO_GUARDED_BY(mutex_);
    std::vector<std::string> undrawn_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform::ui
