#pragma once
// Card views that no road of the app shows: the pop-over card picker with its
// card row, and the card-number / security-code entry row. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "shell/widgets/BaseTableViewCell.h"

#include "model/CardInfoBO.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

// Both optional.
class SelectPaymentSourceCard_Popover_delegate {
public:
    virtual ~SelectPaymentSourceCard_Popover_delegate() = default;
    virtual void selectCardDetail(const std::shared_ptr<CardInfoBO>& /*card*/) {}
    // Nothing in the app calls it.
    virtual void disMissCardInfoView() {}
};

// A card row of the picker: the brand, "<type> <last four>", and a tick on the chosen card.
class CardInfoTablCell : public BaseTableViewCell {
public:
    CardInfoTablCell(const std::string& reuseIdentifier, double width, double height);
    void updateCardInfo(const std::shared_ptr<CardInfoBO>& card, const std::shared_ptr<CardInfoBO>& seletedCard);
    const std::shared_ptr<platform::ui::ImageView>& imgCard() const { return imgCard_; }
    const std::shared_ptr<platform::ui::Label>& lblCardNumber() const { return lblCardNumber_; }
    const std::shared_ptr<platform::ui::ImageView>& imgCheckMark() const { return imgCheckMark_; }

private:
    double height_;
    std::shared_ptr<platform::ui::ImageView> imgCard_;
    std::shared_ptr<platform::ui::Label> lblCardNumber_;
    std::shared_ptr<platform::ui::ImageView> imgCheckMark_;
};

// The picker: the profile's cards over a dimmed layer; a tap outside the box
// dismisses it, a tap on a card chooses it. The delegate is not retained.
class SelectPaymentSourceCard_Popover : public platform::ui::View,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 50;

    using platform::ui::View::View;
    // Nothing in the app calls them.
    void designTableView(const std::shared_ptr<CardInfoBO>& seletedCard);
    void dismissButton();
    void setCallBackSelectCard(std::weak_ptr<SelectPaymentSourceCard_Popover_delegate> d) { callBackSelectCard_ = d; }

    const std::shared_ptr<platform::ui::TableView>& tblCardList() const { return tblCardList_; }
    const std::vector<std::shared_ptr<CardInfoBO>>& arrCardList() const { return arrCardList_; }
    const std::shared_ptr<platform::ui::View>& box() const { return box_; }
    const std::shared_ptr<platform::ui::Button>& dismissArea() const { return dismissArea_; }

    int numberOfRowsInSection(platform::ui::TableView&, int) override { return static_cast<int>(arrCardList_.size()); }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

private:
    std::shared_ptr<platform::ui::TableView> tblCardList_;
    std::vector<std::shared_ptr<CardInfoBO>> arrCardList_;
    std::shared_ptr<CardInfoBO> objSeletedCardUser_;
    std::weak_ptr<SelectPaymentSourceCard_Popover_delegate> callBackSelectCard_;
    std::shared_ptr<platform::ui::View> box_;
    std::shared_ptr<platform::ui::Button> dismissArea_;
};

// A field-name label, a right-aligned entry field (tag 1 for "Number", else 2)
// and the matching picture.
class CardDetailsTableViewCell : public platform::ui::TableViewCell, public platform::ui::TextFieldDelegate {
public:
    CardDetailsTableViewCell(const std::string& reuseIdentifier, platform::ui::Rect frame,
                             const std::string& fieldName, const std::string& cardType);
    const std::shared_ptr<platform::ui::Label>& lblFieldName() const { return lblFieldName_; }
    const std::shared_ptr<platform::ui::TextField>& txtFieldNumber() const { return txtFieldNumber_; }
    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }

private:
    std::shared_ptr<platform::ui::Label> lblFieldName_;
    std::shared_ptr<platform::ui::TextField> txtFieldNumber_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
};

}  // namespace kesto
