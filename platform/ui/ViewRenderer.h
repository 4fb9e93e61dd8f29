#pragma once
// Renders a view tree into pixels, the way a layer is rendered into an image
// context: each shown view paints its background (with its corner radius),
// draws its content (View::draw: text, pictures, controls), its subviews
// front-most last, each turned by its transform about its centre, what it
// draws over them (View::drawOver: a row's separator) and its border on top;
// alpha fades a view with everything in it, and a view that clips to its
// bounds clips its subviews. Drawing is
// cairo's, text Pango's with the fonts of the measurement.

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

// renderView and renderApplication run on the main loop and draw into one
// frame buffer the renderer owns and keeps between frames (per size in
// pixels): its cairo surface, and the pixels of the last picture handed out,
// reused once nobody holds that picture. Begun while another frame is being
// drawn (a screen drawn inside a drawing, or a call from another thread), a
// frame is drawn into a surface of its own.
//
// The view's bounds (origin at the bounds origin, so a scroll view shows the
// content at its offset) as an image of bounds size x `scale` pixels; a view
// with no area gives nil.
ImagePtr renderView(const View& view, double scale);

// What a person sees on the key window: the window's views and, on top, the
// alerts and action sheets shown; nil without a key window.
ImagePtr renderApplication(double scale);

// `image` drawn at `size` points and `scale` (smoothly filtered), as a
// picture is redrawn smaller into an image context; nil for an empty size or
// an image without pixels.
ImagePtr scaleImage(const Image& image, Size size, double scale = 1.0);

}  // namespace platform::ui
