#pragma once
// The rows of the card settings screen: the secure row (a padlock and
// "Secure your card") and the payment-kind panel (three columns, each a title
// and a square button with an inactive and an active picture, and a line of
// explanation under them). Neither reacts to anything: no button has an action
// and nothing selects one. Main thread only.
#include <memory>
#include <string>

#include "shell/widgets/BaseTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace kesto {

class CardSecureTableViewCell : public BaseTableViewCell {
public:
    CardSecureTableViewCell(const std::string& reuseIdentifier, double tableWidth, double cellHeight, bool isLastRow);
    const std::shared_ptr<platform::ui::ImageView>& imgSecure() const { return imgSecure_; }
    const std::shared_ptr<platform::ui::Label>& lblText() const { return lblText_; }

private:
    std::shared_ptr<platform::ui::ImageView> imgSecure_;
    std::shared_ptr<platform::ui::Label> lblText_;
};

class HeaderCardSetting : public platform::ui::TableViewHeaderFooterView {
public:
    static constexpr double kPanelHeight = 184;
    static constexpr double kButtonSide = 82;

    // Made through make: the panel is attached once the header is owned.
    static std::shared_ptr<HeaderCardSetting> make(const std::string& reuseIdentifier, double width, double height);
    explicit HeaderCardSetting(const std::string& reuseIdentifier) : TableViewHeaderFooterView(reuseIdentifier) {}
    const std::shared_ptr<platform::ui::Button>& btnKestoFriend() const { return btnKestoFriend_; }
    const std::shared_ptr<platform::ui::Button>& btnOnlineShopping() const { return btnOnlineShopping_; }
    const std::shared_ptr<platform::ui::Button>& btnTapTopay() const { return btnTapTopay_; }
    const std::shared_ptr<platform::ui::Label>& lblInfo() const { return lblInfo_; }

private:
    void build(double width, double height);

    std::shared_ptr<platform::ui::Button> btnKestoFriend_;
    std::shared_ptr<platform::ui::Button> btnOnlineShopping_;
    std::shared_ptr<platform::ui::Button> btnTapTopay_;
    std::shared_ptr<platform::ui::Label> lblInfo_;
};

}  // namespace kesto
