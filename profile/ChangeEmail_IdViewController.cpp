/*
 * Edits one e-mail address in a single-row table and mirrors the field into strEmail_, so that the
 * bar button and the return key act on the same text. Each edit decides whether Done is enabled;
 * doneBtnAction checks the text and starts the update. The replies come in through
 * checkWebservicewithResponce, and webserviceResponce then picks the next step by tag: after the
 * update it asks for the profile again, and after that reply it leaves the screen.
 */
#include "profile/ChangeEmail_IdViewController.h"

#include "foundation/ValidationClass.h"
#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/TextCompare.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

constexpr const char* kCellIdentifier = "tableCellIndifier";
const ui::Color kErrorTint = ui::Color::rgb(236, 207, 224);

}  // namespace

ChangeEmail_IdViewController::ChangeEmail_IdViewController() { setStoryboardIdentifier(kChangeEmail_Id); }

// The accessors hand out shared pointers to the table and the field, so either can outlive the
// screen; its links back are cleared here. Both are null when the view was never loaded, and the
// field also when its row was never asked for.
ChangeEmail_IdViewController::~ChangeEmail_IdViewController() {
    if (tblView_) {
        tblView_->setDataSource({});
        tblView_->setDelegate({});
    }
    if (txtEmil_) txtEmil_->setDelegate({});
}

// Asks the shared profile on each call and keeps no copy, so an edit is compared with the address
// the profile holds at that moment. A missing profile and a missing address both read as empty.
std::string ChangeEmail_IdViewController::currentEmail() const {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    return profile ? profile->emailAddress().value_or("") : "";
}

void ChangeEmail_IdViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // Has to be set before the table asks for its row, because the field takes its first text from
    // strEmail_.
    strEmail_ = currentEmail();
    view()->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    // The button's handler holds the screen weakly: the screen owns its navigation item and so the
    // button, and a strong pointer would close a circle that keeps all of them alive.
    std::weak_ptr<ChangeEmail_IdViewController> weak = sharedAs<ChangeEmail_IdViewController>();
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("Done_Text"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->doneBtnAction();
        }));
    showTitleoftheNavigationBarTitle(localized("E-MAIL_LABEL"), false, true);
    customBackButton(localized("PROFILE_BUTTON_TITLE"));
    // The text starts equal to the stored address, so there is nothing to send until
    // textFieldDidChange sees a difference.
    disableNextButton();

    tblView_ = std::make_shared<ui::TableView>(view()->bounds());
    tblView_->setBackgroundColor(ui::Color::clear());
    tblView_->setTableFooterView(std::make_shared<ui::View>());
    tblView_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblView_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(tblView_);

    errorLabel_ = createLable({0, 0, view()->frame().width(), 30}, localized("ERROR_VALID_EMAILID"),
                              look::light(13), ui::TextAlignment::Center,
                              ui::Color::rgb(224, 0, 118));
    errorLabel_->setHidden(true);
    view()->addSubview(errorLabel_);
    placeErrorLabel();
}

// Puts the 30-point label directly on top of the keyboard: in a view 600 high with a keyboard of
// 216 it starts at 354. With a height of 0 it rests on the bottom edge.
void ChangeEmail_IdViewController::placeErrorLabel() {
    const double keyboard = AppDelegate::shared()->sizeKeyboard().height;
    errorLabel_->setFrame({0, view()->frame().height() - keyboard - 30, view()->frame().width(), 30});
}

std::shared_ptr<ui::View> ChangeEmail_IdViewController::viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, windowWidth(), 45});
    auto title = createLable({15, 0, windowWidth() - 30, 44}, platform::TextCompare::uppercased(localized("CHANGE_EMAIL_DESCRIPTION")),
                             look::medium(12), ui::TextAlignment::Left,
                             ui::Color::rgb(146, 146, 146));
    header->addSubview(title);
    auto line = std::make_shared<ui::View>(ui::Rect{0, 44, windowWidth(), 0.5});
    line->setBackgroundColor(ui::Color::rgb(179, 178, 183));
    header->addSubview(line);
    return header;
}

// Row and field are built once and kept. A reload returns the same row, so the typed text and the
// error tint survive it; strEmail_ is copied into the field only when the field is made.
std::shared_ptr<ui::TableViewCell> ChangeEmail_IdViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    if (!row_) {
        row_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        row_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        row_->setSeparatorInset({0, 0, 0, 0});
        row_->setBackgroundColor(ui::Color::whiteColor());
    }
    if (!txtEmil_) {
        txtEmil_ = std::make_shared<UITextFieldDiabledCP>(ui::Rect{15, 0, windowWidth() - 30, 45});
        txtEmil_->setBackgroundColor(ui::Color::clear());
        txtEmil_->setFont(look::book(15));
        txtEmil_->setTextColor(ui::Color::rgb(41, 133, 141));
        txtEmil_->setKeyboardType(ui::KeyboardType::EmailAddress);
        txtEmil_->setAutocapitalizationType(0);
        txtEmil_->setAutocorrectionType(1);
        txtEmil_->setClearButtonMode(ui::TextFieldViewMode::Always);
        txtEmil_->setText(strEmail_);
        txtEmil_->setDelegate(sharedAs<ui::TextFieldDelegate>());
        txtEmil_->addTarget(sharedAs<ChangeEmail_IdViewController>(), &ChangeEmail_IdViewController::textFieldDidChange,
                            ui::ControlEventEditingChanged);
        row_->contentView()->addSubview(txtEmil_);
    }
    return row_;
}

// Any edit takes back the error message and the tint, then judges Done again. The comparison is
// exact, so changing only the case of a letter counts as a new address, while typing the old one
// back disables Done.
void ChangeEmail_IdViewController::textFieldDidChange() {
    strEmail_ = txtEmil_->text();
    errorLabel_->setHidden(true);
    placeErrorLabel();
    if (row_) row_->setBackgroundColor(ui::Color::whiteColor());
    if (!strEmail_.empty() && strEmail_ != currentEmail()) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

bool ChangeEmail_IdViewController::textFieldShouldReturn(ui::TextField&) {
    doneBtnAction();
    return false;
}

void ChangeEmail_IdViewController::doneBtnAction() {
    // The check is made on the lower-case form; the address is sent as typed.
    if (!ValidationClass::validateEmailWithString(platform::TextCompare::lowercased(strEmail_))) {
        errorLabel_->setText(localized("ERROR_VALID_EMAILID"));
        errorLabel_->setHidden(false);
        // The tint and the message stay until the next edit, when textFieldDidChange removes them.
        if (row_) row_->setBackgroundColor(kErrorTint);
        return;
    }
    view()->endEditing(true);
    showLoader();
    auto self = sharedAs<ChangeEmail_IdViewController>();
    CustomerProfile::customerProfileShareInsatnce()->updateMailId(
        strEmail_, [self](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
            self->checkWebservicewithResponce(object, code, tag);
        });
}

// Runs once for each of the two calls. The screen closes only on the reply to the second, so the
// profile has been asked for again before the customer is back on the previous screen. Other tags
// do nothing here.
void ChangeEmail_IdViewController::webserviceResponce(const Answer&, int32_t tag) {
    if (tag == ServiceTag::updateEmailAddress) {
        hideLoader();
        auto self = sharedAs<ChangeEmail_IdViewController>();
        CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
            [self](const BaseBO::WebserviceObject& object, int32_t code, int32_t answeredTag) {
                self->checkWebservicewithResponce(object, code, answeredTag);
            });
    } else if (tag == ServiceTag::userDetails) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        hideLoader();
    }
}

void ChangeEmail_IdViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kesto
