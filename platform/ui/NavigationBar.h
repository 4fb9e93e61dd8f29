#pragma once
// The navigation bar of a navigation controller: its looks (tint, background
// and shadow images, title attributes, translucency) and the items of the top
// screen, shown as subviews: a back button, the left items, the title (a
// label or the title view) and the right items. Like the platform's bar it
// has a background view holding a thin hairline image view at its bottom;
// screens that hide the hairline remove image views from the bar's subviews.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace platform::ui {

class NavigationBar : public View {
public:
    void draw(Canvas& canvas) const override;
    NavigationBar();

    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c) {
        barTintColor_ = c;
        setNeedsDisplay();
    }
    bool isTranslucent() const { return translucent_; }
    // An opaque bar has the screen's view laid out below it; a translucent
    // one keeps the view under it.
    void setTranslucent(bool t);
    void setHidden(bool h) override;
    // Told when where the content begins changes (translucency, hidden).
    void setPlacementChangeHandler(std::function<void()> handler) { onPlacementChange_ = std::move(handler); }
    int barStyle() const { return barStyle_; }
    void setBarStyle(int s) {
        barStyle_ = s;
        setNeedsDisplay();
    }
    const std::optional<TextAttributes>& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(std::optional<TextAttributes> a);
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr i) {
        backgroundImage_ = std::move(i);
        setNeedsDisplay();
    }
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr i) {
        shadowImage_ = std::move(i);
        setNeedsDisplay();
    }

    // The background view and the hairline image view inside it.
    const std::shared_ptr<View>& backgroundView() const { return background_; }
    const std::shared_ptr<ImageView>& hairline() const { return hairline_; }
    // Whether the hairline still shows: it is in the bar and not hidden, and
    // no empty shadow image replaced it.
    bool hairlineVisible() const;

    // Shows `item`; with `backTitle`, a back button that runs `onBack`.
    void showItem(const std::shared_ptr<NavigationItem>& item, std::optional<std::string> backTitle,
                  std::function<void()> onBack);
    std::shared_ptr<NavigationItem> topItem() const { return item_.lock(); }
    // The back button now shown, or null.
    const std::shared_ptr<BarButtonItem>& backItem() const { return backItem_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

    std::string dumpLine() const override;
    // Places the items again: an item's title or font may have changed its
    // width since the bar showed it.
    void layoutSubviews() override;

private:
    void rebuild();
    // Places the back button and the left items from the left edge, the right
    // items from the right edge, the title view in the middle and the title
    // in the room between them.
    void placeItems();
    // Sizes the title label to its text within the room the items leave; a
    // room too narrow for its first letter and the ellipsis shows no title.
    void placeTitle();

    std::optional<Color> barTintColor_;
    bool translucent_ = true;
    int barStyle_ = 0;
    std::optional<TextAttributes> titleTextAttributes_;
    ImagePtr backgroundImage_;
    ImagePtr shadowImage_;
    std::shared_ptr<View> background_;
    std::shared_ptr<ImageView> hairline_;
    std::shared_ptr<Label> titleLabel_;
    std::weak_ptr<NavigationItem> item_;
    std::optional<std::string> backTitle_;
    std::function<void()> onBack_;
    std::shared_ptr<BarButtonItem> backItem_;
    std::vector<std::shared_ptr<View>> itemViews_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
    std::shared_ptr<View> titleView_;
    // Where the left items end and the right items begin.
    std::pair<double, double> titleRoom_{0, 0};
    std::function<void()> onPlacementChange_;
};

}  // namespace platform::ui
