#pragma once
// A form row holding a labelled text field: the title label is the field's
// left view (always shown, so typing starts after it), and an image view at
// the right end of the field shows a card brand where a form wants one. The
// form that makes the row sets the placeholder, delegate, tag, label text and
// any other trait of the field. Owned by its table. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

namespace kesto {

class TextFieldCustomCell : public platform::ui::TableViewCell {
    struct Made {};

public:
    // `width` and `height` are the row's size in points. The views join the
    // cell once it is owned, so a cell is made only here.
    static std::shared_ptr<TextFieldCustomCell> make(platform::ui::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier, double width, double height);
    TextFieldCustomCell(Made, platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier, double width,
                        double height);

    const std::shared_ptr<UITextFieldDiabledCP>& txtInputFields() const { return txtInputFields_; }
    const std::shared_ptr<platform::ui::Label>& lblterm() const { return lblterm_; }
    const std::shared_ptr<platform::ui::ImageView>& imgViewCard() const { return imgViewCard_; }
    // Shows `image` (a card brand; none clears it) in the image view, and
    // keeps the field's text clear of it: the field reaches under the image,
    // so while one is shown the text stops a few points before it.
    void setCardImage(platform::ui::ImagePtr image);

    // The gap between the end of the field's text and the card image.
    static constexpr double kGapBeforeCardImage = 4;

private:
    std::shared_ptr<UITextFieldDiabledCP> txtInputFields_;
    std::shared_ptr<platform::ui::Label> lblterm_;
    std::shared_ptr<platform::ui::ImageView> imgViewCard_;
};

}  // namespace kesto
