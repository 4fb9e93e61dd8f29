#pragma once
// A toolbar: a bar of bar button items (flexible spaces among them) with its
// style and tint. Each item gets a view in the bar, so its touches go through
// the bar like any other; flexible spaces share the width the items leave.

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Toolbar : public View {
public:
    void draw(Canvas& canvas) const override;
    // Places the items: flexible spaces share the room the others leave.
    void layoutSubviews() override;
    using View::View;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    int barStyle() const { return barStyle_; }
    void setBarStyle(int s) {
        barStyle_ = s;
        setNeedsDisplay();
    }
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c) {
        barTintColor_ = c;
        setNeedsDisplay();
    }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) {
        translucent_ = t;
        setNeedsDisplay();
    }

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
    int barStyle_ = 0;
    std::optional<Color> barTintColor_;
    bool translucent_ = true;
};

}  // namespace platform::ui
