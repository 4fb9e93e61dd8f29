#pragma once
// The app's own pictures. The app ships its pictures as names and sizes only,
// so each name the screens ask for is drawn by Kesto at run time, at the size
// and scale it is shown at: icons as glyphs of the icon font (tinted where a
// tab tints them), the logo and wordmark as text in the app's typeface, the
// launch screens and the walkthrough's pages as compositions of shapes and
// text in the app's colours. One table holds every name with its size and its
// drawing (AppPictures.cpp).
//
// Pictures from the back end (photos, logos) are not here: they come with
// pixels of their own.

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/ImageDrawing.h"

namespace kesto::AppPictures {

// Every name of the table, in the table's order.
std::vector<std::string> names();
// The size a name is registered with; {0, 0} for a name the table lacks.
platform::ui::Size sizeOf(const std::string& name);
// The drawing of a name; null for a name the table lacks.
platform::ui::ImageDrawingPtr drawingOf(const std::string& name);
// Registers every name with its size, and the table as the registry's drawings.
void registerAll();

}  // namespace kesto::AppPictures
