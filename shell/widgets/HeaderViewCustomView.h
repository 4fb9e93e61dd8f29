#pragma once
// The standard table section header: a light background, a grey title label the
// owning screen fills, and a separator line along the bottom. Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kesto {

// A label with the frame, a clear background, the alignment, font, text and
// colour given (shared by the header and the base table cell).
std::shared_ptr<platform::ui::Label> CreatAlableWithFrame(platform::ui::Rect frame, const std::string& title,
                                                          platform::ui::TextAlignment alignment,
                                                          platform::ui::Color textColor, platform::ui::Font font);

class HeaderViewCustomView : public platform::ui::TableViewHeaderFooterView {
public:
    HeaderViewCustomView(const std::string& reuseIdentifier, double width, double height);

    const std::shared_ptr<platform::ui::Label>& lblHeaderView() const { return lblHeaderView_; }
    std::shared_ptr<platform::ui::Label> CreatAlableWithFrame(platform::ui::Rect frame, const std::string& title,
                                                              platform::ui::TextAlignment alignment,
                                                              platform::ui::Color textColor,
                                                              platform::ui::Font font) const;

private:
    std::shared_ptr<platform::ui::Label> lblHeaderView_;
};

}  // namespace kesto
