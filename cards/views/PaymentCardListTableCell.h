#pragma once
// The card row of the card list with edit and of the card settings: one card
// on a card picture with its logo, name (a label, or a name field while the
// name is edited), number and expiry. In editing, a blurred overlay offers
// three default buttons and, when the profile holds two or more cards, a
// delete button slides in. The row attaches no actions: the using screen wires
// the buttons and the name field. Main thread only.
#include <memory>

#include "shell/widgets/BaseTableViewCell.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "model/CardInfoBO.h"

#include "platform/ui/Button.h"
#include "platform/ui/VisualEffectView.h"

namespace kesto {

class PaymentCardListTableCell : public BaseTableViewCell {
public:
    PaymentCardListTableCell(const std::string& reuseIdentifier, double tableWidth, double cellHeight, bool isLastRow);

    void updateCard(const std::shared_ptr<CardInfoBO>& card);
    void editTableCell();
    void resetframeofTableCell();
    void changeCardName();
    void resetCardName();

    const std::shared_ptr<platform::ui::ImageView>& imgCardBg() const { return imgCardBg_; }
    const std::shared_ptr<platform::ui::ImageView>& imgCardType() const { return imgCardType_; }
    const std::shared_ptr<platform::ui::Label>& lblCardName() const { return lblCardName_; }
    const std::shared_ptr<UITextFieldDiabledCP>& txtCardName() const { return txtCardName_; }
    const std::shared_ptr<platform::ui::Label>& lblCardNumber() const { return lblCardNumber_; }
    const std::shared_ptr<platform::ui::Label>& lblCardExpireDate() const { return lblCardExpireDate_; }
    const std::shared_ptr<platform::ui::View>& imgSetDefault() const { return imgSetDefault_; }
    const std::shared_ptr<platform::ui::Label>& lblSetDefault() const { return lblSetDefault_; }
    const std::shared_ptr<platform::ui::Button>& btnP2PUserDefault() const { return btnP2PUserDefault_; }
    const std::shared_ptr<platform::ui::Button>& btnP2BUserDefault() const { return btnP2BUserDefault_; }
    const std::shared_ptr<platform::ui::Button>& btnInstoreUserDefault() const { return btnInstoreUserDefault_; }
    const std::shared_ptr<platform::ui::Button>& btnDelete() const { return btnDelete_; }
    const std::shared_ptr<platform::ui::VisualEffectView>& visualEffectView() const { return visualEffectView_; }
    // Nothing in the app calls it.
    bool hasSeparator() const { return separator_ != nullptr; }

    static platform::ui::Color expiredColor() { return platform::ui::Color::rgb(225, 34, 135); }

private:
    void placeCard(double x);
    void setOverlayShown(bool shown);

    std::shared_ptr<platform::ui::ImageView> imgCardBg_;
    std::shared_ptr<platform::ui::ImageView> imgCardType_;
    std::shared_ptr<platform::ui::Label> lblCardName_;
    std::shared_ptr<UITextFieldDiabledCP> txtCardName_;
    std::shared_ptr<platform::ui::Label> lblCardNumber_;
    std::shared_ptr<platform::ui::Label> lblCardExpireDate_;
    std::shared_ptr<platform::ui::View> imgSetDefault_;
    std::shared_ptr<platform::ui::Label> lblSetDefault_;
    std::shared_ptr<platform::ui::Button> btnP2PUserDefault_;
    std::shared_ptr<platform::ui::Button> btnP2BUserDefault_;
    std::shared_ptr<platform::ui::Button> btnInstoreUserDefault_;
    std::shared_ptr<platform::ui::Button> btnDelete_;
    std::shared_ptr<platform::ui::VisualEffectView> visualEffectView_;
    std::shared_ptr<platform::ui::ImageView> separator_;
};

// The last row of the card list with edit: an empty card with a plus sign and
// the text "add card".
class AddNewCardTableCell : public BaseTableViewCell {
public:
    AddNewCardTableCell(const std::string& reuseIdentifier, double tableWidth, double cellHeight, bool isLastRow);
    const std::shared_ptr<platform::ui::ImageView>& imgCardBg() const { return imgCardBg_; }

private:
    std::shared_ptr<platform::ui::ImageView> imgCardBg_;
};

}  // namespace kesto
