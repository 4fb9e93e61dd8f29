#pragma once
// The carousel view: a row of item views supplied by a data source, each
// placed in 3-D space by its offset from the scroll position and the
// carousel's type (a straight row, rings, cylinders, wheels, tilted flows,
// receding stacks or a delegate's own path). Only the items near the current
// position exist as views; the others wait in pools for reuse. The carousel
// scrolls, decelerates after a fling, bounces at the ends of an unwrapped row,
// pages, wraps and scrolls by itself, all driven by one 1/60 s timer on the
// main loop that runs only while something moves.
//
// Ownership: the data source and the delegate are held weakly. The carousel
// owns its content view, the item containers in it and both pools. Every item
// view sits in a container of its own; the container carries the centre,
// opacity, 3-D transform and hidden flag. Made with iCarousel::make (it must be
// shared before its gesture recognisers can name it as their delegate). Main
// thread only.

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Timer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Transform3D.h"
#include "platform/ui/View.h"

namespace kesto {

class iCarousel;

// The paths the items follow (the carousel's `type`).
enum iCarouselType : int {
    iCarouselTypeLinear = 0,
    iCarouselTypeRotary = 1,
    iCarouselTypeInvertedRotary = 2,
    iCarouselTypeCylinder = 3,
    iCarouselTypeInvertedCylinder = 4,
    iCarouselTypeWheel = 5,
    iCarouselTypeInvertedWheel = 6,
    iCarouselTypeCoverFlow = 7,
    iCarouselTypeCoverFlow2 = 8,
    iCarouselTypeTimeMachine = 9,
    iCarouselTypeInvertedTimeMachine = 10,
    iCarouselTypeCustom = 11,
};

// The numbered options a delegate may adjust.
enum iCarouselOption : int {
    iCarouselOptionWrap = 0,
    iCarouselOptionShowBackfaces,
    iCarouselOptionOffsetMultiplier,
    iCarouselOptionVisibleItems,
    iCarouselOptionCount,
    iCarouselOptionArc,
    iCarouselOptionAngle,
    iCarouselOptionRadius,
    iCarouselOptionTilt,
    iCarouselOptionSpacing,
    iCarouselOptionFadeMin,
    iCarouselOptionFadeMax,
    iCarouselOptionFadeRange,
    iCarouselOptionFadeMinAlpha,
};

// "Not found" for index look-ups.
inline constexpr int kCarouselNotFound = std::numeric_limits<int>::max();

class iCarouselDataSource {
public:
    virtual ~iCarouselDataSource() = default;
    virtual int numberOfItemsInCarousel(iCarousel& carousel) = 0;
    // The view for item `index`; `view` is a pooled view to fill, or null.
    virtual std::shared_ptr<platform::ui::View> carousel_viewForItemAtIndex_reusingView(
        iCarousel& carousel, int index, std::shared_ptr<platform::ui::View> view) = 0;
    virtual int numberOfPlaceholdersInCarousel(iCarousel&) { return 0; }
    // Asked only when the data source reports placeholders.
    virtual std::shared_ptr<platform::ui::View> carousel_placeholderViewAtIndex_reusingView(
        iCarousel&, int /*index*/, std::shared_ptr<platform::ui::View> /*view*/) {
        return nullptr;
    }
};

class iCarouselDelegate {
public:
    virtual ~iCarouselDelegate() = default;
    virtual void carouselWillBeginScrollingAnimation(iCarousel&) {}
    virtual void carouselDidEndScrollingAnimation(iCarousel&) {}
    virtual void carouselDidScroll(iCarousel&) {}
    virtual void carouselCurrentItemIndexDidChange(iCarousel&) {}
    virtual void carouselWillBeginDragging(iCarousel&) {}
    virtual void carouselDidEndDragging(iCarousel&, bool /*willDecelerate*/) {}
    virtual void carouselWillBeginDecelerating(iCarousel&) {}
    virtual void carouselDidEndDecelerating(iCarousel&) {}
    virtual bool carousel_shouldSelectItemAtIndex(iCarousel&, int /*index*/) { return true; }
    virtual void carousel_didSelectItemAtIndex(iCarousel&, int /*index*/) {}
    // 0: take the width from the first item view.
    virtual double carouselItemWidth(iCarousel&) { return 0; }
    // The transform of type 11 (itemTransformForOffset:baseTransform:).
    virtual platform::ui::Transform3D carousel(iCarousel&, double /*offset*/, platform::ui::Transform3D base) {
        return base;
    }
    // valueForOption:withDefault:.
    virtual double carousel(iCarousel&, iCarouselOption, double value) { return value; }
};

class iCarousel : public platform::ui::View, public platform::ui::GestureRecognizerDelegate {
public:
    // initWithFrame: the carousel with its defaults, content view and recognisers.
    static std::shared_ptr<iCarousel> make(platform::ui::Rect frame);
    ~iCarousel() override;

    // Public use of the constructor goes through make().
    struct Token {};
    iCarousel(Token, platform::ui::Rect frame);

    // --- data source, delegate and settings --------------------------------
    std::shared_ptr<iCarouselDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<iCarouselDataSource>& dataSource);
    std::shared_ptr<iCarouselDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<iCarouselDelegate>& delegate);
    int type() const { return type_; }
    void setType(int type);
    double perspective() const { return perspective_; }
    void setPerspective(double perspective);
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    double scrollSpeed() const { return scrollSpeed_; }
    void setScrollSpeed(double speed) { scrollSpeed_ = speed; }
    double bounceDistance() const { return bounceDistance_; }
    void setBounceDistance(double distance) { bounceDistance_ = distance; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Nothing in the app calls it.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    // Nothing in the app calls it.
    bool isVertical() const { return vertical_; }
    void setVertical(bool vertical);
    // Nothing in the app calls it.
    bool isWrapEnabled() const { return wrapEnabled_; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    double offsetMultiplier() const { return offsetMultiplier_; }
    void setOffsetMultiplier(double multiplier) { offsetMultiplier_ = multiplier; }
    platform::ui::Size contentOffset() const { return contentOffset_; }
    void setContentOffset(platform::ui::Size offset);
    platform::ui::Size viewpointOffset() const { return viewpointOffset_; }
    void setViewpointOffset(platform::ui::Size offset);
    int numberOfItems() const { return numberOfItems_; }
    int numberOfPlaceholders() const { return numberOfPlaceholders_; }
    int numberOfVisibleItems() const { return numberOfVisibleItems_; }
    void setNumberOfVisibleItems(int count) { numberOfVisibleItems_ = count; }
    double itemWidth() const { return itemWidth_; }
    void setItemWidth(double width) { itemWidth_ = width; }
    double toggle() const { return toggle_; }
    double autoscroll() const { return autoscroll_; }
    void setAutoscroll(double itemsPerSecond);
    // A display transaction around loading and transforming steps, with
    // implicit animations off unless asked for. The view kit applies every
    // change at once and animates nothing by itself, so there is nothing to
    // switch off or commit: both do nothing.
    // Nothing in the app calls them.
    void pushAnimationState(bool /*enabled*/) {}
    void popAnimationState() {}
    bool stopAtItemBoundary() const { return stopAtItemBoundary_; }
    void setStopAtItemBoundary(bool stop) { stopAtItemBoundary_ = stop; }
    bool scrollToItemBoundary() const { return scrollToItemBoundary_; }
    void setScrollToItemBoundary(bool scroll) { scrollToItemBoundary_ = scroll; }
    bool ignorePerpendicularSwipes() const { return ignorePerpendicularSwipes_; }
    void setIgnorePerpendicularSwipes(bool ignore) { ignorePerpendicularSwipes_ = ignore; }
    bool centerItemWhenSelected() const { return centerItemWhenSelected_; }
    void setCenterItemWhenSelected(bool center) { centerItemWhenSelected_ = center; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrolling() const { return scrolling_; }

    // --- position ------------------------------------------------------------
    double scrollOffset() const { return scrollOffset_; }
    // Moves at once, ending any animation or deceleration. A value that is not
    // finite is refused.
    void setScrollOffset(double offset);
    int currentItemIndex() const;
    // Nothing in the app calls it.
    void setCurrentItemIndex(int index) { setScrollOffset(index); }
    int clampedIndex(int index) const;
    double clampedOffset(double offset) const;
    int minScrollDistanceFromIndex(int fromIndex, int toIndex) const;
    double minScrollDistanceFromOffset(double fromOffset, double toOffset) const;
    void scrollByOffset(double offset, double duration);
    void scrollToOffset(double offset, double duration);
    // Nothing in the app calls it.
    void scrollByNumberOfItems(int itemCount, double duration);
    void scrollToItemAtIndex(int index, double duration);
    void scrollToItemAtIndex(int index, bool animated);

    // --- items ---------------------------------------------------------------
    std::vector<int> indexesForVisibleItems() const;
    std::vector<std::shared_ptr<platform::ui::View>> visibleItemViews() const;
    std::shared_ptr<platform::ui::View> itemViewAtIndex(int index) const;
    std::shared_ptr<platform::ui::View> currentItemView() const { return itemViewAtIndex(currentItemIndex()); }
    int indexOfItemView(const std::shared_ptr<platform::ui::View>& view) const;
    // Nothing in the app calls it.
    int indexOfItemViewOrSubview(const std::shared_ptr<platform::ui::View>& view) const;
    // The nearest loaded item whose container contains `point` (content view
    // coordinates), or null.
    std::shared_ptr<platform::ui::View> itemViewAtPoint(platform::ui::Point point) const;
    void reloadData();
    // Nothing in the app calls it.
    void reloadItemAtIndex(int index, bool animated);
    // Nothing in the app calls it.
    void insertItemAtIndex(int index, bool animated);
    // Nothing in the app calls it.
    void removeItemAtIndex(int index, bool animated);

    // --- geometry ----------------------------------------------------------
    double valueForOption(iCarouselOption option, double value) const;
    double offsetForItemAtIndex(int index) const;
    double alphaForItemWithOffset(double offset) const;
    platform::ui::Transform3D transformForItemViewWithOffset(double offset) const;
    int circularCarouselItemCount() const;
    const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
    // Where a container's transform puts its bounds on the content view: the
    // box around its four projected corners (nullopt when a corner lies behind
    // the eye).
    std::optional<platform::ui::Rect> projectedFrameOfContainer(const platform::ui::View& container) const;
    // A container's whole 3-D transform about the centre every item shares
    // (its centre holds the part that moves it in the screen's plane).
    platform::ui::Transform3D placedTransform(const platform::ui::View& container) const;

    // --- motion --------------------------------------------------------------
    double decelerationDistance() const;
    bool shouldDecelerate() const;
    bool shouldScroll() const;
    static double easeInOut(double time);
    // One animation step (the timer's action).
    void step();
    // Nothing in the app calls it.
    bool isAnimating() const { return static_cast<bool>(timer_); }
    double startVelocity() const { return startVelocity_; }
    double scrollDuration() const { return scrollDuration_; }
    double endOffset() const { return endOffset_; }

    // --- the view ------------------------------------------------------------
    void setFrame(platform::ui::Rect frame) override;
    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& gesture) override;
    bool shouldReceiveTouch(platform::ui::GestureRecognizer& gesture, const platform::ui::Touch& touch) override;
    const std::shared_ptr<platform::ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
    const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapGesture() const { return tapGesture_; }

protected:
    void didMoveToSuperview() override;

private:
    void setUp();
    void requestLayout();
    void layOutItemViews();
    void transformItemViews();
    void transformItemView(const std::shared_ptr<platform::ui::View>& view, int index);
    // The centre every item is placed about: the carousel's middle moved by the
    // content offset.
    platform::ui::Point sharedCentre() const;
    void depthSortViews();
    std::vector<std::shared_ptr<platform::ui::View>> viewsInDepthOrder() const;
    void updateItemWidth();
    void updateNumberOfVisibleItems();
    void loadUnloadViews();
    std::shared_ptr<platform::ui::View> loadViewAtIndex(int index,
                                                        const std::shared_ptr<platform::ui::View>& container = nullptr);
    std::shared_ptr<platform::ui::View> containView(const std::shared_ptr<platform::ui::View>& view);
    void setItemView(const std::shared_ptr<platform::ui::View>& view, int index) { itemViews_[index] = view; }
    // Nothing in the app calls it.
    void insertView(const std::shared_ptr<platform::ui::View>& view, int index);
    // Nothing in the app calls it.
    void removeViewAtIndex(int index);
    void queueItemView(const std::shared_ptr<platform::ui::View>& view);
    void queuePlaceholderView(const std::shared_ptr<platform::ui::View>& view);
    std::shared_ptr<platform::ui::View> dequeueItemView();
    std::shared_ptr<platform::ui::View> dequeuePlaceholderView();
    int viewOrSuperviewIndex(const std::shared_ptr<platform::ui::View>& view) const;
    void startAnimation();
    void stopAnimation();
    void startDecelerating();
    void didScroll();
    void didTap(platform::ui::GestureRecognizer& gesture);
    void didPan(platform::ui::GestureRecognizer& gesture);
    platform::ui::Point tapLocationInContentView(platform::ui::GestureRecognizer& gesture);
    bool hasUsableItemWidth() const;
    double now() const;
    template <class Call>
    void tellDelegate(Call call);

    std::weak_ptr<iCarouselDataSource> dataSource_;
    std::weak_ptr<iCarouselDelegate> delegate_;
    int type_ = iCarouselTypeLinear;
    double perspective_ = -1.0 / 500.0;
    double decelerationRate_ = 0.95;
    double scrollSpeed_ = 1.0;
    double bounceDistance_ = 1.0;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool vertical_ = false;
    bool wrapEnabled_ = false;
    bool bounces_ = true;
    double scrollOffset_ = 0;
    double offsetMultiplier_ = 1.0;
    platform::ui::Size contentOffset_;
    platform::ui::Size viewpointOffset_;
    int numberOfItems_ = 0;
    int numberOfPlaceholders_ = 0;
    int numberOfPlaceholdersToShow_ = 0;
    int numberOfVisibleItems_ = 0;
    double itemWidth_ = 0;
    double toggle_ = 0;
    double autoscroll_ = 0;
    bool stopAtItemBoundary_ = true;
    bool scrollToItemBoundary_ = true;
    bool ignorePerpendicularSwipes_ = true;
    bool centerItemWhenSelected_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool scrolling_ = false;
    bool didDrag_ = false;

    std::shared_ptr<platform::ui::View> contentView_;
    std::map<int, std::shared_ptr<platform::ui::View>> itemViews_;
    std::vector<std::shared_ptr<platform::ui::View>> itemViewPool_;
    std::vector<std::shared_ptr<platform::ui::View>> placeholderViewPool_;
    double previousScrollOffset_ = 0;
    int previousItemIndex_ = 0;
    double startOffset_ = 0;
    double endOffset_ = 0;
    double scrollDuration_ = 0;
    double startTime_ = 0;
    double lastTime_ = 0;
    double toggleTime_ = 0;
    double startVelocity_ = 0;
    double previousTranslation_ = 0;
    platform::TimerHandle timer_;
    std::shared_ptr<platform::ui::PanGestureRecognizer> panGesture_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tapGesture_;
    // The touch the tap recogniser last accepted, to find where it landed.
    std::weak_ptr<platform::ui::View> tapTouchView_;
    platform::ui::Point tapTouchLocation_;
    bool layoutPosted_ = false;
};

}  // namespace kesto
