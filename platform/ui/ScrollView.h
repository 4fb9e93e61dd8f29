#pragma once
// A scroll view: content offset (the bounds origin), content size and inset,
// paging and scrolling flags, and a weak delegate told of every scroll. A
// finger that moves the content (the application hands it over phase by
// phase) makes the delegate calls a person's drag makes. There is no inertia:
// a release comes to rest at once where the delegate's target says, back
// within the content when the finger pulled it past an edge, on a page when
// paging.

#include <memory>

#include "platform/ui/View.h"

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // May change `targetContentOffset`.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
    // A scroll view clips its content to its bounds, as on the phone: what is
    // scrolled out of it is not drawn.
    ScrollView() { setClipsToBounds(true); }
    explicit ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

    Point contentOffset() const { return bounds().origin; }
    // Moves the content; tells the delegate (and, animated, that the scrolling
    // animation ended).
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) {
        contentSize_ = s;
        setNeedsDisplay();
    }
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets i) {
        contentInset_ = i;
        setNeedsDisplay();
    }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool p) { pagingEnabled_ = p; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool s) { scrollEnabled_ = s; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    // A list follows a finger up and down even when its content fits (so a
    // short list can still be pulled); tables turn it on.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) {
        showsVertical_ = s;
        setNeedsDisplay();
    }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) {
        showsHorizontal_ = s;
        setNeedsDisplay();
    }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { scrollDelegate_ = std::move(d); }
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }
    // Scrolls the least amount that shows `rect`.
    void scrollRectToVisible(Rect rect, bool animated);
    // The largest offset that still shows content (at least the least one).
    Point maximumContentOffset() const;
    // The least offset: the content's corner less the insets.
    Point minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }
    // `offset` brought within the least and the largest offsets.
    Point clampedContentOffset(Point offset) const;
    // Whether a finger moving along that axis moves the content: scrolling
    // is on and the content is larger than the view that way (or, up and
    // down, the view bounces always).
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    // A person's finger on the content, phase by phase. Begin: the delegate
    // hears willBeginDragging. Move: the content follows the finger to
    // `offset` (past the edges only when the view bounces) and the delegate
    // hears didScroll. End, letting go at `velocity` (the content's, points
    // per second): willEndDragging with the target where the content comes
    // to rest (within the content, on a page when paging; the delegate may
    // move it), didEndDragging (decelerating when the finger was moving or
    // the content must come back), then, decelerating, the deceleration
    // calls around the move to the target. A move the screen itself makes
    // while the finger lets go wins over the target.
    virtual void beginDragging();
    void dragContent(Point offset);
    void endDragging(Point velocity);
    bool isDragging() const { return dragging_; }

    // A whole drag: the content dragged to `offset` and let go with
    // `velocity`. Answers false when scrolling is off.
    bool drag(Point offset, Point velocity = {});

private:
    // Where the content comes to rest when let go at `offset`.
    Point restingOffset(Point offset, Point velocity) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool dragging_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
};

}  // namespace platform::ui
