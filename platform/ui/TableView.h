#pragma once
// A table: sections of rows drawn through a data source and a delegate (both
// weak, as the platform keeps them). Rows are loaded lazily on layout (a
// shown table lays itself out when its screen appears; reading cells lays it
// out first) and only the rows within the visible window get cells; cells
// that scroll out go back to a reuse pool by identifier. A table that was
// never given a height shows every row.
//
// Delegate methods whose absence matters answer std::optional: nullopt means
// "not implemented" and the table's own value applies (row and header
// heights).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewStyle { Plain, Grouped };
// How a table draws the line between its rows (the platform's numbers, which
// the screens pass as they are): none, or one thin line (the etched line of
// older systems is drawn as the single line).
enum TableViewCellSeparatorStyle : int {
    TableViewCellSeparatorStyleNone = 0,
    TableViewCellSeparatorStyleSingleLine = 1,
    TableViewCellSeparatorStyleSingleLineEtched = 2,
};
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return true; }
};

// A data source whose rows a person may delete. The table offers a row's
// delete only when its data source is one of these (as the phone offers it
// only to a data source that commits edits), the row can be edited and its
// editing style is Delete: a leftward swipe on the row slides it left and
// reveals a red Delete button at its right end; in editing mode the red
// control drawn at the row's left reveals it instead. A tap on Delete
// commits; a tap elsewhere in the list, a swipe or a scroll closes the row.
class TableViewEditingDataSource {
public:
    virtual ~TableViewEditingDataSource() = default;
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
    // The row to select instead, or nullopt to refuse; by default the row itself.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
};

class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> d);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> d);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; setNeedsReload(); }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; setNeedsReload(); }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; setNeedsReload(); }
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> v);
    // The rows' separator lines: colour (unset: the platform's light grey,
    // defaultSeparatorColor), style (TableViewCellSeparatorStyle) and the
    // inset a row's line takes unless its cell sets its own.
    static Color defaultSeparatorColor() { return Color::rgb(200, 199, 204); }
    std::optional<Color> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> c) {
        separatorColor_ = c;
        setNeedsDisplay();
    }
    int separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(int s) {
        separatorStyle_ = s;
        setNeedsDisplay();
    }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets i) {
        separatorInset_ = i;
        setNeedsDisplay();
    }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Cells by identifier: registered factories make new cells; the pool
    // hands back cells that left the screen.
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    // A pooled cell, a new one from a registered factory, or null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, for a row: an identifier with no factory and no pooled cell
    // throws UnknownIdentifier (a programming error).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, IndexPath);
    void registerHeaderFooterFactory(const std::string& identifier,
                                     std::function<std::shared_ptr<TableViewHeaderFooterView>()> factory);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(const std::string& id);

    // Asks the data source again on the next layout (and at once when read).
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>&, int animation = 0) { (void)animation; reloadData(); }
    void insertRowsAtIndexPaths(const std::vector<IndexPath>&, int animation = 0) { (void)animation; reloadData(); }
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>&, int animation = 0) { (void)animation; reloadData(); }
    void reloadSections(const std::vector<int>&, int animation = 0) { (void)animation; reloadData(); }

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // The cell of a visible row, or null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);
    Rect rectForRowAtIndexPath(IndexPath indexPath);
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    // Selection by code: no delegate calls.
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

    // A person's actions: touching a row (willSelect, select, didSelect, with
    // didDeselect for the row selected before) and the Delete button of a
    // swiped row (commitEditingStyle when the row can be edited). Each
    // answers whether it reached the data source or delegate.
    bool userSelectRow(IndexPath indexPath);
    bool userDeleteRow(IndexPath indexPath);
    // The row showing its Delete button, if any.
    std::optional<IndexPath> indexPathShowingDelete() const { return deleteShown_; }

    // While a row shows its Delete button, a finger anywhere else in the list
    // lands on the list itself, which closes the row.
    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touch& t) override;
    void touchesEnded(const Touch& t) override;
    void beginDragging() override;

    // How many times the data source was asked for a cell (reuse tests).
    int cellRequests() const { return cellRequests_; }

    void layoutSubviews() override;
    std::string dumpLine() const override;

private:
    friend class TableViewCell;
    struct RowGeometry {
        IndexPath indexPath;
        Rect frame;
    };
    struct SectionGeometry {
        Rect header;
        Rect footer;
        int rows = 0;
    };
    void setNeedsReload() {
        needsReload_ = true;
        setNeedsLayout();
    }
    void computeGeometry();
    void layoutVisibleRows();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void ensureLoaded();
    Rect visibleWindow() const;
    // Whether a person may delete the row: see TableViewEditingDataSource.
    bool offersDelete(IndexPath indexPath);
    // The red editing control on each shown row that offers its delete, in
    // editing mode; none otherwise.
    void showEditingControls();
    void showDelete(IndexPath indexPath);
    void closeDelete();
    void deleteSwiped(GestureRecognizer& swipe);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_ = 22;
    double sectionFooterHeight_ = 22;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::optional<Color> separatorColor_;
    int separatorStyle_ = TableViewCellSeparatorStyleSingleLine;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true;
    bool editing_ = false;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewHeaderFooterView>()>> headerFactories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerPool_;
    bool needsReload_ = true;
    std::vector<SectionGeometry> sections_;
    std::vector<RowGeometry> rows_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headerViews_;
    std::optional<IndexPath> selected_;
    int cellRequests_ = 0;
    std::optional<IndexPath> deleteShown_;
    // The list's own swipe that reveals a row's delete, while its data
    // source commits edits.
    std::shared_ptr<GestureRecognizer> deleteSwipe_;
    bool showingEditingControls_ = false;
};

}  // namespace platform::ui
