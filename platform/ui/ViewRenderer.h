#pragma once
// Renders a view tree into pixels, the way a layer is rendered into an image
// context. There is no text or image drawing on this platform: each shown view
// paints its background colour (times its alpha and its ancestors' alpha) over
// what lies below it, clipped to the image. That is enough for a captured
// screen to have the right size, scale and colour layout.

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

// The view's bounds (origin at the bounds origin, so a scroll view shows the
// content at its offset) as an image of bounds size x `scale` pixels; a view
// with no area gives nil.
ImagePtr renderView(const View& view, double scale);

}  // namespace platform::ui
