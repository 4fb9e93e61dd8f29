/*
 * Edits a list of short texts in memory and writes to the store only from the callbacks of a sync.
 * Each edit goes into list_, and showAndHideTableView then brings the table, the empty-list label
 * and the sync button in line with it. The sync button builds up to two payloads from list_, one
 * for additions and one for removals; their callbacks write through CoredataConstant and load the
 * list again. Notifications can reload the list, empty it, or move the input bar with the
 * keyboard. Views must be built before the first load, because the refresh skips the table while
 * the label does not exist.
 */
#include "profile/watch/AddMessageTemplateViewController.h"

#include "model/Look.h"
#include "profile/watch/WatchScreens.h"
#include "profile/watch/WatchSessionLink.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/SZTextView.h"

#include "platform/Unicode.h"
#include "platform/TextCompare.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using platform::Value;

namespace {

constexpr const char* kCellIdentifier = "tableCellIndifier";
constexpr double kInputBarHeight = 44;

// Without a window the size falls back to 320 by 568, so the subtractions in the layout code still
// give positive sizes, such as 568 - 108 = 460 for the table.
ui::Rect windowFrame() {
    auto window = AppDelegate::shared()->window();
    return window ? window->frame() : ui::Rect{0, 0, 320, 568};
}

}  // namespace

AddMessageTemplateViewController::AddMessageTemplateViewController() {
    setStoryboardIdentifier(kAddMessageTemplateViewController);
}

AddMessageTemplateViewController::~AddMessageTemplateViewController() {
    // The table is a shared object and can outlive the screen, so its links back are cleared here.
    // It is null when viewDidLoad never ran.
    if (tblSendMesage_) {
        tblSendMesage_->setDataSource({});
        tblSendMesage_->setDelegate({});
    }
}

void AddMessageTemplateViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    showTitleoftheNavigationBarTitle(localized("MESSAGES_TEXT"), true, true);
    // The handlers hold the screen weakly because the screen itself owns observers_; a strong
    // reference in there would let the screen keep itself alive through its own subscriptions.
    std::weak_ptr<AddMessageTemplateViewController> weak = sharedAs<AddMessageTemplateViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(
        center.observe(WatchSessionLink::kReloadWatchData,
                       platform::whileAlive(weak, &AddMessageTemplateViewController::reloadiWatchMessageConfigurationData)));
    // A log-on request of the watch drops what waits here too, as on the
    // favourites screen.
    observers_.push_back(
        center.observe(WatchSessionLink::kRemoveAllContactAfterLogin,
                       platform::whileAlive(weak, &AddMessageTemplateViewController::removeAllContactAfterLoginIwatch)));
    customBackButton(localized("BACK_BUTTON_TITLE"));
    createCustomNavigationBarWithBackButton(false, "", true, "sync");
    if (auto item = navigationItem().rightBarButtonItem())
        if (item->customView()) item->customView()->setAccessibilityLabel("sync");
    observers_.push_back(center.observe(ui::kKeyboardWillChangeFrameNotification,
                                        platform::whileAlive(weak, &AddMessageTemplateViewController::keyboardWillChangeFrame)));
    designUI();
    retriveTemplateMessage();
}

void AddMessageTemplateViewController::designUI() {
    const auto frame = windowFrame();
    const double width = frame.width();
    const double height = frame.height();
    // The label and the table share the area above the input bar. At a window height of 568 that
    // area ends at 460 and the bar takes 460 to 504. layoutForKeyboard uses the same 108 when no
    // keyboard is up, so the two must change together.
    lblNoMessage_ = createLable({10, 0, width - 20, height - 108}, localized("Add your personal messages."),
                                look::book(15), ui::TextAlignment::Center,
                                ui::Color::black());
    lblNoMessage_->setNumberOfLines(0);
    lblNoMessage_->setHidden(true);
    view()->addSubview(lblNoMessage_);

    tblSendMesage_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, height - 108});
    tblSendMesage_->setBackgroundColor(ui::Color::whiteColor());
    tblSendMesage_->setTableFooterView(std::make_shared<ui::View>());
    tblSendMesage_->setRowHeight(50);
    tblSendMesage_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblSendMesage_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(tblSendMesage_);

    viewSendMesage_ = std::make_shared<ui::View>(ui::Rect{0, height - 108, width, kInputBarHeight});
    viewSendMesage_->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    view()->addSubview(viewSendMesage_);
    // At a width of 320 the input runs from 20 to 260 and the button from 268 to 312, which leaves
    // a gap of 8 on either side of the button.
    textViwMessage_ = SZTextView::make({20, 5, width - 80, 34});
    textViwMessage_->setBackgroundColor(ui::Color::whiteColor());
    textViwMessage_->layer().cornerRadius = 3;
    textViwMessage_->layer().borderWidth = 1;
    textViwMessage_->setPlaceholder(localized("ADD_MESSAGE_TEXT"));
    textViwMessage_->setPlaceholderTextColor(ui::Color::rgb(101, 102, 105));
    textViwMessage_->setTextAlignment(ui::TextAlignment::Center);
    textViwMessage_->setFont(look::light(15));
    textViwMessage_->setDelegate(sharedAs<ui::TextViewDelegate>());
    viewSendMesage_->addSubview(textViwMessage_);
    btnSendMessage_ = std::make_shared<ui::Button>(ui::Rect{width - 52, 0, 44, 44}, ui::ButtonType::Custom);
    btnSendMessage_->setTitle(localized("IWATCH_ADD_BUTTON_TEXT"), ui::ControlStateNormal);
    btnSendMessage_->setTitleColor(ui::Color::gray(), ui::ControlStateNormal);
    btnSendMessage_->setExclusiveTouch(true);
    // The button stays off until the input is first touched (textViewShouldBeginEditing). Nothing
    // here turns it off again when the input is emptied, so btnMessageClick has to check for blank
    // text itself.
    btnSendMessage_->setEnabled(false);
    btnSendMessage_->addTarget(sharedAs<AddMessageTemplateViewController>(),
                               &AddMessageTemplateViewController::btnMessageClick, ui::ControlEventTouchUpInside);
    viewSendMesage_->addSubview(btnSendMessage_);
}

// ---------------------------------------------------------------- list

void AddMessageTemplateViewController::retriveTemplateMessage() {
    // The optional goes on to the list as it came, so a store that could not be read needs no
    // separate path here.
    list_.load(CoredataConstant::sharedDBManager()->retriveMessageTemplates());
    showAndHideTableView();
}

// Has to follow every change to list_ made on this screen's behalf by an edit or a load: the sync
// button depends on the waiting changes, the label on whether any entry is left.
void AddMessageTemplateViewController::showAndHideTableView() {
    enableAndDisableSyncButton();
    if (lblNoMessage_) WatchScreens::showList(tblSendMesage_.get(), *lblNoMessage_, list_.isEmpty());
}

void AddMessageTemplateViewController::enableAndDisableSyncButton() {
    if (list_.changesWaiting()) {
        enableNextButton();
    } else {
        disableNextButton();
    }
}

void AddMessageTemplateViewController::btnMessageClick() {
    const std::string text = textViwMessage_ ? textViwMessage_->text() : "";
    std::string withoutSpaces = text;
    // The stripped copy serves only this check. Three spaces become empty and are ignored, while "
    // On my way " is added with its outer spaces as typed.
    std::erase(withoutSpaces, ' ');
    if (withoutSpaces.empty()) return;
    // The limit comes before the duplicate check, so with a full list even a text that is already
    // there gets the limit alert.
    if (list_.isFull()) {
        WatchScreens::informationAlert(localized("SORRY_TEXT !"),
                                       localized("MAXIMUM_LIMIT_ADD_MESSAGE_ALERT_TEXT"));
        return;
    }
    if (list_.contains([&](const Entry& entry) { return entry.text() == text; })) {
        WatchScreens::informationAlert("Alert", "Message already present");
        return;
    }
    // A stored text removed since the last sync comes back (the same text,
    // ignoring letter case only); the input keeps what she typed then.
    const bool cameBack = list_.add({nullptr, text}, [&](const std::shared_ptr<MessageTemplate>& row) {
        return platform::TextCompare::caseInsensitiveCompare(row->message, text) == 0;
    });
    showAndHideTableView();
    // The input needs no null check here: without it the text would be "" and the method would
    // have returned at the blank check.
    if (!cameBack) textViwMessage_->setText("");
}

bool AddMessageTemplateViewController::textViewShouldBeginEditing(ui::TextView& textView) {
    if (btnSendMessage_) btnSendMessage_->setEnabled(true);
    // An earlier hideKeyBoard leaves this flag set. It must be cleared before the keyboard
    // appears, or keyboardWillChangeFrame would ignore the new frame and the input bar would stay
    // at the bottom.
    hideKeyBoard_ = false;
    textView.setTextAlignment(ui::TextAlignment::Left);
    return true;
}

bool AddMessageTemplateViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                               const std::string& replacement) {
    textView.setTextAlignment(ui::TextAlignment::Left);
    hideKeyBoard_ = false;
    // The length is measured before the change. At 49 units one more letter is taken and makes 50;
    // at 50 any non-empty replacement is refused with an alert. A deletion comes with an empty
    // replacement and passes, so a full input can still be shortened.
    if (!replacement.empty() && platform::Unicode::utf16Length(textView.text()) >= kMaximumLength) {
        AppDelegate::shared()->customAlert("Alert", localized("MAX_LENGTH_OF_MESSAGE"), localized("OK_BUTTON_TEXT"));
        return false;
    }
    return true;
}

void AddMessageTemplateViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                                                          ui::IndexPath indexPath) {
    // The editing style is not looked at: whatever the table commits is a removal. The store is
    // untouched here; a stored text leaves it in deleteFavoriteMessageList, after the watch
    // confirmed.
    list_.remove(indexPath.row);
    showAndHideTableView();
}

void AddMessageTemplateViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
}

// ---------------------------------------------------------------- sync

void AddMessageTemplateViewController::rightButtonClick() {
    hideKeyBoard();
    // The texts are copied out of the list so that the callback saves exactly what was sent,
    // whatever happens to list_ while the watch is answering.
    std::vector<std::string> added;
    for (const auto& entry : list_.added()) added.push_back(entry.added);
    // Held strongly, unlike in viewDidLoad: confirmed texts must still reach the store when the
    // screen was popped in the meantime.
    auto self = sharedAs<AddMessageTemplateViewController>();
    std::optional<WatchScreens::SyncHalf> additions;
    if (!added.empty()) {
        Value::Elements list;
        // The key goes out spelled as it stands here, and differs from the one deleteMessage uses
        // for a removed text. Changing either changes what the watch receives.
        for (const auto& text : added) list.push_back(Value::object({{"FaveriteMessage", text}}));
        additions = WatchScreens::SyncHalf{
            Value::object({{"dataType", "SyncFavoriteMessage"}, {"SyncFavoriteAllMessage", Value::array(std::move(list))}}),
            [self, added] { self->saveMessageToDataBase(added); },
            [](const std::string&) { return "UNABLE_TO_SYNCH_WITH_IWATCH_TEXT"; }};
    }
    // The additions are fixed at this point, but the removals are passed as a function, so their
    // payload is built from list_ only when syncChanges asks for it. Either half may be absent.
    WatchScreens::syncChanges(self, std::move(additions), [self] { return self->deleteMessage(); });
}

void AddMessageTemplateViewController::saveMessageToDataBase(const std::vector<std::string>& texts) {
    CoredataConstant::sharedDBManager()->saveMessageList(texts);
    // Loading again turns the saved texts into store rows with a row id and a generation, which
    // deleteMessageList needs to remove them later.
    retriveTemplateMessage();
}

std::optional<WatchScreens::SyncHalf> AddMessageTemplateViewController::deleteMessage() {
    if (list_.removals().empty()) return std::nullopt;
    Value::Elements list;
    // The watch is told the text itself, whereas the store deletes by row id, so the removals are
    // kept as whole rows and not just as strings.
    for (const auto& row : list_.removals()) list.push_back(Value::object({{"FaveriteMessageDelete", row->message}}));
    auto self = sharedAs<AddMessageTemplateViewController>();
    return WatchScreens::SyncHalf{Value::object({{"dataType", "SyncFavoriteMessageDelete"},
                                                 {"SyncFavoriteMessageDeleteList", Value::array(std::move(list))}}),
                                  [self] { self->deleteFavoriteMessageList(); },
                                  [](const std::string&) { return "UNABLE_TO_SYNCH_WITH_IWATCH_TEXT"; }};
}

void AddMessageTemplateViewController::deleteFavoriteMessageList() {
    // The order matters: the store reads the rows from list_.removals(), so they may be dropped
    // only afterwards, and the reload comes last so that it no longer finds the deleted rows.
    CoredataConstant::sharedDBManager()->deleteMessageList(list_.removals());
    list_.dropRemovals();
    retriveTemplateMessage();
}

// ---------------------------------------------------------------- leaving and the link's notices

void AddMessageTemplateViewController::BackButtonClickForHome() {
    if (!list_.isEmpty()) {
        hideKeyBoard();
        if (list_.changesWaiting()) {
            // The alert does not wait for the answer. The screen stays as it is, and
            // clickedButtonAtIndex recognises the reply by the tag and does the leaving.
            showAlert(localized("ALERT_TITLE_TEXT"), localized("MESSAGE_DISCARD_ALERT_TEXT"),
                      localized("CANCEL_BUTTON_TEXT"), localized("OK"), WatchScreens::kLeaveAlertTag);
            return;
        }
    }
    leave();
}

void AddMessageTemplateViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == WatchScreens::kLeaveAlertTag) {
        // Index 1 is the OK button, the second title given to showAlert. Any other answer keeps
        // the screen and its waiting changes. Alerts with another tag go on to the base class.
        if (buttonIndex == 1) leave();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void AddMessageTemplateViewController::leave() {
    // The subscriptions end before the keyboard is put away, so its closing frame change no longer
    // reaches this screen; hideKeyBoard sets the final layout itself.
    removeAllContactAfterLoginIwatch();
    hideKeyBoard();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void AddMessageTemplateViewController::removeAllContactAfterLoginIwatch() {
    list_.clear();
    // This drops the keyboard subscription along with the two of the watch link. Only viewDidLoad
    // subscribes, so a later reload notice does not refill the list that was just emptied.
    observers_.clear();
}

void AddMessageTemplateViewController::reloadiWatchMessageConfigurationData() {
    // A screen that is covered by another one, or already left, ignores the notice and keeps its
    // list.
    if (WatchScreens::visibleScreen().get() != this) return;
    // The removals waiting belonged to the store that was cleared.
    list_.dropRemovals();
    retriveTemplateMessage();
}

// ---------------------------------------------------------------- keyboard

void AddMessageTemplateViewController::hideKeyBoard() {
    if (!textViwMessage_ || !textViwMessage_->isFirstResponder()) return;
    // The flag goes up before endEditing, because closing the keyboard can announce a new frame
    // that keyboardWillChangeFrame should skip. The layout without a keyboard is then set
    // directly.
    hideKeyBoard_ = true;
    view()->endEditing(true);
    layoutForKeyboard(0);
}

void AddMessageTemplateViewController::keyboardWillChangeFrame(const platform::Notification& note) {
    if (hideKeyBoard_) return;
    const auto end = ui::Keyboard::frameFromUserInfo(note.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
    // A closing keyboard still reports its full height but ends below the screen. On a screen 568
    // high, an end position of 352 counts as shown, while 568 counts as hidden and gives 0. A
    // notice without an end frame is treated as hidden too.
    const bool onScreen = end && end->y() < ui::Screen::mainBounds().height();
    layoutForKeyboard(onScreen ? end->height() : 0);
}

void AddMessageTemplateViewController::layoutForKeyboard(double keyboardHeight) {
    if (!tblSendMesage_) return;
    const auto frame = windowFrame();
    double tableHeight = frame.height() - 108;
    if (keyboardHeight > 0) {
        const auto type = AppDelegate::shared()->iPhoneType().value_or("");
        // With a view 504 high and a keyboard of 216 the table gets 504 - 216 - 44 = 244, or 254
        // on the two named models. The bar starts where the table ends and keeps its own height of
        // 44.
        const double bar = (type == "iPhone5s" || type == "iPhone4s") ? 34 : kInputBarHeight;
        tableHeight = view()->frame().height() - keyboardHeight - bar;
    }
    tblSendMesage_->setFrame({0, 0, frame.width(), tableHeight});
    viewSendMesage_->setFrame({0, tableHeight, frame.width(), kInputBarHeight});
    lblNoMessage_->setFrame({10, 0, frame.width() - 20, tableHeight});
}

// ---------------------------------------------------------------- table

int AddMessageTemplateViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.entries().size());
}

std::shared_ptr<ui::TableViewCell> AddMessageTemplateViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath indexPath) {
    // Cells are reused while scrolling, so the font, line count and inset are set on every pass
    // and not just on a new cell.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->textLabel()->setFont(look::book(12));
    cell->textLabel()->setNumberOfLines(0);
    cell->setSeparatorInset({0, 0, 0, 0});
    // The table may ask for a row it counted before the list became shorter; the bounds check
    // keeps that from reading past the end of the entries.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(list_.entries().size()))
        cell->textLabel()->setText(list_.entries()[static_cast<size_t>(indexPath.row)].text());
    return cell;
}

}  // namespace kesto
