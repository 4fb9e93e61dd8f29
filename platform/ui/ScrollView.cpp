#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace platform::ui {

void ScrollView::setContentOffset(Point offset, bool animated) {
    setBounds(Rect{offset, bounds().size});
    setNeedsLayout();
    if (auto d = scrollDelegate_.lock()) {
        d->scrollViewDidScroll(*this);
        if (animated) d->scrollViewDidEndScrollingAnimation(*this);
    }
}

Point ScrollView::maximumContentOffset() const {
    return {std::max(-contentInset_.left, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(-contentInset_.top, contentSize_.height + contentInset_.bottom - bounds().height())};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point o = contentOffset();
    const Rect b = bounds();
    if (rect.minY() < b.minY()) o.y = rect.minY();
    else if (rect.maxY() > b.maxY()) o.y = rect.maxY() - b.height();
    if (rect.minX() < b.minX()) o.x = rect.minX();
    else if (rect.maxX() > b.maxX()) o.x = rect.maxX() - b.width();
    if (o != contentOffset()) setContentOffset(o, animated);
}

bool ScrollView::drag(Point offset, Point velocity) {
    if (!scrollEnabled_) return false;
    auto keep = shared_from_this();
    auto d = scrollDelegate_.lock();
    if (d) d->scrollViewWillBeginDragging(*this);
    setBounds(Rect{offset, bounds().size});
    setNeedsLayout();
    if (d) d->scrollViewDidScroll(*this);
    Point target = offset;
    if (d) d->scrollViewWillEndDragging(*this, velocity, target);
    const bool decelerate = velocity.x != 0 || velocity.y != 0;
    if (d) d->scrollViewDidEndDragging(*this, decelerate);
    if (decelerate) {
        if (d) d->scrollViewWillBeginDecelerating(*this);
        if (target != offset) {
            setBounds(Rect{target, bounds().size});
            setNeedsLayout();
            if (d) d->scrollViewDidScroll(*this);
        }
        if (d) d->scrollViewDidEndDecelerating(*this);
    } else if (target != offset) {
        setContentOffset(target, false);
    }
    return true;
}

}  // namespace platform::ui
