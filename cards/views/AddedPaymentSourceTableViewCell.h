#pragma once
// The card row of the payment-source list: one card as a rounded tile with
// its brand logo, the masked number, the expiry (or the expired text) and a
// border by state (teal for the default card, grey otherwise; an expired card
// gets a dashed red outline instead). In editing mode it carries a check
// button that the list wires and places. Built whole in its initialiser; it
// holds nothing but its views. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace kesto {

// The dashed rounded outline drawn on an expired card's tile.
class DashedOutlineView : public platform::ui::View {
public:
    using View::View;
    platform::ui::Color strokeColor = platform::ui::Color::rgb(231, 67, 141);
    double lineWidth = 4;
    double cornerRadius = 10;
    double dashOn = 2;
    double dashOff = 1;
    std::string dumpLine() const override { return "dashed outline"; }
    // The outline along the view's edge, inside it (the tile clips what lies
    // outside), dash by dash around the rounded corners.
    void draw(platform::ui::Canvas& canvas) const override;
};

class AddedPaymentSourceTableViewCell : public platform::ui::TableViewCell {
public:
    AddedPaymentSourceTableViewCell(const std::string& reuseIdentifier, platform::ui::Rect frame,
                                    const std::string& expiryMonth, const std::string& expiryYear,
                                    const std::string& cardType, const std::string& cardNumber, bool editingMode,
                                    bool isCardExpired, bool isCardDeleted, bool isDefaultCard);

    const std::shared_ptr<platform::ui::View>& cardView() const { return cardView_; }
    const std::shared_ptr<platform::ui::ImageView>& cardImage() const { return cardImage_; }
    const std::shared_ptr<platform::ui::Label>& accountNumberLabel() const { return accountNumberLabel_; }
    const std::shared_ptr<platform::ui::Label>& cardExpiryLabel() const { return cardExpiryLabel_; }
    // Only in editing mode.
    const std::shared_ptr<platform::ui::Button>& btnCheckCard() const { return btnCheckCard_; }
    const std::shared_ptr<DashedOutlineView>& dashedOutline() const { return dashedOutline_; }

    static platform::ui::Color defaultBorderColor() { return platform::ui::Color::rgb(47, 137, 145); }
    static platform::ui::Color otherBorderColor() { return platform::ui::Color::rgb(210, 210, 211); }

private:
    std::shared_ptr<platform::ui::View> cardView_;
    std::shared_ptr<platform::ui::ImageView> cardImage_;
    std::shared_ptr<platform::ui::Label> accountNumberLabel_;
    std::shared_ptr<platform::ui::Label> cardExpiryLabel_;
    std::shared_ptr<platform::ui::Button> btnCheckCard_;
    std::shared_ptr<DashedOutlineView> dashedOutline_;
};

}  // namespace kesto
