#pragma once
// The card settings of one card: the card row with its name, the secure row,
// the payment-kind panel and the Replace row. The edit button switches the
// card row between its name label and its name field (20 characters at most);
// a changed name is kept only on the screen, since no call stores it. Replace
// starts the card processor and presents its page in replace mode for this
// card; when the screen shows again with the profile marked modified (the
// page replaced the card), the profile is read again and the screen shows the
// card as the bank now holds it. The secure row and the panel react to
// nothing. Main thread only.
#include <memory>
#include <string>

#include "shell/BaseViewViewController.h"

#include "model/CardInfoBO.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

inline constexpr const char* kCardSettingViewController = "CardSettingViewController";

class CardSettingViewController : public BaseViewViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::TextFieldDelegate {
public:
    static constexpr size_t kMaxCardNameLength = 20;
    static constexpr double kCardRowHeight = 154;
    static constexpr double kPlainRowHeight = 45;
    static constexpr double kPanelHeight = 214;
    static constexpr double kHeaderHeight = 20;

    CardSettingViewController();
    ~CardSettingViewController() override;

    const std::shared_ptr<CardInfoBO>& objSetedCardInfo() const { return objSetedCardInfo_; }
    void setObjSetedCardInfo(std::shared_ptr<CardInfoBO> card) { objSetedCardInfo_ = std::move(card); }
    const std::shared_ptr<platform::ui::TableView>& tblCardSetting() const { return tblCardSetting_; }
    bool isEditClick() const { return isEditClick_; }
    const std::string& strCardName() const { return strCardName_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void rightButtonClick() override;
    void BackButtonClickForHome() override;
    void disableEditButton();
    void textFieldTextValueChange(platform::ui::TextField& field);
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& text) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void checkShouldCallWebService();
    // Saving a changed name: there is no call that stores a card's name.
    void callWebserviceForAddCardname() {}
    void replaceCardClick();
    // The shown card becomes the profile's card with the same id (a
    // replacement keeps the card's id at the bank), or else the first whose
    // default flag is the shown card's; the table reloads. Nothing changes
    // when the profile holds no such card.
    void updateCardAfterUpdate();
    void webserviceResponce(const Answer& answer, int32_t tag) override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

private:
    void callWebserviceForInitiatePSP();
    void navigateAddCardViewController(const Answer& answer);

    std::shared_ptr<CardInfoBO> objSetedCardInfo_;
    std::shared_ptr<platform::ui::TableView> tblCardSetting_;
    bool isEditClick_ = false;
    std::string strCardName_;
};

}  // namespace kesto
