/*
 * Declares a control whose look is chosen by its state number. Each kind of value has its own map
 * from state to value, and lookup picks the entry for a state or the normal one. Setters change a
 * map and the label and image view are then filled from it, so the maps are the source and the two
 * views a copy. Insets and alignment apply to all states.
 */
#pragma once
// A button: title, title colour, image and background image per control state
// (a state without its own value shows the normal one), insets, and the
// control's targets. Its title label and image view belong to the button and
// are not among its subviews; subviews a screen adds are ordinary subviews.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// Subclasses Control for touches and targets, and overrides the three state setters because a new
// state can select other values from the maps.
class Button : public Control {
public:
    void draw(Canvas& canvas) const override;
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(Rect frame, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

    ButtonType buttonType() const { return type_; }

    // Passing no value, or a null image, to one of these setters removes the state's entry, and
    // the state falls back to normal. Removing the normal entry leaves states without their own
    // value with none.
    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state);
    std::optional<AttributedString> attributedTitleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setImage(ImagePtr image, unsigned state);
    ImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(ImagePtr image, unsigned state);
    ImagePtr backgroundImageForState(unsigned state) const;

    // Values for the button's present state.
    std::string currentTitle() const { return titleForState(state()).value_or(""); }
    std::optional<Color> currentTitleColor() const { return titleColorForState(state()); }
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Text or an image put straight into these views lasts until the next refresh overwrites it. A
    // font set on the label stays, and sizeThatFits measures with it.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    // Moves the title when drawn but leaves the fitting size alone; contentEdgeInsets is the one
    // that sizeThatFits adds.
    void setTitleEdgeInsets(EdgeInsets i) {
        titleEdgeInsets_ = i;
        setNeedsDisplay();
    }
    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(EdgeInsets i) {
        imageEdgeInsets_ = i;
        setNeedsDisplay();
    }
    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(EdgeInsets i) {
        contentEdgeInsets_ = i;
        setNeedsDisplay();
    }
    int contentHorizontalAlignment() const { return contentHorizontalAlignment_; }
    void setContentHorizontalAlignment(int a) {
        contentHorizontalAlignment_ = a;
        setNeedsDisplay();
    }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) {
        adjustsImageWhenHighlighted_ = a;
        setNeedsDisplay();
    }

    void setEnabled(bool e) override;
    void setSelected(bool s) override;
    void setHighlighted(bool h) override;

    Size sizeThatFits(Size size) const override;
    std::string dumpLine() const override;

private:
    // Matches the state number as a whole. A state combined from several flags finds just an entry
    // stored under that same combination, not one stored under a single flag, and otherwise gets
    // the normal value.
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state) {
        if (auto it = values.find(state); it != values.end()) return it->second;
        if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
        return std::nullopt;
    }
    // Must run after a change to a title, title colour, image or state, or the label and image
    // view keep showing the old values.
    void refresh();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    // The setters erase on null, so an entry found in either image map is a real image.
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgroundImages_;
    // Both are made in the constructor and used without a null check, so they must stay set.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets titleEdgeInsets_;
    EdgeInsets imageEdgeInsets_;
    EdgeInsets contentEdgeInsets_;
    int contentHorizontalAlignment_ = 0;
    bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace platform::ui
