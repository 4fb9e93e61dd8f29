#include "platform/ui/TableViewCell.h"

#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

namespace {
// The phone's red of a row's delete.
Color deleteRed() { return Color::rgb(255, 59, 48); }

// The red round control at an editable row's left in editing mode: a white
// bar across a red disc; a tap on it reveals the row's Delete button.
class DeleteControl : public Control {
public:
    using Control::Control;
    void draw(Canvas& canvas) const override {
        const Rect b = bounds();
        canvas.fillEllipse(b, deleteRed());
        canvas.fillRect(Rect{b.minX() + 5, b.midY() - 1, b.width() - 10, 2}, Color::whiteColor());
    }
    std::string dumpLine() const override { return "delete control"; }
};
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 44})) {}

// The content view joins the cell on first use. A cell that builds its views
// in its initialiser has no owner yet to link the content view to; the link
// is made when the content view is asked for again once the cell is owned
// (the table does so when it places the cell), and it is listed only once.
std::shared_ptr<View> TableViewCell::contentView() {
    if (contentView_->superview().get() != this) insertSubview(contentView_, 0);
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    contentView();
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>(Rect{15, 0, contentView_->frame().width() - 30, contentView_->frame().height()});
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    contentView();
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>(Rect{15, 22, contentView_->frame().width() - 30, 20});
        detailTextLabel_->setFont(Font::systemFont(12));
        contentView_->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    contentView();
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>(Rect{0, 0, 44, 44});
        contentView_->insertSubview(imageView_, 0);
    }
    return imageView_;
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
}

EdgeInsets TableViewCell::separatorInset() const {
    if (separatorInset_) return *separatorInset_;
    if (const auto table = table_.lock()) return table->separatorInset();
    return EdgeInsets{0, 15, 0, 0};
}

void TableViewCell::setFrame(Rect frame) {
    View::setFrame(frame);
    // The table puts the content view back to the row's full width when it
    // places a cell, reused or not.
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    const Size size = bounds().size;
    // A row showing its Delete button slides left by the button's width,
    // the control at its left in editing mode with it; in editing mode the
    // content view stands right of that control, as on the phone, so the
    // row's own views never slide under it.
    const double slide = deleteButton_ ? deleteButton_->frame().width() : 0;
    const double indent = editingControl_ ? kEditingControlWidth : 0;
    double contentWidth = size.width;
    if (accessoryView_) {
        // 15 points from the right edge, as the platform's accessory stands.
        const Size own = accessoryView_->frame().size;
        const double x = std::max(0.0, size.width - 15 - own.width);
        accessoryView_->setFrame(Rect{x - slide, (size.height - own.height) / 2, own.width, own.height});
        contentWidth = x;
    }
    contentWidth = std::max(0.0, contentWidth - indent);
    const Rect content = contentView_->frame();
    contentView_->setFrame(Rect{indent - slide, content.origin.y, contentWidth, size.height});
    if (deleteButton_) deleteButton_->setFrame(Rect{size.width - slide, 0, slide, size.height});
    if (editingControl_) editingControl_->setFrame(Rect{8 - slide, (size.height - 22) / 2, 22, 22});
    // The style's labels run to 15 points before the content view's end.
    for (const auto& label : {textLabel_, detailTextLabel_}) {
        if (!label) continue;
        const Rect f = label->frame();
        label->setFrame(Rect{f.origin.x, f.origin.y, std::max(0.0, contentWidth - 15 - f.origin.x), f.size.height});
    }
    if (style_ == TableViewCellStyle::Subtitle) layOutSubtitle(size.height);
}

// The subtitle style: the title over its detail line, each as high as its
// text, the two together centred in the row; a title without a detail line
// is centred alone.
void TableViewCell::layOutSubtitle(double height) {
    if (!textLabel_) return;
    const Rect title = textLabel_->frame();
    if (!detailTextLabel_ || detailTextLabel_->text().empty()) {
        textLabel_->setFrame(Rect{title.origin.x, 0, title.size.width, height});
        return;
    }
    const Rect detail = detailTextLabel_->frame();
    const double titleHeight = textLabel_->sizeThatFits(title.size).height;
    const double detailHeight = detailTextLabel_->sizeThatFits(detail.size).height;
    const double top = std::max(0.0, (height - titleHeight - detailHeight) / 2);
    textLabel_->setFrame(Rect{title.origin.x, top, title.size.width, titleHeight});
    detailTextLabel_->setFrame(Rect{detail.origin.x, top + titleHeight, detail.size.width, detailHeight});
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    setNeedsDisplay();
}
void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void TableViewCell::touchesBegan(const Touch&) { setHighlighted(true); }
void TableViewCell::touchesCancelled(const Touch&) { setHighlighted(false); }

void TableViewCell::touchesEnded(const Touch&) {
    setHighlighted(false);
    auto table = table_.lock();
    if (!table) return;
    if (auto ip = table->indexPathForCell(*this)) table->userSelectRow(*ip);
}

void TableViewCell::showDeleteButton(std::function<void()> commit) {
    if (!deleteButton_) {
        deleteButton_ = std::make_shared<Button>();
        deleteButton_->setTitle("Delete", ControlStateNormal);
        deleteButton_->setTitleColor(Color::whiteColor(), ControlStateNormal);
        deleteButton_->titleLabel()->setFont(Font::systemFont(17));
        deleteButton_->setBackgroundColor(deleteRed());
        const double width = deleteButton_->sizeThatFits({}).width + 30;
        deleteButton_->setFrame(Rect{bounds().width() - width, 0, width, bounds().height()});
        addSubview(deleteButton_);
    }
    deleteButton_->removeTargets(ControlEventTouchUpInside);
    deleteButton_->addTarget([commit = std::move(commit)](Control&) { commit(); }, ControlEventTouchUpInside);
    setNeedsLayout();
}

void TableViewCell::hideDeleteButton() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

void TableViewCell::showEditingControl(std::function<void()> reveal) {
    if (!editingControl_) {
        editingControl_ = std::make_shared<DeleteControl>(Rect{8, (bounds().height() - 22) / 2, 22, 22});
        addSubview(editingControl_);
    }
    editingControl_->removeTargets(ControlEventTouchUpInside);
    editingControl_->addTarget([reveal = std::move(reveal)](Control&) { reveal(); }, ControlEventTouchUpInside);
    setNeedsLayout();
}

void TableViewCell::hideEditingControl() {
    if (!editingControl_) return;
    editingControl_->removeFromSuperview();
    editingControl_.reset();
    setNeedsLayout();
}

std::string TableViewCell::dumpLine() const {
    auto table = table_.lock();
    std::string line = "row";
    if (table) {
        if (auto ip = table->indexPathForCell(*this)) {
            line.append(" ").append(std::to_string(ip->section)).append(".").append(std::to_string(ip->row));
        }
    }
    if (selected_) line.append(" (selected)");
    return line;
}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 22}),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 22})) {}

std::shared_ptr<View> TableViewHeaderFooterView::contentView() {
    if (contentView_->superview().get() != this) insertSubview(contentView_, 0);
    return contentView_;
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    contentView();
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>(Rect{15, 0, 290, 22});
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

}  // namespace platform::ui
