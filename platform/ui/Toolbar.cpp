#include "platform/ui/Toolbar.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr double kMargin = 8;
constexpr double kGap = 8;
}  // namespace

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& v : itemViews_) v->removeFromSuperview();
    itemViews_.clear();
    items_ = std::move(items);
    for (const auto& item : items_) {
        auto v = item ? item->makeBarView() : nullptr;
        if (!v) continue;
        Rect f = v->frame();
        if (f.width() <= 0 || f.height() <= 0) f.size = {44, 44};
        v->setFrame(f);
        addSubview(v);
        itemViews_.push_back(v);
    }
    layoutSubviews();
}

void Toolbar::layoutSubviews() {
    // Items stand left to right with a small gap; a fixed space takes its
    // width and the flexible spaces share what the bar has left, so items
    // between and after them move to the middle and the right as on the phone.
    double used = 0;
    int flexible = 0;
    int shown = 0;
    for (const auto& item : items_) {
        if (!item) continue;
        const auto kind = item->systemItem();
        if (kind == BarButtonSystemItem::FlexibleSpace) {
            ++flexible;
        } else if (kind == BarButtonSystemItem::FixedSpace) {
            used += item->width();
        } else if (auto v = item->view(); v && v->superview().get() == this) {
            used += v->frame().width();
            ++shown;
        }
    }
    used += kGap * std::max(0, shown - 1);
    const double spare = frame().width() - 2 * kMargin - used;
    const double stretch = flexible > 0 && spare > 0 ? spare / flexible : 0;
    double x = kMargin;
    bool first = true;
    for (const auto& item : items_) {
        if (!item) continue;
        const auto kind = item->systemItem();
        if (kind == BarButtonSystemItem::FlexibleSpace) {
            x += stretch;
            continue;
        }
        if (kind == BarButtonSystemItem::FixedSpace) {
            x += item->width();
            continue;
        }
        auto v = item->view();
        if (!v || v->superview().get() != this) continue;
        if (!first) x += kGap;
        first = false;
        Rect f = v->frame();
        f.origin = {x, (frame().height() - f.height()) / 2};
        v->setFrame(f);
        x += f.width();
    }
}

}  // namespace platform::ui
