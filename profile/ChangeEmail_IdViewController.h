#pragma once
// Replaces the e-mail address of the customer's profile: one field filled
// with the current address; Done checks the new one, sends it as typed, reads
// the profile again and goes back. A failed check shows an inline message and
// tints the row; a failed call leaves the screen open with the typed text.
//
// Pushed by the profile screen; reads the shared customer profile. Its calls
// keep the screen until they have answered. Main thread only.
#include "shell/BaseViewViewController.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace kesto {

class UITextFieldDiabledCP;

inline constexpr const char* kChangeEmail_Id = "ChangeEmail_Id";

class ChangeEmail_IdViewController : public BaseViewViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public platform::ui::TextFieldDelegate {
public:
    ChangeEmail_IdViewController();
    ~ChangeEmail_IdViewController() override;

    void viewDidLoad() override;
    void textFieldDidChange();
    void doneBtnAction();
    bool textFieldShouldReturn(platform::ui::TextField&) override;
    void BackButtonClickForHome() override;
    void webserviceResponce(const Answer& answer, int32_t tag) override;

    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 45;
    }
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 45; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int) override;

    const std::string& strEmail() const { return strEmail_; }
    const std::shared_ptr<UITextFieldDiabledCP>& txtEmil() const { return txtEmil_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    // Nothing in the app calls it.
    const std::shared_ptr<platform::ui::TableViewCell>& emailRow() const { return row_; }
    const std::shared_ptr<platform::ui::TableView>& tblView() const { return tblView_; }

private:
    void placeErrorLabel();
    std::string currentEmail() const;

    std::string strEmail_;
    std::shared_ptr<UITextFieldDiabledCP> txtEmil_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    std::shared_ptr<platform::ui::TableView> tblView_;
    std::shared_ptr<platform::ui::TableViewCell> row_;
};

}  // namespace kesto
