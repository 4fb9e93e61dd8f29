#pragma once
// The member id of one loyalty programme: a first id for a programme not yet
// joined, or a new id for a membership. The save goes through the entry; after
// it the list is told to reload and the screen closes.
//
// Presented modally by the loyalty list in its own navigation stack; holds the
// entry (shared with the list) and the list weakly. Main thread only.
#include "profile/loyalty/LoyaltyBO.h"

#include "shell/BaseViewViewController.h"

#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace kesto {

class UITextFieldDiabledCP;

inline constexpr const char* kEditAddLoyaltyViewController = "EditAddLoyaltyViewController";

class EditAddLoyaltyViewController_delegate {
public:
    virtual ~EditAddLoyaltyViewController_delegate() = default;
    virtual void updateWebserviceLoyalty() = 0;
};

class EditAddLoyaltyViewController : public BaseViewViewController, public platform::ui::TextFieldDelegate {
public:
    // A member id is 1 to 20 characters.
    static constexpr size_t kLongestMemberId = 20;

    EditAddLoyaltyViewController();
    ~EditAddLoyaltyViewController() override;

    void setObjLoyalty(std::shared_ptr<LoyaltyBO> entry) { objLoyalty_ = std::move(entry); }
    const std::shared_ptr<LoyaltyBO>& objLoyalty() const { return objLoyalty_; }
    void setCallbackLoyaltyEdit(std::weak_ptr<EditAddLoyaltyViewController_delegate> callback) {
        callbackLoyaltyEdit_ = std::move(callback);
    }

    void viewDidLoad() override;
    void designScreen();
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    void textFiledValueChange();
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void hideKeyBoardIfOpen();
    void doneBtnActionClick();
    void cancelBtnActionClick();
    void callWebserviceForAddAndUpdateLoyalty(const std::string& memberId);
    void webserviceResponce(const Answer& answer, int32_t tag) override;

    // Whether Done may be pressed for `text` against the current member id.
    static bool memberIdCanBeSaved(const std::string& text, const std::string& currentMemberId);

    const std::shared_ptr<UITextFieldDiabledCP>& txtLoyaltyValue() const { return txtLoyaltyValue_; }

private:
    std::shared_ptr<LoyaltyBO> objLoyalty_;
    std::weak_ptr<EditAddLoyaltyViewController_delegate> callbackLoyaltyEdit_;
    std::shared_ptr<platform::ui::View> viewLoyalty_;
    std::shared_ptr<platform::ui::Label> lblLoyaltyName_;
    std::shared_ptr<UITextFieldDiabledCP> txtLoyaltyValue_;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
};

}  // namespace kesto
