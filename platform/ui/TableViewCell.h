#pragma once
// A table row's cell: content view with the style's labels and image view,
// accessory, selection state and style, reuse identifier. A touch that ends on
// a cell selects its row in the table. Also the reusable header and footer
// view of a section.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

class TableView;
class Button;
class Control;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
public:
    void draw(Canvas& canvas) const override;
    // The separator line along the row's bottom edge, over the row's content
    // as on the phone, in the table's separator style and colour from the
    // separator inset's left to its right. None outside a table, where the
    // table's style is none, and under the last row of a section: the line
    // parts rows, and a screen that wants one under its last row draws it.
    void drawOver(Canvas& canvas) const override;
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Where a cell's own subviews go (first in the cell's subviews).
    std::shared_ptr<View> contentView();
    // The style's labels and image view, made on first use.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessory accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessory a) {
        accessoryType_ = a;
        setNeedsDisplay();
    }
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s) {
        selectionStyle_ = s;
        setNeedsDisplay();
    }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v) {
        backgroundView_ = std::move(v);
        setNeedsDisplay();
    }
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v) {
        selectedBackgroundView_ = std::move(v);
        setNeedsDisplay();
    }
    // Where the row's separator line starts and ends: the inset set on the
    // cell, else its table's, else the platform's 15 points from the left.
    EdgeInsets separatorInset() const;
    void setSeparatorInset(EdgeInsets i) {
        separatorInset_ = i;
        setNeedsDisplay();
    }
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets i) {
        layoutMargins_ = i;
        setNeedsDisplay();
    }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false) {
        (void)animated;
        editing_ = editing;
        setNeedsDisplay();
    }
    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    // The row's delete as the table offers it (see TableViewEditingDataSource):
    // the red Delete button at the row's right end, the row slid left by its
    // width; and in editing mode the red control at the row's left.
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    const std::shared_ptr<Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<Control>& editingControl() const { return editingControl_; }
    // How far the content view stands in from the row's left edge while the
    // control shows: the control and the air on either side of it.
    static constexpr double kEditingControlWidth = 38;

    // As the phone lays a cell out: an accessory view stands at the right
    // edge, centred in the height, and the content view ends where it begins
    // (and begins right of the control at the row's left in editing mode);
    // the style's labels span the content view, and in the subtitle style the
    // detail line stands under the title, the two centred in the height.
    // Placing the cell (a new frame) lays it out again.
    void setFrame(Rect frame) override;
    void layoutSubviews() override;

    void touchesBegan(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;
    std::string dumpLine() const override;

private:
    friend class TableView;
    void layOutSubtitle(double height);
    void showDeleteButton(std::function<void()> commit);
    void hideDeleteButton();
    void showEditingControl(std::function<void()> reveal);
    void hideEditingControl();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessory accessoryType_ = TableViewCellAccessory::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::optional<EdgeInsets> separatorInset_;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    std::weak_ptr<TableView> table_;
    // Whether the table placed the cell as the last row of its section.
    bool lastInSection_ = false;
    std::shared_ptr<Button> deleteButton_;
    std::shared_ptr<Control> editingControl_;
};

class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = "");
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<View> contentView();
    std::shared_ptr<Label> textLabel();
    virtual void prepareForReuse() {}

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
};

}  // namespace platform::ui
