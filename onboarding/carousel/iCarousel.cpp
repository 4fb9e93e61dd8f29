/*
 * Shows a row of item views placed by 3-D transforms and scrolls through it by drag, tap, timer or
 * call. The position is one number, scrollOffset_, counted in items: didScroll() bounds it, loads
 * and drops views for the window around it, places the loaded ones and then tells the delegate.
 * reloadData() takes the counts from the data source and posts a layout; layOutItemViews() settles
 * wrapping, placeholders and widths before it calls didScroll(); step(), run by a repeating timer,
 * moves the offset during scrolls, decelerations and auto-scroll and also runs the flip.
 * itemViews_ maps an index to an item view, which sits in a container inside contentView_, so code
 * reaches the container through superview(). The timer, the posted layout and the gesture
 * callbacks hold the carousel weakly and do nothing once it is gone.
 */
#include "onboarding/carousel/iCarousel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// Limits the computed window and ring sizes, and serves as the slot count while no usable item
// width is known. The delegate is asked after the limit is applied, so its own answer may be
// higher.
constexpr double kMaxVisibleItems = 30;
constexpr double kFloatErrorMargin = 0.000001;
constexpr double kScrollDuration = 0.4;
constexpr double kInsertDuration = 0.4;
// This and the next threshold are compared with startVelocity_, which is measured in items and not
// in points, so the same flick counts for more on narrow items.
constexpr double kDecelerateThreshold = 2.0;
constexpr double kScrollSpeedThreshold = 2.0;
constexpr double kScrollDistanceThreshold = 0.1;
constexpr double kDecelerationMultiplier = 30.0;
constexpr double kTimerPeriod = 1.0 / 60.0;
// Short but not zero: a duration above 0 takes the animated path of scrollByOffset(), so the
// delegate still hears a scroll begin and end. With 0 it would be a jump through
// setScrollOffset(), which sends neither.
constexpr double kSettleDuration = 0.01;
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPoint = 0.5;

// Integer options and counts come from floats a delegate may answer with
// anything: NaN becomes 0 and the rest is kept well inside the range of int,
// so no conversion ever sees a value it cannot represent.
int toInt(double value) {
    if (std::isnan(value)) return 0;
    // Less than half of what a 32-bit int holds, so two such results can still be added without
    // overflow.
    constexpr double kLimit = 1e9;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// The range is low to high, and the callers here pass -1 and 1. A NaN value comes out as high,
// because std::min keeps its first argument when the comparison fails.
double clamp01(double value, double low, double high) { return std::max(low, std::min(high, value)); }

// Floor division that also holds for negative numbers.
int floorDiv(int a, int n) {
    // Division truncates toward zero, so a remainder with differing signs means the quotient is
    // one too high. For -1 and 5, q starts at 0 and becomes -1, which lets clampedIndex() turn -1
    // into -1 + 5 = 4.
    int q = a / n;
    if ((a % n != 0) && ((a < 0) != (n < 0))) --q;
    return q;
}

// The content view: it knows which containers the carousel has moved out of
// sight, so a text dump shows only the pages a person can see.
class CarouselContentView : public ui::View {
public:
    // The carousel owns this view, so the reference back is weak; a strong one would form a cycle
    // that keeps both alive.
    CarouselContentView(ui::Rect frame, std::weak_ptr<iCarousel> carousel) : View(frame), carousel_(std::move(carousel)) {}

    // When the carousel is gone, or the container's corners cannot be projected, the answer is
    // true: a subview is left out just when its box is known to lie outside.
    bool isSubviewOnScreen(const ui::View& subview) const override {
        auto carousel = carousel_.lock();
        if (!carousel) return true;
        auto box = carousel->projectedFrameOfContainer(subview);
        if (!box) return true;
        // A page that settles a hair's breadth beside the carousel's edge (the
        // scroll offset is a float) is not seen: half a point of it must show.
        const double across = std::min(box->maxX(), frame().width()) - std::max(box->minX(), 0.0);
        const double down = std::min(box->maxY(), frame().height()) - std::max(box->minY(), 0.0);
        return across > kHalfPoint && down > kHalfPoint;
    }

private:
    std::weak_ptr<iCarousel> carousel_;
};

}  // namespace

// --- creation ----------------------------------------------------------------

std::shared_ptr<iCarousel> iCarousel::make(ui::Rect frame) {
    // Construction takes two steps because setUp() calls shared_from_this(), which has no owner to
    // share until make_shared has finished the constructor.
    auto carousel = std::make_shared<iCarousel>(Token{}, frame);
    carousel->setUp();
    return carousel;
}

iCarousel::iCarousel(Token, ui::Rect frame) : View(frame) {}

iCarousel::~iCarousel() = default;

void iCarousel::setUp() {
    auto self = std::static_pointer_cast<iCarousel>(shared_from_this());
    std::weak_ptr<iCarousel> weak = self;
    contentView_ = std::make_shared<CarouselContentView>(ui::Rect{{0, 0}, frame().size}, weak);
    contentView_->setAutoresizingMask(0x3F);

    // The recognizers are kept as members because the touch and begin checks tell them apart by
    // address. Their callbacks hold a weak pointer, since the carousel owns the recognizers and a
    // strong one would be a cycle.
    panGesture_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto carousel = weak.lock()) carousel->didPan(g);
    });
    panGesture_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    contentView_->addGestureRecognizer(panGesture_);
    tapGesture_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto carousel = weak.lock()) carousel->didTap(g);
    });
    tapGesture_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    contentView_->addGestureRecognizer(tapGesture_);

    addSubview(contentView_);
    if (dataSource()) reloadData();
}

// The data source is held weakly, so the caller must keep it alive. Setting the same one again
// does nothing, a new one reloads from scratch, and null leaves the views that are already loaded
// in place.
void iCarousel::setDataSource(const std::shared_ptr<iCarouselDataSource>& dataSource) {
    if (dataSource_.lock() == dataSource) return;
    dataSource_ = dataSource;
    if (dataSource) reloadData();
}

// A new delegate changes options such as wrapping, spacing and width, but not the items, so a
// layout is enough and the loaded views are kept.
void iCarousel::setDelegate(const std::shared_ptr<iCarouselDelegate>& delegate) {
    if (delegate_.lock() == delegate) return;
    delegate_ = delegate;
    if (delegate && dataSource()) requestLayout();
}

// The type decides the default for wrapping, the drag multiplier and the size of the window, so a
// change needs the whole of layOutItemViews() and not just new transforms.
void iCarousel::setType(int type) {
    if (type_ == type) return;
    type_ = type;
    layOutItemViews();
}

void iCarousel::setVertical(bool vertical) {
    if (vertical_ == vertical) return;
    vertical_ = vertical;
    layOutItemViews();
}

// Perspective feeds nothing but the transforms, so the loaded views are placed again and none is
// loaded or dropped. The same holds for the viewpoint offset, while the content offset goes
// through a full layout.
void iCarousel::setPerspective(double perspective) {
    perspective_ = perspective;
    transformItemViews();
}

void iCarousel::setContentOffset(ui::Size offset) {
    if (contentOffset_ == offset) return;
    contentOffset_ = offset;
    layOutItemViews();
}

void iCarousel::setViewpointOffset(ui::Size offset) {
    if (viewpointOffset_ == offset) return;
    viewpointOffset_ = offset;
    transformItemViews();
}

void iCarousel::setAutoscroll(double itemsPerSecond) {
    autoscroll_ = itemsPerSecond;
    if (itemsPerSecond != 0) startAnimation();
}

template <class Call>
void iCarousel::tellDelegate(Call call) {
    // The local shared pointer keeps the delegate alive for the length of the call, even if the
    // callback makes its owner drop it.
    if (auto d = delegate()) call(*d);
}

// Start times, tick times and flip times are taken from this one clock, so their differences stay
// meaningful.
double iCarousel::now() const { return platform::MainLoop::main().clock()->loopTime(); }

// itemWidth_ is the size along the row, so in a vertical carousel it is a height. It stays
// unusable until the delegate or a first view gives it, and code that divides by it must check
// this first.
bool iCarousel::hasUsableItemWidth() const { return std::isfinite(itemWidth_) && std::abs(itemWidth_) > kFloatErrorMargin; }

// --- items -------------------------------------------------------------------

std::vector<int> iCarousel::indexesForVisibleItems() const {
    std::vector<int> indexes;
    for (const auto& [index, view] : itemViews_) indexes.push_back(index);
    return indexes;  // the map keeps them sorted
}

std::vector<std::shared_ptr<ui::View>> iCarousel::visibleItemViews() const {
    std::vector<std::shared_ptr<ui::View>> views;
    for (const auto& [index, view] : itemViews_) views.push_back(view);
    return views;
}

std::shared_ptr<ui::View> iCarousel::itemViewAtIndex(int index) const {
    auto it = itemViews_.find(index);
    return it == itemViews_.end() ? nullptr : it->second;
}

int iCarousel::indexOfItemView(const std::shared_ptr<ui::View>& view) const {
    for (const auto& [index, itemView] : itemViews_) {
        if (itemView == view) return index;
    }
    return kCarouselNotFound;
}

// Climbs from the view toward the content view and returns the first index it meets. A container
// is not in itemViews_ itself, so starting at a container finds nothing.
int iCarousel::viewOrSuperviewIndex(const std::shared_ptr<ui::View>& view) const {
    for (auto v = view; v && v != contentView_; v = v->superview()) {
        const int index = indexOfItemView(v);
        if (index != kCarouselNotFound) return index;
    }
    return kCarouselNotFound;
}

int iCarousel::indexOfItemViewOrSubview(const std::shared_ptr<ui::View>& view) const { return viewOrSuperviewIndex(view); }

// Opens a gap by moving the views at index and above up by one: with 0, 1, 2 loaded, inserting at
// 1 leaves 0, 2, 3. A null view keeps the gap open for loadViewAtIndex(). Placeholders with
// negative indexes stay where they are.
void iCarousel::insertView(const std::shared_ptr<ui::View>& view, int index) {
    std::map<int, std::shared_ptr<ui::View>> moved;
    for (const auto& [i, v] : itemViews_) moved[i < index ? i : i + 1] = v;
    itemViews_ = std::move(moved);
    if (view) setItemView(view, index);
}

// The reverse of insertView(): of 0, 1, 2, removing 1 leaves 0 and the old 2 under index 1. Just
// the map changes; the caller must take the container off the screen and queue the view.
void iCarousel::removeViewAtIndex(int index) {
    std::map<int, std::shared_ptr<ui::View>> moved;
    for (const auto& [i, v] : itemViews_) {
        if (i < index) moved[i] = v;
        else if (i > index) moved[i - 1] = v;
    }
    itemViews_ = std::move(moved);
}

void iCarousel::queueItemView(const std::shared_ptr<ui::View>& view) {
    if (view) itemViewPool_.push_back(view);
}

void iCarousel::queuePlaceholderView(const std::shared_ptr<ui::View>& view) {
    if (view) placeholderViewPool_.push_back(view);
}

// Hands out the view queued last, or null when the pool is empty, in which case the data source
// gets nothing to reuse.
std::shared_ptr<ui::View> iCarousel::dequeueItemView() {
    if (itemViewPool_.empty()) return nullptr;
    auto view = itemViewPool_.back();
    itemViewPool_.pop_back();
    return view;
}

std::shared_ptr<ui::View> iCarousel::dequeuePlaceholderView() {
    if (placeholderViewPool_.empty()) return nullptr;
    auto view = placeholderViewPool_.back();
    placeholderViewPool_.pop_back();
    return view;
}

// --- options and geometry ------------------------------------------------------

double iCarousel::valueForOption(iCarouselOption option, double value) const {
    // The value passed in is the default: it is returned unchanged without a delegate and offered
    // to the delegate otherwise. The answer comes back unchecked, so callers must be ready for 0,
    // negative numbers and NaN. The delegate gets a non-const carousel, hence the cast.
    auto d = delegate();
    if (!d) return value;
    return d->carousel(const_cast<iCarousel&>(*this), option, value);
}

int iCarousel::circularCarouselItemCount() const {
    const int total = numberOfItems_ + numberOfPlaceholdersToShow_;
    switch (type_) {
        case iCarouselTypeRotary:
        case iCarouselTypeInvertedRotary:
        case iCarouselTypeCylinder:
        case iCarouselTypeInvertedCylinder:
        case iCarouselTypeWheel:
        case iCarouselTypeInvertedWheel: {
            // A ring as wide as the view has a circumference of pi times that width, so pi times
            // the slots across gives the slots around. For a width of 320 and slots of 100,
            // ceil(3.2) = 4 and 4 * pi is about 12.57; with 40 items and no other answer from the
            // delegate the count becomes 12, with 8 items it is 8.
            const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
            const double width = vertical_ ? bounds().height() : bounds().width();
            const double slot = itemWidth_ * spacing;
            // Without a usable slot width every slot counts: the limit of 30 holds.
            const double slots = std::abs(slot) > kFloatErrorMargin ? std::ceil(width / slot) : kMaxVisibleItems;
            double count = std::min(kMaxVisibleItems, std::max(12.0, slots * kPi));
            count = std::min(static_cast<double>(total), count);
            return toInt(valueForOption(iCarouselOptionCount, count));
        }
        default:
            return total;
    }
}

double iCarousel::offsetForItemAtIndex(int index) const {
    // The signed distance in items from the current position. A wrapping row takes the shorter way
    // round: with 5 items at offset 0, index 4 gives 4, which is above 2.5, so it becomes -1. One
    // correction is enough as long as index and offset both lie within one round.
    double offset = index - scrollOffset_;
    if (wrapEnabled_) {
        const double n = numberOfItems_;
        if (offset > n / 2.0) offset -= n;
        else if (offset < -n / 2.0) offset += n;
    }
    return offset;
}

double iCarousel::alphaForItemWithOffset(double offset) const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Alpha is 1 between fadeMin and fadeMax, then falls evenly to fadeMinAlpha over fadeRange. A
    // time machine fades past 0 by default, so an offset of 0.25 gives 0.75 and an offset of 1
    // gives 0. The result also decides loading: loadUnloadViews() leaves out an item whose alpha
    // is 0.
    const double fadeMin = valueForOption(iCarouselOptionFadeMin, type_ == iCarouselTypeInvertedTimeMachine ? 0 : -kInfinity);
    const double fadeMax = valueForOption(iCarouselOptionFadeMax, type_ == iCarouselTypeTimeMachine ? 0 : kInfinity);
    const double fadeRange = valueForOption(iCarouselOptionFadeRange, 1.0);
    const double fadeMinAlpha = valueForOption(iCarouselOptionFadeMinAlpha, 0.0);
    double factor = 0;
    if (offset > fadeMax) factor = offset - fadeMax;
    else if (offset < fadeMin) factor = fadeMin - offset;
    // A range of nothing fades at once instead of dividing by it.
    if (!(fadeRange > 0)) return factor > 0 ? fadeMinAlpha : 1.0;
    const double alpha = 1.0 - std::min(factor, fadeRange) / fadeRange * (1.0 - fadeMinAlpha);
    // NaN counts as 0, so an item with an unusable alpha is not wanted by the loading window.
    return std::isnan(alpha) ? 0.0 : alpha;
}

ui::Transform3D iCarousel::transformForItemViewWithOffset(double offset) const {
    ui::Transform3D transform;
    // Perspective and viewpoint go in before the switch, so each type builds on them, and so does
    // a delegate that answers for the custom type. A custom carousel without a delegate gets no
    // shift by offset, so its items share one centre.
    transform.m34 = perspective_;
    transform = transform.translated(-viewpointOffset_.width, -viewpointOffset_.height, 0);
    const double w = itemWidth_;

    switch (type_) {
        case iCarouselTypeCustom: {
            auto d = delegate();
            return d ? d->carousel(const_cast<iCarousel&>(*this), offset, transform) : transform;
        }
        case iCarouselTypeLinear: {
            const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
            return vertical_ ? transform.translated(0, offset * w * spacing, 0)
                             : transform.translated(offset * w * spacing, 0, 0);
        }
        case iCarouselTypeRotary:
        case iCarouselTypeInvertedRotary: {
            const double count = circularCarouselItemCount();
            const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
            const double arc = valueForOption(iCarouselOptionArc, kPi * 2.0);
            // The radius at which slots of this width fit side by side around the arc: half a slot
            // over the tangent of half an item's angle. Six items of 100 points on a full circle
            // give 50 / tan(30 degrees), about 86.6. With one or two items the tangent is useless,
            // and the lower limit of half a slot, here 50, takes over.
            double radius = valueForOption(
                iCarouselOptionRadius, std::max(w * spacing / 2.0, w * spacing / 2.0 / std::tan(arc / 2.0 / count)));
            double angle = valueForOption(iCarouselOptionAngle, offset / count * arc);
            // Negating both keeps the sideways direction, because the two signs cancel in radius *
            // sin(angle), while the depth changes sign: the ring now curves toward the viewer
            // instead of away.
            if (type_ == iCarouselTypeInvertedRotary) {
                radius = -radius;
                angle = -angle;
            }
            // Subtracting the radius puts the item at offset 0 at depth 0, so the current item
            // keeps its size whatever the radius is. The opposite side of the ring lies two radii
            // away.
            return vertical_ ? transform.translated(0, radius * std::sin(angle), radius * std::cos(angle) - radius)
                             : transform.translated(radius * std::sin(angle), 0, radius * std::cos(angle) - radius);
        }
        case iCarouselTypeCylinder:
        case iCarouselTypeInvertedCylinder: {
            const double count = circularCarouselItemCount();
            const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
            const double arc = valueForOption(iCarouselOptionArc, kPi * 2.0);
            // The lower limit of 0.01 keeps the default radius positive when one or two items make
            // the tangent negative or huge.
            double radius =
                valueForOption(iCarouselOptionRadius, std::max(0.01, w * spacing / 2.0 / std::tan(arc / 2.0 / count)));
            double angle = valueForOption(iCarouselOptionAngle, offset / count * arc);
            if (type_ == iCarouselTypeInvertedCylinder) {
                radius = -radius;
                angle = -angle;
            }
            // Moving back by the radius, turning, and moving out again makes the item turn about
            // the ring's axis instead of its own middle. At angle 0 the two shifts cancel except
            // for the extra 0.01.
            transform = transform.translated(0, 0, -radius);
            transform = vertical_ ? transform.rotated(angle, -1, 0, 0) : transform.rotated(angle, 0, 1, 0);
            return transform.translated(0, 0, radius + 0.01);
        }
        case iCarouselTypeWheel:
        case iCarouselTypeInvertedWheel: {
            const double count = circularCarouselItemCount();
            const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
            const double arc = valueForOption(iCarouselOptionArc, kPi * 2.0);
            // Here the items lie along the arc itself, so the radius is the length of the row
            // divided by the arc: 12 items of 100 points on a full circle give 1200 / 6.283, about
            // 191.
            double radius = valueForOption(iCarouselOptionRadius, w * spacing * count / arc);
            double angle = valueForOption(iCarouselOptionAngle, arc / count);
            if (type_ == iCarouselTypeInvertedWheel) {
                radius = -radius;
                angle = -angle;
            }
            // The hub lies one radius beside the item in a vertical wheel and one radius below it
            // otherwise. The turn about z leaves the items level, so offset * 0.01 gives them
            // different depths; without it the depth sort would have to settle overlaps by
            // distance alone.
            if (vertical_) {
                transform = transform.translated(-radius, 0, 0);
                transform = transform.rotated(angle * offset, 0, 0, 1);
                return transform.translated(radius, 0, offset * 0.01);
            }
            transform = transform.translated(0, radius, 0);
            transform = transform.rotated(angle * offset, 0, 0, 1);
            return transform.translated(0, -radius, offset * 0.01);
        }
        case iCarouselTypeCoverFlow:
        case iCarouselTypeCoverFlow2: {
            const double tilt = valueForOption(iCarouselOptionTilt, 0.9);
            const double spacing = valueForOption(iCarouselOptionSpacing, 0.25);
            // How far the item is turned, from -1 to 1, with 0 facing the viewer. Beyond one whole
            // item the turn no longer grows and just the spacing moves the item on.
            double clamped = clamp01(offset, -1.0, 1.0);
            if (type_ == iCarouselTypeCoverFlow2) {
                // The second cover flow takes the turn from toggle_ and not from the offset alone,
                // so items near the centre can flip in their own time. toggle_ is the part of the
                // flip still to go: at 1 the centre item is still at -1 and the next one at 0; as
                // it falls to 0 they reach 0 and 1. Negative values mirror this.
                const double g = toggle_;
                if (g > 0) {
                    if (offset <= -0.5) clamped = -1.0;
                    else if (offset <= 0.5) clamped = -g;
                    else if (offset <= 1.5) clamped = 1.0 - g;
                } else {
                    if (offset > 0.5) clamped = 1.0;
                    else if (offset > -0.5) clamped = -g;
                    else if (offset > -1.5) clamped = -1.0 - g;
                }
            }
            // With a width of 100, tilt 0.9 and spacing 0.25, offset 1 gives (0.45 + 0.25) * 100 =
            // 70 points, depth -50 and a turn of 81 degrees. Offset 2 gives 95, so side items lie
            // just 25 points apart while the centre one has room.
            const double x = (clamped * 0.5 * tilt + offset * spacing) * w;
            const double z = std::abs(clamped) * -w * 0.5;
            if (vertical_) {
                transform = transform.translated(0, x, z);
                return transform.rotated(-clamped * kPi / 2.0 * tilt, -1, 0, 0);
            }
            transform = transform.translated(x, 0, z);
            return transform.rotated(-clamped * kPi / 2.0 * tilt, 0, 1, 0);
        }
        case iCarouselTypeTimeMachine:
        case iCarouselTypeInvertedTimeMachine: {
            double tilt = valueForOption(iCarouselOptionTilt, 0.3);
            const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
            double o = offset;
            // Both signs change, so the sideways direction stays and the depth is reversed. The
            // fade defaults in alphaForItemWithOffset() match: in either form it is the items that
            // come toward the viewer that fade out.
            if (type_ == iCarouselTypeInvertedTimeMachine) {
                tilt = -tilt;
                o = -o;
            }
            return vertical_ ? transform.translated(0, o * w * tilt, o * w * spacing)
                             : transform.translated(o * w * tilt, 0, o * w * spacing);
        }
        default:
            return transform;
    }
}

std::optional<ui::Rect> iCarousel::projectedFrameOfContainer(const ui::View& container) const {
    // The box around the container's four corners after its transform, in the content view's
    // coordinates. Corners are measured from the middle because the transform acts about the
    // centre. If even one corner cannot be projected there is no box at all.
    const ui::Size size = container.bounds().size;
    const ui::Point centre = container.center();
    const auto& t = container.layer().transform;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first corner sets the limits. Starting from the zeros above would stretch the box of a
    // far-off item to the origin.
    bool first = true;
    for (const ui::Point corner : {ui::Point{-size.width / 2, -size.height / 2}, ui::Point{size.width / 2, -size.height / 2},
                                   ui::Point{-size.width / 2, size.height / 2}, ui::Point{size.width / 2, size.height / 2}}) {
        auto p = t.project(corner);
        if (!p) return std::nullopt;
        const double x = centre.x + p->x, y = centre.y + p->y;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    return ui::Rect{minX, minY, maxX - minX, maxY - minY};
}

void iCarousel::transformItemView(const std::shared_ptr<ui::View>& view, int index) {
    // Alpha, touch handling, position and hiding are set on the container, so the item view keeps
    // whatever its owner set on it. A view that is not in a container yet is skipped.
    auto container = view ? view->superview() : nullptr;
    if (!container) return;
    const double offset = offsetForItemAtIndex(index);
    container->setAlpha(alphaForItemWithOffset(offset));
    // When a tap is meant to centre an item, just the current one takes touches; the content of
    // side items must not react to the tap that brings them in.
    container->setUserInteractionEnabled(!centerItemWhenSelected_ || index == currentItemIndex());
    container->layer().rasterizationScale = ui::Screen::scale();

    // The flip state follows whatever moves the row without a finger on it.
    if (decelerating_ || (scrolling_ && !dragging_ && !didDrag_) || (autoscroll_ != 0 && !dragging_) ||
        (!wrapEnabled_ && (scrollOffset_ < 0 || scrollOffset_ >= numberOfItems_ - 1))) {
        // Each item sets the flip from its own offset just before its transform reads it: 0.3
        // gives -0.3, 0.7 gives 0.3 and more than a whole item gives 0. Put into the second cover
        // flow's rules this yields turns of 0.3 and 0.7, so during such motion the turn simply
        // follows the offset.
        const double clamped = clamp01(offset, -1.0, 1.0);
        if (offset > 0) toggle_ = offset <= 0.5 ? -clamped : 1.0 - clamped;
        else toggle_ = offset > -0.5 ? -clamped : -1.0 - clamped;
    }

    const auto transform = transformForItemViewWithOffset(offset);
    // The kit draws a view (and hit-tests it) where its frame lies; a layer's
    // 3-D transform it does not draw. So the container's centre goes where the
    // transform moves the item's centre, and its layer keeps the rest: the
    // same placement, but the straight row's pages are drawn side by side
    // where the finger sees them, not all at the shared centre one over the
    // other (a page still waiting for its picture let the texts of the page
    // behind it show through its own).
    const ui::Point shared = sharedCentre();
    if (const auto moved = transform.project({0, 0})) {
        container->setCenter({shared.x + moved->x, shared.y + moved->y});
        // The centre now carries the shift, so it is taken out of the layer's transform; otherwise
        // it would count twice. If the centre cannot be projected, the branch below keeps the
        // shared centre and the whole transform.
        container->layer().transform = transform.concat(ui::Transform3D::makeTranslation(-moved->x, -moved->y, 0));
    } else {
        container->setCenter(shared);
        container->layer().transform = transform;
    }
    // m33 falls below 0 once the item has turned its back to the viewer. Such an item is hidden
    // unless the delegate, or a double-sided layer, asks for it; an inverted cylinder hides its
    // backs by default in either case.
    const bool doubleSided = view->layer().doubleSided && type_ != iCarouselTypeInvertedCylinder;
    const bool showBackfaces = valueForOption(iCarouselOptionShowBackfaces, doubleSided ? 1.0 : 0.0) != 0;
    container->setHidden(!(showBackfaces || transform.m33 > 0.0));
}

ui::Point iCarousel::sharedCentre() const {
    return {bounds().width() / 2.0 + contentOffset_.width, bounds().height() / 2.0 + contentOffset_.height};
}

ui::Transform3D iCarousel::placedTransform(const ui::View& container) const {
    // Undoes the split made in transformItemView(): it adds the centre's shift back, so that
    // transforms of different containers can be compared as if they all started from the shared
    // centre.
    const ui::Point shared = sharedCentre();
    const ui::Point centre = container.center();
    return container.layer().transform.concat(
        ui::Transform3D::makeTranslation(centre.x - shared.x, centre.y - shared.y, 0));
}

void iCarousel::transformItemViews() {
    // A copy: placing never changes the map, but the delegate may.
    const auto views = itemViews_;
    for (const auto& [index, view] : views) transformItemView(view, index);
}

std::vector<std::shared_ptr<ui::View>> iCarousel::viewsInDepthOrder() const {
    std::vector<std::shared_ptr<ui::View>> views = visibleItemViews();
    auto current = currentItemView();
    const auto currentContainer = current ? current->superview() : nullptr;
    // Without a loaded current item the distances are measured from an untouched transform, which
    // stands for the shared centre.
    const ui::Transform3D t3 = currentContainer ? placedTransform(*currentContainer) : ui::Transform3D{};
    const bool vertical = vertical_;
    auto along = [vertical](const ui::Transform3D& t) {
        return vertical ? t.m12 + t.m22 + t.m32 + t.m42 : t.m11 + t.m21 + t.m31 + t.m41;
    };
    auto transformOf = [this](const std::shared_ptr<ui::View>& v) {
        auto c = v->superview();
        return c ? placedTransform(*c) : ui::Transform3D{};
    };
    std::stable_sort(views.begin(), views.end(), [&](const auto& a, const auto& b) {
        const auto ta = transformOf(a), tb = transformOf(b);
        // The sum of the third column serves as the item's depth, and a larger sum means nearer,
        // so the list runs from back to front. Where both depth and distance are equal, the stable
        // sort keeps the order of the indexes.
        const double za = ta.m13 + ta.m23 + ta.m33 + ta.m43;
        const double zb = tb.m13 + tb.m23 + tb.m33 + tb.m43;
        if (za != zb) return za < zb;
        // Level: the one farther along the row from the current item goes behind.
        return std::abs(along(ta) - along(t3)) > std::abs(along(tb) - along(t3));
    });
    return views;
}

void iCarousel::depthSortViews() {
    // Bringing the containers to the front one by one, farthest first, leaves the nearest one on
    // top. Just the drawing order changes, not the placement.
    for (const auto& view : viewsInDepthOrder()) {
        if (auto container = view->superview()) contentView_->bringSubviewToFront(container);
    }
}

std::shared_ptr<ui::View> iCarousel::itemViewAtPoint(ui::Point point) const {
    // Walks the depth order backwards, so where items overlap the front one wins. The point is
    // taken back through the container's transform and compared with its flat half size; a hidden
    // container, or one whose transform cannot be undone, is passed over.
    auto views = viewsInDepthOrder();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        auto container = (*it)->superview();
        if (!container || container->isHidden()) continue;
        const ui::Point centre = container->center();
        auto local = container->layer().transform.unproject({point.x - centre.x, point.y - centre.y});
        if (!local) continue;
        const ui::Size size = container->bounds().size;
        if (std::abs(local->x) <= size.width / 2 && std::abs(local->y) <= size.height / 2) return *it;
    }
    return nullptr;
}

// --- loading -----------------------------------------------------------------

void iCarousel::updateItemWidth() {
    // A delegate answer of 0, infinity or NaN keeps the present width. If nothing is loaded yet,
    // one item, or one placeholder when there are no items, is loaded as a sample so that
    // containView() can take the width from it. loadUnloadViews() drops the sample again if it
    // lies outside the window.
    if (auto d = delegate()) {
        const double width = d->carouselItemWidth(*this);
        if (width != 0 && std::isfinite(width)) itemWidth_ = width;
    }
    if (numberOfItems_ > 0) {
        if (itemViews_.empty()) loadViewAtIndex(0);
    } else if (numberOfPlaceholders_ > 0) {
        if (itemViews_.empty()) loadViewAtIndex(-1);
    }
}

void iCarousel::updateNumberOfVisibleItems() {
    const double spacing = valueForOption(iCarouselOptionSpacing, 1.0);
    const double length = vertical_ ? bounds().height() : bounds().width();
    const double slot = itemWidth_ * spacing;
    // Before an item has given its width the window is as wide as it may be.
    const double slots = std::abs(slot) > kFloatErrorMargin ? std::ceil(length / slot) : kMaxVisibleItems;
    double visible = 0;
    switch (type_) {
        case iCarouselTypeLinear:
            // The two extra slots cover items cut off at either end while the row moves: a length
            // of 320 with slots of 100 gives 4 + 2 = 6.
            visible = slots + 2;
            break;
        case iCarouselTypeCoverFlow:
        case iCarouselTypeCoverFlow2: {
            // Cover flow has its own spacing default, so slots are much narrower than items. For a
            // width of 100 a slot is 25 points, and a length of 320 needs 13 + 2 = 15 items.
            const double flowSpacing = valueForOption(iCarouselOptionSpacing, 0.25);
            const double flowSlot = itemWidth_ * flowSpacing;
            visible = (std::abs(flowSlot) > kFloatErrorMargin ? std::ceil(length / flowSlot) : kMaxVisibleItems) + 2;
            break;
        }
        case iCarouselTypeRotary:
        case iCarouselTypeCylinder:
            visible = circularCarouselItemCount();
            break;
        case iCarouselTypeInvertedRotary:
        case iCarouselTypeInvertedCylinder:
            visible = std::ceil(circularCarouselItemCount() / 2.0);
            break;
        case iCarouselTypeWheel:
        case iCarouselTypeInvertedWheel: {
            const double count = circularCarouselItemCount();
            const double arc = valueForOption(iCarouselOptionArc, kPi * 2.0);
            const double radius = valueForOption(iCarouselOptionRadius, count * spacing * itemWidth_ / arc);
            // If the wheel's inner edge lies less than half the shorter side from the hub, the
            // whole wheel may be in view. Twelve items of 100 points have a radius of about 191;
            // 191 - 50 = 141 is below 160 for a side of 320, so all 12 are loaded. A larger wheel
            // needs about half of them and one more.
            if (radius - itemWidth_ / 2.0 < std::min(bounds().width(), bounds().height()) / 2.0) visible = count;
            else visible = std::ceil(count / 2.0) + 1;
            break;
        }
        default:
            visible = kMaxVisibleItems;
            break;
    }
    visible = std::min(kMaxVisibleItems, visible);
    const int asked = toInt(valueForOption(iCarouselOptionVisibleItems, visible));
    // The window never exceeds what exists, whatever the delegate asks for. In a wrapping row this
    // also keeps loadUnloadViews() from meeting the same index twice.
    numberOfVisibleItems_ = std::max(0, std::min(asked, numberOfItems_ + numberOfPlaceholdersToShow_));
}

std::shared_ptr<ui::View> iCarousel::containView(const std::shared_ptr<ui::View>& view) {
    // The first view fixes the item width when the delegate gave none. After that the container
    // takes the item width along the row, whatever the view's own size, and the view's size across
    // it, with the view centred inside.
    if (!hasUsableItemWidth()) itemWidth_ = vertical_ ? view->bounds().height() : view->bounds().width();
    ui::Rect frame = view->bounds();
    frame.origin = {0, 0};
    if (vertical_) frame.size.height = itemWidth_;
    else frame.size.width = itemWidth_;
    auto container = std::make_shared<ui::View>(frame);
    view->setCenter({frame.width() / 2.0, frame.height() / 2.0});
    container->addSubview(view);
    // Invisible until transformItemView() gives the container its place and alpha.
    container->setAlpha(0);
    return container;
}

std::shared_ptr<ui::View> iCarousel::loadViewAtIndex(int index, const std::shared_ptr<ui::View>& container) {
    // Without a container this builds a new one for the index; with one, as in a reload, it swaps
    // the view inside and keeps the container. Indexes below 0 and from numberOfItems_ up are
    // placeholders, which have their own source method and their own pool.
    auto source = dataSource();
    std::shared_ptr<ui::View> view;
    const bool placeholder = index < 0 || index >= numberOfItems_;
    if (source) {
        if (index < 0) {
            if (numberOfPlaceholders_ > 0) {
                // Placeholder numbers start at 0 on the far left: with 4 placeholders shown,
                // indexes -2 and -1 ask for numbers 2 - 2 = 0 and 2 - 1 = 1.
                const int number = static_cast<int>(std::ceil(numberOfPlaceholdersToShow_ / 2.0)) + index;
                view = source->carousel_placeholderViewAtIndex_reusingView(*this, number, dequeuePlaceholderView());
            }
        } else if (index >= numberOfItems_) {
            if (numberOfPlaceholders_ > 0) {
                const int number = numberOfPlaceholdersToShow_ / 2 + index - numberOfItems_;
                view = source->carousel_placeholderViewAtIndex_reusingView(*this, number, dequeuePlaceholderView());
            }
        } else {
            view = source->carousel_viewForItemAtIndex_reusingView(*this, index, dequeueItemView());
        }
    }
    // An empty view fills the slot when the source gives none, so the code below and the map have
    // a view to work with.
    if (!view) view = std::make_shared<ui::View>();
    setItemView(view, index);

    std::shared_ptr<ui::View> holder = container;
    if (holder) {
        // The replaced view goes to the pool after the source has been asked, so this call cannot
        // be offered the very view it is replacing.
        std::shared_ptr<ui::View> old = holder->subviews().empty() ? nullptr : holder->subviews().back();
        if (placeholder) queuePlaceholderView(old);
        else queueItemView(old);
        ui::Rect frame = holder->bounds();
        if (vertical_) {
            frame.size.width = view->frame().width();
            // The container follows the new view but grows no larger than the item width along the
            // row, so it cannot reach into the neighbouring slots.
            frame.size.height = std::min(itemWidth_, view->frame().height());
        } else {
            frame.size.height = view->frame().height();
            frame.size.width = std::min(itemWidth_, view->frame().width());
        }
        holder->setBounds(frame);
        view->setCenter({frame.width() / 2.0, frame.height() / 2.0});
        if (old && old != view) old->removeFromSuperview();
        holder->addSubview(view);
    } else {
        holder = containView(view);
        contentView_->addSubview(holder);
    }
    holder->setAlpha(0);
    transformItemView(view, index);
    return view;
}

void iCarousel::loadUnloadViews() {
    // Works out the wanted indexes first, then drops what is not wanted, then loads what is
    // missing. Dropping comes before loading so that the freed views are already in the pools when
    // the source is offered one. The width must be known before the window is counted.
    updateItemWidth();
    updateNumberOfVisibleItems();

    std::set<int> wanted;
    const int visible = numberOfVisibleItems_;
    const int placeholders = numberOfPlaceholdersToShow_;
    // Placeholders are split between the two ends, and an odd one goes to the front: 5 items and 3
    // placeholders run from -2 to 5.
    const int lowest = -static_cast<int>(std::ceil(placeholders / 2.0));
    const int highest = numberOfItems_ - 1 + placeholders / 2;
    int start = currentItemIndex() - visible / 2;
    // Near an end the window slides inward instead of shrinking. With 10 items, no placeholders
    // and 6 visible, item 0 would start at -3 and starts at 0; item 9 would start at 6 and starts
    // at 4, which gives 4 to 9.
    if (!wrapEnabled_) start = std::max(lowest, std::min(highest - visible + 1, start));
    for (int i = 0; i < visible; ++i) {
        int index = i + start;
        if (wrapEnabled_) index = clampedIndex(index);
        const double alpha = alphaForItemWithOffset(offsetForItemAtIndex(index));
        if (alpha != 0) wanted.insert(index);
    }

    // The indexes come as a copy, so erasing from the map inside the loop is allowed.
    for (const int index : indexesForVisibleItems()) {
        if (wanted.count(index)) continue;
        auto view = itemViewAtIndex(index);
        if (index < 0 || index >= numberOfItems_) queuePlaceholderView(view);
        else queueItemView(view);
        if (auto container = view->superview()) container->removeFromSuperview();
        itemViews_.erase(index);
    }
    for (const int index : wanted) {
        if (!itemViews_.count(index)) loadViewAtIndex(index);
    }
}

void iCarousel::reloadData() {
    for (const auto& [index, view] : itemViews_) {
        if (auto container = view->superview()) container->removeFromSuperview();
    }
    auto source = dataSource();
    if (!source || !contentView_) return;
    numberOfVisibleItems_ = 0;
    // A negative count is taken as 0. Views and pools are cleared, so no view from before the
    // reload is offered for reuse, and the new ones are loaded by the posted layout and not before
    // this returns.
    numberOfItems_ = std::max(0, source->numberOfItemsInCarousel(*this));
    numberOfPlaceholders_ = std::max(0, source->numberOfPlaceholdersInCarousel(*this));
    itemViews_.clear();
    itemViewPool_.clear();
    placeholderViewPool_.clear();
    requestLayout();
    // An empty carousel has offset -1, which clampedOffset() gives for no items. Once there are
    // items it moves to the first one, sliding if there are placeholders and jumping if not.
    if (numberOfItems_ > 0 && scrollOffset_ < 0) scrollToItemAtIndex(0, numberOfPlaceholders_ > 0);
}

void iCarousel::reloadItemAtIndex(int index, bool animated) {
    // An item that is not loaded needs nothing: the source is asked for it afresh when it comes
    // into the window. The fade goes on the container's layer, which stays while the view inside
    // is swapped.
    auto view = itemViewAtIndex(index);
    auto container = view ? view->superview() : nullptr;
    if (!container) return;
    if (animated) {
        ui::LayerAnimation fade;
        fade.kind = "transition";
        fade.type = "fade";
        fade.duration = kInsertDuration;
        fade.timingFunction = "easeInEaseOut";
        container->layer().addAnimation(fade, "transition");
    }
    loadViewAtIndex(index, container);
}

void iCarousel::insertItemAtIndex(int index, bool animated) {
    // The count must grow before clampedIndex() runs: with 3 items, inserting at 3 is then a valid
    // append and is not pulled back to 2. After that the loaded views move up and the new one is
    // loaded into the gap.
    ++numberOfItems_;
    wrapEnabled_ = valueForOption(iCarouselOptionWrap, wrapEnabled_ ? 1.0 : 0.0) != 0;
    updateNumberOfVisibleItems();
    index = clampedIndex(index);
    insertView(nullptr, index);
    loadViewAtIndex(index);
    if (!hasUsableItemWidth()) updateItemWidth();
    if (animated) {
        std::weak_ptr<iCarousel> weak = std::static_pointer_cast<iCarousel>(shared_from_this());
        // Just the placing is animated, so the neighbours slide aside; the window is brought up to
        // date by didScroll() when the animation has ended.
        ui::View::animateWithDuration(kInsertDuration, [this] { transformItemViews(); }, [weak](bool) {
            if (auto carousel = weak.lock()) carousel->didScroll();
        });
    } else {
        didScroll();
    }
    if (scrollOffset_ < 0) scrollToItemAtIndex(0, animated && numberOfPlaceholders_ > 0);
}

void iCarousel::removeItemAtIndex(int index, bool animated) {
    index = clampedIndex(index);
    auto itemView = itemViewAtIndex(index);
    auto container = itemView ? itemView->superview() : nullptr;
    // Removing an item needs this order: close the gap in the map, lower the count, ask about
    // wrapping again and size the window, and then fix the position, because each step reads what
    // the one before has set.
    auto shrink = [this, index] {
        removeViewAtIndex(index);
        numberOfItems_ = std::max(0, numberOfItems_ - 1);
        wrapEnabled_ = valueForOption(iCarouselOptionWrap, wrapEnabled_ ? 1.0 : 0.0) != 0;
        updateNumberOfVisibleItems();
        // The position becomes a whole index that exists under the new count: removing item 4 of 5
        // while it is current gives 3, and removing the last item of all gives -1.
        scrollOffset_ = currentItemIndex();
        didScroll();
    };
    if (animated) {
        std::weak_ptr<iCarousel> weak = std::static_pointer_cast<iCarousel>(shared_from_this());
        if (container) {
            ui::View::animateWithDuration(0.1, [container] { container->setAlpha(0); },
                                          [container](bool) { container->removeFromSuperview(); });
        }
        if (itemView) {
            // The view is queued when its fade of 0.1 seconds is over; in the pool earlier, it
            // could be reused for another index while it is still seen disappearing.
            platform::MainLoop::main().postAfter(0.1, [weak, itemView] {
                if (auto carousel = weak.lock()) carousel->queueItemView(itemView);
            });
        }
        ui::View::animateWithDuration(kInsertDuration, 0.1, ui::AnimationOptionNone, shrink, [weak](bool) {
            if (auto carousel = weak.lock()) carousel->depthSortViews();
        });
    } else {
        removeViewAtIndex(index);
        numberOfItems_ = std::max(0, numberOfItems_ - 1);
        wrapEnabled_ = valueForOption(iCarouselOptionWrap, wrapEnabled_ ? 1.0 : 0.0) != 0;
        // Without animation the view can go to the pool at once, and it does so before
        // didScroll(), which may then reuse it for the item that moves into the window.
        queueItemView(itemView);
        if (container) container->removeFromSuperview();
        updateNumberOfVisibleItems();
        scrollOffset_ = currentItemIndex();
        didScroll();
        depthSortViews();
    }
}

// --- layout ------------------------------------------------------------------

void iCarousel::requestLayout() {
    // The platform lays views out on the next pass of the run loop; so does this.
    setNeedsLayout();
    // Several requests before the next pass end up as one layout. The flag is cleared before the
    // layout runs, so a request made during the layout posts a new one and is not lost.
    if (layoutPosted_) return;
    layoutPosted_ = true;
    std::weak_ptr<iCarousel> weak = std::static_pointer_cast<iCarousel>(shared_from_this());
    platform::MainLoop::main().post([weak] {
        auto carousel = weak.lock();
        if (!carousel) return;
        carousel->layoutPosted_ = false;
        carousel->layoutIfNeeded();
    });
}

void iCarousel::setFrame(ui::Rect frame) {
    // A mere move changes neither the window nor the placement inside, so just a new size asks for
    // a layout.
    const bool resized = frame.size != this->frame().size;
    View::setFrame(frame);
    if (resized && contentView_) requestLayout();
}

void iCarousel::layoutSubviews() {
    contentView_->setFrame(bounds());
    layOutItemViews();
}

void iCarousel::layOutItemViews() {
    if (!dataSource() || !contentView_) return;
    // Relies on the order of the type constants: the values from rotary to inverted wheel are the
    // ring types, which wrap by default.
    const bool wrapDefault = type_ >= iCarouselTypeRotary && type_ <= iCarouselTypeInvertedWheel;
    wrapEnabled_ = valueForOption(iCarouselOptionWrap, wrapDefault ? 1.0 : 0.0) != 0;
    // A wrapping row has no ends to fill, so it shows no placeholders. The number must be set
    // before updateNumberOfVisibleItems(), which adds it to the items.
    numberOfPlaceholdersToShow_ = wrapEnabled_ ? 0 : numberOfPlaceholders_;
    updateItemWidth();
    updateNumberOfVisibleItems();
    // Brings the old position level with the present one, so that didScroll() below reports a
    // scroll just when the layout itself moves the row.
    previousScrollOffset_ = scrollOffset_;
    const bool flow = type_ == iCarouselTypeCoverFlow || type_ == iCarouselTypeCoverFlow2;
    offsetMultiplier_ = valueForOption(iCarouselOptionOffsetMultiplier, flow ? 2.0 : 1.0);
    // Settling is left alone while some motion is running. Even an offset that is already whole
    // starts a scroll here when rows settle on items, so the delegate hears a beginning and an end
    // after such a layout.
    if (!scrolling_ && !decelerating_ && autoscroll_ == 0) {
        if (scrollToItemBoundary_ && currentItemIndex() != -1) scrollToItemAtIndex(currentItemIndex(), true);
        else scrollOffset_ = clampedOffset(scrollOffset_);
    }
    didScroll();
}

// --- position ----------------------------------------------------------------

void iCarousel::setScrollOffset(double offset) {
    // Stops a running scroll or deceleration, even when the offset is the same as before. The
    // value is not bounded here; didScroll() does that. NaN and infinity are ignored.
    if (!std::isfinite(offset)) return;
    scrolling_ = false;
    decelerating_ = false;
    startOffset_ = offset;
    endOffset_ = offset;
    if (std::abs(scrollOffset_ - offset) > 0.0) {
        scrollOffset_ = offset;
        depthSortViews();
        didScroll();
    }
}

int iCarousel::clampedIndex(int index) const {
    // Returns -1 for an empty carousel, so callers must not use the result as an index unchecked.
    // With 5 items a wrapping row turns 7 into 2 and -1 into 4; otherwise 7 becomes 4 and -1
    // becomes 0.
    const int n = numberOfItems_;
    if (n == 0) return -1;
    if (wrapEnabled_) return index - n * floorDiv(index, n);
    return std::min(std::max(0, index), std::max(0, n - 1));
}

double iCarousel::clampedOffset(double offset) const {
    // The same rule for positions: with 5 items a wrapping row keeps 0 up to but not including 5,
    // so -0.5 becomes 4.5. Otherwise the range is 0 to 4, the last item's position.
    const double n = numberOfItems_;
    if (numberOfItems_ == 0) return -1.0;
    if (wrapEnabled_) return offset - n * std::floor(offset / n);
    return std::min(std::max(0.0, offset), std::max(0.0, n - 1.0));
}

// Rounding comes before bounding, so in a wrapping row of 5 an offset of 4.6 becomes 5 and then 0:
// the first item is already the nearest.
int iCarousel::currentItemIndex() const { return clampedIndex(toInt(std::round(scrollOffset_))); }

int iCarousel::minScrollDistanceFromIndex(int fromIndex, int toIndex) const {
    // The signed way from one index to the other, the shorter of the two in a wrapping row. With
    // 10 items, from 9 to 1 is -8 directly and 1 + 10 - 9 = 2 across the seam, so 2 wins. On a tie
    // the direct way is taken.
    const int direct = toIndex - fromIndex;
    if (!wrapEnabled_) return direct;
    int wrapped = std::min(toIndex, fromIndex) + numberOfItems_ - std::max(toIndex, fromIndex);
    if (fromIndex < toIndex) wrapped = -wrapped;
    return std::abs(direct) <= std::abs(wrapped) ? direct : wrapped;
}

double iCarousel::minScrollDistanceFromOffset(double fromOffset, double toOffset) const {
    const double direct = toOffset - fromOffset;
    if (!wrapEnabled_) return direct;
    double wrapped = std::min(toOffset, fromOffset) + numberOfItems_ - std::max(toOffset, fromOffset);
    if (fromOffset < toOffset) wrapped = -wrapped;
    return std::abs(direct) <= std::abs(wrapped) ? direct : wrapped;
}

void iCarousel::scrollByOffset(double offset, double duration) {
    if (!std::isfinite(offset)) return;
    if (duration > 0) {
        decelerating_ = false;
        scrolling_ = true;
        startTime_ = now();
        startOffset_ = scrollOffset_;
        scrollDuration_ = duration;
        endOffset_ = startOffset_ + offset;
        // In a wrapping row the end is left unbounded: from 4 by 2 with 5 items it is 6, so step()
        // runs forward across the seam while didScroll() folds each position back into range.
        // Without wrapping the end stops at the first or last item.
        if (!wrapEnabled_) endOffset_ = clampedOffset(endOffset_);
        tellDelegate([this](iCarouselDelegate& d) { d.carouselWillBeginScrollingAnimation(*this); });
        startAnimation();
    } else {
        setScrollOffset(scrollOffset_ + offset);
    }
}

void iCarousel::scrollToOffset(double offset, double duration) {
    // The target is turned into the shorter way first, so a wrapping row crosses the seam where
    // that is nearer.
    scrollByOffset(minScrollDistanceFromOffset(scrollOffset_, offset), duration);
}

void iCarousel::scrollByNumberOfItems(int itemCount, double duration) {
    if (duration > 0) {
        // Counts from the item edge and not from the exact offset, so a partly finished step
        // counts as one: at 2.3, one forward gives 2 + 1 - 2.3 = 0.7 and ends at 3, one back gives
        // 3 - 1 - 2.3 = -0.3 and ends at 2. Zero goes to the nearest item.
        double offset = 0;
        if (itemCount > 0) offset = std::floor(scrollOffset_) + itemCount - scrollOffset_;
        else if (itemCount < 0) offset = std::ceil(scrollOffset_) + itemCount - scrollOffset_;
        else offset = std::round(scrollOffset_) - scrollOffset_;
        scrollByOffset(offset, duration);
    } else {
        setScrollOffset(clampedIndex(previousItemIndex_ + itemCount));
    }
}

void iCarousel::scrollToItemAtIndex(int index, double duration) { scrollToOffset(index, duration); }

void iCarousel::scrollToItemAtIndex(int index, bool animated) {
    scrollToItemAtIndex(index, animated ? kScrollDuration : 0.0);
}

// --- motion ------------------------------------------------------------------

void iCarousel::startAnimation() {
    // One timer serves every kind of motion, so this may be called whenever something starts to
    // move.
    if (timer_) return;
    // Time counts from here: an auto-scroll that starts after a long rest does
    // not jump by the whole rest.
    lastTime_ = now();
    std::weak_ptr<iCarousel> weak = std::static_pointer_cast<iCarousel>(shared_from_this());
    timer_ = platform::MainLoop::main().scheduleTimer(kTimerPeriod, true, [weak] {
        if (auto carousel = weak.lock()) carousel->step();
    });
}

// Clearing the handle is also what lets startAnimation() start a timer again.
void iCarousel::stopAnimation() { timer_.reset(); }

void iCarousel::didMoveToSuperview() {
    // No ticks run while the carousel is out of the view tree. When it is added, the timer starts
    // even at rest, and step() stops it if there is nothing to do.
    if (superview()) startAnimation();
    else stopAnimation();
}

double iCarousel::decelerationDistance() const {
    // The braking is proportional to the speed and always against it, so the run keeps the sign of
    // the velocity. Speed 5 at rate 0.9 gives -15 and a run of 25 / 30, about 0.83 items.
    const double acceleration = -startVelocity_ * kDecelerationMultiplier * (1.0 - decelerationRate_);
    const double distance = -startVelocity_ * startVelocity_ / (2.0 * acceleration);
    // No speed, or a rate that never slows down: no run at all.
    return std::isfinite(distance) ? distance : 0.0;
}

bool iCarousel::shouldDecelerate() const {
    return std::abs(startVelocity_) > kDecelerateThreshold && std::abs(decelerationDistance()) > kScrollDistanceThreshold;
}

bool iCarousel::shouldScroll() const {
    // Used when a flick is not enough to decelerate: the row goes on by one item if the speed is
    // above the threshold and it has already left the nearest item by more than a tenth.
    return std::abs(startVelocity_) > kScrollSpeedThreshold &&
           std::abs(scrollOffset_ - currentItemIndex()) > kScrollDistanceThreshold;
}

void iCarousel::startDecelerating() {
    double distance = decelerationDistance();
    startOffset_ = scrollOffset_;
    endOffset_ = startOffset_ + distance;
    if (pagingEnabled_) {
        // Paging ignores the computed run and goes to the next item edge, while stopping at item
        // boundaries stretches the run to the edge beyond it. From 2.3 with a run of 0.83, paging
        // ends at 3 and the boundary rule takes 3.13 to 4.
        endOffset_ = distance > 0 ? std::ceil(startOffset_) : std::floor(startOffset_);
    } else if (stopAtItemBoundary_) {
        endOffset_ = distance > 0 ? std::ceil(endOffset_) : std::floor(endOffset_);
    }
    if (!wrapEnabled_) {
        if (bounces_) {
            endOffset_ = std::max(-bounceDistance_, std::min(numberOfItems_ - 1.0 + bounceDistance_, endOffset_));
        } else {
            endOffset_ = clampedOffset(endOffset_);
        }
    }
    distance = endOffset_ - startOffset_;
    startTime_ = now();
    // The time follows from the end chosen above, so the row starts at the finger's speed and
    // comes to rest exactly there: 1.7 items at speed 5 take 1.7 / 2.5 = 0.68 seconds. With no way
    // left to go decelerating_ stays off, which didPan() reads right after this call.
    scrollDuration_ = std::abs(distance) / std::abs(0.5 * startVelocity_);
    if (distance != 0.0 && std::isfinite(scrollDuration_) && scrollDuration_ > 0) {
        decelerating_ = true;
        startAnimation();
    }
}

double iCarousel::easeInOut(double time) {
    // A cubic curve that starts and ends slowly and maps 0, 0.25, 0.5 and 1 to 0, 0.0625, 0.5 and
    // 1.
    return time < 0.5 ? 0.5 * std::pow(time * 2.0, 3.0) : 0.5 * std::pow(time * 2.0 - 2.0, 3.0) + 1.0;
}

void iCarousel::step() {
    const double current = now();
    const double delta = current - lastTime_;
    lastTime_ = current;
    // A delegate callback may release the last outside reference to the carousel, so it is held
    // here until the tick is done. One tick runs one branch: a scroll comes before a deceleration,
    // then auto-scroll, then the flip, and with nothing left the timer stops.
    auto keep = shared_from_this();

    if (scrolling_ && !dragging_) {
        // The position is worked out from the start and the elapsed time, not added up from tick
        // to tick, so late ticks cause no drift and the last one lands on the end.
        const double time = std::min(1.0, (current - startTime_) / scrollDuration_);
        scrollOffset_ = startOffset_ + (endOffset_ - startOffset_) * easeInOut(time);
        didScroll();
        if (time >= 1.0) {
            scrolling_ = false;
            depthSortViews();
            tellDelegate([this](iCarouselDelegate& d) { d.carouselDidEndScrollingAnimation(*this); });
        }
    } else if (decelerating_) {
        const double time = std::min(scrollDuration_, current - startTime_);
        // A steady slowdown that reaches speed 0 at the end. At that moment the formula gives half
        // of speed times duration, which is the distance startDecelerating() divided by.
        const double acceleration = -startVelocity_ / scrollDuration_;
        const double distance = startVelocity_ * time + 0.5 * acceleration * time * time;
        scrollOffset_ = startOffset_ + distance;
        didScroll();
        if (std::abs(time - scrollDuration_) < kFloatErrorMargin) {
            decelerating_ = false;
            tellDelegate([this](iCarouselDelegate& d) { d.carouselDidEndDecelerating(*this); });
            if ((scrollToItemBoundary_ || std::abs(scrollOffset_ - clampedOffset(scrollOffset_)) > kFloatErrorMargin) &&
                autoscroll_ == 0) {
                if (std::abs(scrollOffset_ - currentItemIndex()) < kFloatErrorMargin) {
                    scrollToItemAtIndex(currentItemIndex(), kSettleDuration);
                } else {
                    scrollToItemAtIndex(currentItemIndex(), true);
                }
            } else {
                double difference = std::round(scrollOffset_) - scrollOffset_;
                if (difference > 0.5) difference -= 1.0;
                else if (difference < -0.5) difference += 1.0;
                // The row stays between items, so the rest is left to the flip. Stopping at 3.7 is
                // 0.3 short of item 4: toggle_ becomes -0.3, and its start time is set back by 0.4
                // * 0.3 = 0.12 seconds, as if the flip had begun earlier.
                toggleTime_ = current - kScrollDuration * std::abs(difference);
                toggle_ = clamp01(-difference, -1.0, 1.0);
            }
        }
    } else if (autoscroll_ != 0 && !dragging_) {
        // Uses the time since the last tick, so the pace does not depend on how regularly the
        // timer fires.
        setScrollOffset(clampedOffset(scrollOffset_ - delta * autoscroll_));
    } else if (std::abs(toggle_) > kFloatErrorMargin) {
        // A faster row flips faster, between 0.2 and 0.4 seconds: speed 4 gives 0.2 + 0.2 * 0.25 =
        // 0.25, and speeds up to 1 take the full 0.4.
        double toggleDuration = startVelocity_ != 0 ? std::min(1.0, std::max(0.0, 1.0 / std::abs(startVelocity_))) : 1.0;
        toggleDuration = kScrollDuration / 2.0 + kScrollDuration / 2.0 * toggleDuration;
        const double time = std::min(1.0, (current - toggleTime_) / toggleDuration);
        const double eased = easeInOut(time);
        // Keeps the sign while the amount falls from 1 to 0. The position does not change, so
        // didScroll() merely places the views again; at 0 the next tick finds nothing to do and
        // stops the timer.
        toggle_ = toggle_ < 0.0 ? eased - 1.0 : 1.0 - eased;
        didScroll();
    } else if (autoscroll_ == 0) {
        stopAnimation();
    }
}

void iCarousel::didScroll() {
    // Without bouncing the position stays within the items. With it the row may go past either end
    // by bounceDistance_, and at that limit the speed is cleared, so letting go there starts no
    // further run.
    if (wrapEnabled_ || !bounces_) {
        scrollOffset_ = clampedOffset(scrollOffset_);
    } else {
        const double lowest = -bounceDistance_;
        const double highest = std::max(numberOfItems_ - 1.0, 0.0) + bounceDistance_;
        if (scrollOffset_ < lowest) {
            scrollOffset_ = lowest;
            startVelocity_ = 0;
        } else if (scrollOffset_ > highest) {
            scrollOffset_ = highest;
            startVelocity_ = 0;
        }
    }

    // When the nearest item has changed, a flip starts with the sign of the way back: going from 2
    // to 3 gives -1. In the second cover flow item 3 is then still turned like a next item and
    // flips flat from there.
    const int difference = minScrollDistanceFromIndex(currentItemIndex(), previousItemIndex_);
    if (difference != 0) {
        toggleTime_ = now();
        toggle_ = clamp01(difference, -1.0, 1.0);
        startAnimation();
    }

    // Loading comes first, so that dropped views are not placed for nothing, and the delegate is
    // told last, when the views already match the new position.
    loadUnloadViews();
    transformItemViews();

    // A pass that moves nothing, such as a flip tick or the layout after a reload, sends no scroll
    // message. The item index is compared on its own, because it changes far less often.
    if (std::abs(scrollOffset_ - previousScrollOffset_) > kFloatErrorMargin) {
        tellDelegate([this](iCarouselDelegate& d) { d.carouselDidScroll(*this); });
    }
    if (previousItemIndex_ != currentItemIndex()) {
        tellDelegate([this](iCarouselDelegate& d) { d.carouselCurrentItemIndexDidChange(*this); });
    }
    previousScrollOffset_ = scrollOffset_;
    previousItemIndex_ = currentItemIndex();
}

// --- gestures ----------------------------------------------------------------

namespace {

// Whether the view (or one above it, up to the content view) handles touches
// itself: on this platform the controls do.
bool viewOrSuperviewHandlesTouches(std::shared_ptr<ui::View> view, const std::shared_ptr<ui::View>& stop) {
    for (; view && view != stop; view = view->superview()) {
        if (std::dynamic_pointer_cast<ui::Control>(view) || std::dynamic_pointer_cast<ui::BarButtonItem>(view))
            return true;
    }
    return false;
}

template <class T>
std::shared_ptr<T> viewOrSuperviewOfClass(std::shared_ptr<ui::View> view, const std::shared_ptr<ui::View>& stop) {
    for (; view && view != stop; view = view->superview()) {
        if (auto found = std::dynamic_pointer_cast<T>(view)) return found;
    }
    return nullptr;
}

}  // namespace

bool iCarousel::shouldReceiveTouch(ui::GestureRecognizer& gesture, const ui::Touch& touch) {
    // A finger on the carousel stops the row at once, before it is known whether a tap or a drag
    // will follow.
    if (scrollEnabled_) {
        dragging_ = false;
        scrolling_ = false;
        decelerating_ = false;
    }
    auto touched = touch.view.lock();
    if (&gesture == tapGesture_.get()) {
        int index = viewOrSuperviewIndex(touched);
        // A touch on a container finds no index, since the map holds the item views, so its last
        // subview, the item view, is tried instead.
        if (index == kCarouselNotFound && centerItemWhenSelected_ && touched && !touched->subviews().empty()) {
            index = viewOrSuperviewIndex(touched->subviews().back());
        }
        // A control inside an item keeps its own taps. The view and location of other touches are
        // stored, because tapLocationInContentView() needs the place where the finger went down.
        if (index != kCarouselNotFound && viewOrSuperviewHandlesTouches(touched, contentView_)) return false;
        tapTouchView_ = touched;
        tapTouchLocation_ = touch.location;
        return true;
    }
    if (&gesture == panGesture_.get()) {
        if (!scrollEnabled_) return false;
        if (viewOrSuperviewHandlesTouches(touched, contentView_)) {
            if (auto scrollView = viewOrSuperviewOfClass<ui::ScrollView>(touched, contentView_)) {
                // A scroll view keeps the drag if it can itself scroll along the carousel's
                // direction. If it is disabled, or its content fits, as 300 points do in a frame
                // of 320, the carousel takes the drag.
                const ui::Size content = scrollView->contentSize();
                const ui::Size frame = scrollView->frame().size;
                return !scrollView->isScrollEnabled() || (vertical_ && content.height <= frame.height) ||
                       (!vertical_ && content.width <= frame.width);
            }
            // A drag may begin on a button or bar button, so rows full of buttons can still be
            // scrolled; other controls keep the touch for themselves.
            return viewOrSuperviewOfClass<ui::Button>(touched, contentView_) != nullptr ||
                   viewOrSuperviewOfClass<ui::BarButtonItem>(touched, contentView_) != nullptr;
        }
        return true;
    }
    return true;
}

bool iCarousel::gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) {
    if (&gesture == panGesture_.get() && ignorePerpendicularSwipes_) {
        // A drag that runs more across the row than along it does not begin, which leaves it to
        // other recognizers. An exact diagonal still counts as along.
        const ui::Point translation = panGesture_->translationInView();
        return vertical_ ? std::abs(translation.x) <= std::abs(translation.y)
                         : std::abs(translation.x) >= std::abs(translation.y);
    }
    return true;
}

ui::Point iCarousel::tapLocationInContentView(ui::GestureRecognizer& gesture) {
    // The stored view is used once and then cleared. If it is gone, or no longer inside the
    // content view, the recognizer's own location is used instead.
    auto touched = tapTouchView_.lock();
    tapTouchView_.reset();
    if (!touched || !touched->isDescendantOfView(*contentView_)) return gesture.locationInView();
    // Up from the touched view to the content view; a container's 3-D
    // transform places its bounds about the shared centre.
    ui::Point p = tapTouchLocation_;
    for (auto v = touched; v && v != contentView_; v = v->superview()) {
        auto parent = v->superview();
        if (parent == contentView_) {
            const ui::Size size = v->bounds().size;
            auto projected = v->layer().transform.project({p.x - size.width / 2, p.y - size.height / 2});
            if (!projected) return gesture.locationInView();
            p = {v->center().x + projected->x, v->center().y + projected->y};
        } else {
            // Ordinary views just add their frame's origin. The parent's bounds origin is taken
            // off, since a parent with scrolled content shows it shifted by that much.
            p = {p.x + v->frame().x() - (parent ? parent->bounds().x() : 0),
                 p.y + v->frame().y() - (parent ? parent->bounds().y() : 0)};
        }
    }
    return p;
}

void iCarousel::didTap(ui::GestureRecognizer& gesture) {
    auto keep = shared_from_this();
    auto itemView = itemViewAtPoint(tapLocationInContentView(gesture));
    const int index = itemView ? indexOfItemView(itemView) : kCarouselNotFound;
    if (index == kCarouselNotFound) return;
    // Without a delegate the tap counts as allowed. A tap on another item centres it if that is
    // switched on, and a tap on the current one lines it up if rows settle on items; the selection
    // is reported once that scroll has been started.
    auto d = delegate();
    if (!d || d->carousel_shouldSelectItemAtIndex(*this, index)) {
        if ((index != currentItemIndex() && centerItemWhenSelected_) ||
            (index == currentItemIndex() && scrollToItemBoundary_)) {
            scrollToItemAtIndex(index, true);
        }
        tellDelegate([this, index](iCarouselDelegate& del) { del.carousel_didSelectItemAtIndex(*this, index); });
    } else if (scrollEnabled_ && scrollToItemBoundary_ && autoscroll_ != 0) {
        scrollToItemAtIndex(currentItemIndex(), true);
    }
}

void iCarousel::didPan(ui::GestureRecognizer& gesture) {
    // An empty carousel ignores drags, so the branches below can count on a current item.
    if (!scrollEnabled_ || numberOfItems_ == 0) return;
    auto keep = shared_from_this();
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&gesture);
    if (!pan) return;
    const ui::Point t = pan->translationInView();
    // The recognizer reports the way since the drag began, so previousTranslation_ is needed to
    // get the part that is new in this event.
    const double translation = vertical_ ? t.y : t.x;
    switch (gesture.state()) {
        case ui::GestureState::Began:
            dragging_ = true;
            scrolling_ = false;
            decelerating_ = false;
            previousTranslation_ = translation;
            tellDelegate([this](iCarouselDelegate& d) { d.carouselWillBeginDragging(*this); });
            break;
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled:
        case ui::GestureState::Failed: {
            dragging_ = false;
            // Stays true just when no run follows. transformItemView() then leaves toggle_ alone
            // during the settling scroll, so the flip keeps its own timing.
            didDrag_ = true;
            if (shouldDecelerate()) {
                didDrag_ = false;
                startDecelerating();
            }
            const bool willDecelerate = decelerating_;
            tellDelegate([this, willDecelerate](iCarouselDelegate& d) { d.carouselDidEndDragging(*this, willDecelerate); });
            if (!decelerating_) {
                if ((scrollToItemBoundary_ || std::abs(scrollOffset_ - clampedOffset(scrollOffset_)) > kFloatErrorMargin) &&
                    autoscroll_ == 0) {
                    if (std::abs(scrollOffset_ - currentItemIndex()) < kFloatErrorMargin) {
                        scrollToItemAtIndex(currentItemIndex(), kSettleDuration);
                    } else if (shouldScroll()) {
                        // A weak flick still turns one page: at offset 3.2 with a speed of 2.5 the
                        // row goes on to item 4 and not back to 3. Past the last item a row that
                        // does not wrap is held by scrollByOffset().
                        const int direction = startVelocity_ > 0 ? 1 : -1;
                        scrollToItemAtIndex(currentItemIndex() + direction, true);
                    } else {
                        scrollToItemAtIndex(currentItemIndex(), true);
                    }
                } else {
                    depthSortViews();
                }
            } else {
                tellDelegate([this](iCarouselDelegate& d) { d.carouselWillBeginDecelerating(*this); });
            }
            break;
        }
        case ui::GestureState::Changed: {
            // Until an item has given its width a drag cannot be measured in
            // items: it moves nothing and leaves no speed behind.
            if (!hasUsableItemWidth()) {
                startVelocity_ = 0;
                previousTranslation_ = translation;
                break;
            }
            const ui::Point v = pan->velocityInView();
            const double velocity = vertical_ ? v.y : v.x;
            double factor = 1.0;
            if (!wrapEnabled_ && bounces_) {
                // Beyond an end the row follows the finger less and less: with a bounce distance
                // of 1, a quarter item outside gives a factor of 0.75, and at the limit it no
                // longer moves.
                const double beyond = std::abs(scrollOffset_ - clampedOffset(scrollOffset_));
                factor = bounceDistance_ > 0 ? 1.0 - std::min(beyond, bounceDistance_) / bounceDistance_
                                             : (beyond > 0 ? 0.0 : 1.0);
            }
            // The signs are turned because a finger moving right brings lower indexes in: 50
            // points on items of 100 lower the offset by 0.5, or by 1 with cover flow's default
            // multiplier of 2.
            const double newVelocity = -velocity * factor * scrollSpeed_ / itemWidth_;
            const double moved = (translation - previousTranslation_) * factor * offsetMultiplier_ / itemWidth_;
            previousTranslation_ = translation;
            // An unusable number is dropped after previousTranslation_ is renewed, so the next
            // event measures its own part and does not jump by the one left out.
            if (!std::isfinite(newVelocity) || !std::isfinite(moved)) break;
            startVelocity_ = newVelocity;
            scrollOffset_ -= moved;
            didScroll();
            break;
        }
        case ui::GestureState::Possible:
            break;
    }
}

}  // namespace kesto
