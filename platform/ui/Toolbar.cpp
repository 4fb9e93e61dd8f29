#include "platform/ui/Toolbar.h"

namespace platform::ui {

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& v : itemViews_) v->removeFromSuperview();
    itemViews_.clear();
    items_ = std::move(items);
    double x = 8;
    for (const auto& item : items_) {
        auto v = item ? item->makeBarView() : nullptr;
        if (!v) continue;
        Rect f = v->frame();
        if (f.width() <= 0 || f.height() <= 0) f.size = {44, 44};
        f.origin = {x, (frame().height() - f.height()) / 2};
        x += f.width() + 8;
        v->setFrame(f);
        addSubview(v);
        itemViews_.push_back(v);
    }
}

}  // namespace platform::ui
