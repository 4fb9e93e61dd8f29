#pragma once
// A tab bar item: title, image and selected image, title attributes per
// state, tag and badge value. While the item sits in a tab bar it has a view
// (its button in the bar); while a badge value is set that view holds a
// BadgeView, which exists only while there is a value. Screens may add their
// own subviews to the badge view.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace platform::ui {

class TabBarItem;

// The round badge on a tab item: a label with the badge text on a coloured view.
class BadgeView : public View {
public:
    BadgeView();
    void setText(const std::string& text);
    const std::shared_ptr<Label>& label() const { return label_; }
    std::string dumpLine() const override { return "badge " + quoteForDump(label_->text()); }

private:
    std::shared_ptr<Label> label_;
};

// The button of one item in a tab bar.
class TabBarButton : public Control {
public:
    void draw(Canvas& canvas) const override;
    explicit TabBarButton(std::weak_ptr<TabBarItem> item) : item_(std::move(item)) {}
    std::shared_ptr<TabBarItem> item() const { return item_.lock(); }
    std::string dumpLine() const override;

private:
    std::weak_ptr<TabBarItem> item_;
};

class TabBarItem : public std::enable_shared_from_this<TabBarItem> {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage = nullptr)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string t) {
        title_ = std::move(t);
        Display::changed();
    }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr i) {
        image_ = std::move(i);
        Display::changed();
    }
    const ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ImagePtr i) {
        selectedImage_ = std::move(i);
        Display::changed();
    }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) {
        enabled_ = e;
        Display::changed();
    }
    void setTitleTextAttributes(TextAttributes a, unsigned state) {
        titleTextAttributes_[state] = std::move(a);
        Display::changed();
    }
    // The item's own attributes for `state`, else the app-wide ones.
    std::optional<TextAttributes> titleTextAttributes(unsigned state) const;

    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    // nullopt removes the badge and its view.
    void setBadgeValue(std::optional<std::string> value);
    // The badge view while a badge value is set and the item is in a bar.
    std::shared_ptr<BadgeView> badgeView() const;

    // The item's button while it sits in a tab bar.
    std::shared_ptr<TabBarButton> view() const { return view_.lock(); }
    std::shared_ptr<TabBarButton> makeBarView();

private:
    void refreshBadge();

    std::string title_;
    ImagePtr image_;
    ImagePtr selectedImage_;
    int tag_ = 0;
    bool enabled_ = true;
    std::map<unsigned, TextAttributes> titleTextAttributes_;
    std::optional<std::string> badgeValue_;
    std::weak_ptr<TabBarButton> view_;
};

}  // namespace platform::ui
