/*
 * Lays out sections of items along one scroll direction and keeps cells just for the items in
 * view. ensureLoaded asks the data source and delegate for counts, sizes and headers when a reload
 * is due, and stores each item's frame in items_. layoutVisible then compares those frames with
 * the bounds, returns cells that left to pools by reuse identifier, and asks the data source for
 * the missing ones, which normally come back through dequeueing. Queries load first, so their
 * answers match the current data.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <limits>

#include "platform/ui/Storyboard.h"

namespace platform::ui {

std::shared_ptr<View> CollectionViewCell::contentView() {
    // Attached on first use, at index 0 so that it lies behind the cell's other subviews.
    if (contentView_->superview().get() != this) {
        contentView_->setFrame(Rect{{0, 0}, frame().size});
        insertSubview(contentView_, 0);
    }
    return contentView_;
}

void CollectionViewCell::touchesEnded(const Touch&) {
    auto collection = collection_.lock();
    if (!collection) return;
    // A cell has an index path while it is in visible_; a pooled one finds none and selects
    // nothing.
    if (auto ip = collection->indexPathForCell(*this)) collection->userSelectItem(*ip);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, IndexPath) {
    auto& pooled = pool_[identifier];
    if (!pooled.empty()) {
        auto cell = pooled.back();
        pooled.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = factories_.find(identifier);
    // An empty factory counts as unregistered. Pooled cells are tried first, so this is reached
    // when the pool has none left.
    if (it == factories_.end() || !it->second) {
        throw UnknownIdentifier("No cell is registered for the reuse identifier \"" + identifier + "\"");
    }
    auto cell = it->second(identifier);
    // layoutVisible and the reload read this to return the cell to the right pool.
    cell->reuseIdentifier_ = identifier;
    return cell;
}

void CollectionView::ensureLoaded() {
    // Data source and delegate calls below may release the view; this holds it until the method
    // ends.
    auto keep = shared_from_this();
    if (needsReload_) {
        // Cleared before any callback, so a data source that queries this view while it loads does
        // not start the reload again.
        needsReload_ = false;
        for (auto& [ip, cell] : visible_) {
            cell->removeFromSuperview();
            // Old cells go to the pools before new ones are requested, so a reload can reuse them.
            pool_[cell->reuseIdentifier()].push_back(cell);
        }
        visible_.clear();
        for (auto& [s, h] : headers_) h->removeFromSuperview();
        headers_.clear();
        items_.clear();
        auto ds = dataSource_.lock();
        auto d = delegate_.lock();
        const bool horizontal = direction_ == ScrollDirection::Horizontal;
        const double width = bounds().width();
        double along = 0;  // position along the scroll direction
        // Without a data source there are no sections, which is why the loop uses ds unchecked.
        const int sections = ds ? ds->numberOfSectionsInCollectionView(*this) : 0;
        for (int s = 0; s < sections; ++s) {
            Size headerSize = d ? d->referenceSizeForHeaderInSection(*this, s).value_or(Size{}) : Size{};
            // A header is shown when there is both a view and a size above zero. A size without a
            // view still takes up its room below.
            if (auto header = ds->viewForHeaderInSection(*this, s); header && (headerSize.width > 0 || headerSize.height > 0)) {
                header->setFrame(horizontal ? Rect{along, 0, headerSize.width, bounds().height()}
                                            : Rect{0, along, width, headerSize.height});
                addSubview(header);
                headers_[s] = header;
            }
            along += horizontal ? headerSize.width : headerSize.height;
            along += horizontal ? sectionInset_.left : sectionInset_.top;
            double across = horizontal ? sectionInset_.top : sectionInset_.left;
            double lineExtent = 0;
            const int count = std::max(0, ds->numberOfItemsInSection(*this, s));
            for (int i = 0; i < count; ++i) {
                const Size size = d ? d->sizeForItemAtIndexPath(*this, {s, i}).value_or(itemSize_) : itemSize_;
                if (horizontal) {
                    items_.push_back({{s, i}, Rect{along, across, size.width, size.height}});
                    // A horizontal section is a single row, with spacing between items but not
                    // after the last. With a left inset of 10, items 50 wide and a line spacing of
                    // 10, they start at 10, 70 and 130.
                    along += size.width + (i + 1 < count ? lineSpacing_ : 0);
                } else {
                    // The first test keeps an item wider than the line from wrapping forever onto
                    // new lines: it stays where a line starts. With a width of 320, insets of 10,
                    // items 100 wide and a spacing of 10, items go at 10 and 120; the third would
                    // end at 330, past 310, and wraps.
                    if (across > sectionInset_.left && across + size.width > width - sectionInset_.right) {
                        along += lineExtent + lineSpacing_;
                        across = sectionInset_.left;
                        lineExtent = 0;
                    }
                    items_.push_back({{s, i}, Rect{across, along, size.width, size.height}});
                    across += size.width + itemSpacing_;
                    // The tallest item sets how far the next line moves down.
                    lineExtent = std::max(lineExtent, size.height);
                }
            }
            // Wrapping adds the height of finished lines, so the last one is added here; an empty
            // section adds 0.
            if (!horizontal) along += lineExtent;
            along += horizontal ? sectionInset_.right : sectionInset_.bottom;
        }
        setContentSize(horizontal ? Size{along, bounds().height()} : Size{width, along});
    }
    // Runs without a reload too, since scrolling or resizing changes which items are in view.
    layoutVisible();
}

void CollectionView::layoutVisible() {
    Rect window = bounds();
    if (window.width() <= 0 || window.height() <= 0) {
        // A view without a size treats all items as in view. A quarter of the largest double keeps
        // the doubled width and the far edge finite.
        const double huge = std::numeric_limits<double>::max() / 4;
        window = Rect{-huge, -huge, 2 * huge, 2 * huge};
    }
    // Cells that left are pooled before the loop below asks for new ones, so they can serve the
    // items coming in.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const auto item = std::find_if(items_.begin(), items_.end(), [&](const auto& g) { return g.first == it->first; });
        if (item == items_.end() || !item->second.intersects(window)) {
            it->second->removeFromSuperview();
            pool_[it->second->reuseIdentifier()].push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto ds = dataSource_.lock();
    if (!ds) return;
    for (const auto& [ip, frame] : items_) {
        if (!frame.intersects(window) || visible_.count(ip)) continue;
        ++cellRequests_;
        auto cell = ds->cellForItemAtIndexPath(*this, ip);
        // An item whose cell is null stays out of visible_ and is asked for again at the next
        // layout.
        if (!cell) continue;
        cell->collection_ = std::static_pointer_cast<CollectionView>(shared_from_this());
        cell->setFrame(frame);
        // A reused cell may come from an item of another size, so its content view is fitted
        // again.
        cell->contentView()->setFrame(Rect{{0, 0}, frame.size});
        visible_[ip] = cell;
        addSubview(cell);
    }
}

void CollectionView::layoutSubviews() { ensureLoaded(); }

int CollectionView::numberOfItemsInSection(int section) {
    ensureLoaded();
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [&](const auto& g) { return g.first.section == section; }));
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath indexPath) {
    ensureLoaded();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    ensureLoaded();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (auto& [ip, c] : visible_) {
        if (c.get() == &cell) return ip;
    }
    return std::nullopt;
}

Rect CollectionView::frameForItemAtIndexPath(IndexPath indexPath) {
    ensureLoaded();
    for (const auto& [ip, frame] : items_) {
        if (ip == indexPath) return frame;
    }
    // An unknown index path gets a default Rect, not an error.
    return {};
}

std::shared_ptr<View> CollectionView::headerForSection(int section) {
    ensureLoaded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

void CollectionView::scrollToItemAtIndexPath(IndexPath indexPath, bool animated) {
    const Rect f = frameForItemAtIndexPath(indexPath);
    // Stops at the end of the content: if the largest offset is 600, an item at 800 scrolls to 600
    // and one at 300 to 300. The inner max keeps the upper bound from going below 0, which
    // std::clamp requires.
    const Point max = maximumContentOffset();
    Point o = direction_ == ScrollDirection::Horizontal ? Point{std::clamp(f.x(), 0.0, std::max(0.0, max.x)), 0}
                                                        : Point{0, std::clamp(f.y(), 0.0, std::max(0.0, max.y))};
    setContentOffset(o, animated);
    layoutVisible();
}

bool CollectionView::userSelectItem(IndexPath indexPath) {
    auto keep = shared_from_this();
    ensureLoaded();
    if (std::none_of(items_.begin(), items_.end(), [&](const auto& g) { return g.first == indexPath; })) return false;
    // Cells in view are marked before the delegate hears of it, so it sees the new selection.
    // Choosing one item deselects the others on show.
    for (auto& [ip, cell] : visible_) cell->setSelected(ip == indexPath);
    if (auto d = delegate_.lock()) d->didSelectItemAtIndexPath(*this, indexPath);
    return true;
}

}  // namespace platform::ui
