#pragma once
// A collection view with a flow layout, as far as the screens use one: items
// in sections drawn through a weak data source, item sizes and a section
// header size from the weak delegate, a header view per section, reusable
// cells by identifier, selection by touch, and horizontal paging. Vertical
// flows fill rows across the width; horizontal flows put the items of a
// section side by side. Like the table, only items within the visible window
// get cells and cells that scroll out are reused.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

class CollectionView;

class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(std::string reuseIdentifier = "") : reuseIdentifier_(std::move(reuseIdentifier)) {}
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<View> contentView();
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s) {
        selected_ = s;
        setNeedsDisplay();
    }
    virtual void prepareForReuse() {}
    void touchesEnded(const Touch&) override;

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_ = std::make_shared<View>();
    bool selected_ = false;
    std::weak_ptr<CollectionView> collection_;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, IndexPath) = 0;
    // The section header (kind "UICollectionElementKindSectionHeader").
    virtual std::shared_ptr<View> viewForHeaderInSection(CollectionView&, int) { return nullptr; }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, IndexPath) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, int) { return std::nullopt; }
    virtual void didSelectItemAtIndexPath(CollectionView&, IndexPath) {}
};

enum class ScrollDirection { Vertical, Horizontal };

class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string&)>;

    explicit CollectionView(Rect frame = {}) : ScrollView(frame) {}

    void setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
        dataSource_ = std::move(d);
        reloadData();
    }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
        ScrollView::setDelegate(d);
        delegate_ = std::move(d);
        reloadData();
    }
    // The flow layout's settings.
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection d) { direction_ = d; reloadData(); }
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s) { itemSize_ = s; reloadData(); }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double s) { lineSpacing_ = s; reloadData(); }
    double minimumInteritemSpacing() const { return itemSpacing_; }
    void setMinimumInteritemSpacing(double s) { itemSpacing_ = s; reloadData(); }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets i) { sectionInset_ = i; reloadData(); }

    void registerCellFactory(const std::string& identifier, CellFactory factory) { factories_[identifier] = std::move(factory); }
    // A pooled or new cell; an unknown identifier throws UnknownIdentifier.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier, IndexPath);

    void reloadData() {
        needsReload_ = true;
        setNeedsLayout();
    }
    int numberOfItemsInSection(int section);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath indexPath);
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    Rect frameForItemAtIndexPath(IndexPath indexPath);
    std::shared_ptr<View> headerForSection(int section);
    void scrollToItemAtIndexPath(IndexPath indexPath, bool animated);
    // A person touches an item: the delegate hears didSelect.
    bool userSelectItem(IndexPath indexPath);
    int cellRequests() const { return cellRequests_; }

    void layoutSubviews() override;
    std::string dumpLine() const override { return "collection"; }

private:
    void ensureLoaded();
    void layoutVisible();

    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double itemSpacing_ = 10;
    EdgeInsets sectionInset_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
    bool needsReload_ = true;
    std::vector<std::pair<IndexPath, Rect>> items_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    int cellRequests_ = 0;
};

}  // namespace platform::ui
