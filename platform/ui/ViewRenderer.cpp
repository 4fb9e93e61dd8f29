#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ImageDrawing.h"

#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextPlacement.h"
#include "platform/ui/TextSystem.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace platform::ui {

namespace {


void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void roundedRect(cairo_t* cr, Rect r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// Pixels of a picture as a cairo surface (premultiplied, native order); the
// caller destroys it.
cairo_surface_t* surfaceOf(const Image& image) {
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    const auto& rgba = image.pixels();
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const uint8_t* in = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4];
        for (int x = 0; x < w; ++x, in += 4) {
            const uint32_t a = in[3];
            const uint32_t r = in[0] * a / 255, g = in[1] * a / 255, b = in[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A surface's pixels back as plain RGBA, in `rgba`'s storage when it has room.
std::vector<uint8_t> rgbaOf(cairo_surface_t* surface, std::vector<uint8_t> rgba = {}) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        uint8_t* out = &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4];
        static_assert(std::endian::native == std::endian::little, "a pixel's bytes are read in this order");
        // Most of a screen is opaque, and an opaque pixel only changes the
        // order of its bytes: the whole row is turned round that way (a loop
        // the compiler does several pixels at a time), and only a row with a
        // pixel that is not opaque is gone over again to divide its colours.
        uint32_t allOpaque = 0xff;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            allOpaque &= p >> 24;
            const uint32_t turned = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
            std::memcpy(out + static_cast<std::ptrdiff_t>(x) * 4, &turned, 4);
        }
        if (allOpaque == 0xff) continue;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 255 || a == 0) continue;
            uint8_t* pixel = out + static_cast<std::ptrdiff_t>(x) * 4;
            pixel[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (((p >> 16) & 0xff) * 255 + a / 2) / a));
            pixel[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (((p >> 8) & 0xff) * 255 + a / 2) / a));
            pixel[2] = static_cast<uint8_t>(std::min<uint32_t>(255, ((p & 0xff) * 255 + a / 2) / a));
        }
    }
    return rgba;
}

// The app's drawn pictures as cairo surfaces, by the picture their drawing
// keeps: a screen paints the same few again and again, and turning their
// pixels into a surface at every paint cost more than painting them. Per
// thread (no lock); the oldest goes when more are kept than a few screens use.
class PaintedPictures {
public:
    PaintedPictures() = default;
    PaintedPictures(const PaintedPictures&) = delete;
    PaintedPictures& operator=(const PaintedPictures&) = delete;
    ~PaintedPictures() {
        for (auto& entry : entries_) cairo_surface_destroy(entry.surface);
    }

    // Null when the picture has no pixels to paint.
    cairo_surface_t* surfaceFor(const ImagePtr& picture) {
        for (const auto& entry : entries_)
            if (entry.picture == picture) return entry.surface;
        cairo_surface_t* surface = surfaceOf(*picture);
        if (!surface) return nullptr;
        if (entries_.size() >= kKept) {
            cairo_surface_destroy(entries_.front().surface);
            entries_.erase(entries_.begin());
        }
        entries_.push_back(Entry{picture, surface});
        return surface;
    }

    static PaintedPictures& forThisThread() {
        thread_local PaintedPictures painted;
        return painted;
    }

private:
    static constexpr std::size_t kKept = 96;
    struct Entry {
        ImagePtr picture;
        cairo_surface_t* surface;
    };
    std::vector<Entry> entries_;
};

class CairoCanvas : public Canvas {
public:
    explicit CairoCanvas(cairo_t* cr) : cr_(cr) {}

    void fillRect(Rect r, const Color& c) override {
        if (c.alpha <= 0) return;
        setColor(cr_, c);
        cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
        cairo_fill(cr_);
    }
    void fillRoundedRect(Rect r, double radius, const Color& c) override {
        if (c.alpha <= 0) return;
        setColor(cr_, c);
        roundedRect(cr_, r, radius);
        cairo_fill(cr_);
    }
    void strokeRoundedRect(Rect r, double radius, double width, const Color& c) override {
        if (c.alpha <= 0 || width <= 0) return;
        setColor(cr_, c);
        // The line lies inside the rectangle, as a layer's border does.
        const double h = width / 2;
        roundedRect(cr_, Rect{{r.origin.x + h, r.origin.y + h}, {r.size.width - width, r.size.height - width}},
                    std::max(0.0, radius - h));
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    void fillEllipse(Rect r, const Color& c) override {
        if (c.alpha <= 0 || r.size.width <= 0 || r.size.height <= 0) return;
        ellipse(r);
        setColor(cr_, c);
        cairo_fill(cr_);
    }
    void strokeEllipse(Rect r, double width, const Color& c) override {
        if (c.alpha <= 0 || r.size.width <= 0 || r.size.height <= 0) return;
        ellipse(r);
        setColor(cr_, c);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    void strokeArc(Point centre, double radius, double from, double to, double width, const Color& c) override {
        if (c.alpha <= 0 || radius <= 0) return;
        cairo_new_path(cr_);
        cairo_arc(cr_, centre.x, centre.y, radius, from, to);
        setColor(cr_, c);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    void strokeLine(Point a, Point b, double width, const Color& c) override {
        if (c.alpha <= 0) return;
        cairo_move_to(cr_, a.x, a.y);
        cairo_line_to(cr_, b.x, b.y);
        setColor(cr_, c);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    void drawText(const std::string& text, const Font& font, const Color& color, Rect box, const TextBox& style) override {
        if (text.empty()) return;
        MutexLock guard(TextSystem::mutex);
        show(TextSystem::layout(text, font), color, box, style);
    }
    void drawText(const AttributedString& text, const Font& font, const Color& color, Rect box,
                  const TextBox& style) override {
        if (text.text().empty()) return;
        MutexLock guard(TextSystem::mutex);
        show(TextSystem::layout(text, font), text.attributes().foregroundColor.value_or(color), box,
             styleFor(text, style));
    }
    void drawSymbol(const std::string& text, const Font& font, const Color& color, Rect box) override {
        if (text.empty() || color.alpha <= 0) return;
        MutexLock guard(TextSystem::mutex);
        PangoLayout* layout = TextSystem::layout(text, font);
        if (!layout) return;
        PangoRectangle ink;
        pango_layout_get_extents(layout, &ink, nullptr);
        const double x = static_cast<double>(ink.x) / PANGO_SCALE, y = static_cast<double>(ink.y) / PANGO_SCALE;
        const double width = static_cast<double>(ink.width) / PANGO_SCALE;
        const double height = static_cast<double>(ink.height) / PANGO_SCALE;
        cairo_save(cr_);
        setColor(cr_, color);
        cairo_move_to(cr_, box.midX() - x - width / 2, box.midY() - y - height / 2);
        pango_cairo_show_layout(cr_, layout);
        cairo_restore(cr_);
        g_object_unref(layout);
    }
    void drawImage(const Image& image, Rect rect, const std::optional<Color>& tint = std::nullopt,
                   double alpha = 1) override {
        if (rect.size.width <= 0 || rect.size.height <= 0) return;
        if (image.pixels().empty()) {
            if (const auto& drawing = image.drawing()) {
                // Drawn at the pixels the rectangle covers on this surface:
                // each side's length there, also when a transform turns it.
                double wx = rect.size.width, wy = 0, hx = 0, hy = rect.size.height;
                cairo_user_to_device_distance(cr_, &wx, &wy);
                cairo_user_to_device_distance(cr_, &hx, &hy);
                const int pixelWidth = static_cast<int>(std::lround(std::hypot(wx, wy)));
                const int pixelHeight = static_cast<int>(std::lround(std::hypot(hx, hy)));
                if (auto picture = drawing->picture(rect.size, pixelWidth, pixelHeight, tint)) {
                    if (cairo_surface_t* surface = PaintedPictures::forThisThread().surfaceFor(picture))
                        paintSurface(surface, rect, picture->pixelWidth(), picture->pixelHeight(), alpha);
                }
                return;
            }
            // An image of the app's that ships as a name and size only.
            if (!image.name().empty()) ImageRegistry::shared().noteDrawnWithoutDrawing(image.name());
            const Color placeholder = Color::white(0.9);
            fillRect(rect, placeholder.withAlpha(placeholder.alpha * alpha));
            return;
        }
        paintPixels(image, rect, alpha);
    }

private:
    void paintPixels(const Image& image, Rect rect, double alpha = 1) {
        cairo_surface_t* surface = surfaceOf(image);
        if (!surface) return;
        paintSurface(surface, rect, image.pixelWidth(), image.pixelHeight(), alpha);
        cairo_surface_destroy(surface);
    }

    void paintSurface(cairo_surface_t* surface, Rect rect, int pixelWidth, int pixelHeight, double alpha = 1) {
        cairo_save(cr_);
        cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr_);
        cairo_translate(cr_, rect.origin.x, rect.origin.y);
        cairo_scale(cr_, rect.size.width / pixelWidth, rect.size.height / pixelHeight);
        cairo_set_source_surface(cr_, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        if (alpha < 1) {
            cairo_paint_with_alpha(cr_, alpha);
        } else {
            cairo_paint(cr_);
        }
        cairo_restore(cr_);
    }

    void ellipse(Rect r) {
        cairo_save(cr_);
        cairo_translate(cr_, r.midX(), r.origin.y + r.size.height / 2);
        cairo_scale(cr_, r.size.width / 2, r.size.height / 2);
        cairo_new_path(cr_);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr_);
    }

    // Lays `layout` into the box and shows it, cut at the box's edges.
    // Draws and lets go of `layout`, made under the text system's lock.
    void show(PangoLayout* layout, const Color& color, Rect box, const TextBox& style)
        KESTO_REQUIRES(TextSystem::mutex) {
        if (!layout) return;
        const auto [x, y] = placeLayout(layout, box, style);
        cairo_save(cr_);
        cairo_rectangle(cr_, box.origin.x, box.origin.y, box.size.width, box.size.height);
        cairo_clip(cr_);
        setColor(cr_, color);
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, layout);
        cairo_restore(cr_);
        g_object_unref(layout);
    }

    cairo_t* cr_;
};

// Blurs, in place, what is already drawn under `rect` (user space) on the
// surface being drawn: three passes of a box blur of `radius` points each
// way, near enough a gaussian. A blur panel asks for it before it frosts.
void blurBehind(cairo_t* cr, Rect rect, double radius) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    // Only what the ancestors let show.
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    double x0 = std::max(rect.origin.x, clipLeft), y0 = std::max(rect.origin.y, clipTop);
    double x1 = std::min(rect.maxX(), clipRight), y1 = std::min(rect.maxY(), clipBottom);
    if (x1 <= x0 || y1 <= y0) return;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int left = std::clamp(static_cast<int>(std::floor(std::min(x0, x1) + offsetX)), 0, width);
    const int right = std::clamp(static_cast<int>(std::ceil(std::max(x0, x1) + offsetX)), 0, width);
    const int top = std::clamp(static_cast<int>(std::floor(std::min(y0, y1) + offsetY)), 0, height);
    const int bottom = std::clamp(static_cast<int>(std::ceil(std::max(y0, y1) + offsetY)), 0, height);
    double unitX = 1, unitY = 0;
    cairo_user_to_device_distance(cr, &unitX, &unitY);
    const int reach = static_cast<int>(std::lround(radius * std::hypot(unitX, unitY)));
    if (right - left < 2 || bottom - top < 2 || reach < 1) return;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // One line of pixels (4 premultiplied channels each), `step` bytes apart.
    std::vector<int> line;
    const auto blurLine = [&](unsigned char* first, int count, int step) {
        line.assign(static_cast<std::size_t>(count) * 4, 0);
        for (int pass = 0; pass < 3; ++pass) {
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < 4; ++c) line[static_cast<std::size_t>(i * 4 + c)] = first[i * step + c];
            for (int c = 0; c < 4; ++c) {
                // The window of 2 * reach + 1 pixels, the edge pixels repeated beyond the ends.
                const auto value = [&](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, count - 1) * 4 + c)]; };
                int sum = 0;
                for (int i = -reach; i <= reach; ++i) sum += value(i);
                for (int i = 0; i < count; ++i) {
                    first[i * step + c] = static_cast<unsigned char>(sum / (2 * reach + 1));
                    sum += value(i + reach + 1) - value(i - reach);
                }
            }
        }
    };
    for (int y = top; y < bottom; ++y) blurLine(data + y * stride + left * 4, right - left, 4);
    for (int x = left; x < right; ++x) blurLine(data + top * stride + x * 4, bottom - top, stride);
    cairo_surface_mark_dirty_rectangle(target, left, top, right - left, bottom - top);
}

void paint(cairo_t* cr, CairoCanvas& canvas, const View& view) {
    if (view.isHidden() || view.alpha() <= 0.01) return;
    const Rect bounds = view.bounds();
    const Rect own{{0, 0}, bounds.size};
    const Layer& layer = view.layer();
    cairo_save(cr);
    if (dynamic_cast<const VisualEffectView*>(&view)) blurBehind(cr, own, VisualEffectView::kBlurRadius);
    const bool faded = view.alpha() < 1;
    if (faded) cairo_push_group(cr);
    if (const auto& color = view.backgroundColor()) canvas.fillRoundedRect(own, layer.cornerRadius, *color);
    if (layer.masksToBounds) {
        roundedRect(cr, own, layer.cornerRadius);
        cairo_clip(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, -bounds.origin.x, -bounds.origin.y);
    view.draw(canvas);
    for (const auto& child : view.subviews()) {
        if (!view.isSubviewOnScreen(*child)) continue;
        const Rect frame = child->frame();
        cairo_save(cr);
        const Transform& t = child->transform();
        if (t.isIdentity()) {
            cairo_translate(cr, frame.origin.x, frame.origin.y);
        } else {
            // The transform turns the view about its centre (the frame is the
            // untransformed one).
            cairo_translate(cr, frame.midX(), frame.midY());
            cairo_matrix_t m;
            cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
            cairo_transform(cr, &m);
            cairo_translate(cr, -frame.size.width / 2, -frame.size.height / 2);
        }
        paint(cr, canvas, *child);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    view.drawOver(canvas);
    if (layer.borderWidth > 0 && layer.borderColor)
        canvas.strokeRoundedRect(own, layer.cornerRadius, layer.borderWidth, *layer.borderColor);
    if (faded) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

// Draws with `draw` on a new surface of `size` points at `scale`.
template <class Draw>
ImagePtr drawImage(Size size, double scale, Draw&& draw) {
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    if (width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
        CairoCanvas canvas(cr);
        draw(cr, canvas);
    }
    cairo_destroy(cr);
    auto rgba = rgbaOf(surface);
    cairo_surface_destroy(surface);
    return Image::withPixels(width, height, std::move(rgba), scale);
}

// The frame a screen is drawn into, kept from frame to frame: a screen's
// cairo surface and its RGBA copy are megabytes, and allocating them anew for
// every frame had the C library hand them back to the kernel and fetch them
// again each time. One per size (in pixels, so per size and scale). Screens
// are drawn on the main loop; a frame begun while another is being drawn (a
// screen drawn inside a drawing, or from another thread) gets a surface of its
// own, so the buffer is only ever touched by one drawing at a time.
class FrameBuffer {
public:
    ~FrameBuffer() {
        if (surface_) cairo_surface_destroy(surface_);
    }
    static FrameBuffer& shared() {
        static FrameBuffer frame;
        return frame;
    }
    // The surface for a frame of width x height pixels, cleared; null while a
    // frame is being drawn.
    cairo_surface_t* begin(int width, int height) {
        if (drawing_.exchange(true, std::memory_order_acquire)) return nullptr;
        if (!surface_ || width != width_ || height != height_) {
            if (surface_) cairo_surface_destroy(surface_);
            surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            width_ = width;
            height_ = height;
            last_.reset();
        } else {
            cairo_t* cr = cairo_create(surface_);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
        return surface_;
    }
    // The frame's picture, its pixels in the last frame's buffer when nobody
    // holds that frame any more.
    ImagePtr end(double scale) {
        std::vector<uint8_t> rgba;
        if (last_ && last_.use_count() == 1) rgba = Image::reclaimPixels(std::move(last_));
        last_ = Image::withPixels(width_, height_, rgbaOf(surface_, std::move(rgba)), scale);
        ImagePtr picture = last_;
        drawing_.store(false, std::memory_order_release);
        return picture;
    }

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::atomic<bool> drawing_{false};
    ImagePtr last_;
};

// Draws a screen with `draw` into the kept frame of `size` points at `scale`.
template <class Draw>
ImagePtr drawFrame(Size size, double scale, Draw&& draw) {
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    if (width <= 0 || height <= 0) return nullptr;
    FrameBuffer& frame = FrameBuffer::shared();
    cairo_surface_t* surface = frame.begin(width, height);
    if (!surface) return drawImage(size, scale, std::forward<Draw>(draw));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
        CairoCanvas canvas(cr);
        draw(cr, canvas);
    }
    cairo_destroy(cr);
    return frame.end(scale);
}

// `image` drawn into `rect` of a new picture of `size` points at `scale`,
// black where nothing is drawn if `opaque`, else transparent.
ImagePtr drawPicture(const Image* image, Rect rect, Size size, bool opaque, double scale) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return nullptr;
    return drawImage(size, scale, [&](cairo_t* cr, CairoCanvas& canvas) {
        if (opaque) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        }
        // A picture with neither pixels nor a drawing (a name and a size)
        // draws nothing here, unlike on a screen, where it stands as a box.
        if (image && (!image->pixels().empty() || image->drawing())) canvas.drawImage(*image, rect);
    });
}

// The keyboard as a phone draws it: once, then composited. Its panel's
// pixels depend only on its look (the keys shown, the shift, its size) and
// the scale, so the panel drawn once for a look is copied onto every frame
// that shows that look. A few looks are kept (a letters keyboard, its
// capitals, a pad), the least recently used going first.
class KeyboardPictures {
public:
    static KeyboardPictures& shared() {
        static KeyboardPictures pictures;
        return pictures;
    }
    ~KeyboardPictures() {
        for (auto& entry : entries_) cairo_surface_destroy(entry.surface);
    }

    // Paints `keyboard` on `cr` (user space in points, `scale` pixels a
    // point): its panel's kept picture when the panel lies on whole pixels,
    // else drawn as any view.
    void paintKeyboard(cairo_t* cr, CairoCanvas& canvas, const KeyboardView& keyboard, double scale) {
        const auto& panel = keyboard.panel();
        const Rect frame = panel->frame();
        const auto whole = [scale](double points) { return std::abs(points * scale - std::round(points * scale)) < 1e-6; };
        const auto plain = [](const View& v) {
            return !v.isHidden() && v.alpha() == 1 && v.transform().isIdentity() && v.bounds().origin == Point{0, 0};
        };
        if (panel->superview().get() != &keyboard || !plain(keyboard) || !plain(*panel) ||
            keyboard.frame().origin != Point{0, 0} || !whole(frame.origin.x) || !whole(frame.origin.y) ||
            !whole(frame.size.width) || !whole(frame.size.height) || frame.isEmpty()) {
            paint(cr, canvas, keyboard);
            return;
        }
        MutexLock lock(mutex_);
        cairo_surface_t* picture = pictureFor(keyboard, scale);
        cairo_save(cr);
        cairo_translate(cr, frame.origin.x, frame.origin.y);
        cairo_scale(cr, 1 / scale, 1 / scale);
        cairo_set_source_surface(cr, picture, 0, 0);
        // An opaque panel covers what lies under it: its pixels are copied.
        const auto& ground = panel->backgroundColor();
        if (ground && ground->alpha >= 1) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, 0, 0, std::round(frame.size.width * scale), std::round(frame.size.height * scale));
        cairo_fill(cr);
        cairo_restore(cr);
        // The accessory view above the keys is the app's, drawn anew each frame.
        if (const auto& bar = keyboard.accessoryBar(); bar->superview().get() == &keyboard) {
            cairo_save(cr);
            cairo_translate(cr, bar->frame().origin.x, bar->frame().origin.y);
            paint(cr, canvas, *bar);
            cairo_restore(cr);
        }
    }

private:
    struct Entry {
        std::string look;
        double scale = 0;
        cairo_surface_t* surface = nullptr;
    };
    static constexpr std::size_t kKept = 4;

    cairo_surface_t* pictureFor(const KeyboardView& keyboard, double scale) KESTO_REQUIRES(mutex_) {
        const std::string look = keyboard.look();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->look != look || it->scale != scale) continue;
            std::rotate(entries_.begin(), it, it + 1);
            return entries_.front().surface;
        }
        const Size size = keyboard.panel()->frame().size;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(size.width * scale)),
                                                              static_cast<int>(std::lround(size.height * scale)));
        cairo_t* own = cairo_create(surface);
        cairo_scale(own, scale, scale);
        {
            CairoCanvas panelCanvas(own);
            paint(own, panelCanvas, *keyboard.panel());
        }
        cairo_destroy(own);
        cairo_surface_flush(surface);
        if (entries_.size() == kKept) {
            cairo_surface_destroy(entries_.back().surface);
            entries_.pop_back();
        }
        entries_.insert(entries_.begin(), Entry{look, scale, surface});
        return surface;
    }

    Mutex mutex_;
    std::vector<Entry> entries_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace

ImagePtr renderView(const View& view, double scale) {
    // A picture shows the view as it is laid out.
    Layout::layOutPending(&view);
    const Rect bounds = view.bounds();
    return drawFrame(bounds.size, scale, [&](cairo_t* cr, CairoCanvas& canvas) {
        // The view's own position on its superview is not part of its picture.
        paint(cr, canvas, view);
    });
}

ImagePtr renderApplication(double scale) {
    Layout::layOutPending();
    auto window = Application::shared()->keyWindow();
    if (!window) return nullptr;
    const Size size = window->bounds().size;
    return drawFrame(size, scale, [&](cairo_t* cr, CairoCanvas& canvas) {
        paint(cr, canvas, *window);
        if (auto keyboard = std::dynamic_pointer_cast<KeyboardView>(Keyboard::view()))
            KeyboardPictures::shared().paintKeyboard(cr, canvas, *keyboard, scale);
        else if (auto other = Keyboard::view())
            paint(cr, canvas, *other);
        for (const auto& alert : AlertCenter::shared().visible()) {
            canvas.fillRect(Rect{{0, 0}, size}, Color::white(0, 0.4));
            drawAlertBox(canvas, contentOf(*alert), size);
        }
    });
}

ImagePtr drawImageInNewContext(const ImagePtr& image, Rect rect, Size size, bool opaque, double scale) {
    return drawPicture(image.get(), rect, size, opaque, scale);
}

ImagePtr drawInNewContext(Size size, double scale, const std::function<void(Canvas&)>& draw) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return nullptr;
    return drawImage(size, scale, [&](cairo_t*, CairoCanvas& canvas) { draw(canvas); });
}

ImagePtr scaleImage(const Image& image, Size size, double scale) {
    if (image.pixels().empty()) return nullptr;
    return drawPicture(&image, Rect{{0, 0}, size}, size, false, scale);
}

}  // namespace platform::ui
