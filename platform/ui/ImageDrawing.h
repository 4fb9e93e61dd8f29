#pragma once
// Pictures made by drawing, as an image context makes them.
//
// `drawImageInNewContext`: a context of `size` points at `scale` (transparent
// where nothing is drawn unless opaque), the picture drawn into `rect`
// (points, in the context's coordinates; it may reach past the edges, which
// crop it), and the context's picture returned. This is the one place that
// turns a picture into another size: cairo draws it with its smooth filter, as
// every picture on screen is drawn; a named picture the app draws itself is
// drawn there at the new size, a picture with neither pixels nor a drawing
// draws nothing.
//
// `drawInNewContext`: the same context with whatever `draw` paints on its
// canvas.
//
// `ImageDrawing`: how a picture of the app's own is drawn, since the app ships
// its pictures as names and sizes only. The drawing paints into a box of any
// size in an ink: the colour a bar or a tab tints the picture with, or the
// drawing's own colour where nothing tints it (parts of a composition may keep
// colours of their own). A screen draws the same few pictures again and
// again, so each is drawn once per pixel size and ink and then kept.
//
// Safe on any thread: each call draws on a surface of its own, and a drawing's
// kept pictures are guarded.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ThreadSafety.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class Canvas;

ImagePtr drawImageInNewContext(const ImagePtr& image, Rect rect, Size size, bool opaque, double scale);

// nil for an empty size or a scale that is not positive.
ImagePtr drawInNewContext(Size size, double scale, const std::function<void(Canvas&)>& draw);

class ImageDrawing {
public:
    using Draw = std::function<void(Canvas& canvas, Rect box, const Color& ink)>;

    ImageDrawing(Draw draw, Color ownInk) : draw_(std::move(draw)), ownInk_(ownInk) {}

    const Color& ownInk() const { return ownInk_; }
    // Paints the drawing on `canvas` into `box` (used to make the kept pictures).
    void draw(Canvas& canvas, Rect box, const std::optional<Color>& ink) const { draw_(canvas, box, ink.value_or(ownInk_)); }
    // The drawing as a picture of `pixelWidth` x `pixelHeight` pixels, the
    // size at which it covers `size` points on the surface it goes to; nil for
    // an empty size.
    ImagePtr picture(Size size, int pixelWidth, int pixelHeight, const std::optional<Color>& ink) const;

private:
    struct Kept {
        int width;
        int height;
        Color ink;
        ImagePtr picture;
    };

    Draw draw_;
    Color ownInk_;
    mutable platform::Mutex mutex_;
    mutable std::vector<Kept> kept_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform::ui
