/*
 * Shows the customer her profile: photo, name and phone number at the top, and below them a table
 * of contact, payment and invoice details that ends in a delete row. The shared customer profile
 * is the one source: the table model is built from it when the screen appears and again when a
 * details answer arrives, and the table is reloaded right after. Tapped rows push other screens,
 * while changes to the photo or the invoice choice go to the back end and are followed by a fresh
 * load of the details. Log-out and deletion both find a receiver that ends the session, tell it,
 * and then take this screen's table, model and subscriptions apart.
 */
#include "profile/MyProfileViewController.h"

#include "model/Look.h"
#include "profile/ChangeEmail_IdViewController.h"
#include "profile/MyProfileAccountViewController.h"
#include "profile/ProfileDeletion.h"

#include "cards/BalanceViewController.h"
#include "cards/CardNotifications.h"
#include "onboarding/OnboardingNotifications.h"
#include "model/AsyncImageView.h"
#include "model/CustomerProfile.h"
#include "backend/road/ReplyCodes.h"
#include "backend/road/ErrorHandler.h"
#include "backend/road/ResponseInfo.h"
#include "foundation/Types.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationBMO.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "platform/Base64.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCompare.h"
#include "platform/WeakCallback.h"
#include "platform/Value.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// The identifier does more than sort cells for reuse: the constructor of ProfileInfoTableViewCell
// compares it to decide which subviews to build. The delete row is a plain table cell and never
// reaches that constructor.
constexpr const char* kDetailCell = "tableCellIndifier";
constexpr const char* kInvoiceCell = "tableCellIndifierInvoice";
constexpr const char* kDeleteCell = "tableCellIndifierDelete";
constexpr const char* kHeaderIdentifier = "TableViewSectionHeaderViewIdentifier1";
constexpr const char* kDefaultImage = "kesto_myprofile_default_image";
// The profile photo's picture type in the picture cache.
constexpr int kProfilePhotoImageType = 8;
// The footer's font is 12 points, so it may shrink to 12 * 0.75 = 9 points and no further.
constexpr double kFooterSmallestScale = 0.75;

}  // namespace

// ---------------------------------------------------------------- cell

ProfileInfoTableViewCell::ProfileInfoTableViewCell(const std::string& reuseIdentifier, double tableWidth,
                                                   double cellHeight, bool isLastRow)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setFrame({0, 0, tableWidth, cellHeight});
    if (reuseIdentifier == kDetailCell) {
        // On a table 320 points wide the label runs from 10 to 160 and the value from 150 to 290.
        // The last 30 points stay free for the disclosure arrow that cellForRowAtIndexPath sets.
        lbluserInfo_ = BaseViewViewController::createLable({10, 0, (tableWidth - 20) / 2, cellHeight}, "",
                                                          look::medium(15),
                                                          ui::TextAlignment::Left, ui::Color::black());
        lbluserInfoDetail_ = BaseViewViewController::createLable(
            {(tableWidth - 40) / 2 + 10, 0, (tableWidth - 40) / 2, cellHeight}, "",
            look::book(15), ui::TextAlignment::Right, look::kBrand);
        contentView()->addSubview(lbluserInfo_);
        contentView()->addSubview(lbluserInfoDetail_);
    } else if (reuseIdentifier == kInvoiceCell) {
        lbluserInfo_ = BaseViewViewController::createLable({10, 0, tableWidth - 85, cellHeight}, "",
                                                          look::medium(15),
                                                          ui::TextAlignment::Left, ui::Color::black());
        // On a table 320 points wide the switch runs from 255 to 305 and the label before it ends
        // at 245. A row of 44 points gives it a height of 30 with 7 points above and below.
        invoiceStatusSwitch_ = std::make_shared<ui::Switch>(ui::Rect{tableWidth - 65, 7, 50, cellHeight - 14});
        invoiceStatusSwitch_->setOnTintColor(look::kBrand);
        contentView()->addSubview(lbluserInfo_);
        contentView()->addSubview(invoiceStatusSwitch_);
    }
    // The line goes on the cell itself, not on its content view, and takes the lowest point of the
    // row: y 43 in a row of 44.
    if (isLastRow) {
        auto line = std::make_shared<ui::ImageView>(ui::Rect{0, cellHeight - 1, tableWidth, 1});
        line->setImage(ui::Image::named("Separator"));
        addSubview(line);
    }
}

// ---------------------------------------------------------------- screen

MyProfileViewController::MyProfileViewController() { setStoryboardIdentifier(kMyProfileVC); }

MyProfileViewController::~MyProfileViewController() = default;

// Both notifications lead to callUserDetail, so a changed account number or card is fetched anew
// while this screen lies under another. The check for an empty list keeps a second call from
// subscribing twice, which would load the details twice for one change. The callbacks hold the
// screen weakly.
void MyProfileViewController::observe() {
    if (!observers_.empty()) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<MyProfileViewController> weak = sharedAs<MyProfileViewController>();
    for (const char* name : {kChangeAccountNumberNotification, kUpdateCardNotification})
        observers_.push_back(center.observe(name, platform::whileAlive(weak, &MyProfileViewController::callUserDetail)));
}

void MyProfileViewController::stopObserving() { observers_.clear(); }

// Wraps a handler in the callback shape that the profile's calls expect. Only a weak pointer
// travels with the request, so an answer that arrives after the screen is gone is dropped. While
// the handler runs, the locked pointer keeps the screen alive, which is why handlers can take it
// by reference.
template <class Done>
std::function<void(const BaseBO::WebserviceObject&, int32_t, int32_t)> MyProfileViewController::dispatchTo(Done done) {
    std::weak_ptr<MyProfileViewController> weak = sharedAs<MyProfileViewController>();
    return [weak, done](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
        if (auto self = weak.lock()) done(*self, object, code, tag);
    };
}

// The model starts empty, so the table that designHeader creates has no sections until
// viewWillAppear fills it. The details answer can cope with a table that does not exist yet, so
// subscribing before designHeader does no harm.
void MyProfileViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    arrDetailInfo_.clear();
    view()->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    std::weak_ptr<MyProfileViewController> weak = sharedAs<MyProfileViewController>();
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("ALERT_LOGOUT_HEADING"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            // Weak, because the screen owns its navigation item and through it this button: a
            // strong pointer here would keep the screen alive for good.
            if (auto self = weak.lock()) self->logoutButtonAction();
        }));
    showTitleoftheNavigationBarTitle(localized("MY_PROFILE_TEXT"), false, true);
    enableNextButton();
    observe();
    customBackButton(localized("HOME_SCREEN_TITLE"));
    designHeader();
}

// Places the parts from the top down: photo from 20 to 97, name from 104 to 128, phone number from
// 128 to 146, table from 154 to the bottom. Photo and labels are siblings of the table, not its
// header, so they stay put while the rows scroll. The photo is filled in last, by
// showProfilePhoto, which needs imgUser_ to exist.
void MyProfileViewController::designHeader() {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    const double width = view()->frame().width();
    imgUser_ = std::make_shared<AsyncImageView>(ui::Rect{(width - 77) / 2, 20, 77, 77});
    imgUser_->setImage(ui::Image::named(kDefaultImage));
    imgUser_->layer().borderWidth = 1.5;
    imgUser_->layer().borderColor = ui::Color::rgb(197, 197, 197);
    imgUser_->setClipsToBounds(true);
    // Half the width makes the square a circle: 77 / 2 = 38.5. It needs the clipping set above,
    // and viewDidLayoutSubviews works it out again in case layout changes the size.
    imgUser_->layer().cornerRadius = imgUser_->frame().width() / 2;
    imgUser_->setUserInteractionEnabled(true);
    std::weak_ptr<MyProfileViewController> weak = sharedAs<MyProfileViewController>();
    imgUser_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->selectProfileImg();
    }));
    view()->addSubview(imgUser_);

    lblUserName_ = createLable({10, 104, width - 20, 24},
                               valueOrEmpty(profile->firstName()) + " " + valueOrEmpty(profile->lastName()),
                               look::medium(18), ui::TextAlignment::Center,
                               ui::Color::black());
    view()->addSubview(lblUserName_);
    const std::string mobile = valueOrEmpty(profile->mobileNumber());
    // Without a number the label stays empty instead of showing a bare country code.
    lblMobileNumber_ = createLable({10, 128, width - 20, 18}, mobile.empty() ? "" : "+47 " + mobile,
                                   look::light(13), ui::TextAlignment::Center,
                                   ui::Color::black());
    view()->addSubview(lblMobileNumber_);

    tblMyprofile_ = std::make_shared<ui::TableView>(ui::Rect{0, 154, width, view()->frame().height() - 154});
    tblMyprofile_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    auto footer = createLable({0, 0, windowWidth(), 30}, localized("DELETE_PROFILE_INFO_LABEL"),
                              look::book(12), ui::TextAlignment::Center,
                              ui::Color::rgb(109, 109, 114));
    // The whole sentence in the footer's 30 points: two lines, a little
    // smaller where the phone is too narrow for them.
    footer->setNumberOfLines(2);
    footer->setAdjustsFontSizeToFitWidth(true);
    footer->setMinimumScaleFactor(kFooterSmallestScale);
    // One physical pixel whatever the screen: at scale 2 it is half a point high, at scale 3 a
    // third.
    auto hairline = std::make_shared<ui::View>(ui::Rect{0, 0, windowWidth(), 1 / ui::Screen::scale()});
    hairline->setBackgroundColor(ui::Color::rgb(178, 179, 183));
    footer->addSubview(hairline);
    tblMyprofile_->setTableFooterView(footer);
    tblMyprofile_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblMyprofile_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(tblMyprofile_);
    showProfilePhoto();
}

// Uses the file already on the phone if there is one, else shows the default picture and asks the
// picture cache for the photo. The accessibility identifier is set along with the picture because
// selectProfileImg reads it to choose its menu. Until the photo has arrived the marker says
// default, and the menu offers no removal.
void MyProfileViewController::showProfilePhoto() {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (profile->isImageLoaded() && !profile->getProfileImage().empty()) {
        // Straight from the file: the view's own loaded block must not run again.
        imgUser_->setImage(ui::Image::withContentsOfFile(profile->getProfileImage()));
        imgUser_->setAccessibilityIdentifier(kOwnPhotoMarker);
        return;
    }
    imgUser_->setImage(ui::Image::named(kDefaultImage));
    imgUser_->setAccessibilityIdentifier(kDefaultPhotoMarker);
    if (!profile->isImageAvailable()) return;
    std::weak_ptr<MyProfileViewController> weak = sharedAs<MyProfileViewController>();
    imgUser_->getProfileImagefromCache(profile->profilePhotoId(), kProfilePhotoImageType,
                                       profile->ProfilePhotoUpdatedTime(),
                                       [weak](const std::shared_ptr<AsyncImageView>& view, const Text& path) {
                                           auto self = weak.lock();
                                           // A download that gives no path, or an empty one,
                                           // leaves the default picture and its marker in place
                                           // and does not touch the path kept in the profile.
                                           if (!self || !path || path->empty()) return;
                                           view->setAccessibilityIdentifier(kOwnPhotoMarker);
                                           CustomerProfile::customerProfileShareInsatnce()->setProfileImage(*path);
                                       });
}

// The model is rebuilt at every appearance, so what a pushed screen changed in the shared profile
// shows on return without a call to the back end. The reload must follow at once, since the table
// reads its rows straight from arrDetailInfo_.
void MyProfileViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    arrDetailInfo_ = tableModel(*CustomerProfile::customerProfileShareInsatnce());
    if (tblMyprofile_) tblMyprofile_->reloadData();
}

void MyProfileViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    // Back sets this flag to silence the log-out button while the screen leaves. Once the screen
    // is showing again the button has to work, so the flag is cleared here.
    isBackButtonClicked_ = false;
}

void MyProfileViewController::viewDidLayoutSubviews() {
    BaseViewViewController::viewDidLayoutSubviews();
    // Layout can run before designHeader has made the picture, hence the check.
    if (imgUser_) imgUser_->layer().cornerRadius = imgUser_->frame().width() / 2;
}

std::string MyProfileViewController::photoMarker() const {
    return imgUser_ ? imgUser_->accessibilityIdentifier() : std::string();
}

// ---------------------------------------------------------------- model

std::vector<MyProfileViewController::Section> MyProfileViewController::tableModel(const CustomerProfile& profile) {
    // The order of the sections must match the section constants that cellForRowAtIndexPath and
    // the tap handlers compare with: e-mail, payment, invoice, delete. Moving a section here
    // without moving its constant would open the wrong screen or build the wrong kind of cell.
    std::vector<Section> sections;
    sections.push_back({localized("PRIVATE_INFORMATION_LABEL"), {{localized("E-MAIL_LABEL"), valueOrEmpty(profile.emailAddress())}}});
    // Row order counts as well: profileListClickWithIndex takes row 0 for the account number, row
    // 1 for the card and row 2 for the balance. The balance row has no value text, only its label.
    sections.push_back({localized("PAYMENT_INFORMATION_LABEL"),
                        {{localized("Account_Number_Title"), valueOrEmpty(profile.accountNumberDisplay())},
                         {localized("PAYMENT_SOURCE_SCREEN_TITLE"),
                          valueOrEmpty(profile.strCardType()) + " " + valueOrEmpty(profile.strCardNumber())},
                         {localized("BALANCE_VIEW_CONTROLLER_TITLE"), std::string()}}});
    // The only value held as a bool, which cellForRowAtIndexPath turns into the switch's position.
    // A choice other than receives shows as off.
    sections.push_back(
        {localized("INVOICE_LABEL"),
         {{localized("INVOICE_STATUS_LABEL"), profile.invoiceStatus() == InvoiceChoice::receives}}});
    // A placeholder that gives the delete row its section and a row count of one. Its texts are
    // never shown as a row, because cellForRowAtIndexPath writes the button's own text there.
    sections.push_back({" ", {{" ", std::string()}}});
    return sections;
}

// ---------------------------------------------------------------- table

int MyProfileViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(arrDetailInfo_.size());
}

int MyProfileViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // A section outside the model has no rows, which also covers a model that is empty before the
    // first appearance or after removeMemory.
    if (section < 0 || section >= static_cast<int>(arrDetailInfo_.size())) return 0;
    return static_cast<int>(arrDetailInfo_[static_cast<size_t>(section)].second.size());
}

std::shared_ptr<ui::View> MyProfileViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    // The cast gives null both when nothing can be reused and when the view is of another type;
    // either way a new header is made. The title is kept in the model as localized and put in
    // capitals only for display.
    auto header = std::dynamic_pointer_cast<HeaderViewCustomView>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier));
    if (!header) header = std::make_shared<HeaderViewCustomView>(kHeaderIdentifier, table.frame().width(), 39);
    header->setBackgroundColor(view()->backgroundColor().value_or(ui::Color::rgb(249, 249, 249)));
    if (section >= 0 && section < static_cast<int>(arrDetailInfo_.size()))
        header->lblHeaderView()->setText(
            platform::TextCompare::uppercased(arrDetailInfo_[static_cast<size_t>(section)].first));
    return header;
}

std::shared_ptr<ui::TableViewCell> MyProfileViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath indexPath) {
    // at() throws for an index outside the model, so the table must never hold more rows than
    // arrDetailInfo_ does. That is why each change of the model for a living table is followed by
    // reloadData.
    const auto& rows = arrDetailInfo_.at(static_cast<size_t>(indexPath.section)).second;
    const auto& [label, value] = rows.at(static_cast<size_t>(indexPath.row));
    const bool lastRow = indexPath.row == static_cast<int>(rows.size()) - 1;
    if (indexPath.section == deleteSection) {
        auto cell = table.dequeueReusableCellWithIdentifier(kDeleteCell);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kDeleteCell);
        cell->textLabel()->setText(localized("DELETE_PROFILE_HEADING_BUTTON"));
        cell->textLabel()->setTextColor(ui::Color::rgb(210, 40, 32));
        cell->textLabel()->setFont(look::book(16));
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
        return cell;
    }
    // The identifier must fit the section, since it decides what the cell contains. A detail cell
    // has no switch and an invoice cell has no value label, so a mix-up would end in a null
    // pointer further down.
    const char* identifier = indexPath.section == invoiceSection ? kInvoiceCell : kDetailCell;
    auto cell = std::dynamic_pointer_cast<ProfileInfoTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<ProfileInfoTableViewCell>(identifier, windowWidth(), 44, lastRow);
    cell->lbluserInfo()->setText(label);
    if (indexPath.section == invoiceSection) {
        auto toggle = cell->invoiceStatusSwitch();
        // One target only, however often the row is shown again.
        toggle->removeTargets(ui::ControlEventValueChanged);
        toggle->addTarget(sharedAs<MyProfileViewController>(), &MyProfileViewController::invoiceStatusSwithchValueChange,
                          ui::ControlEventValueChanged);
        // A reused cell may still show an older position, so the switch is set from the model each
        // time.
        toggle->setOn(std::holds_alternative<bool>(value) && std::get<bool>(value));
        return cell;
    }
    cell->lbluserInfoDetail()->setText(std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "");
    cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    return cell;
}

// Gives null when there is no table, as before designHeader or after removeMemory, and when the
// table hands back no invoice cell for that row.
std::shared_ptr<ui::Switch> MyProfileViewController::invoiceRowSwitch() {
    if (!tblMyprofile_) return nullptr;
    auto cell = std::dynamic_pointer_cast<ProfileInfoTableViewCell>(
        tblMyprofile_->cellForRowAtIndexPath({invoiceSection, 0}));
    return cell ? cell->invoiceStatusSwitch() : nullptr;
}

void MyProfileViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Deselected first, so the row is not left highlighted when the customer comes back from a
    // pushed screen. A tap on the invoice row does nothing more: only its switch changes the
    // setting.
    table.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.section == deleteSection) {
        deleteProfileBtnAction();
    } else if (indexPath.section != invoiceSection) {
        profileListClickWithIndex(indexPath);
    }
}

void MyProfileViewController::profileListClickWithIndex(ui::IndexPath indexPath) {
    // Finds the screen for the row, gives it its settings and pushes it last, because those
    // settings have to be in place before its view loads. An index that matches no branch leaves
    // next null and nothing is pushed.
    auto nav = navigationController();
    if (!nav) return;
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    std::shared_ptr<ui::ViewController> next;
    if (indexPath.section == emailSection && indexPath.row == 0) {
        trackWebTrendEventsWithEventDescription("My profile", "E-mail", 11);
        next = Utils::getViewControllerObjectFromStoryBoard(kChangeEmail_Id);
    } else if (indexPath.section == paymentSection && indexPath.row == 0) {
        trackWebTrendEventsWithEventDescription("My profile", "Account number", 11);
        auto account = std::dynamic_pointer_cast<MyProfileAccountViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kMyProfileAccountViewController));
        if (account) {
            // The account screen takes the number with dots, in groups of 4, 2 and 5. It is made
            // from the plain account number, not from the display text used in the table row; a
            // missing number becomes an empty string.
            account->setStrAccountNumber(valueOrEmpty(CustomerProfile::accountNumberWithDots(valueOrEmpty(profile->accountNumber()))));
            account->setObjLoginUserDetail(profile);
        }
        next = account;
    } else if (indexPath.section == paymentSection && indexPath.row == 1) {
        trackWebTrendEventsWithEventDescription("My profile", "Your card", 11);
        next = Utils::getViewControllerObjectFromStoryBoard(kPaymentSourceViewController);
        if (auto cards = std::dynamic_pointer_cast<PaymentSourceScreen>(next))
            cards->setSelectScreen(PaymentSourceMode::profileCards);
    } else if (indexPath.section == paymentSection && indexPath.row == 2) {
        trackWebTrendEventsWithEventDescription("My profile", "Saldo&bel\u00f8psgrenser", 11);
        auto balance = std::dynamic_pointer_cast<BalanceViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kBalanceViewController));
        if (balance) balance->setSelectScreen(BalanceViewController::kOpenedFromProfile);
        next = balance;
    }
    if (next) nav->pushViewController(next, true);
}

// ---------------------------------------------------------------- reloads

void MyProfileViewController::callUserDetail() {
    // Runs after a change of account number or card and after an accepted invoice change. The
    // loader is hidden after the answer has been handled, whether the call succeeded or failed.
    showLoader();
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        dispatchTo([](MyProfileViewController& self, const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
            self.checkWebservicewithResponce(object, code, tag);
            self.hideLoader();
        }));
}

// The tag tells which call was answered. User details rebuild the table; an updated photo starts a
// second load, because the photo's id and update time come with the profile's details. Other tags
// are ignored.
void MyProfileViewController::webserviceResponce(const Answer&, int32_t tag) {
    if (tag == ServiceTag::userDetails) {
        arrDetailInfo_ = tableModel(*CustomerProfile::customerProfileShareInsatnce());
        if (tblMyprofile_) tblMyprofile_->reloadData();
    } else if (tag == ServiceTag::updateProfilePhoto) {
        loadLoginUserInfo();
    }
}

// ---------------------------------------------------------------- photo

void MyProfileViewController::updateUserPhoto(const std::vector<uint8_t>& jpeg) {
    showLoader();
    // An empty picture means removal: the photo menu passes no bytes for it, and an empty string
    // is sent. The callback does not hide the loader itself; after a successful update it stays up
    // until loadLoginUserInfo has its answer.
    const std::string base64 = jpeg.empty() ? std::string() : platform::Base64::encode(jpeg);
    CustomerProfile::customerProfileShareInsatnce()->updateUserPhoto(
        base64, dispatchTo([](MyProfileViewController& self, const BaseBO::WebserviceObject& object, int32_t code,
                              int32_t tag) { self.checkWebservicewithResponce(object, code, tag); }));
}

// Handles the answer itself instead of passing it to checkWebservicewithResponce, so it redraws
// the photo and leaves the table alone. Code 0 is success.
void MyProfileViewController::loadLoginUserInfo() {
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        dispatchTo([](MyProfileViewController& self, const BaseBO::WebserviceObject&, int32_t code, int32_t) {
            self.hideLoader();
            // A failed reload leaves the picture as it was.
            if (code == 0) self.updateUserInfo();
        }));
}

void MyProfileViewController::updateUserInfo() {
    // Redraws the photo once the details have been loaded after a change. A file already on the
    // phone is shown directly; otherwise the default picture stands in while the cache fetches the
    // new one, or stays if the profile has no photo.
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (profile->isImageLoaded()) {
        updateProfileImage();
        return;
    }
    imgUser_->setImage(ui::Image::named(kDefaultImage));
    if (!profile->isImageAvailable()) {
        imgUser_->setAccessibilityIdentifier(kDefaultPhotoMarker);
        return;
    }
    std::weak_ptr<MyProfileViewController> weak = sharedAs<MyProfileViewController>();
    imgUser_->getProfileImagefromCache(profile->profilePhotoId(), kProfilePhotoImageType,
                                       profile->ProfilePhotoUpdatedTime(),
                                       [weak](const std::shared_ptr<AsyncImageView>&, const Text& path) {
                                           auto self = weak.lock();
                                           if (!self) return;
                                           // The file of her photo as it is now, or none when it
                                           // could not be downloaded: a file kept from the photo
                                           // it replaced is not hers any more.
                                           CustomerProfile::customerProfileShareInsatnce()->setProfileImage(
                                               path.value_or(""));
                                           // Has to come after the path is stored, because
                                           // updateProfileImage reads it back from the profile. A
                                           // failed download stores an empty path, which leads
                                           // there to the default picture.
                                           self->updateProfileImage();
                                       });
}

void MyProfileViewController::updateProfileImage() {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (profile->isImageAvailable() && !profile->getProfileImage().empty()) {
        imgUser_->setAccessibilityIdentifier(kOwnPhotoMarker);
        // Straight from the file: the view's own loaded block must not run again.
        imgUser_->setImage(ui::Image::withContentsOfFile(profile->getProfileImage()));
    } else {
        imgUser_->setImage(ui::Image::named(kDefaultImage));
        imgUser_->setAccessibilityIdentifier(kDefaultPhotoMarker);
        // Forgets the file as well, so that showProfilePhoto does not bring the old photo back the
        // next time the screen is built.
        profile->setProfileImage("");
    }
}

// ---------------------------------------------------------------- invoice switch

void MyProfileViewController::invoiceStatusSwithchValueChange(ui::Switch& sender) {
    // Kept so that the answer can move back the very switch that was tapped.
    invoiceSwitch_ = std::static_pointer_cast<ui::Switch>(sender.shared_from_this());
    auto bmo = std::dynamic_pointer_cast<ApplicationBMO>(AppDelegate::shared()->applicationBMO());
    if (!bmo) return;
    showLoader();
    // A strong hold, unlike the weak one in dispatchTo: the screen lives until the answer comes,
    // so the loader is hidden and a refusal is shown.
    auto self = sharedAs<MyProfileViewController>();
    bmo->updateReceiveInvoiceStatus(sender.isOn(), [self](const std::shared_ptr<ResponseInfo>& info) {
        self->hideLoader();
        // A missing answer or a missing response code counts as failure, as does any code other
        // than success. After success the details are loaded again, so the row shows what the back
        // end holds.
        if (info && info->responseCode() && *info->responseCode() == ReplyCode::successText) {
            self->callUserDetail();
            return;
        }
        // The switch moved when it was tapped, before the call was made, so a failure turns it
        // back: tapped from off to on, it returns to off. A missing answer is reported through an
        // empty ResponseInfo.
        if (self->invoiceSwitch_) self->invoiceSwitch_->setOn(!self->invoiceSwitch_->isOn());
        ErrorHandler::instance().handleError(info ? info : std::make_shared<ResponseInfo>(), [](bool) {});
    });
}

// ---------------------------------------------------------------- log-out and deletion

void MyProfileViewController::BackButtonClickForHome() {
    isBackButtonClicked_ = true;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MyProfileViewController::logoutButtonAction() {
    // After Back has been tapped the screen is on its way out, and the question must not appear
    // over the screen beneath it.
    if (isBackButtonClicked_) return;
    showAlert(localized("DO_YOU_WANT_TO_LOGOUT_HEADING"), localized("DO_YOU_WANT_TO_LOGOUT_TEXT"),
              localized("CANCEL_BUTTON_TEXT"), localized("OK"), kLogoutAlertTag);
}

void MyProfileViewController::deleteProfileBtnAction() {
    // Delete comes first here and so has index 0, while the log-out question has Cancel at 0 and
    // OK at 1. clickedButtonAtIndex tests for exactly these positions, so the order of the button
    // texts cannot change on its own.
    showAlert(localized("ALERT_DELETE_PROFILE_HEADING"), localized("DELETE_PROFILE_TEXT"),
              localized("DELETE_BUTTON_TEXT"), localized("CANCEL_BUTTON_TEXT"), kDeleteAlertTag);
}

void MyProfileViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kLogoutAlertTag && buttonIndex == 1) {
        showLoader();
        CustomerProfile::customerProfileShareInsatnce()->logOutApplicationWithBlock(
            dispatchTo([](MyProfileViewController& self, const BaseBO::WebserviceObject&, int32_t, int32_t) {
                // Logged out on the phone whatever the back end answered.
                self.logoutFromIphone();
            }));
    } else if (alert.tag() == kDeleteAlertTag && buttonIndex == 0) {
        // Marked before the bank is called: a phone that dies from here on
        // finishes the deletion when it starts again. A disk that does not
        // take the mark begins nothing: her profile stays, and she is told.
        if (!ProfileDeletion::markUnderway()) {
            AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("PROFILE_DELETION_NOT_STARTED_TEXT"),
                                               localized("OK_BUTTON_TEXT"));
            return;
        }
        showLoader();
        CustomerProfile::customerProfileShareInsatnce()->deleteApplicationWithBlock(
            dispatchTo([](MyProfileViewController& self, const BaseBO::WebserviceObject&, int32_t code, int32_t) {
                self.deleteMyProfile(code == 0);
            }));
    } else {
        BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
    }
}

std::shared_ptr<profileViewController_delegate> MyProfileViewController::sessionEndReceiver() {
    // The opener is held weakly and may be gone; if so, the search goes on down the navigation
    // stack.
    if (auto opener = callBackMyprofile_.lock()) return opener;
    // Opened without an opener (the card list's Done): the tab screen under
    // this one on the stack ends the session instead.
    auto nav = navigationController();
    if (!nav) return nullptr;
    const auto screens = nav->viewControllers();
    // Goes from the top of the stack downwards, so the nearest receiver wins. Each screen is tried
    // first by itself and then, if it is a tab bar, through its selected tab.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (auto receiver = std::dynamic_pointer_cast<profileViewController_delegate>(*it)) return receiver;
        if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(*it))
            if (auto receiver = std::dynamic_pointer_cast<profileViewController_delegate>(tabs->selectedViewController()))
                return receiver;
    }
    return nullptr;
}

void MyProfileViewController::logoutFromIphone() {
    // Holds the screen to the end of the method, as the receiver may take down the navigation
    // stack that owns it.
    auto self = sharedAs<MyProfileViewController>();
    auto app = AppDelegate::shared();
    app->setIsActivitTimeOut(false);
    CustomerProfile::customerProfileShareInsatnce()->makeCustomerProfileobjectNilAfterlogout();
    // The receiver must be looked up before removeMemory, which lets go of the opener.
    if (auto receiver = sessionEndReceiver()) {
        receiver->logoutDeleteApplication("Logout");
        removeMemory();
        bridge::setDeviceTokenId("");
        trackWebTrendEventsWithEventDescription("My profile", "Logg out", 11);
    }
    hideLoader();
}

void MyProfileViewController::deleteMyProfile(bool confirmedByBank) {
    auto self = sharedAs<MyProfileViewController>();
    // The answer is kept with the mark before anything is removed: a start
    // that finishes this deletion knows whether to tell her.
    ProfileDeletion::recordAnswer(confirmedByBank);
    std::shared_ptr<profileViewController_delegate> receiver;
    ProfileDeletionScreenSteps steps;
    // The three steps share the local receiver by reference, so they may run only during the
    // deleteFromPhone call below. tellOpener has to come first: it finds the receiver, and the
    // other two do nothing without one.
    steps.tellOpener = [&] {
        receiver = sessionEndReceiver();
        if (receiver) receiver->logoutDeleteApplication("Delete");
    };
    steps.tearDown = [&] {
        if (!receiver) return;
        removeMemory();
        trackWebTrendEventsWithEventDescription("My profile", "Delete Profile", 11);
    };
    steps.restartSession = [&] {
        if (!receiver) return;
        if (auto chain = ShellServices::shared().sessionChain) chain->openChannelforDHA(false, nullptr);
    };
    ProfileDeletion::deleteFromPhone(steps);
    hideLoader();
    // The phone is wiped either way; the customer learns when the bank still
    // holds her profile.
    ProfileDeletion::tellWhatTheBankDidNotConfirm();
}

// Cuts the screen's ties once the session has ended. Unsubscribing keeps later notifications from
// loading the details of a customer who has left. The table loses its data source before the model
// is emptied, so it cannot ask for rows that are gone. Code that runs later must expect
// tblMyprofile_ to be null.
void MyProfileViewController::removeMemory() {
    callBackMyprofile_.reset();
    stopObserving();
    if (tblMyprofile_) {
        tblMyprofile_->setDataSource({});
        tblMyprofile_->setDelegate({});
        tblMyprofile_->removeFromSuperview();
        tblMyprofile_.reset();
    }
    arrDetailInfo_.clear();
}

// ---------------------------------------------------------------- photo menu

void MyProfileViewController::selectProfileImg() {
    const bool ownPhoto = photoMarker() != kDefaultPhotoMarker;
    std::vector<std::string> buttons;
    if (ownPhoto) {
        buttons = {localized("REMOVE EXISTING_PHOTO"), localized("TAKE_NEW_PHOTO"), localized("CHOOSE_NEW_PHOTO")};
    } else {
        buttons = {localized("TAKE_PHOTO"), localized("CHOOSE_PHOTO")};
    }
    auto sheet = std::make_shared<ui::ActionSheet>("", sharedAs<ui::ActionSheetDelegate>(),
                                                   localized("CANCEL_BUTTON_TEXT"), std::nullopt, buttons);
    // The two menus differ by one button, so the tag carries to the answer which of them was
    // shown, even if the photo changes while the sheet is open.
    sheet->setTag(ownPhoto ? kOwnPhotoSheetTag : kNoOwnPhotoSheetTag);
    AppDelegate::shared()->setSharedActionSheet(sheet);
    sheet->showInView(view());
}

void MyProfileViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    AppDelegate::shared()->setSharedActionSheet(nullptr);
    // Cancel is compared with the untouched index, before the shift below could turn it into one
    // of the choices.
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    // With her own photo shown the sheet starts with the removal.
    const int choice = sheet.tag() == kOwnPhotoSheetTag ? buttonIndex : buttonIndex + 1;
    // Both menus now share one numbering: 0 removes, 1 takes a photo, 2 chooses one. Without her
    // own photo, button 0 (take a photo) becomes 1 and button 1 (choose a photo) becomes 2, so
    // removal cannot be reached.
    switch (choice) {
        case 0:
            updateUserPhoto({});
            break;
        case 1:
            openPicker(ui::ImagePickerController::Source::camera);
            break;
        case 2:
            openPicker(ui::ImagePickerController::Source::photoLibrary);
            break;
        default:
            break;
    }
}

void MyProfileViewController::openPicker(ui::ImagePickerController::Source source) {
    const bool camera = source == ui::ImagePickerController::Source::camera;
    // Asked before the permission, so a phone without a camera gets that message and is not sent
    // to the settings.
    if (camera && !ui::ImagePickerController::isSourceTypeAvailable(source)) {
        ShowAlertView(localized("Camera functionality is not available"), false, kNoCameraAlertTag,
                      localized("SORRY_TEXT !"));
        return;
    }
    auto library = ShellServices::shared().photoLibrary;
    // Without a photo library service the status counts as 0, which does not stop the picker from
    // opening.
    const int status = library ? library->authorizationStatus() : 0;
    // Restricted or denied: the customer is told where to allow it.
    if (status == 1 || status == 2) {
        AppDelegate::shared()->customAlert(
            localized(camera ? "NOT_HAVE_ACCESS_TO_CAMERA" : "NOT_HAVE_ACCESS_TO_PHOTOS"),
            localized(camera ? "ENABLE_ACCESS_PRIVATE_SETTINGS_INFO_TEXT" : "ENABLE_ACCESS_GALLERY_SETTINGS_INFO_TEXT"),
            localized("OK_BUTTON_TEXT"));
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setDelegate(sharedAs<ui::ImagePickerControllerDelegate>());
    checkStatusoftheOftheImageControllerForlabum(picker);
}

}  // namespace kesto
