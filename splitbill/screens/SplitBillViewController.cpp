/*
 * Runs the form that creates a group or edits an existing one, as a table of title row,
 * administrator, members and an optional delete row. Edits collect in the name, the member list,
 * the removal list and the picked picture, and each edit re-decides whether the right button is
 * enabled. That button sends a create or an update request, and the answer returns through
 * toScreen() and ends in webserviceResponce(), which moves on or closes the screen. When editing,
 * the form works on the shared GroupBO, so picture changes touch that object at once and
 * cancelling has to put them back.
 */
#include "splitbill/screens/SplitBillViewController.h"

#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "model/P2pUser.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Unicode.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "splitbill/SplitBillNotifications.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/SplitBillLook.h"
#include "splitbill/screens/SplitBillMessageViewController.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
namespace read = SplitBillReading;

namespace {

// "strMobileNumber LIKE[c] %@": the whole number, letters in any case.
bool sameNumber(const Text& a, const std::string& b) {
    // A missing number counts as empty, so two people without a number match each other. Only
    // letter case is ignored: "AB1" equals "ab1", but "+123" and "123" differ already by length.
    const std::string x = a.value_or("");
    if (x.size() != b.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The table may outlive the screen, so its delegate and data source are taken away here even if no
// closing path did so before.
SplitBillViewController::~SplitBillViewController() { removeMemory(); }

// Requests get a callback that holds the screen weakly. An answer that arrives after the screen is
// gone is dropped, and a pending request does not keep the screen alive.
BaseBO::WebserviceCallback SplitBillViewController::toScreen() {
    std::weak_ptr<BaseViewViewController> weak = sharedAs<BaseViewViewController>();
    return [weak](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
        if (auto screen = weak.lock()) screen->checkWebservicewithResponce(answer, code, tag);
    };
}

void SplitBillViewController::reloadTable() { table_->reloadData(); }

// Also false when there is no right button, which is the case after updateGroupAfterCreation()
// took it away from a member who is not the administrator.
bool SplitBillViewController::isNextEnabled() {
    auto right = navigationItem().rightBarButtonItem();
    return right && right->isEnabled();
}

bool SplitBillViewController::hasAdministratorOtherThanMe() const { return objAdminUser_ && !objAdminUser_->isLoginUser; }

// Exact opposite of hasAdministratorOtherThanMe(). A group without an administrator yet, such as
// one being created, counts as the user's own; keep the two in step.
bool SplitBillViewController::mayChangeGroup() const { return !objAdminUser_ || objAdminUser_->isLoginUser; }

// The add row sits after the last member. numberOfRowsInSection() and memberRowTapped() both ask
// here, so the row that is drawn and the row that reacts stay the same.
bool SplitBillViewController::showsAddRow() const { return !isAllParticipantmakeIAmdone_ && !hasAdministratorOtherThanMe(); }

// ---------------------------------------------------------------- opening

void SplitBillViewController::viewDidLoad() {
    // The order matters: the table, the title row and the right button must exist before
    // updateGroupAfterCreation() reloads the first and may remove the last, and fillTitleRow()
    // comes at the end because it shows the name, date and administrator found on the way.
    BaseViewViewController::viewDidLoad();
    arrListOfParticipant_.clear();
    arrRemoveUser_->clear();
    iMageChange_ = false;
    // Today is the fallback date; a creation time stored in the group replaces it further down.
    strGroupCreateDate_ = BaseBO::convertDateToSting(platform::Clock::current()->now(), "dd.MM.yyyy").value_or("");
    if (parentScreen_ == 2) {
        objGroupBO_ = GroupBO::groupShardInstance();
        // Keeps the stored picture id, because changing or removing the picture blanks it in the
        // shared group. BackButtonClickForHome() writes this copy back.
        if (objGroupBO_) strGroupImageUrl_ = objGroupBO_->strGroupImageId;
    }
    // Covers a new group as well as an edit with no shared group, so the code below can use
    // objGroupBO_ without a check.
    if (!objGroupBO_) objGroupBO_ = std::make_shared<GroupBO>();
    auto self = sharedAs<SplitBillViewController>();
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain));
    navigationItem().leftBarButtonItem()->setTarget(self, &SplitBillViewController::BackButtonClickForHome);
    if (!objGroupBO_->strCreatedTime.value_or("").empty()) strGroupCreateDate_ = *objGroupBO_->strCreatedTime;

    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    const double width = AppDelegate::shared()->windowWidth(root->frame().width());
    auto window = AppDelegate::shared()->window();
    // The window's height is preferred to the view's own; the result is held at zero or more when
    // the table is built.
    const double height = (window ? window->frame().height() : root->frame().height()) - 64;
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, std::max(0.0, height)});
    table_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    table_->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(table_);
    isHideDeleteButton_ = true;
    auto current = GroupBO::groupShardInstance();
    // Must be set before updateGroupAfterCreation(), which uses it to decide on the delete
    // section. It also locks the name and picture and hides the add row.
    isAllParticipantmakeIAmdone_ = parentScreen_ == 2 && current && current->isAllParticipantmakeIAmdone();

    // The title row is built once and handed out again on each reload, so the typed text and the
    // picture survive reloadTable(). Other methods read the name field and picture straight from
    // it.
    titleRow_ = std::make_shared<SplitBillAddTitleCellTableViewCell>(width, 63.96 * SplitBillLook::ratio());
    titleRow_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The screen owns the title row and the recognizer, and their handlers point back to the
    // screen. A weak pointer avoids a cycle that would keep all of them alive.
    std::weak_ptr<SplitBillViewController> weak = self;
    titleRow_->btnUploadImage->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->selectGroupImg();
        },
        ui::ControlEventTouchUpInside);
    titleRow_->titleTxt->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->textFieldDidChange();
        },
        ui::ControlEventEditingChanged);

    if (parentScreen_ == 2) {
        navigationItem().setRightBarButtonItem(
            std::make_shared<ui::BarButtonItem>(localized("DONE_BUTTON_GROUP"), ui::BarButtonItemStyle::Plain));
        navigationItem().rightBarButtonItem()->setTarget(self, &SplitBillViewController::splitBillNextButtonClick);
        showTitleoftheNavigationBarTitle(localized("GROUP_SETTINGS_TITLE"), true, true);
        disableNextButton();
        updateGroupAfterCreation();
    } else if (parentScreen_ == 1) {
        navigationItem().setRightBarButtonItem(
            std::make_shared<ui::BarButtonItem>(localized("CREATE_BTN_GROUP"), ui::BarButtonItemStyle::Plain));
        navigationItem().rightBarButtonItem()->setTarget(self, &SplitBillViewController::splitBillNextButtonClick);
        isHideDeleteButton_ = true;
        showTitleoftheNavigationBarTitle(localized("CREATE_GROUP"), true, true);
        disableNextButton();
    }
    // Created here but not attached yet; textFieldShouldBeginEditing() puts it on the table so
    // that a tap beside the name field closes the keyboard.
    tapGesture_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hidekeyBoard();
    });
    fillTitleRow();
}

void SplitBillViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    // For a new group the keyboard opens by itself while the name is empty. This also applies when
    // the screen appears again later, but a name already typed is left alone.
    if (parentScreen_ == 1 && titleRow_ && titleRow_->titleTxt->text().empty()) titleRow_->titleTxt->becomeFirstResponder();
}

// Starts again from the shared group and drops pending additions and removals. Without a shared
// group the lists stay empty and the name, date and administrator are not touched.
void SplitBillViewController::updateGroupAfterCreation() {
    objGroupBO_ = GroupBO::groupShardInstance();
    arrListOfParticipant_.clear();
    arrRemoveUser_->clear();
    if (!objGroupBO_) return;
    if (objGroupBO_->arrGroupParticipant) arrListOfParticipant_ = *objGroupBO_->arrGroupParticipant;
    objAdminUser_ = objGroupBO_->getAdminUser();
    // The administrator has a section of their own, so they are taken out of the member list. From
    // here on row numbers, the member limit and the test for any member leave the administrator
    // out. The match is by pointer, not by phone number.
    std::erase(arrListOfParticipant_, objAdminUser_);
    strGroupName_ = objGroupBO_->strGroupName;
    if (!objGroupBO_->strCreatedTime.value_or("").empty()) strGroupCreateDate_ = *objGroupBO_->strCreatedTime;
    // The delete section appears only if the user is the administrator and the participants are
    // not all done. With another administrator, or with none, it stays hidden.
    isHideDeleteButton_ = !(!isAllParticipantmakeIAmdone_ && objAdminUser_ && objAdminUser_->isLoginUser);
    reloadTable();
    disableNextButton();
    // A member who is not the administrator can look at the settings but gets no button to save
    // them.
    if (objAdminUser_ && !objAdminUser_->isLoginUser) navigationItem().setRightBarButtonItem(nullptr);
}

// Picks the picture in order: one chosen on this screen, then the stored one, then the default.
// The accessibility identifier is more than a label: selectGroupImg() reads "user.png" as no
// picture set and offers other buttons, so each branch must set it.
void SplitBillViewController::fillTitleRow() {
    auto current = parentScreen_ == 2 ? GroupBO::groupShardInstance() : nullptr;
    const std::string key = current ? current->strGroupImageId.value_or("") : "";
    auto& picture = *titleRow_->imgUser;
    if (dataImage_) {
        SplitBillLook::stopPictureLoad(picture);
        picture.setImage(ui::Image::withData(*dataImage_));
        picture.setAccessibilityIdentifier("user23.png");
    } else if (read::integer(key) != 0) {
        picture.getImagefromCache(key, 3);
        picture.setAccessibilityIdentifier("user23.png");
    } else {
        SplitBillLook::stopPictureLoad(picture);
        picture.setImage(ui::Image::named("kesto_myprofile_default_image"));
        picture.setAccessibilityIdentifier("user.png");
    }
    titleRow_->lbldate->setText(strGroupCreateDate_);
    titleRow_->titleTxt->setText(strGroupName_.value_or(""));
    // Being the administrator is not enough to edit: once all participants are done, the name and
    // picture are locked for the administrator as well.
    const bool mine = mayChangeGroup();
    if (mine) {
        titleRow_->titleTxt->setDelegate(sharedAs<ui::TextFieldDelegate>());
        titleRow_->titleTxt->setUserInteractionEnabled(!isAllParticipantmakeIAmdone_);
        titleRow_->btnUploadImage->setEnabled(!isAllParticipantmakeIAmdone_);
    } else {
        titleRow_->titleTxt->setDelegate({});
        titleRow_->titleTxt->setUserInteractionEnabled(false);
        titleRow_->btnUploadImage->setEnabled(false);
    }
}

// Can be called repeatedly, since the closing paths run it and the destructor runs it again. The
// check on table_ covers a screen destroyed before its view was loaded. Clearing the members
// leaves the list empty, so requests must be sent before this.
void SplitBillViewController::removeMemory() {
    arrListOfParticipant_.clear();
    if (table_) {
        table_->setDelegate({});
        table_->setDataSource({});
    }
    tapGesture_.reset();
}

// ---------------------------------------------------------------- the right button

void SplitBillViewController::enablaAndDisableNextbutton() {
    // Used after a change of name or picture. A new group needs a name and at least one member. An
    // existing group with a new name needs the same; with its name unchanged, the button follows
    // the picture flag alone.
    const bool named = !strGroupName_.value_or("").empty();
    const bool anyMember = !arrListOfParticipant_.empty();
    bool enable = false;
    if (groupScreenStatus_ == 1) {
        enable = named && anyMember;
    } else if (objGroupBO_ && objGroupBO_->checkforUpdateGroup(strGroupName_)) {
        enable = anyMember && named;
    } else {
        enable = iMageChange_;
    }
    if (enable) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

// Used after a change of members. After a removal, a name and one remaining member are enough.
// After an addition there must also be a new member or a pending removal: if the only removed
// member is added back, the list is as stored and the button goes off.
void SplitBillViewController::showAndHideNextButton(bool removed) {
    const bool named = !strGroupName_.value_or("").empty();
    const bool anyMember = !arrListOfParticipant_.empty();
    bool enable = anyMember && named;
    if (!removed) {
        bool anyNew = false;
        for (const auto& member : arrListOfParticipant_) anyNew = anyNew || member->isNewlyparticipant;
        enable = enable && (anyNew || !arrRemoveUser_->empty());
    }
    if (enable) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

// ---------------------------------------------------------------- the name

bool SplitBillViewController::textFieldShouldBeginEditing(ui::TextField&) {
    table_->addGestureRecognizer(tapGesture_);
    return true;
}

// The limit counts UTF-16 units, so an emoji may use up two, and it stops insertions without a
// selection. The second test refuses input that would leave only blanks: a space typed into an
// empty field is rejected, while a space after "Trip" is accepted.
bool SplitBillViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                            const std::string& replacement) {
    if (range.length == 0 && platform::Unicode::utf16Length(field.text()) >= kNameLimit) return false;
    return !SplitBillReading::trimmed(field.text() + replacement).empty();
}

void SplitBillViewController::textFieldDidChange() {
    // Keeps strGroupName_ equal to the field on each keystroke, because the button rules and the
    // requests read the member and not the field.
    strGroupName_ = titleRow_->titleTxt->text();
    // An empty field switches the button off directly, so a changed picture cannot keep it on
    // without a name.
    if (titleRow_->titleTxt->text().empty()) {
        disableNextButton();
    } else {
        enablaAndDisableNextbutton();
    }
}

bool SplitBillViewController::textFieldShouldReturn(ui::TextField&) {
    hidekeyBoard();
    return true;
}

void SplitBillViewController::hidekeyBoard() {
    auto field = titleRow_->titleTxt;
    field->resignFirstResponder();
    field->setText(SplitBillReading::trimmed(field->text()));
    enablaAndDisableNextbutton();
    // Taken off again so that later taps on the table are meant for its rows.
    table_->removeGestureRecognizer(tapGesture_);
}

// ---------------------------------------------------------------- the picture

void SplitBillViewController::selectGroupImg() {
    view()->endEditing(true);
    // Without a picture there is nothing to remove, so the sheet has two buttons instead of three.
    // The same index then means different things: 0 takes a photo on the short sheet and removes
    // the picture on the long one. The tag tells clickedButtonAtIndex() which sheet was shown.
    const bool isDefault = titleRow_->imgUser->accessibilityIdentifier() == "user.png";
    std::vector<std::string> buttons =
        isDefault ? std::vector<std::string>{localized("TAKE_PHOTO"), localized("CHOOSE_PHOTO")}
                  : std::vector<std::string>{localized("REMOVE EXISTING_PHOTO"), localized("TAKE_NEW_PHOTO"),
                                             localized("CHOOSE_NEW_PHOTO")};
    auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(sharedAs<SplitBillViewController>()),
                                                   localized("CANCEL_BUTTON_TEXT"), std::nullopt, buttons);
    sheet->setTag(isDefault ? kDefaultPictureSheetTag : kPictureSheetTag);
    AppDelegate::shared()->setSharedActionSheet(sheet);
    sheet->showInView(view());
}

void SplitBillViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (sheet.tag() == kDefaultPictureSheetTag) {
        if (buttonIndex == 0) takeAPictureUsingCamera();
        if (buttonIndex == 1) showImageFromPhotolibrary();
    } else if (sheet.tag() == kPictureSheetTag) {
        if (buttonIndex == 0) deleteProfilePhoto();
        if (buttonIndex == 1) takeAPictureUsingCamera();
        if (buttonIndex == 2) showImageFromPhotolibrary();
    }
}

namespace {
int photoPermission() {
    // Without a photo library service the result is 0, which openPicker() does not treat as a
    // refusal.
    auto library = ShellServices::shared().photoLibrary;
    return library ? library->authorizationStatus() : 0;
}
}  // namespace

void SplitBillViewController::takeAPictureUsingCamera() {
    // Tested before the permission, so a device without a camera gets its own message and is not
    // sent to the settings.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerController::Source::camera)) {
        ShowAlertView(localized("Camera functionality is not available"), false, 4556, localized("SORRY_TEXT !"));
        return;
    }
    openPicker(ui::ImagePickerController::Source::camera, "NOT_HAVE_ACCESS_TO_CAMERA",
               "ENABLE_ACCESS_PRIVATE_SETTINGS_INFO_TEXT");
}

void SplitBillViewController::showImageFromPhotolibrary() {
    openPicker(ui::ImagePickerController::Source::photoLibrary, "NOT_HAVE_ACCESS_TO_PHOTOS",
               "ENABLE_ACCESS_GALLERY_SETTINGS_INFO_TEXT");
}

// Both sources need the photo-library permission; refused, the alert says where to allow it.
void SplitBillViewController::openPicker(ui::ImagePickerController::Source source, const char* refusedTitle,
                                         const char* refusedMessage) {
    const int permission = photoPermission();
    // Only 1 and 2 stop here. Any other status, including one not decided yet, goes on to the
    // picker.
    if (permission == 1 || permission == 2) {
        AppDelegate::shared()->customAlert(localized(refusedTitle), localized(refusedMessage),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setDelegate(sharedAs<ui::ImagePickerControllerDelegate>());
    checkStatusoftheOftheImageControllerForlabum(picker);
}

// The picture is stored twice: dataImage_ feeds the title row and the create request, and the copy
// in the group object is there for the update request, which is not passed the picture. The flag
// and data are set before the title row and button are refreshed, as both read them.
void SplitBillViewController::updateUserPhoto(const std::vector<uint8_t>& jpeg) {
    iMageChange_ = true;
    dataImage_ = jpeg;
    objGroupBO_->strGroupImageId = std::string();
    objGroupBO_->imgUploadImage = jpeg;
    fillTitleRow();
    reloadTable();
    enablaAndDisableNextbutton();
}

// Removing counts as a change too, so the flag is set and the button can come on with nothing else
// edited. With the id and both copies of the data gone, fillTitleRow() falls through to the
// default picture.
void SplitBillViewController::deleteProfilePhoto() {
    iMageChange_ = true;
    dataImage_.reset();
    objGroupBO_->strGroupImageId = std::string();
    objGroupBO_->imgUploadImage.reset();
    fillTitleRow();
    reloadTable();
    enablaAndDisableNextbutton();
}

// ---------------------------------------------------------------- members

void SplitBillViewController::memberRowTapped(int row) {
    // The limit is tested first, so a full group shows the message instead of opening the
    // contacts.
    if (arrListOfParticipant_.size() >= kMemberLimit) {
        showSharedAlert(localized("ALERT_WORD_TEXT"), localized("MAX_PARTICIPANT_LIMIT_REACHED_TEXT"),
                        localized("CLOSE_BUTTON_TEXT"), {});
        return;
    }
    // Only the add row reacts, and its index equals the member count: with three members, rows 0
    // to 2 do nothing and row 3 opens the contacts.
    if (row != static_cast<int>(arrListOfParticipant_.size()) || !showsAddRow()) return;
    checkContactListAccessPermission();
}

void SplitBillViewController::checkContactListAccessPermission() {
    auto book = ShellServices::shared().addressBook;
    // A missing address book counts as status 1 and ends in the alert. The branch for 0 can
    // therefore use book without a check.
    const int status = book ? book->authorizationStatus() : 1;
    if (status == 0) {
        std::weak_ptr<SplitBillViewController> weak = sharedAs<SplitBillViewController>();
        // The answer comes back on the main thread; a refusal does nothing now.
        book->requestAccess([weak](bool granted) {
            auto screen = weak.lock();
            if (screen && granted) screen->moveToContactListViewController();
        });
    } else if (status == 3) {
        moveToContactListViewController();
    } else {
        ShowAlertView(localized("NOT_HAVE_ACCESS_TO_CONTACTS"), true, kNoContactsAlertTag, localized(""));
    }
}

void SplitBillViewController::moveToContactListViewController() {
    auto picker = std::dynamic_pointer_cast<ContactListViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kContactListViewController));
    // The cast gives null when the storyboard has no such screen or one of another type; the tap
    // then does nothing.
    if (!picker) return;
    picker->setRequestMoneyScreenType(4);
    picker->setCallbackContactList(sharedAs<ContactListViewController_delagte>());
    presentViewController(ui::NavigationController::withRoot(picker), true);
}

void SplitBillViewController::addParticipant(const std::shared_ptr<P2pUser>& person) {
    if (!person) return;
    const std::string number = person->strMobileNumber.value_or("");
    // The removal list is searched before the members. Someone removed in this session comes back
    // as the original object, not as a new participant, so the save sends neither a removal nor an
    // addition for them.
    for (auto removed = arrRemoveUser_->begin(); removed != arrRemoveUser_->end(); ++removed) {
        if (!sameNumber((*removed)->strMobileNumber, number)) continue;
        arrListOfParticipant_.push_back(*removed);
        // Erasing makes the iterator invalid, so the object is copied to the member list first and
        // the loop is left by the return below.
        arrRemoveUser_->erase(removed);
        reloadTable();
        showAndHideNextButton(false);
        return;
    }
    for (const auto& member : arrListOfParticipant_)
        if (sameNumber(member->strMobileNumber, number)) {
            AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("PARTICIPANT_ALREADY_ADDED"),
                                               localized("OK_BUTTON_TEXT"));
            return;
        }
    auto member = std::make_shared<GroupParticipantBO>();
    member->addParticipantTogGroup(*person);
    arrListOfParticipant_.push_back(member);
    reloadTable();
    showAndHideNextButton(false);
}

void SplitBillViewController::deleteParticipantClick(int row) {
    // The row comes from the tag of a cross button, which was set when its cell was built, so it
    // is checked against the present list.
    if (row < 0 || static_cast<size_t>(row) >= arrListOfParticipant_.size()) return;
    auto member = arrListOfParticipant_[static_cast<size_t>(row)];
    arrListOfParticipant_.erase(arrListOfParticipant_.begin() + row);
    // Only members already stored are noted for removal. One added in this session is unknown to
    // the service, so dropping it from the list is enough.
    if (!member->isNewlyparticipant) arrRemoveUser_->push_back(member);
    reloadTable();
    showAndHideNextButton(true);
}

// ---------------------------------------------------------------- create, save, delete

void SplitBillViewController::splitBillNextButtonClick() {
    // Ends editing first, so the keyboard is closed before the loader shows or the screen goes
    // away.
    view()->endEditing(true);
    if (groupScreenStatus_ == 1) {
        showLoader();
        objGroupBO_->webServiceCallForCreateAGroupWithGroupName(Text(strGroupName_.value_or("")), dataImage_,
                                                                arrListOfParticipant_, toScreen());
    } else if (groupScreenStatus_ == 2) {
        callWebserviceForUpdateNextButton();
    }
}

void SplitBillViewController::callWebserviceForUpdateNextButton() {
    // Works out afresh whether anything changed, instead of relying on the button: a new name, a
    // new member, a removal or a changed picture. With none of these, or with an empty name, the
    // screen closes and no request is sent.
    bool anyNew = false;
    for (const auto& member : arrListOfParticipant_) anyNew = anyNew || member->isNewlyparticipant;
    const bool renamed = objGroupBO_->checkforUpdateGroup(strGroupName_);
    const bool changed = renamed || anyNew || !arrRemoveUser_->empty() || iMageChange_;
    if (!changed || strGroupName_.value_or("").empty()) {
        closeWithoutRequest();
        return;
    }
    showLoader();
    objGroupBO_->webserviceforUpdateGroupwithObjectwithNewParticipant(arrListOfParticipant_, arrRemoveUser_,
                                                                      Text(strGroupName_.value_or("")), toScreen());
}

void SplitBillViewController::closeWithoutRequest() {
    removeMemory();
    dismissViewControllerAnimated(true);
}

void SplitBillViewController::deletegroup() {
    showAlert(localized("DELETE_GROUP_TEXT"), localized("GROUP_DELETE_CONFIRMATION_MESSAGE"),
              localized("CANCEL_BUTTON_TEXT"), localized("DELETE_GROUP_ALERT_OK_TEXT"), kDeleteAlertTag);
}

void SplitBillViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kDeleteAlertTag) {
        // Button 1 is the confirming one; any other leaves the group as it is.
        if (buttonIndex != 1 || !objGroupBO_) return;
        showLoader();
        objGroupBO_->deleteGroup(objGroupBO_->strGroupId, toScreen());
        return;
    }
    // Its only purpose is to inform, so the answer ends here and does not reach the base class.
    if (alert.tag() == kNoContactsAlertTag) return;
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void SplitBillViewController::webserviceResponce(const Answer&, int32_t tag) {
    switch (tag) {
        case ServiceTag::createGroup: {
            // The group screen is pushed before the clean-up. If the storyboard does not supply
            // it, the clean-up and the hiding of the loader still happen.
            auto group = std::dynamic_pointer_cast<SplitBillMessageViewController>(
                Utils::getViewControllerObjectFromStoryBoard(kSplitBillMessageViewController));
            if (group) {
                group->setGroupDetailScreenNavigation(2);
                if (auto nav = navigationController()) nav->pushViewController(group, true);
            }
            removeMemory();
            hideLoader();
            break;
        }
        case ServiceTag::editGroup: {
            // The shared group gets the new name and picture before the notification goes out, so
            // a screen that refreshes on it reads the saved values.
            if (auto current = GroupBO::groupShardInstance()) {
                current->imgUploadImage = dataImage_;
                current->strGroupName = strGroupName_;
            }
            platform::NotificationCenter::defaultCenter().post(kUpdateGroupNotification);
            std::weak_ptr<SplitBillViewController> weak = sharedAs<SplitBillViewController>();
            // The clean-up waits for the end of the dismissal, so the table keeps its data source
            // while it is still visible.
            dismissViewControllerAnimated(true, [weak] {
                if (auto screen = weak.lock()) screen->removeMemory();
            });
            hideLoader();
            break;
        }
        case ServiceTag::deleteGroup: {
            platform::NotificationCenter::defaultCenter().post(kDeleteGroupNotification);
            std::weak_ptr<SplitBillViewController> weak = sharedAs<SplitBillViewController>();
            // Dismisses through the navigation controller when there is one, otherwise through the
            // screen itself. The cast gives both branches the same pointer type.
            auto dismisser = navigationController() ? std::static_pointer_cast<ui::ViewController>(navigationController())
                                                    : shared_from_this();
            dismisser->dismissViewControllerAnimated(true, [weak] {
                if (auto screen = weak.lock()) screen->removeMemory();
                // The shared group is dropped last, after the notification and the dismissal, and
                // outside the check on the screen, so it goes even if the screen is already
                // destroyed.
                if (auto current = GroupBO::groupShardInstance()) current->removeShareInstanceBO();
            });
            hideLoader();
            break;
        }
        default:
            break;
    }
}

void SplitBillViewController::BackButtonClickForHome() {
    if (titleRow_) titleRow_->titleTxt->resignFirstResponder();
    // Undoes what the picture methods wrote into the shared group. The typed name needs no
    // undoing, because it is copied there only after a successful edit.
    if (iMageChange_ && parentScreen_ == 2 && objGroupBO_) {
        objGroupBO_->strGroupImageId = std::string(strGroupImageUrl_.value_or(""));
        objGroupBO_->imgUploadImage.reset();
    }
    removeMemory();
    dismissViewControllerAnimated(true);
}

// ---------------------------------------------------------------- table

int SplitBillViewController::numberOfSectionsInTableView(ui::TableView&) { return isHideDeleteButton_ ? 3 : 4; }

// Section 0 is the title row, 1 the administrator, 2 the members and 3 the delete button. The
// delete section is last, so hiding it does not shift the others.
int SplitBillViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (section == 2) return static_cast<int>(arrListOfParticipant_.size()) + (showsAddRow() ? 1 : 0);
    return 1;
}

// These heights must match the sizes cellForRowAtIndexPath() gives its cells, for example 44 for
// the delete button.
std::optional<double> SplitBillViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.section == 2) return 50 * SplitBillLook::ratio();
    if (path.section == 3) return 44;
    return 63.96 * SplitBillLook::ratio();
}

std::optional<std::string> SplitBillViewController::titleForHeaderInSection(ui::TableView&, int section) {
    std::string title = section == 1 ? localized("ADMINISTRATOR_TEXT") : section == 2 ? localized("PARTICIPANT_TEXT") : "";
    // No title is returned as nullopt, not as an empty string, so strip() leaves the label out.
    if (title.empty()) return std::nullopt;
    // Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return title;
}

namespace {
// A header or footer strip with thin lines along its edges, and its title if any.
std::shared_ptr<ui::View> strip(double width, double height, const std::optional<std::string>& title) {
    auto view = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    view->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    if (title) {
        // Placed from the bottom edge: in a strip 40 high the label runs from 15 to 35, which
        // leaves 5 below it.
        auto label = std::make_shared<ui::Label>(ui::Rect{15, height - 25, width - 30, 20});
        label->setFont(look::medium(12));
        label->setTextColor(ui::Color::rgb(146, 146, 146));
        label->setText(*title);
        view->addSubview(label);
    }
    // The lower line starts half a point above the end so that it stays inside the strip: at 29.5
    // for a height of 30.
    for (double y : {0.0, height - 0.5}) {
        auto rule = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
        rule->setBackgroundColor(ui::Color::rgb(179, 178, 183));
        view->addSubview(rule);
    }
    return view;
}
}  // namespace

std::optional<double> SplitBillViewController::heightForHeaderInSection(ui::TableView&, int section) {
    if (section == 0) return 15.58 * SplitBillLook::ratio();
    return section == 3 ? 30 : 40;
}

std::shared_ptr<ui::View> SplitBillViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    // Takes height and title from the two methods above, so the drawn strip cannot differ from the
    // space the table reserves.
    return strip(table.frame().width(), heightForHeaderInSection(table, section).value_or(0),
                 titleForHeaderInSection(table, section));
}

std::optional<double> SplitBillViewController::heightForFooterInSection(ui::TableView&, int section) {
    return section == 3 ? 30 : 0;
}

std::shared_ptr<ui::View> SplitBillViewController::viewForFooterInSection(ui::TableView& table, int section) {
    if (section != 3) return nullptr;
    return strip(table.frame().width(), 30, std::nullopt);
}

std::shared_ptr<ui::TableViewCell> SplitBillViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    const double width = table.frame().width();
    const double r = SplitBillLook::ratio();
    if (path.section == 0) return titleRow_;
    if (path.section == 1) {
        auto cell = std::make_shared<SplitBillAdministratorTableViewCell>(width, 63.96 * r);
        if (objAdminUser_) {
            const std::string key = objAdminUser_->strImageId.value_or("");
            // The suffix is added only to a real key; an empty one is passed on empty and not as
            // "/Userimage".
            SplitBillLook::showPicture(*cell->imgUser, key.empty() ? key : key + "/Userimage", 1, "kesto_contact");
            cell->titleLbl->setText(objAdminUser_->isLoginUser ? localized("YOU_TEXT")
                                                               : objAdminUser_->strGroupUserName.value_or(""));
        } else {
            // With no administrator yet, the user is about to become one, so their own profile is
            // shown. The placeholder is set first and replaced only if the profile picture is
            // loaded and has a name.
            auto profile = CustomerProfile::customerProfileShareInsatnce();
            cell->imgUser->setImage(ui::Image::named("kesto_contact"));
            if (profile && profile->isImageLoaded() && !profile->getProfileImage().empty())
                cell->imgUser->setImage(ui::Image::named(profile->getProfileImage()));
            cell->titleLbl->setText(localized("YOU_TEXT"));
        }
        cell->adminInfoLabel->setText(localized("SPLIT_BILL_GROUP_ADMINISTRATOR_TEXT"));
        return cell;
    }
    if (path.section == 3) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "tableCellIndifier");
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 44});
        button->setBackgroundColor(ui::Color::whiteColor());
        button->setTitle(localized("DELETE_GROUP_TEXT"), ui::ControlStateNormal);
        button->setTitleColor(ui::Color::rgb(210, 40, 32), ui::ControlStateNormal);
        button->titleLabel()->setFont(look::book(16));
        button->setExclusiveTouch(true);
        for (double y : {0.0, 43.5}) {
            auto rule = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
            rule->setBackgroundColor(ui::Color::rgb(205, 205, 205));
            // The lines lie on top of the button, so they must not take touches that fall on its
            // edges.
            rule->setUserInteractionEnabled(false);
            button->addSubview(rule);
        }
        std::weak_ptr<SplitBillViewController> weak = sharedAs<SplitBillViewController>();
        button->addTarget(
            [weak](ui::Control&) {
                if (auto screen = weak.lock()) screen->deletegroup();
            },
            ui::ControlEventTouchUpInside);
        cell->contentView()->addSubview(button);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = std::make_shared<SplitBillAddParticipantTableViewCell>(width, 50 * r);
    // Handles the add row first; past this point the row is a valid index into the member list.
    if (path.row >= static_cast<int>(arrListOfParticipant_.size())) {
        cell->imgUser->setImage(ui::Image::named("kesto_send_contact"));
        cell->btnCross->setHidden(true);
        cell->lblTitle->setText(localized("ADD_PARTICIPANT_TEXT"));
        cell->lblTitle->setTextColor(ui::Color::rgb(146, 146, 146));
        return cell;
    }
    const auto& member = arrListOfParticipant_[static_cast<size_t>(path.row)];
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const std::string key = member->strImageId.value_or("");
    // The stored picture wins over the photo from the contacts, and the placeholder is the last
    // choice.
    if (read::integer(key) != 0) {
        cell->imgUser->getImagefromCache(key + "/Userimage", 1);
    } else if (member->dataImageContact) {
        SplitBillLook::stopPictureLoad(*cell->imgUser);
        cell->imgUser->setImage(ui::Image::withData(*member->dataImageContact));
    } else {
        SplitBillLook::stopPictureLoad(*cell->imgUser);
        cell->imgUser->setImage(ui::Image::named("user_small"));
    }
    cell->lblTitle->setText(member->strGroupUserName.value_or(""));
    cell->lblTitle->setTextColor(ui::Color::rgb(71, 72, 73));
    // In a new group each member can be removed. In an existing one the user must be the
    // administrator, the member must have no part in an expense, and the delete section must be
    // showing, which ends once all participants are done.
    const bool removable = parentScreen_ == 1 || (objAdminUser_ && objAdminUser_->isLoginUser &&
                                                  !member->hasParicipatedInExpense && !isHideDeleteButton_);
    cell->btnCross->setHidden(!removable);
    // The tag carries the row to deleteParticipantClick(). The reload after a removal numbers the
    // buttons again: if row 1 of three goes, the former row 2 gets tag 1.
    cell->btnCross->setTag(path.row);
    std::weak_ptr<SplitBillViewController> weak = sharedAs<SplitBillViewController>();
    cell->btnCross->addTarget(
        [weak](ui::Control& control) {
            if (auto screen = weak.lock()) screen->deleteParticipantClick(control.tag());
        },
        ui::ControlEventTouchUpInside);
    return cell;
}

void SplitBillViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.section == 2) memberRowTapped(path.row);
}

}  // namespace kesto
