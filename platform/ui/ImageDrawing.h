#pragma once
// Drawing a picture into a new bitmap, as an image context does: a context of
// `size` points at `scale` (transparent where nothing is drawn unless opaque),
// the picture drawn into `rect` (points, in the context's coordinates; it may
// reach past the edges, which crop it), and the context's picture returned.
//
// This is the one place that turns a picture into another size: cairo draws it
// with its smooth filter, as every picture on screen is drawn; a picture without
// pixels (a named resource) draws nothing. Safe on any thread (each call draws
// on a surface of its own).
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace platform::ui {

ImagePtr drawImageInNewContext(const ImagePtr& image, Rect rect, Size size, bool opaque, double scale);

}  // namespace platform::ui
