#pragma once
// A bar button item of a navigation bar or toolbar: a title, an image, a
// system item (flexible space among them) or a custom view, with its action.
// The action's target is not retained: capture weak pointers or use the
// weak-target form. When an item sits in a shown bar, view() is the view that
// takes its touches (the custom view, or a button the bar makes for it).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace platform::ui {

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
    Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize, Bookmarks,
    Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward
};

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    BarButtonItem(std::string title, BarButtonItemStyle style, Action action = nullptr);
    BarButtonItem(ImagePtr image, BarButtonItemStyle style, Action action = nullptr);
    BarButtonItem(BarButtonSystemItem item, Action action = nullptr);
    explicit BarButtonItem(std::shared_ptr<View> customView);

    const std::string& title() const { return title_; }
    void setTitle(std::string t) {
        title_ = std::move(t);
        barViewResized();
    }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr i) {
        image_ = std::move(i);
        Display::changed();
    }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s) {
        style_ = s;
        Display::changed();
    }
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    // A custom view that is a control follows the item's enabled state from
    // the start: disabling the item disables it, enabling it enables it.
    void setCustomView(std::shared_ptr<View> v);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    double width() const { return width_; }
    void setWidth(double w) {
        width_ = w;
        Display::changed();
    }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> c) {
        tintColor_ = c;
        Display::changed();
    }
    void setTitleTextAttributes(TextAttributes a, unsigned state) {
        titleTextAttributes_[state] = std::move(a);
        barViewResized();
    }
    std::optional<TextAttributes> titleTextAttributes(unsigned state) const;
    // The font its title is drawn in: that of its normal-state attributes,
    // else the bar's own.
    Font titleFont() const;
    // The size of the view a bar makes for a titled or pictured item: as wide
    // as the title in its own font (a picture gets a finger's width).
    Size barItemSize() const;

    void setAction(Action action) { action_ = std::move(action); }
    template <class T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*method)()) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, method](BarButtonItem&) {
            if (auto t = weak.lock()) ((*t).*method)();
        };
    }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Runs the action when the item is enabled; answers whether it ran.
    bool fire();

    // The view showing this item in a bar, or null when it is in none.
    std::shared_ptr<View> view() const;
    // Makes the view a bar shows for this item (the custom view when set).
    std::shared_ptr<View> makeBarView();
    std::string describe() const;

private:
    // A new title or font changes the width the item takes in its bar, so
    // the bar places its items again.
    void barViewResized();

    std::string title_;
    ImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    bool enabled_ = true;
    int tag_ = 0;
    double width_ = 0;
    std::optional<Color> tintColor_;
    std::map<unsigned, TextAttributes> titleTextAttributes_;
    Action action_;
    std::weak_ptr<View> barView_;
};

// The font of a titled bar item.
inline const Font kBarItemFont = Font::named("Helvetica", 17);

// The button a bar makes for a plain item: a touch on it fires the item.
class BarItemButton : public Control {
public:
    void draw(Canvas& canvas) const override;
    explicit BarItemButton(std::weak_ptr<BarButtonItem> item) : item_(std::move(item)) {}
    std::shared_ptr<BarButtonItem> item() const { return item_.lock(); }
    void touchesEnded(const Touch& touch) override;
    std::string dumpLine() const override;

private:
    std::weak_ptr<BarButtonItem> item_;
};

}  // namespace platform::ui
