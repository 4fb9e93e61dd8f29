/*
 * Keeps an editable list of contacts in memory and carries its changes to the watch, then to the
 * local store. The table methods read their rows from list_, addParticipant and commitEditingStyle
 * change it, and showAndHideTableView then brings the sync button and the empty-list label into
 * line. A sync has up to two halves: additions are packed at the tap, removals when
 * WatchScreens::syncChanges asks for them. The success callback of each half writes the store and
 * reloads list_. Subscriptions made in viewDidLoad bring in the picked contact and the watch
 * link's notices, until leaving drops them.
 */
#include "profile/watch/FovoriteContactsViewController.h"

#include "model/Look.h"
#include "profile/watch/WatchScreens.h"
#include "profile/watch/WatchSessionLink.h"

#include "model/P2pUser.h"
#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellUtilities.h"

#include "foundation/TFLEncodeDecode.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using platform::Value;

namespace {

// Registration in viewDidLoad and the dequeue in cellForRowAtIndexPath must use the same
// identifier, or the registered factory is not found.
constexpr const char* kFavouriteCellIdentifier = "tableCellIndifier";
// Serves as both width and height, for the canvas as well as for the PNG encoder. The two calls
// must agree, because the encoder is handed a buffer of 60 * 60 * 4 = 14400 bytes.
constexpr int kPictureSide = 60;

}  // namespace

// ---------------------------------------------------------------- row

FavoriteContactTableViewCell::FavoriteContactTableViewCell(const std::string& reuseIdentifier, double width,
                                                           double /*height*/)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // The layout is fixed for a row 50 high and the height argument is not used: the picture
    // covers 5 to 45. A corner radius of half the side, 20 of 40, makes it a circle, and clipping
    // cuts the image to that shape.
    imgUser_ = std::make_shared<ui::ImageView>(ui::Rect{15, 5, 40, 40});
    imgUser_->layer().cornerRadius = 20;
    imgUser_->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    imgUser_->setClipsToBounds(true);
    imgUser_->setImage(ui::Image::named("user_default_image.png"));
    contentView()->addSubview(imgUser_);
    // Text starts at 65, right of the picture, and the subtracted 105 leaves 40 free at the right
    // edge: at width 320 the label is 215 wide and ends at 280. The number label below uses the
    // same columns.
    lblName_ = BaseViewViewController::createLable({65, 8, width - 105, 20}, "",
                                                   look::book(12), ui::TextAlignment::Left,
                                                   ui::Color::black());
    contentView()->addSubview(lblName_);
    lblContactNumber_ = BaseViewViewController::createLable({65, 20, width - 105, 25}, "",
                                                            look::light(13),
                                                            ui::TextAlignment::Left, ui::Color::rgb(101, 102, 105));
    contentView()->addSubview(lblContactNumber_);
    setSeparatorInset({0, 0, 0, 0});
}

// ---------------------------------------------------------------- entries

std::string FovoriteContactsViewController::Entry::phoneNumber() const {
    // The stored row is asked first and the person second. With neither set, or a person without a
    // number, the result is an empty string, so callers need no null check.
    if (stored) return stored->phoneNumber;
    return person ? person->strMobileNumber.value_or("") : "";
}

// Follows the same order as phoneNumber(). An empty result is turned into the localized "no name"
// text by the cell, not here, so the entry itself keeps the plain value.
std::string FovoriteContactsViewController::Entry::name() const {
    if (stored) return stored->userName;
    return person ? person->strUserName.value_or("") : "";
}

// ---------------------------------------------------------------- life

FovoriteContactsViewController::FovoriteContactsViewController() {
    setStoryboardIdentifier(kFovoriteContactsViewController);
}

// The table can be held elsewhere longer than this screen, so its links back are cut first. The
// pointer is null when the view never loaded or when removeAllContactAfterLoginIwatch has already
// dropped the table.
FovoriteContactsViewController::~FovoriteContactsViewController() {
    if (listOfcontact_) {
        listOfcontact_->setDataSource({});
        listOfcontact_->setDelegate({});
    }
}

// The order matters towards the end: the sync button, the label and the table must exist before
// the last call loads the list, since that call updates all three.
void FovoriteContactsViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The callbacks are stored in observers_, a member of this object. A strong pointer in them
    // would make the screen own itself and never be freed, so they take a weak one and lock it on
    // arrival.
    std::weak_ptr<FovoriteContactsViewController> weak = sharedAs<FovoriteContactsViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The notification must carry a P2pUser under "contactinfo". One without it is ignored.
    observers_.push_back(center.observe(kAddParticipantNotification, [weak](const platform::Notification& note) {
        auto self = weak.lock();
        auto person = note.userObject<P2pUser>("contactinfo");
        if (self && person) self->addParticipant(person);
    }));
    observers_.push_back(
        center.observe(WatchSessionLink::kRemoveAllContactAfterLogin,
                       platform::whileAlive(weak, &FovoriteContactsViewController::removeAllContactAfterLoginIwatch)));
    observers_.push_back(
        center.observe(WatchSessionLink::kReloadWatchData,
                       platform::whileAlive(weak, &FovoriteContactsViewController::reloadiWatchContactConfigurationData)));

    showTitleoftheNavigationBarTitle(localized("FAVOURITE_CONTACT_TEXT"), true, true);
    btnAdd_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40}, ui::ButtonType::Custom);
    btnAdd_->setImage(ui::Image::named("plussbutton"), ui::ControlStateNormal);
    btnAdd_->setExclusiveTouch(true);
    btnAdd_->setAccessibilityLabel("add");
    btnAdd_->addTarget(sharedAs<FovoriteContactsViewController>(), &FovoriteContactsViewController::rightButtonClick,
                       ui::ControlEventTouchUpInside);
    btnSync_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40}, ui::ButtonType::Custom);
    btnSync_->setImage(ui::Image::named("sync"), ui::ControlStateNormal);
    btnSync_->setExclusiveTouch(true);
    btnSync_->setAccessibilityLabel("sync");
    btnSync_->addTarget(sharedAs<FovoriteContactsViewController>(), &FovoriteContactsViewController::syncAllContacts,
                        ui::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItems(
        {std::make_shared<ui::BarButtonItem>(btnAdd_), std::make_shared<ui::BarButtonItem>(btnSync_)});
    customBackButton(localized("BACK_BUTTON_TITLE"));
    enableAndDisableSyncButton();

    const double width = windowWidth();
    const double height = view()->frame().height();
    lblNocontact_ = createLable({10, 0, width - 20, height}, localized("NO_FAVOURITE_CONTACT_AVAILABLE"),
                                look::book(15), ui::TextAlignment::Center,
                                ui::Color::black());
    lblNocontact_->setNumberOfLines(0);
    lblNocontact_->setHidden(true);
    view()->addSubview(lblNocontact_);
    listOfcontact_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, height});
    listOfcontact_->setBackgroundColor(ui::Color::clear());
    listOfcontact_->setTableFooterView(std::make_shared<ui::View>());
    // The row height of 50 also stands in heightForRowAtIndexPath and in the fixed cell layout.
    // Change them together.
    listOfcontact_->setRowHeight(50);
    listOfcontact_->setDataSource(sharedAs<ui::TableViewDataSource>());
    listOfcontact_->setDelegate(sharedAs<ui::TableViewDelegate>());
    // The width is copied when the view loads, so cells made by this factory keep that width even
    // if the window's width changes later.
    listOfcontact_->registerCellFactory(kFavouriteCellIdentifier, [width](const std::string& identifier) {
        return std::make_shared<FavoriteContactTableViewCell>(identifier, width, 50);
    });
    view()->addSubview(listOfcontact_);
    retriveAllFavoriteContactsContacts();
}

// ---------------------------------------------------------------- list

void FovoriteContactsViewController::retriveAllFavoriteContactsContacts() {
    // Runs at load, after each confirmed half of a sync and on the link's reload notice. Reading
    // the store again makes the rows come from what was really saved rather than from the entries
    // that were on screen.
    list_.load(CoredataConstant::sharedDBManager()->retriveFavoriteContacts());
    showAndHideTableView();
}

// Call this after every change to list_, because neither the button nor the label watches the list
// by itself. The label is passed by reference and does not exist before viewDidLoad, hence the
// check.
void FovoriteContactsViewController::showAndHideTableView() {
    enableAndDisableSyncButton();
    if (lblNocontact_) WatchScreens::showList(listOfcontact_.get(), *lblNocontact_, list_.isEmpty());
}

void FovoriteContactsViewController::enableAndDisableSyncButton() {
    if (btnSync_) btnSync_->setEnabled(list_.changesWaiting());
}

void FovoriteContactsViewController::rightButtonClick() {
    // The limit is tested before the picker opens, so the user is not led through a choice that
    // has no room.
    if (list_.isFull()) {
        WatchScreens::informationAlert(localized("SORRY_TEXT !"), localized("MAXIMUM_LIMIT_CONTACTS_ALERT_TEXT"));
        return;
    }
    // The picker gets no pointer to this screen. The chosen person comes back through
    // kAddParticipantNotification, which viewDidLoad observes. If the created controller is not a
    // ContactListScreen, it is still presented, but without the mode being set.
    auto picker = Utils::getViewControllerObjectFromStoryBoard(kContactListViewController);
    if (auto mode = std::dynamic_pointer_cast<ContactListScreen>(picker)) mode->setRequestMoneyScreenType(3);
    auto nav = ui::NavigationController::withRoot(picker);
    removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
}

void FovoriteContactsViewController::addParticipant(const std::shared_ptr<P2pUser>& person) {
    const std::string number = person->strMobileNumber.value_or("");
    // Numbers are compared as exact text: "+123" and "123" count as two different contacts. A
    // missing number counts as an empty string, so a second person without a number is refused as
    // already present.
    if (list_.contains([&](const Entry& entry) { return entry.phoneNumber() == number; })) {
        WatchScreens::informationAlert("Alert", localized("Contact is already present"));
        return;
    }
    // A stored favourite removed since the last sync comes back instead of a
    // new addition (the same number exactly).
    list_.add({nullptr, person},
              [&](const std::shared_ptr<FavoriteContact>& row) { return row->phoneNumber == number; });
    showAndHideTableView();
}

// The editing style is not looked at: a committed edit of whatever style removes the row. The
// store is untouched until the watch has confirmed the removal and deleteContactList runs.
void FovoriteContactsViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                                                        ui::IndexPath indexPath) {
    list_.remove(indexPath.row);
    showAndHideTableView();
}

void FovoriteContactsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // A tap has no action of its own; clearing the selection keeps the row from staying
    // highlighted.
    table.deselectRowAtIndexPath(indexPath, false);
}

// ---------------------------------------------------------------- picture

std::vector<uint8_t> FovoriteContactsViewController::imageByScalingAndCroppingForSize(int width, int height,
                                                                                      int sourceWidth,
                                                                                      int sourceHeight,
                                                                                      const std::vector<uint8_t>& rgba) {
    // The canvas starts as zero bytes, which is fully transparent in RGBA. A source with no area
    // or with fewer bytes than its sides require returns this blank canvas, so contactImageOf then
    // sends a transparent picture and not "NOIMAGE".
    std::vector<uint8_t> canvas(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (sourceWidth <= 0 || sourceHeight <= 0 ||
        rgba.size() < static_cast<size_t>(sourceWidth) * static_cast<size_t>(sourceHeight) * 4)
        return canvas;
    if (sourceWidth == width && sourceHeight == height) return rgba;
    // Taking the larger ratio leaves no part of the canvas empty. A 120 x 60 source for 60 x 60
    // gives max(0.5, 1) = 1: columns 0 to 59 are copied and the right half is cut off.
    const double factor = std::max(static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
    for (int y = 0; y < height; ++y) {
        // Each target pixel takes the nearest source pixel, measured from its centre. With a 120 x
        // 120 source the factor is 0.5, so row 0 reads floor(0.5 / 0.5) = 1 and row 59 reads 119.
        // The min keeps a rounding error from stepping past the last row.
        const int sy = std::min(sourceHeight - 1, static_cast<int>(std::floor((y + 0.5) / factor)));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(sourceWidth - 1, static_cast<int>(std::floor((x + 0.5) / factor)));
            // Pixels lie row by row with 4 bytes each: row 1, column 2 of a 60-wide image starts
            // at (60 + 2) * 4 = 248.
            const size_t from = (static_cast<size_t>(sy) * static_cast<size_t>(sourceWidth) + static_cast<size_t>(sx)) * 4;
            const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            std::copy_n(rgba.begin() + static_cast<long>(from), 4, canvas.begin() + static_cast<long>(to));
        }
    }
    return canvas;
}

std::string FovoriteContactsViewController::contactImageOf(const P2pUser& person) {
    // The path test treats a missing path like an empty one, and it must stay ahead of the read
    // below, which dereferences profileImage.
    if (!person.isImageAvailable() || !person.isImageLoaded() || person.profileImage.value_or("").empty())
        return "NOIMAGE";
    auto bytes = platform::FileSystem::readAll(*person.profileImage);
    auto pixels = bytes ? platform::ImageCodec::decode(*bytes) : std::nullopt;
    // An unreadable file and undecodable bytes both end here. A bad picture therefore never stops
    // a sync; the person is sent without one.
    if (!pixels) return "NOIMAGE";
    auto canvas = imageByScalingAndCroppingForSize(kPictureSide, kPictureSide, pixels->width, pixels->height,
                                                   pixels->rgba);
    auto png = platform::ImageCodec::encodePng(kPictureSide, kPictureSide, canvas);
    return png ? TFLEncodeDecode::encodeByBase64(*png) : "NOIMAGE";
}

// ---------------------------------------------------------------- sync

void FovoriteContactsViewController::syncAllContacts() {
    // Takes a copy of the people waiting now. The same copy is packed into the message and later
    // saved, so a person added while the watch is answering is not written to the store unsent.
    std::vector<std::shared_ptr<P2pUser>> added;
    for (const auto& entry : list_.added()) added.push_back(entry.person);
    auto self = sharedAs<FovoriteContactsViewController>();
    std::optional<WatchScreens::SyncHalf> additions;
    if (!added.empty()) {
        Value::Elements list;
        for (const auto& person : added) {
            // Every field is sent as text and none is left out: a missing name or number becomes
            // an empty string, and a missing registration mark becomes "N".
            list.push_back(Value::object({{"firstName", person->strUserName.value_or("")},
                                          {"phoneNumber", person->strMobileNumber.value_or("")},
                                          {"contactImage", contactImageOf(*person)},
                                          {"isP2PRegistered", person->strRegisterInP2P.value_or("N")}}));
        }
        // The half consists of the message, the action to run once it is confirmed, and a function
        // that turns a failure status into the key of the text to show. With nobody added,
        // additions stays empty and this half is skipped.
        additions = WatchScreens::SyncHalf{
            Value::object({{"dataType", "SyncFavoriteContacts"}, {"AllContactList", Value::array(std::move(list))}}),
            [self, added] { self->saveContactDataBase(added); },
            [](const std::string& status) {
                return status == "7009" ? "PAYLOAD_IS_TOO_LARGE" : "UNABLE_TO_SYNCH_WITH_IWATCH_TEXT";
            }};
    }
    // The removals are passed as a function rather than a finished message, so their list is built
    // when syncChanges calls it. The captured self is what keeps the screen alive meanwhile.
    WatchScreens::syncChanges(self, std::move(additions), [self] { return self->removeContactFromDatabase(); });
}

void FovoriteContactsViewController::saveContactDataBase(const std::vector<std::shared_ptr<P2pUser>>& persons) {
    // Save before reloading: the reload then brings the added people back as stored rows, which no
    // longer count as additions.
    CoredataConstant::sharedDBManager()->saveContactList(persons);
    retriveAllFavoriteContactsContacts();
}

std::optional<WatchScreens::SyncHalf> FovoriteContactsViewController::removeContactFromDatabase() {
    if (list_.removals().empty()) return std::nullopt;
    Value::Elements list;
    // A phone number is all the watch receives about a removed contact, so it has to be sent
    // exactly as it is stored.
    for (const auto& row : list_.removals()) list.push_back(Value::object({{"phoneNumber", row->phoneNumber}}));
    auto self = sharedAs<FovoriteContactsViewController>();
    return WatchScreens::SyncHalf{Value::object({{"dataType", "SyncFavoriteContactsDelete"},
                                                 {"SyncFavoriteAllContactDelete", Value::array(std::move(list))}}),
                                  [self] { self->deleteContactList(); },
                                  [](const std::string&) { return "UNABLE_TO_SYNCH_WITH_IWATCH_TEXT"; }};
}

void FovoriteContactsViewController::deleteContactList() {
    // The removals must be deleted from the store before they are dropped, since the list is the
    // record of what to delete. The reload comes last so that the deleted rows do not return to
    // the screen.
    CoredataConstant::sharedDBManager()->deleteContactList(list_.removals());
    list_.dropRemovals();
    retriveAllFavoriteContactsContacts();
}

// ---------------------------------------------------------------- leaving and the link's notices

void FovoriteContactsViewController::BackButtonClickForHome() {
    if (!list_.isEmpty() && list_.changesWaiting()) {
        // Nothing is left yet at this point. The answer arrives in clickedButtonAtIndex, which
        // recognises this alert by its tag.
        showAlert(localized("Alert"), localized("MODIFIED_CONTACTS_EXIT_ALERT_TEXT"), localized("CANCEL_BUTTON_TEXT"),
                  localized("OK"), WatchScreens::kLeaveAlertTag);
        return;
    }
    leave();
}

void FovoriteContactsViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == WatchScreens::kLeaveAlertTag) {
        // Button 1 confirms leaving and any other index stays on the screen with the changes kept.
        // Alerts with another tag belong to the base class.
        if (buttonIndex == 1) leave();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// The observers and the list are dropped before the pop, so no notice changes the screen while it
// is going away.
void FovoriteContactsViewController::leave() {
    viewRemoveobserver();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void FovoriteContactsViewController::viewRemoveobserver() {
    observers_.clear();
    list_.clear();
}

// Empties the list first and then takes the table apart, with its data source and delegate cut
// before the subviews go. The table is not built again afterwards: resetting the pointer makes the
// null checks elsewhere skip it.
void FovoriteContactsViewController::removeAllContactAfterLoginIwatch() {
    list_.clear();
    if (listOfcontact_) {
        listOfcontact_->setDataSource({});
        listOfcontact_->setDelegate({});
        // A removal changes the table's own list of subviews: walk a copy.
        const auto rows = listOfcontact_->subviews();
        for (const auto& subview : rows) subview->removeFromSuperview();
        listOfcontact_->removeFromSuperview();
        listOfcontact_.reset();
    }
    observers_.clear();
}

void FovoriteContactsViewController::reloadiWatchContactConfigurationData() {
    // A screen that is not the visible one ignores the notice and keeps its list as it stands.
    if (WatchScreens::visibleScreen().get() != this) return;
    // The removals waiting belonged to the store that was cleared.
    list_.dropRemovals();
    retriveAllFavoriteContactsContacts();
}

// ---------------------------------------------------------------- table

int FovoriteContactsViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.entries().size());
}

std::shared_ptr<ui::TableViewCell> FovoriteContactsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<FavoriteContactTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kFavouriteCellIdentifier));
    // Stands in when the table hands back nothing or a cell of another type, so the code below can
    // rely on the labels and the image view.
    if (!cell) cell = std::make_shared<FavoriteContactTableViewCell>(kFavouriteCellIdentifier, windowWidth(), 50);
    // An index outside the list returns the cell unfilled, which keeps the lookup below within the
    // vector.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list_.entries().size())) return cell;
    const Entry& entry = list_.entries()[static_cast<size_t>(indexPath.row)];
    const std::string name = entry.name();
    cell->lblName()->setText(name.empty() ? localized("NO_NAME_TEXT") : name);
    cell->lblContactNumber()->setText(entry.phoneNumber());
    ui::ImagePtr picture;
    if (entry.stored) {
        if (!CoredataConstant::isNoPicture(entry.stored->userImage))
            picture = ui::Image::withData(entry.stored->userImage);
    } else if (entry.person->isImageAvailable() && entry.person->isImageLoaded() &&
               !entry.person->profileImage.value_or("").empty()) {
        picture = ui::Image::withContentsOfFile(*entry.person->profileImage);
    } else if (entry.person->isImageAvailable()) {
        // The photo is still loading: it is put in when it arrives, if the row
        // still shows the same person.
        entry.person->index = indexPath;
        // The view is held weakly, so a waiting photo does not keep a cell alive. The index saved
        // on the person is compared with the one captured here: if the person was asked for at row
        // 2 and later drawn at row 1, the request from row 2 no longer applies.
        std::weak_ptr<ui::ImageView> weakView = cell->imgUser();
        entry.person->addImageUpdateCallback(
            [weakView, indexPath](const std::shared_ptr<P2pUser>& person, const Text& path) {
                auto view = weakView.lock();
                if (view && person->isImageAvailable() && person->index == indexPath && path)
                    view->setImage(ui::Image::withContentsOfFile(*path));
            });
    }
    // No picture is set for a stored row without one, or for a person whose photo is missing or
    // still loading. The placeholder also replaces whatever a reused cell showed for its former
    // row.
    cell->imgUser()->setImage(picture ? picture : ui::Image::named("kesto_contact"));
    return cell;
}

}  // namespace kesto
