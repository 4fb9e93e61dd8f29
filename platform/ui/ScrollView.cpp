/*
 * Scrolls by moving the origin of the view's own bounds and telling the delegate. A finger's drag
 * runs beginDragging(), dragContent() and endDragging() in that order, and drag() plays the whole
 * sequence in one call. endDragging() settles the content through restingOffset(), which picks a
 * page when paging is on and then clamps to the range set by content size and insets.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// The offset is taken as given, without clamping, and the delegate hears of it even when nothing
// moved.
void ScrollView::setContentOffset(Point offset, bool animated) {
    setBounds(Rect{offset, bounds().size});
    setNeedsLayout();
    if (auto d = scrollDelegate_.lock()) {
        d->scrollViewDidScroll(*this);
        if (animated) d->scrollViewDidEndScrollingAnimation(*this);
    }
}

// Content 1000 high with a bottom inset of 50 in a 568 high view gives 482. Content 300 high with
// a top inset of 64 would give -268, so the max holds it at -64.
Point ScrollView::maximumContentOffset() const {
    return {std::max(-contentInset_.left, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(-contentInset_.top, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clampedContentOffset(Point offset) const {
    const Point least = minimumContentOffset();
    const Point most = maximumContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

bool ScrollView::scrollsHorizontally() const {
    return scrollEnabled_ && maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const {
    return scrollEnabled_ &&
           ((bounces_ && alwaysBounceVertical_) || maximumContentOffset().y > minimumContentOffset().y);
}

// Moves just far enough: with y showing 100 to 300, a rect from 350 to 400 gives 200. A rect
// reaching past both edges aligns to its top or left.
void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point o = contentOffset();
    const Rect b = bounds();
    if (rect.minY() < b.minY()) o.y = rect.minY();
    else if (rect.maxY() > b.maxY()) o.y = rect.maxY() - b.height();
    if (rect.minX() < b.minX()) o.x = rect.minX();
    else if (rect.maxX() > b.maxX()) o.x = rect.maxX() - b.width();
    if (o != contentOffset()) setContentOffset(o, animated);
}

void ScrollView::beginDragging() {
    dragging_ = true;
    if (auto d = scrollDelegate_.lock()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragContent(Point offset) {
    // Without bouncing the content stops at its edges; with it, the finger
    // pulls it past them until it lets go.
    if (!bounces_) offset = clampedContentOffset(offset);
    if (offset == contentOffset()) return;
    setBounds(Rect{offset, bounds().size});
    setNeedsLayout();
    if (auto d = scrollDelegate_.lock()) d->scrollViewDidScroll(*this);
}

Point ScrollView::restingOffset(Point offset, Point velocity) const {
    if (pagingEnabled_) {
        // The nearest page, or the next one the way the finger flicked.
        auto page = [](double at, double size, double speed) {
            if (size <= 0) return at;
            const double pages = at / size;
            // At 400 with pages 320 wide (1.25 pages), a forward flick goes to 640, a backward one
            // or none to 320.
            return size * (speed > 0 ? std::ceil(pages) : speed < 0 ? std::floor(pages) : std::round(pages));
        };
        offset = {page(offset.x, bounds().width(), velocity.x), page(offset.y, bounds().height(), velocity.y)};
    }
    return clampedContentOffset(offset);
}

void ScrollView::endDragging(Point velocity) {
    // Delegate calls may drop the last outside reference; this keeps the view alive to the end.
    auto keep = shared_from_this();
    auto d = scrollDelegate_.lock();
    dragging_ = false;
    const Point release = contentOffset();
    const Point rest = restingOffset(release, velocity);
    Point target = rest;
    if (d) d->scrollViewWillEndDragging(*this, velocity, target);
    // Content released past an edge counts as decelerating even at zero speed, since its resting
    // target differs from the release point.
    const bool decelerate = velocity.x != 0 || velocity.y != 0 || target != release;
    if (d) d->scrollViewDidEndDragging(*this, decelerate);
    // The screen may have moved the content or changed its size or insets
    // as the finger let go: the content comes to rest from where it is now.
    const Point now = contentOffset();
    Point end = now;
    // An offset moved by the callbacks wins, then a target the delegate rewrote; otherwise the
    // resting place is computed again with the current size and insets.
    if (now != release) end = clampedContentOffset(now);
    else if (target != rest) end = target;
    else end = restingOffset(release, velocity);
    if (decelerate) {
        if (d) d->scrollViewWillBeginDecelerating(*this);
        if (end != now) {
            setBounds(Rect{end, bounds().size});
            setNeedsLayout();
            if (d) d->scrollViewDidScroll(*this);
        }
        if (d) d->scrollViewDidEndDecelerating(*this);
    } else if (end != now) {
        setContentOffset(end, false);
    }
}

bool ScrollView::drag(Point offset, Point velocity) {
    if (!scrollEnabled_) return false;
    auto keep = shared_from_this();
    beginDragging();
    dragContent(offset);
    endDragging(velocity);
    return true;
}

}  // namespace platform::ui
