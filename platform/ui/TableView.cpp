/*
 * Turns a data source's sections and rows into stacked frames and keeps cells only for the rows
 * that meet the visible window. Changes merely mark the table as needing a reload; the next
 * layout, or a getter that needs current rows, goes through ensureLoaded, which measures
 * everything again and then fills the window. Cells move between the visible map and a pool keyed
 * by reuse identifier, so the data source can get back a cell that has just left. Selection and
 * the one row showing its delete are remembered by index path, apart from the cells, because a
 * cell may serve another row later.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Storyboard.h"

namespace platform::ui {

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    // A list follows a finger up and down however few its rows.
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
    // The editing interface is not a base of TableViewDataSource, so the cast looks for it on the
    // whole object behind the pointer. It gives null for a plain data source and for one that is
    // already gone, and either way the swipe is taken off.
    dataSource_ = std::move(d);
    // The list's own swipe to delete, only while its data source commits edits.
    const bool commits = dynamic_cast<TableViewEditingDataSource*>(dataSource_.lock().get()) != nullptr;
    if (commits && !deleteSwipe_) {
        // Leftward: a swipe the other way ends on the list, which closes an open row.
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->setDirection(SwipeDirection::Left);
        // The table holds the recognizer and the recognizer holds this closure; a strong pointer
        // here would keep the table alive for ever.
        std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(weak_from_this().lock());
        swipe->addTarget([weak](GestureRecognizer& g) {
            if (auto table = weak.lock()) table->deleteSwiped(g);
        });
        deleteSwipe_ = swipe;
        addGestureRecognizer(deleteSwipe_);
    } else if (!commits && deleteSwipe_) {
        removeGestureRecognizer(deleteSwipe_);
        deleteSwipe_.reset();
    }
    setNeedsReload();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
    // The base class gets its copy before d is moved from. It needs one for the scroll callbacks,
    // while delegate_ keeps the table's own type for the row callbacks.
    ScrollView::setDelegate(d);
    delegate_ = std::move(d);
    setNeedsReload();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    // Null simply leaves the table without a header. A new view keeps its own height, which
    // computeGeometry reads to decide where the first section starts; its width and origin are
    // overwritten there.
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    setNeedsReload();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    setNeedsReload();
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // A row opened by a swipe is closed in both directions of the change, before the cells switch
    // mode and the red controls are worked out again.
    closeDelete();
    for (auto& [ip, cell] : visible_) cell->setEditing(editing, animated);
    showEditingControls();
}

void TableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    // The last cell put in is the first handed out. Only a pooled cell gets prepareForReuse; one
    // fresh from a factory has nothing to reset.
    auto& pooled = pool_[identifier];
    if (!pooled.empty()) {
        auto cell = pooled.back();
        pooled.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto it = factories_.find(identifier); it != factories_.end() && it->second) {
        auto cell = it->second(identifier);
        // Stamps the identifier on the new cell, since enqueue pools a cell under the name it
        // carries and drops one with an empty name.
        if (cell) cell->reuseIdentifier_ = identifier;
        return cell;
    }
    return nullptr;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            IndexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    // Null also arrives here when a registered factory answers null, so that case throws as well.
    if (!cell) {
        throw UnknownIdentifier("No cell is registered for the reuse identifier \"" + identifier + "\"");
    }
    return cell;
}

void TableView::registerHeaderFooterFactory(const std::string& identifier,
                                            std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory) {
    headerFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& id) {
    auto& pooled = headerPool_[id];
    if (!pooled.empty()) {
        auto v = pooled.back();
        pooled.pop_back();
        v->prepareForReuse();
        return v;
    }
    // Unlike a new cell, the view is returned just as the factory made it. computeGeometry pools
    // only views that carry an identifier, so a factory that wants its views reused has to set it.
    if (auto it = headerFactories_.find(id); it != headerFactories_.end() && it->second) return it->second();
    return nullptr;
}

void TableView::reloadData() { setNeedsReload(); }

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // The caller has already erased the cell from visible_, so closeDelete could no longer find
    // it. The table's record is cleared here instead; otherwise it would go on treating a row as
    // open and catch touches for it.
    if (cell->showingDeleteConfirmation()) deleteShown_.reset();
    cell->hideDeleteButton();
    cell->hideEditingControl();
    cell->removeFromSuperview();
    cell->setSelected(false);
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

namespace {
// A section title the table shows itself spans its header or footer, 15
// points in from either side, wrapped over as many lines as its height holds.
void fitTitle(TableViewHeaderFooterView& view) {
    const Size size = view.bounds().size;
    view.contentView()->setFrame(Rect{{0, 0}, size});
    auto label = view.textLabel();
    label->setNumberOfLines(0);
    // In a header 320 wide the label gets 290; below 30 the width stops at zero instead of going
    // negative.
    label->setFrame(Rect{15, 0, std::max(0.0, size.width - 30), size.height});
}
}  // namespace

// Rebuilds all frames from top to bottom with y as the running edge: table header, then for each
// section its header, rows and footer, then the table footer. The final y becomes the content
// height. The delegate and data source are asked about every row here, visible or not, but no
// cells are requested.
void TableView::computeGeometry() {
    sections_.clear();
    rows_.clear();
    for (auto& [s, v] : headerViews_) {
        v->removeFromSuperview();
        // Views with a reuse identifier return to the pool before the sections are asked again, so
        // viewForHeaderInSection can dequeue them during this same pass.
        if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(v); hf && !hf->reuseIdentifier().empty()) {
            headerPool_[hf->reuseIdentifier()].push_back(hf);
        }
    }
    headerViews_.clear();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    const double width = bounds().width();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (tableHeaderView_) tableHeaderView_->setFrame(Rect{0, 0, width, y});
    const int sectionCount = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < sectionCount; ++s) {
        SectionGeometry g;
        std::shared_ptr<View> headerView = d ? d->viewForHeaderInSection(*this, s) : nullptr;
        const bool viewHeader = headerView != nullptr;
        const auto title = ds->titleForHeaderInSection(*this, s);
        if (!headerView && title) {
            auto hf = std::make_shared<TableViewHeaderFooterView>();
            hf->textLabel()->setText(*title);
            headerView = hf;
        }
        double headerHeight = headerView ? sectionHeaderHeight_ : 0;
        // The delegate's height wins over the default in both directions. With a title and no
        // answer the header takes sectionHeaderHeight_, 22 unless changed; an answer of 0 keeps
        // the view out of the table; an answer of 30 with neither view nor title leaves a blank
        // gap of 30.
        if (d) headerHeight = d->heightForHeaderInSection(*this, s).value_or(headerHeight);
        g.header = Rect{0, y, width, headerHeight};
        if (headerView && headerHeight > 0) {
            headerView->setFrame(g.header);
            // The cast holds because a header that did not come from the delegate was made a few
            // lines above. A delegate's own view keeps its inner layout.
            if (!viewHeader) fitTitle(*std::static_pointer_cast<TableViewHeaderFooterView>(headerView));
            addSubview(headerView);
            headerViews_[s] = headerView;
        }
        y += headerHeight;
        g.rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        for (int r = 0; r < g.rows; ++r) {
            double h = rowHeight_;
            if (d) h = d->heightForRowAtIndexPath(*this, {s, r}).value_or(h);
            // With a section header of 22 and rows of 44, row 0 starts at 22, row 1 at 66, and two
            // rows end at 110.
            rows_.push_back({{s, r}, Rect{0, y, width, h}});
            y += h;
        }
        // A section's footer view, asked for and shown as its header is. It is
        // kept among the header views under the key -1 - section.
        std::shared_ptr<View> footerView = d ? d->viewForFooterInSection(*this, s) : nullptr;
        const bool viewFooter = footerView != nullptr;
        const auto footerTitle = ds->titleForFooterInSection(*this, s);
        if (!footerView && footerTitle) {
            auto hf = std::make_shared<TableViewHeaderFooterView>();
            hf->textLabel()->setText(*footerTitle);
            footerView = hf;
        }
        double footerHeight = footerView ? sectionFooterHeight_ : 0;
        if (d) footerHeight = d->heightForFooterInSection(*this, s).value_or(footerHeight);
        g.footer = Rect{0, y, width, footerHeight};
        if (footerView && footerHeight > 0) {
            footerView->setFrame(g.footer);
            if (!viewFooter) fitTitle(*std::static_pointer_cast<TableViewHeaderFooterView>(footerView));
            addSubview(footerView);
            // Section 0 gets key -1 and section 1 gets -2, so footers never meet the header keys,
            // which start at 0.
            headerViews_[-1 - s] = footerView;
        }
        y += footerHeight;
        sections_.push_back(g);
    }
    if (tableFooterView_) {
        tableFooterView_->setFrame(Rect{0, y, width, tableFooterView_->frame().height()});
        y += tableFooterView_->frame().height();
    }
    setContentSize({width, y});
}

Rect TableView::visibleWindow() const {
    const Rect b = bounds();
    // A table without a height gets a window that every ordinary row meets. A quarter of the
    // largest double leaves room for the sums: the origin plus the size comes to +huge and does
    // not overflow to infinity.
    if (b.height() <= 0) {
        const double huge = std::numeric_limits<double>::max() / 4;
        return Rect{-huge, -huge, 2 * huge, 2 * huge};
    }
    return b;
}

// Works in two passes, and the order matters: rows that left the window give up their cells first,
// so the data source can dequeue those same cells for the rows that came in. A row that stays
// visible keeps its cell and is not asked for again.
void TableView::layoutVisibleRows() {
    const Rect window = visibleWindow();
    // Cells that left the window go back to the pool.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const RowGeometry& g) { return g.indexPath == it->first; });
        if (row == rows_.end() || !row->frame.intersects(window)) {
            // Copied because erase drops the map's reference, and enqueue still needs the cell.
            auto cell = it->second;
            it = visible_.erase(it);
            enqueue(cell);
        } else {
            ++it;
        }
    }
    auto ds = dataSource_.lock();
    if (!ds) return;
    auto d = delegate_.lock();
    for (const auto& row : rows_) {
        if (!row.frame.intersects(window) || visible_.count(row.indexPath)) continue;
        ++cellRequests_;
        auto cell = ds->cellForRowAtIndexPath(*this, row.indexPath);
        if (!cell) {
            throw std::logic_error("The table's data source answered no cell for row " +
                                   std::to_string(row.indexPath.section) + "." + std::to_string(row.indexPath.row));
        }
        cell->table_ = std::static_pointer_cast<TableView>(shared_from_this());
        // rows_ and sections_ are filled together, so the section index is valid. In a section of
        // 3 rows, row 2 is the last.
        cell->lastInSection_ = row.indexPath.row == sections_[static_cast<std::size_t>(row.indexPath.section)].rows - 1;
        cell->contentView()->setFrame(Rect{0, 0, row.frame.width(), row.frame.height()});
        cell->setFrame(row.frame);
        // Pooled cells come back deselected, so the selection is put on again from selected_. This
        // is also how a row selected while off screen shows it once it scrolls in.
        cell->setSelected(selected_ == row.indexPath);
        cell->setEditing(editing_);
        // Recorded before willDisplayCell: a delegate that reads the table's cells there enters
        // this function again, and must find the row already filled or it would be requested
        // twice.
        visible_[row.indexPath] = cell;
        addSubview(cell);
        if (d) d->willDisplayCell(*this, *cell, row.indexPath);
    }
    showEditingControls();
}

void TableView::ensureLoaded() {
    // Holds the table through the callbacks below, which may release its last outside owner.
    auto keep = shared_from_this();
    if (!needsReload_) {
        layoutVisibleRows();
        return;
    }
    // Cleared before anything is asked, so a data source that reads the table during the reload
    // does not start another one inside it. A reloadData made meanwhile sets it again and is
    // served by the next layout.
    needsReload_ = false;
    // The rows are asked again: a row showing its delete closes.
    closeDelete();
    // The cells shown stay in the table while the rows are asked again: a
    // row answered with the same cell keeps it in place (a field in it keeps
    // editing); the others go back to the pool and leave the table.
    const auto old = visible_;
    visible_.clear();
    for (auto& [ip, cell] : old) {
        cell->setSelected(false);
        // Does by hand only part of what enqueue does, since enqueue would take the cell out of
        // its superview at once.
        if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
    }
    computeGeometry();
    if (selected_) {
        const auto ip = *selected_;
        // The selection survives by position, not by content. With section 0 cut to 4 rows, a
        // selected row 4 is forgotten, while row 2 stays selected whatever it now shows.
        if (std::none_of(rows_.begin(), rows_.end(), [&](const RowGeometry& g) { return g.indexPath == ip; })) {
            selected_.reset();
        }
    }
    layoutVisibleRows();
    auto shown = [&](const std::shared_ptr<TableViewCell>& cell) {
        return std::any_of(visible_.begin(), visible_.end(), [&](const auto& entry) { return entry.second == cell; });
    };
    // A data source may answer a cell it holds itself without dequeuing it. That cell would then
    // be both on screen and in the pool, and could be handed to a second row.
    for (auto& [identifier, cells] : pool_) std::erase_if(cells, shown);
    for (auto& [ip, cell] : old) {
        // The superview check leaves alone a cell that has meanwhile been put into some other
        // view.
        if (!shown(cell) && cell->superview().get() == this) cell->removeFromSuperview();
    }
}

void TableView::layoutSubviews() { ensureLoaded(); }

int TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return sections_[static_cast<std::size_t>(section)].rows;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath indexPath) {
    ensureLoaded();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    ensureLoaded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    // The map is ordered by section and then row, so the cells come out from top to bottom.
    for (auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureLoaded();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    // Does not load first: it answers for the cells as they stand now, even while a reload is
    // waiting. A cell in the pool has no index path.
    for (auto& [ip, c] : visible_) {
        if (c.get() == &cell) return ip;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureLoaded();
    for (const auto& row : rows_) {
        // Only rows are searched, so a point on a section header, a footer or below the last row
        // gives nullopt.
        if (row.frame.contains(p)) return row.indexPath;
    }
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) {
    ensureLoaded();
    for (const auto& row : rows_) {
        if (row.indexPath == indexPath) return row.frame;
    }
    return {};
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    const Rect rect = rectForRowAtIndexPath(indexPath);
    const double h = bounds().height();
    if (h <= 0) return;
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = rect.minY();
            break;
        case TableViewScrollPosition::Middle:
            // With a height of 400, a row from 440 to 484 has its middle at 462, so the list
            // scrolls to 262.
            y = rect.midY() - h / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = rect.maxY() - h;
            break;
        case TableViewScrollPosition::None:
            // Scrolls as little as possible. From offset 0 with a height of 400, a row ending at
            // 484 moves the list to 84; a row already in full view leaves it where it is.
            if (rect.minY() < y) y = rect.minY();
            else if (rect.maxY() > y + h) y = rect.maxY() - h;
            break;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; content shorter than the table could otherwise cause that.
    y = std::clamp(y, -contentInset().top, std::max(-contentInset().top, maximumContentOffset().y));
    setContentOffset({contentOffset().x, y}, animated);
    layoutVisibleRows();
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
    ensureLoaded();
    if (selected_) {
        // The old row's cell is cleared while selected_ still names it. A nullopt argument
        // therefore just removes the selection.
        if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
    }
    selected_ = indexPath;
    if (!indexPath) return;
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
    if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated) {
    if (selected_ == indexPath) selected_.reset();
    if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(false, animated);
}

bool TableView::userSelectRow(IndexPath indexPath) {
    if (!allowsSelection_) return false;
    // The delegate may drop the table's last owner while reacting to the touch, for example by
    // closing the screen.
    auto keep = shared_from_this();
    ensureLoaded();
    if (std::none_of(rows_.begin(), rows_.end(), [&](const RowGeometry& g) { return g.indexPath == indexPath; })) {
        return false;
    }
    auto d = delegate_.lock();
    if (d) {
        const auto answer = d->willSelectRowAtIndexPath(*this, indexPath);
        if (!answer) return false;
        // The delegate can redirect the touch: a tap on row 2 answered with row 5 selects row 5,
        // and didSelect reports row 5. A refusal leaves the earlier selection untouched.
        indexPath = *answer;
    }
    // A copy, because deselectRowAtIndexPath resets selected_ before the delegate is told which
    // row lost it. Touching the row already selected skips this part but still calls didSelect.
    const auto previous = selected_;
    if (previous && *previous != indexPath) {
        deselectRowAtIndexPath(*previous, false);
        if (d) d->didDeselectRowAtIndexPath(*this, *previous);
    }
    selected_ = indexPath;
    if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(true, false);
    if (d) d->didSelectRowAtIndexPath(*this, indexPath);
    return true;
}

bool TableView::offersDelete(IndexPath indexPath) {
    auto ds = dataSource_.lock();
    // The questions go from cheap to specific: canEditRowAtIndexPath is put only to a data source
    // that commits edits, and the delegate is asked last. Without a delegate the style counts as
    // Delete.
    if (!dynamic_cast<TableViewEditingDataSource*>(ds.get()) || !ds->canEditRowAtIndexPath(*this, indexPath))
        return false;
    auto d = delegate_.lock();
    return (d ? d->editingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete) ==
           TableViewCellEditingStyle::Delete;
}

bool TableView::userDeleteRow(IndexPath indexPath) {
    auto keep = shared_from_this();
    auto ds = dataSource_.lock();
    if (!offersDelete(indexPath)) return false;
    // Closed before the commit, which may change the rows and leave the remembered index path
    // pointing at a different one. The table removes nothing itself; the data source changes its
    // data and asks for the reload.
    closeDelete();
    dynamic_cast<TableViewEditingDataSource&>(*ds).commitEditingStyle(*this, TableViewCellEditingStyle::Delete,
                                                                      indexPath);
    return true;
}

void TableView::showEditingControls() {
    // The delegate asked about a row may read the table's cells, which lays
    // the rows out again: once is enough.
    if (!deleteSwipe_ || showingEditingControls_) return;
    showingEditingControls_ = true;
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    // A copy, since offersDelete calls out to the delegate and data source, and a layout they
    // cause can change visible_ in the middle of the loop.
    const auto shown = visible_;
    for (const auto& [ip, cell] : shown) {
        if (editing_ && offersDelete(ip)) {
            cell->showEditingControl([weak, row = ip] {
                if (auto table = weak.lock()) table->showDelete(row);
            });
        } else {
            cell->hideEditingControl();
        }
    }
    showingEditingControls_ = false;
}

void TableView::showDelete(IndexPath indexPath) {
    auto it = visible_.find(indexPath);
    if (it == visible_.end() || !offersDelete(indexPath)) return;
    // At most one row is open: opening row 3 while row 1 is open closes row 1 first. closeDelete
    // resets deleteShown_, so the new row is stored after it.
    if (deleteShown_ != indexPath) closeDelete();
    deleteShown_ = indexPath;
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    it->second->showDeleteButton([weak, indexPath] {
        // userDeleteRow asks offersDelete again, so a row that stopped being deletable since it
        // was opened is not committed.
        if (auto table = weak.lock()) table->userDeleteRow(indexPath);
    });
}

void TableView::closeDelete() {
    if (!deleteShown_) return;
    // The row may have no cell any more; the record is cleared all the same.
    if (auto it = visible_.find(*deleteShown_); it != visible_.end()) it->second->hideDeleteButton();
    deleteShown_.reset();
}

void TableView::deleteSwiped(GestureRecognizer& swipe) {
    // A swipe closes a row showing its delete; else, out of editing mode,
    // it opens the row it is on when the row offers its delete.
    if (deleteShown_) {
        closeDelete();
        return;
    }
    const auto row = indexPathForRowAtPoint(swipe.locationInView());
    if (row && !editing_) showDelete(*row);
}

std::shared_ptr<View> TableView::hitTest(Point point) {
    auto hit = ScrollView::hitTest(point);
    if (!hit || !deleteShown_) return hit;
    auto it = visible_.find(*deleteShown_);
    const auto& button = it == visible_.end() ? nullptr : it->second->deleteButton();
    if (button && (hit == button || hit->isDescendantOfView(*button))) return hit;
    // Answering the table itself keeps the finger from reaching a cell, and brings the touch to
    // touchesEnded below, which closes the row. A point outside the table has already returned
    // null above.
    return shared_from_this();
}

void TableView::touchesBegan(const Touch& t) {
    // While a row is open the scroll view is told of neither the start nor the end of the touch,
    // so a tap that closes the row does nothing else.
    if (!deleteShown_) ScrollView::touchesBegan(t);
}

void TableView::touchesEnded(const Touch& t) {
    if (deleteShown_) closeDelete();
    else ScrollView::touchesEnded(t);
}

void TableView::beginDragging() {
    // The row closes before scrolling starts, while its cell is still in the window.
    closeDelete();
    ScrollView::beginDragging();
}

std::string TableView::dumpLine() const { return "table"; }

}  // namespace platform::ui
