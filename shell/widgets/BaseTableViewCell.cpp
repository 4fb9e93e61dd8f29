#include "shell/widgets/BaseTableViewCell.h"

#include "shell/widgets/HeaderViewCustomView.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<ui::Label> BaseTableViewCell::CreatAlableWithFrame(ui::Rect frame, const std::string& title,
                                                                   ui::TextAlignment alignment, ui::Color textColor,
                                                                   ui::Font font) const {
    return kesto::CreatAlableWithFrame(frame, title, alignment, textColor, std::move(font));
}

std::shared_ptr<ui::ImageView> BaseTableViewCell::createImage(ui::Rect frame) const {
    return std::make_shared<ui::ImageView>(frame);
}

}  // namespace kesto
