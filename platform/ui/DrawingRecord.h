#pragma once
// What a view tree draws, piece by piece, in window coordinates: each text
// with the box, font and style it is laid into, each picture with its
// rectangle and each opaque fill (and what hides like one: a blur panel, a
// see-through colour over the whole screen, which dims it), with the view
// that drew it. The views'
// own drawing (View::draw) is played on a canvas that records instead of
// painting, and the tree is walked as the renderer walks it (hidden and
// transparent views skipped, a view's background before its content, its
// subviews front-most last, what a clipping view leaves), so the pieces are
// those of the picture, in its order: a later piece lies in front.
//
// A check reads it to tell what a person can read: a text cut by its box or
// by a clipping ancestor, a text another view's text or picture lies over.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Image;
class ImageDrawing;
class View;

struct DrawnPiece {
    enum class Kind { Text, Picture, OpaqueFill };
    Kind kind = Kind::Text;
    // The view whose drawing it is: its content, or its background for a fill.
    const View* view = nullptr;
    // The view's own rectangle where the walk drew it, and the views it lies
    // in as drawn, the outermost first.
    Rect viewRect;
    std::vector<const View*> ancestors;
    // A text's box, a picture's rectangle, a fill's area.
    Rect rect;
    // What the view's clipping ancestors (and the view itself, for its
    // content) leave of the screen.
    Rect clip;
    // The same but for scroll views, whose content is meant to pass their
    // edges as it scrolls; `clipper` is the view whose edge is the tightest
    // of these (null when none clips), at `clipperRect`.
    Rect steadyClip;
    const View* clipper = nullptr;
    Rect clipperRect;
    // A text's text (the attributed text's characters too), its font (the
    // styled text's own where its runs have one) and how it sits in the box.
    std::string text;
    Font font;
    TextBox style;
    // What the text's letters ink as laid into the box (before the box cuts
    // them), and whether the drawing left some of the text out for an "…".
    Rect ink;
    bool ellipsized = false;
    // A picture's pixels as drawn over `rect`, when it is drawn unfaded; null
    // otherwise. A photo's are its own (valid while the views drawn are); a
    // drawing of the app's is drawn at that size only when they are first
    // asked for (only a picture in front of a text ever is: a screen's
    // background picture is not drawn for the record at all) and kept here.
    const Image* pixels() const;
    const Image* ownPixels = nullptr;
    std::shared_ptr<const ImageDrawing> drawing;
    std::optional<Color> tint;

private:
    mutable bool drawn_ = false;
    mutable std::shared_ptr<const Image> drawnPicture_;
};

// The pieces `view` and everything in it draw, at the view's place in its
// window (the view's own position when it is in none). The whole of the
// tree is told, also what lies outside the window.
std::vector<DrawnPiece> recordDrawing(const View& view);

// The key window's pieces and, in front of them, the alerts and action
// sheets shown over it (their pieces without a view); none without a key window.
std::vector<DrawnPiece> recordApplication();

// Whether `picture`'s pixels over `area` (window coordinates) are all
// opaque: what lies there under the picture does not show.
bool hidesWholly(const DrawnPiece& picture, const Rect& area);

// The overlap of two rectangles; empty (zero size) when they do not meet.
Rect intersectionOf(const Rect& a, const Rect& b);

}  // namespace platform::ui
