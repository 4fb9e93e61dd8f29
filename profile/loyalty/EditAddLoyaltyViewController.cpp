/*
 * Edits the member id of one loyalty entry and saves it through that entry. Each edit passes a
 * digit filter, then the whole text is checked to switch Done on or off. Done closes the keyboard
 * and starts the request behind a loader; the matching answer tells the list and dismisses the
 * screen. Cancel drops the list callback first, so leaving that way reports nothing.
 */
#include "profile/loyalty/EditAddLoyaltyViewController.h"

#include "foundation/ValidationClass.h"
#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Shared by the row, its two lines, the name and the field, so they change together. The row spans
// 20 to 70, and the text under it starts at 95.
constexpr double kEditRowHeight = 50;

}  // namespace

EditAddLoyaltyViewController::EditAddLoyaltyViewController() {
    setStoryboardIdentifier(kEditAddLoyaltyViewController);
}

EditAddLoyaltyViewController::~EditAddLoyaltyViewController() {
    callbackLoyaltyEdit_.reset();
    // The field exists only once designScreen has run.
    if (txtLoyaltyValue_) txtLoyaltyValue_->setDelegate({});
}

void EditAddLoyaltyViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    std::weak_ptr<EditAddLoyaltyViewController> weak = sharedAs<EditAddLoyaltyViewController>();
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancelBtnActionClick();
        }));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("Done_Text"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->doneBtnActionClick();
        }));
    // Chooses the title only; a missing entry, or one without a loyaltyType, gets the "add" title.
    const bool enrolled = objLoyalty_ && objLoyalty_->loyaltyType;
    showTitleoftheNavigationBarTitle(localized(enrolled ? "EDIT_LOYALTY_PGOGRAM" : "ADD_LOYALTY_PROGRAM"), true, true);
    // The field starts with the current member id, which may not be saved unchanged, so Done stays
    // off until an edit makes the text valid.
    disableNextButton();
    designScreen();
}

void EditAddLoyaltyViewController::designScreen() {
    const double width = windowWidth();
    viewLoyalty_ = std::make_shared<ui::View>(ui::Rect{0, 20, width, kEditRowHeight});
    viewLoyalty_->setBackgroundColor(ui::Color::whiteColor());
    // Hairlines at 0 and 49.5, the top and bottom edges inside the 50-high row.
    for (double y : {0.0, kEditRowHeight - 0.5}) {
        auto line = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
        line->setBackgroundColor(ui::Color::rgb(178, 179, 183));
        viewLoyalty_->addSubview(line);
    }
    view()->addSubview(viewLoyalty_);
    // At a width of 375 the name takes 137.5; the field then starts at 152.5 and is 212.5 wide,
    // which leaves 10 free on the right.
    const double nameWidth = width / 2 - 50;
    lblLoyaltyName_ = createLable({10, 1, nameWidth, kEditRowHeight - 2}, objLoyalty_ ? objLoyalty_->strLoyaltyName : "",
                                  look::medium(15), ui::TextAlignment::Left,
                                  ui::Color::black());
    lblLoyaltyName_->setAdjustsFontSizeToFitWidth(true);
    lblLoyaltyName_->setTag(14567);
    viewLoyalty_->addSubview(lblLoyaltyName_);
    txtLoyaltyValue_ = std::make_shared<UITextFieldDiabledCP>(
        ui::Rect{nameWidth + 15, 1, width - (nameWidth + 25), kEditRowHeight - 2});
    txtLoyaltyValue_->setPlaceholder("1234567890");
    txtLoyaltyValue_->setFont(look::book(15));
    txtLoyaltyValue_->setTextAlignment(static_cast<int>(ui::TextAlignment::Right));
    txtLoyaltyValue_->setKeyboardType(ui::KeyboardType::NumberPad);
    txtLoyaltyValue_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    txtLoyaltyValue_->setDelegate(sharedAs<ui::TextFieldDelegate>());
    txtLoyaltyValue_->addTarget(sharedAs<EditAddLoyaltyViewController>(),
                                &EditAddLoyaltyViewController::textFiledValueChange, ui::ControlEventEditingChanged);
    txtLoyaltyValue_->setText(objLoyalty_ ? objLoyalty_->strMemberId : "");
    viewLoyalty_->addSubview(txtLoyaltyValue_);
    // Comes after the delegate is set, so textFieldShouldBeginEditing can note the field for
    // hideKeyBoardIfOpen.
    txtLoyaltyValue_->becomeFirstResponder();
    auto info = createLable({10, kEditRowHeight + 45, width, 20}, localized("Lorum ipsum infotext if needed"),
                            look::book(12), ui::TextAlignment::Left,
                            ui::Color::rgb(109, 109, 114));
    view()->addSubview(info);
}

// The number pad alone does not keep other characters out, since text can also be pasted. An empty
// replacement is a deletion and must pass. Only the inserted piece is judged here; the length is
// left to memberIdCanBeSaved.
bool EditAddLoyaltyViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                 const std::string& replacement) {
    return replacement.empty() || ValidationClass::validateNumber(replacement);
}

// With "12345" as the current id, "123456" can be saved, while an empty text, "12345" itself and a
// text of 21 characters cannot.
bool EditAddLoyaltyViewController::memberIdCanBeSaved(const std::string& text, const std::string& currentMemberId) {
    return !text.empty() && text.size() <= kLongestMemberId && text != currentMemberId;
}

void EditAddLoyaltyViewController::textFiledValueChange() {
    // Without an entry the text is compared with an empty id.
    if (memberIdCanBeSaved(txtLoyaltyValue_->text(), objLoyalty_ ? objLoyalty_->strMemberId : "")) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

bool EditAddLoyaltyViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    txtTemp_ = std::dynamic_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

// Forgets the field after closing the keyboard, so a second call does nothing until editing begins
// again.
void EditAddLoyaltyViewController::hideKeyBoardIfOpen() {
    if (txtTemp_) txtTemp_->resignFirstResponder();
    txtTemp_.reset();
}

void EditAddLoyaltyViewController::doneBtnActionClick() {
    // The text is copied before the keyboard closes, so ending the edit cannot change what is
    // sent.
    const std::string typed = txtLoyaltyValue_->text();
    hideKeyBoardIfOpen();
    if (objLoyalty_ && objLoyalty_->strEnrolmentNumber && typed == *objLoyalty_->strEnrolmentNumber) return;
    callWebserviceForAddAndUpdateLoyalty(typed);
}

void EditAddLoyaltyViewController::cancelBtnActionClick() {
    hideKeyBoardIfOpen();
    // An answer that arrives while the screen is still closing then finds no list to tell.
    callbackLoyaltyEdit_.reset();
    dismissViewControllerAnimated(true);
}

void EditAddLoyaltyViewController::callWebserviceForAddAndUpdateLoyalty(const std::string& memberId) {
    // Returns before the loader is shown, as without an entry no answer would come to take it
    // down.
    if (!objLoyalty_) return;
    showLoader();
    // The list shares the entry, so the entry can outlive this screen; the weak reference lets a
    // late answer be dropped.
    std::weak_ptr<EditAddLoyaltyViewController> weak = sharedAs<EditAddLoyaltyViewController>();
    objLoyalty_->addUpdateDeleteWithText(memberId,
                                         [weak](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
                                             if (auto self = weak.lock()) self->checkWebservicewithResponce(object, code, tag);
                                         });
}

// Acts only on the enrolment answer; another tag leaves the loader and the screen as they are. The
// list is told before the dismissal, and skipped if it is already gone.
void EditAddLoyaltyViewController::webserviceResponce(const Answer&, int32_t tag) {
    if (tag != ServiceTag::enrollLoyaltyDetails) return;
    hideLoader();
    if (auto callback = callbackLoyaltyEdit_.lock()) {
        callback->updateWebserviceLoyalty();
        // Cleared after use, so a repeated answer cannot make the list reload twice.
        callbackLoyaltyEdit_.reset();
    }
    dismissViewControllerAnimated(true);
}

}  // namespace kesto
