#pragma once
// A scroll view: content offset (the bounds origin), content size and inset,
// paging and scrolling flags, and a weak delegate told of every scroll. There
// is no inertia: a drag is played as the sequence of delegate calls a person's
// drag makes, ending at the offset the delegate settles on.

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
    // The largest offset that still shows content (at least 0).
    Point maximumContentOffset() const;

    // A person drags the content to `offset` and lets go with `velocity`:
    // willBeginDragging, didScroll, willEndDragging (which may move the
    // target), didEndDragging(velocity != 0), and with velocity the
    // deceleration calls while the content moves to the target.
    // Answers false when scrolling is off.
    bool drag(Point offset, Point velocity = {});

private:
    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
};

}  // namespace platform::ui
