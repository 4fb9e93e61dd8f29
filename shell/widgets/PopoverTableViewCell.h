#pragma once
// One row of the pop-over menu: a right-aligned title and a 30 x 30 icon
// 18 points from the right edge, on a clear background. Owned by the menu's
// table. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace kesto {

class PopoverTableViewCell : public platform::ui::TableViewCell {
public:
    // The row layout for a row of `width` x `height`; the screen argument is not used.
    PopoverTableViewCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                         double width, double height, int screen);

    const std::shared_ptr<platform::ui::Label>& lblPopOverList() const { return lblPopOverList_; }
    const std::shared_ptr<platform::ui::ImageView>& imgPopList() const { return imgPopList_; }

    static std::shared_ptr<platform::ui::Label> CreatAlableWithFrame(platform::ui::Rect frame,
                                                                     const std::string& text,
                                                                     platform::ui::TextAlignment alignment,
                                                                     platform::ui::Color textColor,
                                                                     const platform::ui::Font& font);

private:
    std::shared_ptr<platform::ui::Label> lblPopOverList_;
    std::shared_ptr<platform::ui::ImageView> imgPopList_;
};

}  // namespace kesto
