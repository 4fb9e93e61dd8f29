/*
 * Walks a view tree and collects what it would paint as a list of pieces in window coordinates.
 * The walk carries a place (offset, clips, alpha, ancestors) down the tree, and the canvas stamps
 * the current view and place on the pieces that view's drawing adds. Order in the list is depth
 * order, so backgrounds go in before content and alerts after the window. A picture's opacity is
 * looked into only later, when the pixels are asked for.
 */
#include "platform/ui/DrawingRecord.h"

#include "platform/ThreadSafety.h"

#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextPlacement.h"
#include "platform/ui/TextSystem.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

namespace platform::ui {

namespace {

// Opaque enough to hide what lies under it.
constexpr double kOpaqueEnough = 0.99;

// Shared edges count as within, so a rectangle lies within itself.
bool liesWithin(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// What a view's drawing lands on: where its coordinates start in the
// window, what its ancestors leave and how faded it is.
struct RecordPlace {
    Point offset;
    Rect clip;
    Rect steadyClip;
    // Stays null until a view other than a scroll view really narrows steadyClip.
    const View* clipper = nullptr;
    Rect clipperRect;
    double alpha = 1;
    // The view drawing, where it stands, and the views it lies in.
    Rect viewRect;
    std::vector<const View*> ancestors;
};

// A canvas that notes each text, picture and opaque fill of the view
// drawing on it instead of painting it.
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(std::vector<DrawnPiece>& pieces, Rect screen) : pieces_(pieces), screen_(screen) {}

    // What the whole screen is, in window coordinates.
    const Rect& screen() const { return screen_; }

    // Has to run before a view draws, because placed() stamps whatever view and place were set
    // last.
    void drawFor(const View* view, const RecordPlace& place) {
        view_ = view;
        place_ = place;
    }

    void fillRect(Rect rect, const Color& color) override { fill(rect, color); }
    // The corner radius is dropped: the piece covers the full rectangle.
    void fillRoundedRect(Rect rect, double, const Color& color) override { fill(rect, color); }
    void strokeRoundedRect(Rect, double, double, const Color&) override {}
    void fillEllipse(Rect, const Color&) override {}
    void strokeEllipse(Rect, double, const Color&) override {}
    void strokeArc(Point, double, double, double, double, const Color&) override {}
    void strokeLine(Point, Point, double, const Color&) override {}
    void drawText(const std::string& text, const Font& font, const Color& color, Rect box,
                  const TextBox& style) override {
        if (text.empty() || color.alpha <= 0) return;
        // Held until the method returns, since noteText goes on using the layout and requires the
        // lock.
        MutexLock guard(TextSystem::mutex);
        noteText(TextSystem::layout(text, font), text, font, box, style);
    }
    void drawText(const AttributedString& text, const Font& font, const Color& color, Rect box,
                  const TextBox& style) override {
        // The text's own foreground colour wins over the one passed in when deciding whether
        // anything shows.
        if (text.text().empty() || text.attributes().foregroundColor.value_or(color).alpha <= 0) return;
        MutexLock guard(TextSystem::mutex);
        noteText(TextSystem::layout(text, font), text.text(), font, box, styleFor(text, style));
    }
    // A symbol sits by its ink in its box; it is a mark, not a text one reads.
    void drawSymbol(const std::string&, const Font&, const Color&, Rect) override {}
    void drawImage(const Image& image, Rect rect, const std::optional<Color>& tint, double alpha) override {
        if (rect.size.width <= 0 || rect.size.height <= 0 || alpha <= 0) return;
        DrawnPiece piece = placed(DrawnPiece::Kind::Picture, rect);
        // The picture's alpha and the view's inherited alpha count together: a solid picture in a
        // view at 0.5 is still recorded, but without pixels, so hidesWholly answers false for it.
        if (alpha * place_.alpha >= kOpaqueEnough) {
            if (!image.pixels().empty()) {
                piece.ownPixels = &image;
            } else if (const auto& drawing = image.drawing()) {
                piece.drawing = drawing;
                piece.tint = tint;
            }
        }
        pieces_.push_back(std::move(piece));
    }

    // What `view` makes unreadable, however faded it is.
    void hide(const View* view, const RecordPlace& place, Rect own) {
        drawFor(view, place);
        // Pushed directly, because fill() would drop a see-through colour at its alpha test.
        pieces_.push_back(placed(DrawnPiece::Kind::OpaqueFill, own));
    }

    // A view's background, painted before its content.
    void background(const View* view, const RecordPlace& place, Rect own, const Color& color) {
        drawFor(view, place);
        fill(own, color);
    }

private:
    void noteText(PangoLayout* layout, const std::string& text, const Font& font, Rect box, const TextBox& style)
        KESTO_REQUIRES(TextSystem::mutex) {
        // The layout is released here, once its extents and ellipsis state have been read; a null
        // one leaves no piece.
        if (!layout) return;
        const Point at = placeLayout(layout, box, style);
        PangoRectangle ink;
        pango_layout_get_extents(layout, &ink, nullptr);
        DrawnPiece piece = placed(DrawnPiece::Kind::Text, box);
        piece.text = text;
        piece.font = font;
        piece.style = style;
        const auto points = [](int units) { return static_cast<double>(units) / PANGO_SCALE; };
        // Pango measures the ink from the layout's origin in units of 1/PANGO_SCALE, so it is
        // scaled down and then moved by the place in the box and the view's offset.
        piece.ink = Rect{place_.offset.x + at.x + points(ink.x), place_.offset.y + at.y + points(ink.y), points(ink.width),
                         points(ink.height)};
        piece.ellipsized = pango_layout_is_ellipsized(layout);
        g_object_unref(layout);
        pieces_.push_back(std::move(piece));
    }

    void fill(Rect rect, const Color& color) {
        // A solid colour in a view faded to 0.5 counts as 0.5 and is not recorded, as it would not
        // hide what is beneath.
        if (color.alpha * place_.alpha < kOpaqueEnough || rect.size.width <= 0 || rect.size.height <= 0) return;
        pieces_.push_back(placed(DrawnPiece::Kind::OpaqueFill, rect));
    }

    DrawnPiece placed(DrawnPiece::Kind kind, Rect rect) const {
        DrawnPiece piece;
        piece.kind = kind;
        piece.view = view_;
        // With an offset of (20, 100), a rectangle at (5, 5) in the view lands at (25, 105) in the
        // window.
        piece.rect = Rect{{rect.origin.x + place_.offset.x, rect.origin.y + place_.offset.y}, rect.size};
        piece.clip = place_.clip;
        piece.steadyClip = place_.steadyClip;
        piece.clipper = place_.clipper;
        piece.clipperRect = place_.clipperRect;
        piece.viewRect = place_.viewRect;
        piece.ancestors = place_.ancestors;
        return piece;
    }

    std::vector<DrawnPiece>& pieces_;
    Rect screen_;
    const View* view_ = nullptr;
    RecordPlace place_;
};

// As the renderer paints: `origin` is the view's top left in the window.
void recordView(RecordingCanvas& canvas, const View& view, Point origin, RecordPlace place) {
    // Returning here drops the whole subtree, not just this view.
    if (view.isHidden() || view.alpha() <= 0.01) return;
    const Rect bounds = view.bounds();
    const Rect own{origin, bounds.size};
    // The place is passed by value, so changes reach this view's descendants but not its siblings.
    // Fading multiplies down the tree: 0.5 inside 0.5 leaves 0.25.
    place.alpha *= view.alpha();
    place.offset = origin;
    place.viewRect = own;
    if (const auto& color = view.backgroundColor()) {
        canvas.background(&view, place, Rect{{0, 0}, bounds.size}, *color);
        // A see-through colour over the whole screen dims it while something
        // loads or asks: what lies under it is not there to be read.
        if (color->alpha > 0 && liesWithin(canvas.screen(), own)) canvas.hide(&view, place, Rect{{0, 0}, bounds.size});
    }
    // A blur panel blurs what lies under it past reading.
    if (dynamic_cast<const VisualEffectView*>(&view)) canvas.hide(&view, place, Rect{{0, 0}, bounds.size});
    // Narrowed only after the background is recorded: that fills exactly the view's own rectangle,
    // so the ancestors' clip is enough for it.
    if (view.layer().masksToBounds) {
        place.clip = intersectionOf(place.clip, own);
        if (!dynamic_cast<const ScrollView*>(&view)) {
            const Rect steady = intersectionOf(place.steadyClip, own);
            // A clipping view larger than what is already left changes nothing, so the earlier,
            // tighter clipper stays named.
            if (steady != place.steadyClip) {
                place.clipper = &view;
                place.clipperRect = own;
            }
            place.steadyClip = steady;
        }
    }
    // Content moves against the bounds origin, which is how scrolling shows. A view at y 100 with
    // a bounds origin of 40 puts a child whose frame starts at 50 at 100 - 40 + 50 = 110.
    place.offset = Point{origin.x - bounds.origin.x, origin.y - bounds.origin.y};
    canvas.drawFor(&view, place);
    view.draw(canvas);
    // Added after the view has drawn, so a view is not listed among its own pieces' ancestors.
    place.ancestors.push_back(&view);
    for (const auto& child : view.subviews()) {
        if (!view.isSubviewOnScreen(*child)) continue;
        const Rect frame = child->frame();
        recordView(canvas, *child, Point{place.offset.x + frame.origin.x, place.offset.y + frame.origin.y}, place);
    }
}

RecordPlace everywhereClip() {
    // Large enough that the first clipping view, if it lies within this range, leaves exactly its
    // own rectangle.
    const double far = 1e7;
    const Rect all{-far, -far, 2 * far, 2 * far};
    RecordPlace place;
    place.clip = all;
    place.steadyClip = all;
    return place;
}


}  // namespace

const Image* DrawnPiece::pixels() const {
    if (ownPixels || !drawing) return ownPixels;
    if (!drawn_) {
        // Set before drawing, so a drawing that yields nothing is not tried again on the next
        // call.
        drawn_ = true;
        // Drawn at one pixel per point, rounded to nearest: a width of 40.4 gives 40 pixels.
        drawnPicture_ = drawing->picture(rect.size, static_cast<int>(std::lround(rect.size.width)),
                                         static_cast<int>(std::lround(rect.size.height)), tint);
        // An image without pixels becomes null, so callers need only the null test before
        // indexing.
        if (drawnPicture_ && drawnPicture_->pixels().empty()) drawnPicture_.reset();
    }
    return drawnPicture_.get();
}

bool hidesWholly(const DrawnPiece& picture, const Rect& area) {
    const Image* image = picture.pixels();
    const Rect& r = picture.rect;
    // An area that sticks out of the picture, even slightly, is not wholly hidden.
    if (!image || !liesWithin(area, r)) return false;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const auto& rgba = image->pixels();
    // The pixels the area falls on, edges included.
    const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - r.minX()) / r.size.width * w)), 0, w - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - r.minY()) / r.size.height * h)), 0, h - 1); };
    // The far edge is nudged inwards so that an area ending on a pixel boundary does not take in
    // the next pixel. For a picture 8 wide at x 0 with 8 pixels, an area from 2 to 4 covers
    // columns 2 and 3, not 4.
    const int left = column(area.minX()), right = column(std::nextafter(area.maxX(), area.minX()));
    const int top = row(area.minY()), bottom = row(std::nextafter(area.maxY(), area.minY()));
    // Four bytes per pixel with alpha last: at width 10, pixel (2, 1) has its alpha at (1 * 10 +
    // 2) * 4 + 3 = 51. One value below 255 settles the answer.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3] != 255)
                return false;
    return true;
}

Rect intersectionOf(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that only share an edge do not meet. Intersecting the empty result again keeps it
    // empty, so nothing deeper in the tree regains a clip.
    if (x1 <= x0 || y1 <= y0) return Rect{{x0, y0}, {0, 0}};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::vector<DrawnPiece> recordDrawing(const View& view) {
    // Pending layout is settled first, because the walk reads frames as they stand.
    Layout::layOutPending(&view);
    std::vector<DrawnPiece> pieces;
    const Point origin = view.convertToWindow(view.bounds().origin);
    // The view's own bounds serve as the screen here, so a see-through background on the view
    // itself counts as dimming everything beneath.
    RecordingCanvas canvas(pieces, Rect{origin, view.bounds().size});
    recordView(canvas, view, origin, everywhereClip());
    return pieces;
}

std::vector<DrawnPiece> recordApplication() {
    Layout::layOutPending();
    auto window = Application::shared()->keyWindow();
    if (!window) return {};
    std::vector<DrawnPiece> pieces;
    const Size size = window->bounds().size;
    RecordingCanvas canvas(pieces, Rect{{0, 0}, size});
    recordView(canvas, *window, Point{0, 0}, everywhereClip());
    for (const auto& alert : AlertCenter::shared().visible()) {
        // The screen dimmed under the alert, as the renderer dims it.
        canvas.hide(nullptr, everywhereClip(), Rect{{0, 0}, size});
        // Draws with the null view and unclipped place that hide() has just set.
        drawAlertBox(canvas, contentOf(*alert), size);
    }
    return pieces;
}

}  // namespace platform::ui
