#pragma once
// Views that only interface files make (no code of the app makes them): a
// tappable tag that toggles its colours, the empty-list placeholder (picture
// and message), a three-quarter ring showing a percentage, and a map pin's
// callout. Each keeps its subviews in plain properties. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ActivityIndicatorView;
}

namespace kesto {

class TextInputView : public platform::ui::View {
public:
    using View::View;
    // Builds the tag with `text`, unselected, and its one-tap toggle.
    // Nothing in the app calls it.
    void designView(const std::string& text);
    // The tap: toggles selected (red, white text) and unselected (light, teal text).
    // Nothing in the app calls it.
    void viewSeleted();
    // Lays the two subviews out again for the view's current size.
    // Nothing in the app calls them.
    void updateViewFrame();
    static platform::ui::Size GetSizeOftheString(const std::optional<std::string>& text,
                                                 const platform::ui::Font& font, platform::ui::Size size);

    bool isSeleted() const { return isSeleted_; }
    const std::shared_ptr<platform::ui::Label>& lblUsername() const { return lblUsername_; }
    const std::shared_ptr<platform::ui::ImageView>& imgView() const { return imgView_; }

private:
    bool isSeleted_ = false;
    std::shared_ptr<platform::ui::Label> lblUsername_;
    std::shared_ptr<platform::ui::ImageView> imgView_;
};

class NoRecordFoundCustomView : public platform::ui::View {
public:
    using View::View;
    // Nothing in the app calls it.
    void designView(const std::string& imageName, const std::string& message);
    const std::shared_ptr<platform::ui::Label>& lblNorecord() const { return lblNorecord_; }
    const std::shared_ptr<platform::ui::ImageView>& smileyIconImageView() const {
        return smileyIconImageView_;
    }

private:
    std::shared_ptr<platform::ui::Label> lblNorecord_;
    std::shared_ptr<platform::ui::ImageView> smileyIconImageView_;
};

class Circular_Progress : public platform::ui::View {
public:
    // One arc as drawn: angles in degrees, clockwise flag as the platform takes it.
    struct Arc {
        platform::ui::Point centre;
        double radius = 0;
        double startDegrees = 0;
        double endDegrees = 0;
        double lineWidth = 0;
        platform::ui::Color colour;
        int clockwise = 0;
    };

    using View::View;
    // Draws the used part (blue) and the rest (grey) of the ring, with a
    // 10-degree gap, and the percentage (or the title) in the middle.
    void drawRect(platform::ui::Rect rect);
    // The ring's arcs for the present percentage.
    std::vector<Arc> ringArcs() const;
    // Paints the ring (the percentage is the label's).
    void draw(platform::ui::Canvas& canvas) const override;
    // The label is made on the first draw and its text updated on every draw.
    void initializeLabel();

    long persent() const { return persent_; }
    void setPersent(long persent) {
        persent_ = persent;
        setNeedsDisplay();
    }
    const std::string& titletext() const { return titletext_; }
    void setTitletext(std::string text) {
        titletext_ = std::move(text);
        setNeedsDisplay();
    }
    const std::shared_ptr<platform::ui::Label>& progressLabel() const { return progressLabel_; }
    // The arcs of the last draw.
    const std::vector<Arc>& arcs() const { return arcs_; }

private:
    std::shared_ptr<platform::ui::Label> progressLabel_;
    long persent_ = 0;
    std::string titletext_;
    std::vector<Arc> arcs_;
};

class MapAnnotationView : public platform::ui::View {
public:
    using View::View;
    // Adds the red callout (20, 0, W - 40, 50).
    // Nothing in the app calls it.
    void designAnnotationView();
    const std::string& strAdress() const { return strAdress_; }
    void setStrAdress(std::string address) { strAdress_ = std::move(address); }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicator() const {
        return activityIndicator_;
    }
    void setActivityIndicator(std::shared_ptr<platform::ui::ActivityIndicatorView> indicator) {
        activityIndicator_ = std::move(indicator);
    }

private:
    std::string strAdress_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator_;
};

}  // namespace kesto
