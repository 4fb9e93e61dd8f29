/*
 * Shows a searchable list of people, and of businesses when sending money, and passes the picked
 * one on. The sections in retriveAllContact_->arrContactCategory are the table's single source:
 * the local search fills them, webserviceResponce adds the businesses, and showAndHideTableView
 * then redraws. Typing runs through textSearchCall, which filters contacts at once and asks for
 * businesses after a delay. A tapped business opens a payment directly, while a person is first
 * validated with the service unless that is already done. requestMoneyScreenType_ then decides
 * between payment, notification and callback, so it must be set before the view loads.
 */
#include "p2p/ContactListViewController.h"

#include <cmath>

#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/P2pNotifications.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCompare.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextMeasure.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

constexpr const char* kHeaderIdentifier = "TableViewSectionHeaderViewIdentifier1";
// The system's settings page of the app.
constexpr const char* kSettingsUrl = "app-settings:";

std::shared_ptr<ui::Label> label(ui::Rect frame, const ui::Font& font) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(font);
    return l;
}

// "CONTACTS+Show more" -> ("CONTACTS", "Show more").
std::pair<std::string, std::string> splitKey(const std::string& key) {
    // Only the first plus splits, so "A+B+C" gives ("A", "B+C"). A key without a plus is a title
    // alone, and its empty second half tells the header to show no toggle.
    const size_t plus = key.find('+');
    if (plus == std::string::npos) return {key, ""};
    return {key.substr(0, plus), key.substr(plus + 1)};
}

std::string trimmed(const std::string& text) { return platform::TextCompare::trimWhitespaceAndNewlines(text); }

}  // namespace

// ---------------------------------------------------------------- cells

ContactListTableViewCell::ContactListTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    // The constructor only makes the views; create() puts them into the content view once the cell
    // is owned. A corner radius of 15 on a 30-point square, together with clipping, makes the
    // picture round.
    mechantUserImage = std::make_shared<AsyncImageView>(ui::Rect{10, 10, 30, 30});
    mechantUserImage->layer().cornerRadius = 15;
    mechantUserImage->setClipsToBounds(true);
    userMercantNameLable = label({50, 6, 190, 20}, look::medium(15));
    userMerchantIdentifierlable = label({50, 26, 190, 18}, look::book(12));
    mercantDistanceLable = label({240, 15, 70, 20}, look::book(12));
}

std::shared_ptr<ContactListTableViewCell> ContactListTableViewCell::create() {
    auto cell = std::make_shared<ContactListTableViewCell>();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             cell->mechantUserImage, cell->userMercantNameLable, cell->userMerchantIdentifierlable,
             cell->mercantDistanceLable})
        cell->contentView()->addSubview(v);
    return cell;
}

// Cells are reused, so each text and the picture are set anew, and the distance of a business
// shown here before is cleared. The picture is chosen in order: the local contact's own, a profile
// picture already loaded, then the placeholder while a profile picture is awaited.
void ContactListTableViewCell::updateP2pUserCell(const std::shared_ptr<P2pUser>& person, ui::IndexPath index) {
    userMerchantIdentifierlable->setText(localized("MOBILE_TEXT") + " +47 " + person->strMobileNumber.value_or(""));
    const std::string name = person->strUserName.value_or("");
    userMercantNameLable->setText(name.empty() ? localized("UNKNOWN_CONTACT_TEXT") : name);
    mercantDistanceLable->setText("");
    // A contact from the phone never waits for a profile picture: it shows its own image or the
    // placeholder.
    if (auto local = std::dynamic_pointer_cast<P2pUserLocal>(person)) {
        mechantUserImage->setImage(local->userImage ? local->userImage : ui::Image::named("user_small"));
        return;
    }
    if (person->isImageLoaded() && person->profileImage) {
        mechantUserImage->setImage(ui::Image::withContentsOfFile(*person->profileImage));
        return;
    }
    // The placeholder also stays when loading has finished without a picture, since the condition
    // below then asks for nothing more.
    mechantUserImage->setImage(ui::Image::named("user_small"));
    if (!person->isImageLoaded() && person->profilePhotoId && !person->profilePhotoId->empty()) {
        // The picture arrives later; it is set only while this row still shows the person.
        person->index = index;
        // The tag encodes the position: section 1, row 7 gives 100007, which no other row shares
        // as long as a section has fewer than 100000 rows. The callback carries its own copy of
        // the tag to compare with later, and holds the view weakly so that a waiting person does
        // not keep a discarded cell's picture alive.
        mechantUserImage->setTag(index.section * 100000 + index.row);
        std::weak_ptr<AsyncImageView> weakView = mechantUserImage;
        const int tag = mechantUserImage->tag();
        person->addImageUpdateCallback([weakView, tag](const std::shared_ptr<P2pUser>&, const Text& path) {
            auto view = weakView.lock();
            if (view && view->tag() == tag && path) view->setImage(ui::Image::withContentsOfFile(*path));
        });
    }
}

void ContactListTableViewCell::updateP2BMerchantCell(const std::shared_ptr<P2BMerchantInfo>& business) {
    // A logo id of 0 means that there is no logo to fetch, so the stock business picture is used.
    if (business->merchantImage.logoId != 0)
        mechantUserImage->getImagefromCache(business->merchantImage.logoUrl, 2);
    else
        mechantUserImage->setImage(ui::Image::named("defaultbusiness"));
    userMercantNameLable->setText(business->saleUnitName);
    mercantDistanceLable->setText(business->distance);
    userMerchantIdentifierlable->setText(business->numberedName(", "));
}

NoRecordFoundTableViewCell::NoRecordFoundTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    noRecordFoundLable = label({10, 5, 300, 40}, look::book(14));
    noRecordFoundLable->setNumberOfLines(0);
    loaderAcitvity = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    // The spinner turns in the middle of the row, wherever its width ends up.
    const ui::Size spinner = loaderAcitvity->frame().size;
    const ui::Size row = frame().size;
    // A 20-point spinner in a row of 320 by 44 starts at (150, 12). The four flexible margins
    // share later size changes equally, which keeps it centred when the table gives the row its
    // real width.
    loaderAcitvity->setFrame(
        ui::Rect{(row.width - spinner.width) / 2, (row.height - spinner.height) / 2, spinner.width, spinner.height});
    loaderAcitvity->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                        ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    locationAcessLinkLable = label({10, 25, 300, 20}, look::book(12));
}

std::shared_ptr<NoRecordFoundTableViewCell> NoRecordFoundTableViewCell::create() {
    auto cell = std::make_shared<NoRecordFoundTableViewCell>();
    cell->contentView()->addSubview(cell->noRecordFoundLable);
    cell->contentView()->addSubview(cell->loaderAcitvity);
    cell->contentView()->addSubview(cell->locationAcessLinkLable);
    return cell;
}

// One cell class serves the loading row and the no-hits rows, so each of the three update methods
// sets the visibility of the spinner and both labels as well as the touch state. A loading row
// cannot be tapped.
void NoRecordFoundTableViewCell::showActivityLoader() {
    setUserInteractionEnabled(false);
    loaderAcitvity->setHidden(false);
    loaderAcitvity->startAnimating();
    noRecordFoundLable->setHidden(true);
    locationAcessLinkLable->setHidden(true);
}

void NoRecordFoundTableViewCell::updateNoHitsCellwhenLocationIsDisable(bool locationPermitted,
                                                                      const std::string& searchText) {
    loaderAcitvity->stopAnimating();
    loaderAcitvity->setHidden(true);
    noRecordFoundLable->setHidden(false);
    // Length is counted in UTF-16 units. The caller passes noHitsSearchText(), which turns a too
    // short entry into a single blank, so this branch also covers an entry of several blanks.
    if (platform::TextCompare::utf16Length(searchText) == 1) {
        noRecordFoundLable->setText(localized("SEARCH_REQUIRED_MINIMUM_TWO_CHARACTER_TEXT"));
        heightNoRecordConstraint = 40;
        locationAcessLinkLable->setHidden(true);
        setUserInteractionEnabled(false);
        return;
    }
    noRecordFoundLable->setText(localized("NO_ENTRIES_TEXT"));
    // Without location permission a second line stands at y = 25. The text starts at y = 5, so a
    // height of 20 ends exactly where that line begins; with permission there is no second line
    // and the text may take 40.
    heightNoRecordConstraint = locationPermitted ? 40 : 20;
    locationAcessLinkLable->setHidden(locationPermitted);
    locationAcessLinkLable->setText(localized("SHOW_NEAR_BY_COMPANY_OPEN_LOCATION_TEXT"));
    // The row takes touches only without permission, because a tap then opens the app's settings;
    // with permission a tap would have nothing to do.
    setUserInteractionEnabled(!locationPermitted);
}

// For a text row that is neither loading nor about businesses: just the no-entries text, with no
// link and no touch.
void NoRecordFoundTableViewCell::updateNoHitsOnly() {
    loaderAcitvity->stopAnimating();
    loaderAcitvity->setHidden(true);
    noRecordFoundLable->setHidden(false);
    noRecordFoundLable->setText(localized("NO_ENTRIES_TEXT"));
    locationAcessLinkLable->setHidden(true);
    heightNoRecordConstraint = 40;
    setUserInteractionEnabled(false);
}

// ---------------------------------------------------------------- start-up

ContactListViewController::~ContactListViewController() {
    // Business searches still running are cancelled, as nobody is left to show their answers.
    if (p2bSearchBusiness_) p2bSearchBusiness_->cancelAllOperation();
}

// Businesses belong only to mode 1, sending money, and only while the app has them switched on.
// The first load, typing and paging all ask here, so they agree on whether a business section can
// exist.
bool ContactListViewController::isContactsAndBusinesses() const {
    return requestMoneyScreenType_ == 1 && AppDelegate::shared()->isP2bRequired();
}

void ContactListViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    textFieldSearch_ = std::make_shared<UITextFieldDiabledCP>(ui::Rect{8, 8, root->frame().width() - 16, 32});
    textFieldSearch_->setDelegate(sharedAs<ContactListViewController>());
    textFieldSearch_->addTarget(self(), &ContactListViewController::textSearchCall, ui::ControlEventEditingChanged);
    root->addSubview(textFieldSearch_);
    checkMemoryP2BSearchBusinessUnitBL();
    isLocationPermission_ = AppDelegateExtension::sharedManager()->checkLocationPermission();

    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<ContactListViewController> weakSelf = self();
    // Clearing first keeps a repeated load from subscribing twice, which would run each handler
    // twice for one notification.
    observers_.clear();
    observers_.push_back(center.observe(kDismissviewValueNotification,
                                        platform::whileAlive(weakSelf, &ContactListViewController::dismissViewcontroller)));
    observers_.push_back(center.observe(kHidekeyBoardValueNotification,
                                        platform::whileAlive(weakSelf, &ContactListViewController::hideKeyBoard)));
    // A merchant payment started here ends with its detail page, which closes the picker.
    observers_.push_back(center.observe(kCancelContactScreenNotification,
                                        platform::whileAlive(weakSelf, &ContactListViewController::dismissViewcontroller)));

    retriveAllContact_ = std::make_shared<RetriveAllContactsBL>(requestMoneyScreenType_);
    // The callback is set before the contacts are requested, so that their arrival finds a
    // listener. Should it arrive before the table exists, showAndHideTableView skips the missing
    // views, and the call at the end of viewDidLoad catches up.
    retriveAllContact_->callbackContact = std::static_pointer_cast<RetriveAllContactsBL_delegate>(self());
    retriveAllContact_->retiveAllContactFromIphone();

    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain, [weakSelf](ui::BarButtonItem&) {
            if (auto s = weakSelf.lock()) s->cancelButtonClicked();
        }));
    // Cancel reads white on the teal bar, as every other screen's Cancel;
    // left in the bar's default tint it was blue on teal.
    changeColorRightButtombar();
    static const char* const kTitles[] = {"SEND_TO_TEXT", "REQUEST_FROM_TEXT", "ADD_CONTACTS_WATCH_APP_TITLE",
                                          "ADD_PARTICIPANTS_TEXT"};
    // Clamping keeps the index inside the four titles: mode 0 is shown as 1 and mode 7 as 4. It
    // affects the texts only; navigateToRespectiveViewController looks at the unclamped value.
    const int mode = std::clamp(requestMoneyScreenType_, 1, 4);
    navigationItem().setTitle(localized(kTitles[mode - 1]));
    textFieldSearch_->setPlaceholder(localized(mode == 1 ? "SEARCH_TEXT" : "SEARCH_NAME_MOBILE_NUMBER_TEXT"));
    textFieldSearch_->setFont(look::plain(16));

    // The search field ends at 8 + 32 = 40, and the table starts 8 points below it.
    const double top = 48;
    contactTable_ = std::make_shared<ui::TableView>(
        ui::Rect{0, top, root->frame().width(), root->frame().height() - top});
    contactTable_->setBackgroundColor(ui::Color::whiteColor());
    // An empty footer keeps the table from drawing separator lines for rows that do not exist
    // below the last one.
    contactTable_->setTableFooterView(std::make_shared<ui::View>());
    contactTable_->setRowHeight(kRowHeight);
    contactTable_->registerCellFactory(ContactListTableViewCell::kIdentifier,
                                       [](const std::string&) { return ContactListTableViewCell::create(); });
    contactTable_->registerCellFactory(NoRecordFoundTableViewCell::kIdentifier,
                                       [](const std::string&) { return NoRecordFoundTableViewCell::create(); });
    contactTable_->registerHeaderFooterFactory(
        kHeaderIdentifier, [] { return std::make_shared<ui::TableViewHeaderFooterView>(kHeaderIdentifier); });
    contactTable_->setHidden(true);
    root->addSubview(contactTable_);
    viewNoContat_ = std::make_shared<ui::View>(contactTable_->frame());
    noInformationFoundlable_ = label({20, 40, root->frame().width() - 40, 80}, look::book(18));
    noInformationFoundlable_->setNumberOfLines(0);
    viewNoContat_->addSubview(noInformationFoundlable_);
    root->addSubview(viewNoContat_);

    // In this mode the list starts with the contacts, and a search with the still empty field asks
    // for businesses if the location may be used. In the other modes the list waits for the
    // contacts' callback.
    if (isContactsAndBusinesses()) {
        designNoContactPage("SEARCH_PEOPLE_COMPANIES_ORGANIZATION_TEXT");
        if (isLocationPermission_) callWebserviceForP2b();
        retriveAllContact_->serchFromLocalSendMoney("", true);
    } else {
        designNoContactPage("NO_RECORD_FOUND_TEXT");
    }
    // The table is connected last, because its data source methods use retriveAllContact_ without
    // checking it for null.
    contactTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    contactTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    showAndHideTableView();
}

void ContactListViewController::designNoContactPage(const std::string& key) { noInformationFoundlable_->setText(localized(key)); }

void ContactListViewController::showAndHideTableView() {
    // What counts is whether there are sections, not rows: a section holding just a "no entries"
    // row still shows the table. With no sections at all the information page takes its place. The
    // tests for null matter because contacts may be reported while viewDidLoad is still building.
    const bool any = retriveAllContact_ && !retriveAllContact_->arrContactCategory.empty();
    if (viewNoContat_) viewNoContat_->setHidden(any);
    if (!contactTable_) return;
    contactTable_->setHidden(!any);
    if (any) reloadTable();
}

void ContactListViewController::reloadTable() { contactTable_->reloadData(); }

void ContactListViewController::retriveAllContactForSendTo() { showAndHideTableView(); }

// ---------------------------------------------------------------- typing

bool ContactListViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                              const std::string& text) {
    // A new edit ends the number lookup's hold on the business search: while this flag is set,
    // callWebserviceForP2b returns without doing anything.
    isSearchValidNumber_ = false;
    const bool deletes = text.empty() && range.length > 0;
    // The length is that of the text before the change, so a deletion has to be let through
    // explicitly; otherwise a full field could never be shortened.
    if (platform::TextCompare::utf16Length(field.text()) < kMaxSearchLength || deletes) return true;
    // At the limit single typed characters are refused; a longer paste passes.
    return platform::TextCompare::utf16Length(text) > 1;
}

bool ContactListViewController::textFieldShouldBeginEditing(ui::TextField&) {
    // Editing re-arms the scroll handler, which puts the keyboard away once and then waits for the
    // next edit.
    hideKeyBord_ = false;
    return true;
}

bool ContactListViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void ContactListViewController::hideKeyBoard() {
    if (textFieldSearch_ && textFieldSearch_->isFirstResponder()) textFieldSearch_->resignFirstResponder();
    hideKeyBord_ = true;
}

// Runs after each change of the field. Two or more characters start a real search; below that the
// list goes back to the whole book, stays, or is filtered locally, depending on the mode and on
// what is left in the field.
void ContactListViewController::textSearchCall() {
    const std::string text = textFieldSearch_->text();
    const std::string trimmedText = trimmed(text);
    // Surrounding blanks do not count towards the minimum: " a " has one character and starts no
    // business search, while "al" does.
    if (platform::TextCompare::utf16Length(trimmedText) >= 2) {
        contactTable_->setUserInteractionEnabled(true);
        if (isContactsAndBusinesses()) callWebserviceForP2b();
        retriveAllContact_->searchUserFromlocalAddress(text);
        return;
    }
    // A short or cleared text begins a new list, so the remembered expanded or collapsed state of
    // the first section is forgotten.
    retriveAllContact_->strShowMoreAndLess.clear();
    if (!isContactsAndBusinesses()) {
        // A cleared field shows the whole book again; one character keeps the last result.
        if (trimmedText.empty()) retriveAllContact_->searchUserFromlocalAddress("");
        return;
    }
    if (isLocationPermission_) {
        // The list is about to change, so taps are held back; for a cleared field the answer to
        // the business search lets them through again.
        contactTable_->setUserInteractionEnabled(false);
        if (text.empty()) {
            callWebserviceForP2b();
            // Cleared: the whole book again, with the nearby businesses to come.
            retriveAllContact_->serchFromLocalSendMoney("", true);
            return;
        }
    }
    // A field holding only blanks gets here with location permission too. No business search is
    // started for it, so the table has to be made touchable again here.
    if (trimmedText.empty()) {
        // Cleared without location: the whole book again.
        retriveAllContact_->serchFromLocalSendMoney("", true);
        contactTable_->setUserInteractionEnabled(true);
        return;
    }
    retriveAllContact_->searchUserFromlocalAddress(trimmedText);
}

// ---------------------------------------------------------------- table

int ContactListViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(retriveAllContact_->arrContactCategory.size());
}

int ContactListViewController::numberOfRowsInSection(ui::TableView&, int section) {
    const auto& sections = retriveAllContact_->arrContactCategory;
    if (section < 0 || section >= static_cast<int>(sections.size())) return 0;
    const int rows = static_cast<int>(sections[section].rows.size());
    // The toggle names what a tap will do, so "Show more" marks a collapsed section. It then
    // reports at most kCollapsedRows rows, though its row list stays complete; a shorter section
    // shows what it has. The comparison uses the localized text because that is what the key
    // holds.
    if (splitKey(sections[section].key).second == localized("SHOW_MORE_TEXT"))
        return std::min(rows, static_cast<int>(RetriveAllContactsBL::kCollapsedRows));
    return rows;
}

std::shared_ptr<ui::TableViewCell> ContactListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath indexPath) {
    // at() throws on a position outside the lists instead of reading past their end. A row holds a
    // text, a business or a person, and is tested in that order; whatever is neither text nor
    // business is drawn as a person.
    const auto& row = retriveAllContact_->arrContactCategory.at(indexPath.section).rows.at(indexPath.row);
    if (const std::string* text = ContactRows::text(row)) {
        auto cell = std::static_pointer_cast<NoRecordFoundTableViewCell>(
            table.dequeueReusableCellWithIdentifier(NoRecordFoundTableViewCell::kIdentifier, indexPath));
        cell->setUserInteractionEnabled(true);
        // The text rows are markers, not words to show: the marker selects the state of the cell,
        // and the cell brings its own localized text.
        if (*text == ContactRows::kLoading)
            cell->showActivityLoader();
        else if (*text == ContactRows::kNoRecordBusiness)
            cell->updateNoHitsCellwhenLocationIsDisable(isLocationPermission_, noHitsSearchText());
        else
            cell->updateNoHitsOnly();
        return cell;
    }
    auto cell = std::static_pointer_cast<ContactListTableViewCell>(
        table.dequeueReusableCellWithIdentifier(ContactListTableViewCell::kIdentifier, indexPath));
    if (auto business = ContactRows::business(row))
        cell->updateP2BMerchantCell(business);
    else
        cell->updateP2pUserCell(ContactRows::person(row), indexPath);
    return cell;
}

std::string ContactListViewController::noHitsSearchText() const {
    const std::string text = textFieldSearch_ ? textFieldSearch_->text() : "";
    // An empty field and one with at least two real characters are passed on as they are.
    // Otherwise a single blank is returned: "a" gives " ", whose length of 1 makes the cell ask
    // for at least two characters.
    if (text.empty() || platform::TextCompare::utf16Length(trimmed(text)) >= 2) return text;
    return " ";
}

std::optional<double> ContactListViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::optional<double> ContactListViewController::heightForHeaderInSection(ui::TableView&, int section) {
    const auto& sections = retriveAllContact_->arrContactCategory;
    // The search result section has no header. viewForHeaderInSection makes the same test, and the
    // two must agree, or an empty gap or a header without room would appear.
    if (section < static_cast<int>(sections.size()) && sections[section].key == ContactRows::kSearchKey) return 0.0;
    return kHeaderHeight;
}

std::shared_ptr<ui::View> ContactListViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    const auto& sections = retriveAllContact_->arrContactCategory;
    if (section >= static_cast<int>(sections.size()) || sections[section].key == ContactRows::kSearchKey) return nullptr;
    auto header = table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier);
    if (!header) header = std::make_shared<ui::TableViewHeaderFooterView>(kHeaderIdentifier);
    const auto [title, toggle] = splitKey(sections[section].key);
    header->textLabel()->setText(title);
    header->textLabel()->setFont(look::medium(16));
    auto button = std::dynamic_pointer_cast<ui::Button>(header->contentView()->viewWithTag(kToggleTagOffset + section));
    // A reused header can still carry the toggle of another section, with that section's title and
    // tag. It is taken off before a new one is added, and a section without a toggle ends up with
    // none.
    for (const auto& sub : header->contentView()->subviews())
        if (std::dynamic_pointer_cast<ui::Button>(sub)) sub->removeFromSuperview();
    if (!toggle.empty()) {
        button = std::make_shared<ui::Button>(ui::Rect{0, 4, 0, 25});
        button->titleLabel()->setFont(look::light(12));
        button->setTitle(toggle, ui::ControlStateNormal);
        button->setTitleColor(look::kBrand, ui::ControlStateNormal);
        // A header that has not been laid out yet has no width, so the table's width stands in for
        // it; otherwise the toggle would land left of the visible area.
        headerViewLessAndMore(*button, header->frame().width() > 0 ? header->frame().width() : table.frame().width());
        // The tag carries the section number to btnLessAndMoreClick, which subtracts the same
        // offset: section 1 becomes kToggleTagOffset + 1 and comes back as 1.
        button->setTag(kToggleTagOffset + section);
        button->addTarget(self(), &ContactListViewController::btnLessAndMoreClick, ui::ControlEventTouchUpInside);
        header->contentView()->addSubview(button);
    }
    return header;
}

void ContactListViewController::headerViewLessAndMore(ui::Button& button, double headerWidth) {
    // The toggle is as wide as its title and stands 7 points from the right edge.
    const double width = std::ceil(ui::TextMeasure::singleLine(button.currentTitle(), button.titleLabel()->font()).width);
    // With a 320-point header and a title 58.2 points wide, the width is 59 and the toggle starts
    // at 320 - 7 - 59 = 254. Its top and height are kept as they were made.
    const auto frame = button.frame();
    button.setFrame(ui::Rect{headerWidth - 7 - width, frame.y(), width, frame.height()});
}

void ContactListViewController::btnLessAndMoreClick(ui::Button& sender) {
    hideKeyBoard();
    const std::string next =
        localized(sender.currentTitle() == localized("SHOW_MORE_TEXT") ? "SHOW_LESS_TEXT" : "SHOW_MORE_TEXT");
    const int section = sender.tag() - kToggleTagOffset;
    auto& sections = retriveAllContact_->arrContactCategory;
    // The sections may have changed since this header was drawn, so the number is checked before
    // it is used.
    if (section < 0 || section >= static_cast<int>(sections.size())) return;
    // The state lives in the key itself: "CONTACTS+Show more" becomes "CONTACTS+Show less", and
    // the reload then reads the new row count and button title from it.
    sections[section].key = splitKey(sections[section].key).first + "+" + next;
    // The first section's state is also kept outside the list, where it remains until
    // textSearchCall sees a text below two characters.
    if (section == 0) retriveAllContact_->strShowMoreAndLess = sections[section].key;
    reloadTable();
}

void ContactListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    hideKeyBoard();
    const auto& sections = retriveAllContact_->arrContactCategory;
    // A tap can arrive for a row that a newer search has already removed; it is ignored.
    if (indexPath.section >= static_cast<int>(sections.size()) ||
        indexPath.row >= static_cast<int>(sections[indexPath.section].rows.size()))
        return;
    // The row is copied, because the calls below can lead to a change of the sections while it is
    // still needed.
    const ContactRow row = sections[indexPath.section].rows[indexPath.row];
    if (auto business = ContactRows::business(row)) return navigateInitiateTransaction(business);
    if (auto person = ContactRows::person(row)) {
        // The loader is shown before the paths part, and each path has to end it: navigation hides
        // it, a person without a number hides it at once, and a lookup hides it in
        // completionValidateKestoUser.
        showLoader();
        if (person->isSerchCompleted) return navigateToRespectiveViewController(person);
        if (person->strMobileNumber.value_or("").empty()) return hideLoader();
        // The person is remembered so that webServiceError can detach the callback if the lookup
        // fails.
        personInLookup_ = person;
        person->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
            std::static_pointer_cast<P2pUserCallback::CompletionValidateKestoUser>(self()));
        person->validateKestoUser();
        return;
    }
    const std::string* text = ContactRows::text(row);
    // Only the no-business row reacts to a tap, and only when the missing location permission may
    // be the reason for it.
    if (text && *text == ContactRows::kNoRecordBusiness && !isLocationPermission_) {
        auto application = ui::Application::shared();
        if (application && application->canOpenURL(kSettingsUrl)) application->openURL(kSettingsUrl);
    }
}

void ContactListViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
    // The flag makes this happen once per edit; textFieldShouldBeginEditing clears it.
    if (hideKeyBord_) return;
    if (textFieldSearch_->isFirstResponder()) textFieldSearch_->resignFirstResponder();
    hideKeyBord_ = true;
}

void ContactListViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (!isContactsAndBusinesses()) return;
    const auto& sections = retriveAllContact_->arrContactCategory;
    if (sections.size() < 2) return;
    // The next page is asked for only when the list is pulled past its end. With a content height
    // of 1200 and a visible height of 500, the offset has to reach 700 + kPagingPull.
    if (scroll.contentOffset().y + scroll.frame().height() < scroll.contentSize().height + kPagingPull) return;
    // Only real businesses count, not a loading or no-record row. Fewer than one full page means
    // that the service had no more to give, so no further request is made.
    size_t businesses = 0;
    for (const auto& row : sections[1].rows)
        if (ContactRows::business(row)) ++businesses;
    if (businesses >= static_cast<size_t>(P2BSearchBusinessUnitBL::kPageSize)) callWebserviceForNextrecord();
}

// ---------------------------------------------------------------- people

void ContactListViewController::callWebserviceForValidMobileNumber(const std::shared_ptr<P2pUser>& person) {
    const std::string number = person->strMobileNumber.value_or("");
    if (number.empty()) return;
    const auto profile = CustomerProfile::customerProfileShareInsatnce();
    // The customer's own number is turned away before the loader is shown or the service is asked.
    if (profile && profile->mobileNumber() == person->strMobileNumber) return canNotPerformActionSameMobileNumber();
    showLoader();
    // The flag has two effects: completionValidateKestoUser adds the person to the list instead of
    // opening the next screen, and no new business search is scheduled that could change the list
    // meanwhile. Releasing the timer gives up a search that was still waiting.
    isSearchValidNumber_ = true;
    timerForP2bSearch_.reset();
    personInLookup_ = person;
    person->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
        std::static_pointer_cast<P2pUserCallback::CompletionValidateKestoUser>(self()));
    person->validateKestoUser();
}

void ContactListViewController::completionValidateKestoUser(const std::shared_ptr<P2pUser>& person) {
    // The callback and the remembered person are released first, so the finished lookup leaves
    // nothing attached to a person who stays in the list.
    person->callBackP2pUser.reset();
    personInLookup_.reset();
    hideLoader();
    viewNoContat_->setHidden(true);
    contactTable_->setHidden(false);
    // A number that was typed in is only listed, and the customer still has to tap it. A person
    // who was tapped goes straight on.
    if (isSearchValidNumber_) {
        retriveAllContact_->addContactToList(person);
        isSearchValidNumber_ = false;
        return;
    }
    navigateToRespectiveViewController(person);
}

void ContactListViewController::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    // A failed lookup is detached from its person before the base class handles the error.
    if (personInLookup_) personInLookup_->callBackP2pUser.reset();
    personInLookup_.reset();
    BaseViewViewController::webServiceError(code, tag, message);
}

void ContactListViewController::canNotPerformActionSameMobileNumber() {
    hideLoader();
    static const char* const kMessages[] = {"SEND_MONEY_TO_SELF_ERROR", "CANNOT_REQUEST_FROM_OWN_ACCOUNT_TEXT",
                                            "can not perform same mobile number",
                                            "YOUARE_ALREADY_PARTICIPANT_THIS_GROUP_TEXT"};
    const int mode = std::clamp(requestMoneyScreenType_, 1, 4);
    AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized(kMessages[mode - 1]),
                                       localized("OK_BUTTON_TEXT"));
}

void ContactListViewController::requestToUnregisterdUserAlert() {
    hideLoader();
    AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("UNREGISTERED_USER_MONEY_REQUEST"),
                                       localized("OK_BUTTON_TEXT"));
}

void ContactListViewController::navigateToRespectiveViewController(const std::shared_ptr<P2pUser>& person) {
    switch (requestMoneyScreenType_) {
        case 1:
        case 2:
            // The mode is passed on as the payment type, so modes 1 and 2 have to match the values
            // in P2pPaymentType.
            return sendAndRequestRespectiveViewController(requestMoneyScreenType_, person);
        case 3: {
            // The favourites screen takes the person itself (its photo and
            // registration flag go to the watch).
            platform::NotificationCenter::defaultCenter().post(kAddParticipantNotification, nullptr, nullptr,
                                                               {{"contactinfo", person}});
            dismissViewControllerAnimated(true);
            hideLoader();
            return;
        }
        case 4: {
            // The callback is taken out and cleared before it is called, so one picker reports one
            // participant at most. If its owner is already gone, the picker simply closes.
            auto callback = callbackContactList_.lock();
            callbackContactList_.reset();
            if (callback) callback->addParticipant(person);
            dismissViewControllerAnimated(true);
            hideLoader();
            return;
        }
        default:
            // A mode outside 1 to 4 opens nothing, but the loader still has to go.
            hideLoader();
    }
}

void ContactListViewController::sendAndRequestRespectiveViewController(int type, const std::shared_ptr<P2pUser>& person) {
    const auto profile = CustomerProfile::customerProfileShareInsatnce();
    const bool ownNumber = profile && profile->mobileNumber() == person->strMobileNumber;
    // Only an explicit "N" stops a request; a missing value lets it pass. Sending money is not
    // stopped by this test, and it comes before the own-number test, so its message wins if both
    // apply.
    if (type == P2pPaymentType::requestMoney && person->strRegisterInP2P.value_or("") == "N")
        return requestToUnregisterdUserAlert();
    if (ownNumber) {
        hideLoader();
        if (type == P2pPaymentType::requestMoney)
            AppDelegate::shared()->customAlert(localized("ERROR"), localized("CANNOT_REQUEST_FROM_OWN_ACCOUNT_TEXT"),
                                               localized("OK_BUTTON_TEXT"));
        else
            AppDelegate::shared()->customAlert("", localized("SEND_MONEY_TO_SELF_ERROR"), localized("OK_BUTTON_TEXT"));
        return;
    }
    navigateTorespectiveViewController(person, type);
}

void ContactListViewController::navigateTorespectiveViewController(const std::shared_ptr<P2pUser>& person,
                                                                    int requestType) {
    person->enumAplicationNavigation = P2pNavigation::contactPicker;
    // A type other than requestMoney is treated as sending.
    person->paymentType =
        requestType == P2pPaymentType::requestMoney ? P2pPaymentType::requestMoney : P2pPaymentType::sendMoney;
    auto amount = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
    amount->setObjSeletedUser(person);
    // The payment gets a navigation stack of its own over the picker, so the picker stays open
    // below it until dismissViewcontroller closes both.
    auto flow = ui::NavigationController::withRoot(amount);
    removeNavigationBarDefaultLine(flow);
    presentViewController(flow, true);
    hideLoader();
}

// ---------------------------------------------------------------- businesses

void ContactListViewController::checkMemoryP2BSearchBusinessUnitBL() {
    // The search object is made once and kept, because its start index, its end index and the
    // businesses collected so far have to last from one page to the next.
    if (!p2bSearchBusiness_) p2bSearchBusiness_ = std::make_shared<P2BSearchBusinessUnitBL>();
}

void ContactListViewController::callWebserviceForP2b() {
    if (isSearchValidNumber_) return;
    std::weak_ptr<ContactListViewController> weakSelf = self();
    // One wait is held at a time, and a new keystroke puts its own in place of the former. The
    // text is read only when the wait ends, so the search uses what the field holds by then.
    timerForP2bSearch_ = platform::MainLoop::main().postAfter(kBusinessSearchDelay, [weakSelf] {
        if (auto s = weakSelf.lock()) s->searchUserforP2b();
    });
}

void ContactListViewController::searchUserforP2b() {
    contactTable_->setUserInteractionEnabled(false);
    checkMemoryP2BSearchBusinessUnitBL();
    p2bSearchBusiness_->strSearchUnit = textFieldSearch_->text();
    // A new search starts over with the first page and an empty list; callWebserviceForNextrecord
    // leaves these values alone to continue from them.
    p2bSearchBusiness_->intStartIndex = 1;
    p2bSearchBusiness_->intEndIndex = P2BSearchBusinessUnitBL::kPageSize;
    p2bSearchBusiness_->arrAllP2brasactionList.clear();
    std::weak_ptr<ContactListViewController> weakSelf = self();
    p2bSearchBusiness_->callWebserviceGetAllSearchUnitPaginationSearchTextwithBlock(
        [weakSelf](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
            auto s = weakSelf.lock();
            if (!s) return;
            // Touches are given back before the answer is looked at, so a failed search does not
            // leave the list locked.
            s->contactTable_->setUserInteractionEnabled(true);
            s->checkWebservicewithResponce(answer, code, tag);
        });
}

void ContactListViewController::callWebserviceForNextrecord() {
    checkMemoryP2BSearchBusinessUnitBL();
    // Scrolling reports many positions in a row; while one page is under way, the others must not
    // ask for it again.
    if (p2bSearchBusiness_->isBusy()) return;
    p2bSearchBusiness_->strSearchUnit = textFieldSearch_->text();
    std::weak_ptr<ContactListViewController> weakSelf = self();
    p2bSearchBusiness_->callWebserviceGetAllSearchUnitPaginationSearchTextwithBlock(
        [weakSelf](const BaseBO::WebserviceObject& answer, int32_t code, int32_t tag) {
            if (auto s = weakSelf.lock()) s->checkWebservicewithResponce(answer, code, tag);
        });
}

void ContactListViewController::webserviceResponce(const Answer& answer, int32_t tag) {
    if (tag != ServiceTag::searchSaleUnitWithLocation) return;
    // One character is too short for a business search, so a late answer to an earlier text is
    // dropped.
    if (platform::TextCompare::utf16Length(textFieldSearch_->text()) == 1) return;
    // The pointer form of any_cast gives null for another content type instead of throwing.
    const auto* section = std::any_cast<BusinessSearchSection>(&answer);
    if (!section) return;
    // An answer for a text the field no longer holds is not shown.
    if (p2bSearchBusiness_ && p2bSearchBusiness_->strSearchUnit != textFieldSearch_->text()) return;
    auto& sections = retriveAllContact_->arrContactCategory;
    // The businesses are replaced as a whole, not extended: the section with the same key goes and
    // a new one is added at the end. With contacts in section 0 they land in section 1, which is
    // where scrollViewDidScroll counts them.
    std::erase_if(sections, [&](const ContactSection& s) { return s.key == section->key; });
    ContactSection businesses{section->key, {}};
    if (section->isNoRecord())
        businesses.rows.emplace_back(std::string(ContactRows::kNoRecordBusiness));
    for (const auto& business : section->businesses) businesses.rows.emplace_back(business);
    sections.push_back(std::move(businesses));
    showAndHideTableView();
}

void ContactListViewController::navigateInitiateTransaction(const std::shared_ptr<P2BMerchantInfo>& business) {
    // A new payment at the picked business's till, with an empty transaction.
    business->setStatus(100);
    // The business travels inside a new transaction, and the amount screen gets it before it is
    // presented.
    auto payment = std::make_shared<P2BTransactionBMO>();
    payment->merchant = business;
    payment->enumAplicationNavigation = MerchantNavigation::closeAndDismiss;
    auto amount = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
    amount->setTransactionProcess(payment);
    amount->setIsFromSearchAndSendPaymentFlow(true);
    auto flow = ui::NavigationController::withRoot(amount);
    removeNavigationBarDefaultLine(flow);
    presentViewController(flow, true);
    hideLoader();
}

// ---------------------------------------------------------------- closing

void ContactListViewController::stopObserving() { observers_.clear(); }

void ContactListViewController::cancelButtonClicked() {
    hideKeyBoard();
    // The callback is dropped before closing, so a cancelled picker can no longer report a
    // participant. The loader is hidden once the screen has gone.
    callbackContactList_.reset();
    std::weak_ptr<ContactListViewController> weakSelf = self();
    dismissViewControllerAnimated(true, [weakSelf] {
        if (auto s = weakSelf.lock()) s->hideLoader();
    });
}

void ContactListViewController::cancelButtonclickOnContactDetail() {
    dismissViewControllerAnimated(true, nullptr);
}

void ContactListViewController::cancelButtonclick() { cancelButtonclickOnContactDetail(); }

void ContactListViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Without access to the contacts there is nothing to pick from, so answering this alert closes
    // the picker whichever button was pressed; other alerts go to the base class.
    if (alert.tag() == kNoContactsAccessAlertTag) {
        cancelButtonclickOnContactDetail();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void ContactListViewController::eraseAllNotificationAndGlobalMemory() {
    stopObserving();
    // The list exists only after viewDidLoad, so a picker that was never shown has nothing more to
    // clear.
    if (!retriveAllContact_) return;
    retriveAllContact_->arrListOfConatct.clear();
    retriveAllContact_->arrContactCategory.clear();
}

void ContactListViewController::dismissViewcontroller() {
    std::weak_ptr<ContactListViewController> weakSelf = self();
    auto done = [weakSelf] {
        if (auto s = weakSelf.lock()) s->stopObserving();
    };
    // The presenter closes everything above it: the picker together with a
    // payment flow still standing over it.
    auto container = navigationController();
    // Inside a navigation stack it is the stack that was presented, so its presenter is asked
    // first. With no presenter known, the screen dismisses itself. Either way the observers are
    // let go once the dismissal is done.
    auto presenter = container ? container->presentingViewController() : presentingViewController();
    if (presenter)
        presenter->dismissViewControllerAnimated(true, done);
    else
        dismissViewControllerAnimated(true, done);
}

void ContactListViewController::cancelButtonClickedToHomeViewController(bool animated) {
    // A screen standing over the picker is closed first and without animation, because a dismissal
    // sent to the picker would otherwise close only that screen and leave the picker open.
    if (presentedViewController()) presentedViewController()->dismissViewControllerAnimated(false);
    dismissViewControllerAnimated(animated);
    stopObserving();
}

}  // namespace kesto
