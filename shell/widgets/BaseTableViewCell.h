#pragma once
// Base of the app's table cells, with the label and image factories they use to
// build their rows in code. Main thread only.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace kesto {

class BaseTableViewCell : public platform::ui::TableViewCell {
public:
    explicit BaseTableViewCell(const std::string& reuseIdentifier = "")
        : TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier) {}

    std::shared_ptr<platform::ui::Label> CreatAlableWithFrame(platform::ui::Rect frame, const std::string& title,
                                                              platform::ui::TextAlignment alignment,
                                                              platform::ui::Color textColor,
                                                              platform::ui::Font font) const;
    // A new image view with that frame.
    std::shared_ptr<platform::ui::ImageView> createImage(platform::ui::Rect frame) const;

    // The screen's height ratio the row sizes scale by (1 before it is known).
    static double heightRatio();
    // The row recognises its own left and right swipes (so the row swiped is
    // the one the list acts on), together with the list's other gestures.
    using SwipeAction = std::function<void(platform::ui::GestureRecognizer&)>;
    void addSwipeRecognizers(SwipeAction onLeft, SwipeAction onRight,
                             const std::weak_ptr<platform::ui::GestureRecognizerDelegate>& delegate);
};

}  // namespace kesto
