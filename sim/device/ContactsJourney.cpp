// The journeys of the contact picker: a customer logs on, taps the plus menu's
// send, and sees her address book's people under the contacts heading with
// show-more; a number she types that is in nobody's card is looked up and
// listed; picking a person looks the number up and a payment to them ends in
// the conversation. From the people tab's "+" menu she pays one person and
// asks another for money; the conversation's own "+" menu opens and closes
// and starts a payment she cancels. In the business search "piz" lists the pizzerias near her
// with their distances, and pulling past the end loads the next page.
#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"

#include "p2p/MessageViewController.h"
#include "platform/Format.h"
#include "shell/BaseTabViewController.h"
#include "shell/HomeTabBarController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ContactsStore.h"
#include "platform/FileSystem.h"
#include "platform/LocationService.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace kesto::sim {

namespace ui = platform::ui;

// Her address book as people keep one: numbers in every form, Norwegian
// letters, a duplicate, cards without a mobile number.
static std::vector<platform::AddressBookPerson> addressBook() {
    using P = platform::AddressBookPerson;
    return {
        P{"Ola", "Hansen", "", {"+47 481 23 456"}, {}},
        P{"Live", "Brekke", "", {"0047 912 34 567"}, {}},
        P{"Per", "Berg", "", {"22 33 44 55", "92-34-56-78"}, {}},
        P{"Åse", "Ødegård", "", {"+47 95 55 12 34"}, {}},
        P{"Ærlig", "Bjørnstad", "", {"4790011223"}, {}},
        P{"Anne", "Aas", "", {"900 11 222"}, {}},
        P{"Bjørn", "Aasen", "", {"+46 70 123 45 67"}, {}},
        P{kOlaFirstName, kOlaLastName, "", {kOlaNumber}, {}},
        P{"Lise", "", "", {"(+47) 934 56 700"}, {}},
        P{"", "", "Rørlegger Olsen AS", {"98 76 54 00"}, {}},
        P{"Tor", "Dahl", "", {}, {}},
        P{"Mor", "", "", {"22 11 00 99"}, {}},
        P{"", "", "", {"41 00 00 01"}, {}},
    };
}

void seedAddressBook() {
    const auto file = platform::ContactsStore::defaultFile();
    platform::FileSystem::createDirectories(file.parent_path());
    platform::FileSystem::writeAtomically(file, platform::ContactsStore::writeVCards(addressBook()));
    platform::ContactsStore::resetForTests();
    // She stands in the middle of Oslo.
    platform::LocationService::shared()->setPosition({59.913868, 10.752245});
}

namespace {

// Her conversations on the people tab, in front.
constexpr const char* kPeopleTab = "HomeTabBarController > PeopleViewController";

// The row drawn in the list in front that shows `text`, or null.
std::shared_ptr<ui::TableViewCell> rowShowing(const std::string& text) {
    return onscreen::rowShowing(onscreen::frontList(), text);
}

// The pizzerias the picker draws, by the names on their rows.
std::set<std::string> pizzeriasDrawn() {
    std::set<std::string> names;
    for (const auto& row : onscreen::rowsOf(onscreen::frontList()))
        for (const auto& label : onscreen::drawn<ui::Label>(row))
            if (label->text().starts_with("Pizzeria Nr. ")) names.insert(label->text());
    return names;
}

// Every business row drawn (its number "#..." under its name) shows its
// logo: a picture fetched for it, not the placeholder or a spinner.
bool logosShown() {
    size_t rows = 0;
    for (const auto& row : onscreen::rowsOf(onscreen::frontList())) {
        if (onscreen::textOf(row).find(" | #") == std::string::npos) continue;  // not a business
        ++rows;
        const auto pictures = onscreen::drawn<ui::ImageView>(row);
        if (std::none_of(pictures.begin(), pictures.end(),
                         [](const auto& picture) { return picture->dumpLine().starts_with("picture "); }))
            return false;
    }
    return rows > 0;
}

// The picker's search field as drawn, for her finger.
std::shared_ptr<ui::TextField> searchField() {
    const auto fields = onscreen::fieldsOf(onscreen::screen());
    return fields.empty() ? nullptr : fields.front();
}

}  // namespace

bool DeviceRun::openContactPicker() {
    seedAddressBook();
    if (!logOnForPayments()) return false;
    if (!homeTabBarDrawn(lastScreen_)) {
        note("no tab screen is shown");
        return false;
    }
    // The first time, the phone asks whether the app may read her contacts; she allows it.
    if (!openPlusMenu()) return false;
    const std::string send = bridge::localized("SEND_MONEY_TEXT");
    if (!tapDrawnRow(send, "she taps \"" + send + "\"")) return false;
    return waitFor("the contact picker with her contacts", [&] {
        return onTop(lastScreen_, "ContactListViewController") && screenAtRest(lastScreen_) &&
               !onscreen::rowsOf(onscreen::frontList()).empty();
    });
}

bool DeviceRun::contacts() {
    if (!openContactPicker()) return false;
    const auto rowsShown = [] { return onscreen::rowsTold(onscreen::frontList()); };
    note("the picker shows: " + rowsShown());
    const std::string more = bridge::localized("SHOW_MORE_TEXT");
    if (!tapDrawnButton(more, "she taps \"" + more + "\"")) return false;
    if (!settle("every contact shown", [&] {
            return onscreen::buttonSaying(bridge::localized("SHOW_LESS_TEXT")) && rowShowing(kOlaName) &&
                   !onscreen::loaderDrawn();
        }))
        return false;
    note("the picker shows: " + rowsShown());

    const std::string stranger = "93456789";
    note("she types a number that is in nobody's card: " + stranger);
    if (!typeIntoDrawnField(searchField(), stranger)) return false;
    if (!waitFor("the typed number looked up and listed",
                 [&] { return rowShowing("Mobile +47 93456789") && screenAtRest(lastScreen_); }))
        return false;
    note("the picker shows: " + rowsShown());

    note("she clears the field and types \"ola\"");
    for (size_t key = keyPresses(stranger).size(); key > 0; --key)
        if (!pressDeleteKey()) return false;
    if (!searchField() || !searchField()->text().empty()) {
        note("the search field still reads \"" + (searchField() ? searchField()->text() : "") + "\"");
        return false;
    }
    if (!typeIntoDrawnField(searchField(), "ola")) return false;
    if (!waitFor("the people called Ola", [] {
            // Her contacts' rows show only the Olas; the businesses' section below may be empty.
            const auto rows = onscreen::rowsOf(onscreen::frontList());
            return !rows.empty() && onscreen::textOf(rows.front()).find(kOlaName) != std::string::npos &&
                   std::none_of(rows.begin(), rows.end(), [](const auto& row) {
                       return onscreen::textOf(row).find("Mobile +47") != std::string::npos &&
                              onscreen::textOf(row).find(kOlaName) == std::string::npos;
                   });
        }))
        return false;
    note("the picker shows: " + rowsShown());
    const std::string number = kOlaNumber;
    if (onscreen::textOf(rowShowing(kOlaName)).find("Mobile +47 " + number) == std::string::npos) {
        note("the row of " + std::string(kOlaName) + " does not show his number");
        return false;
    }
    if (!tapDrawnRow(kOlaName, "she picks " + std::string(kOlaName))) return false;
    if (!waitFor("the amount screen over the picker",
                 [&] { return onTop(lastScreen_, "InitiatePaymentViewController") && screenAtRest(lastScreen_); }))
        return false;

    if (!amountPreviewAndSend(kOlaName, "100")) return false;
    bool paid = false;
    backend_->withWorld([&](World& world) {
        const auto* conversation = world.p2p.findConversation(number);
        paid = conversation && !conversation->items.empty() && conversation->items.back().type == "200" &&
               conversation->items.back().amount == "100";
    });
    note(paid ? "the bank recorded the payment of 100 kr" : "the bank recorded no payment");
    return paid;
}

bool DeviceRun::amountPreviewAndSend(const std::string& person, const std::string& amount) {
    // The amount field is being edited as the screen opens.
    if (!screenMatches("the amount field being edited",
                       R"(screens: [^\n]*> InitiatePaymentViewController\n[^]*\n\s*field \(editing\)\n)"))
        return false;
    if (!typeOnKeyboard(amount, amount)) return false;
    const std::string next = bridge::localized("NEXT_BUTTON_TEXT");
    // Next takes her finger once the amount is one the screen accepts.
    if (!tapShown("^bar button \"" + literally(next) + "\"$", next)) return false;
    if (!waitFor("the preview", [&] { return onTop(lastScreen_, "PreviewViewController") && screenAtRest(lastScreen_); }))
        return false;
    const std::string send = bridge::localized("SEND_TEXT"), ask = bridge::localized("REQUEST_BUTTON_TEXT");
    if (!tapShown("^button \"(" + literally(send) + "|" + literally(ask) + ")\"$", "the preview's " + send + " or " + ask))
        return false;
    return waitFor("the conversation with " + person, [&] {
        return onTop(lastScreen_, "MessageViewController") && screenAtRest(lastScreen_) && onscreen::labelReading(person);
    });
}

bool DeviceRun::businessSearch() {
    backend_->withWorld([](World& world) {
        // Thirty pizzerias spread over the city, a few hundred metres apart.
        for (int i = 1; i <= 30; ++i) {
            SaleUnit unit;
            unit.saleUnitId = std::to_string(9100 + i);
            unit.saleUnitName = "Pizzeria Nr. " + std::to_string(i);
            unit.companyName = "Pizzabakeren AS";
            unit.serialNumber = std::to_string(55000 + i);
            unit.latitude = "59.9" + std::to_string(10 + i * 2);
            unit.longitude = "10.75";
            // Made whole and moved in: GCC 12 at -O3 takes a literal assigned
            // here for an oversized copy.
            unit.saleUnitType = std::string("1");
            // Each pizzeria shows its chain's logo (two versions of it).
            unit.logoId = i % 2 == 1 ? 301 : 302;
            unit.logoUpdatedOn = "01.02.2026 09:00:00:000";
            world.merchant.saleUnits.push_back(unit);
        }
    });
    if (!openContactPicker()) return false;
    note("she types \"piz\"");
    if (!typeIntoDrawnField(searchField(), "piz")) return false;
    // What she has typed, the field still being edited and the keyboard up.
    if (!settle("her search typed, the keyboard up", [&] {
            const auto field = searchField();
            return field && field->isFirstResponder() && ui::Keyboard::view() && !onscreen::loaderDrawn();
        }))
        return false;
    // She reads the list whole: her return key puts the keyboard away.
    if (!pressReturnKey()) return false;
    if (!waitFor("the first page of businesses", [&] { return !pizzeriasDrawn().empty() && screenAtRest(lastScreen_); }))
        return false;
    if (!waitFor("the logo of every business on screen", logosShown)) return false;
    const auto table = onscreen::frontList();
    std::set<std::string> seen;
    // She scrolls down a screenful at a time, reading the names, until the
    // list goes no further.
    const auto scrollToTheEnd = [&](const std::string& what) {
        for (int screenful = 0; screenful < 20; ++screenful) {
            const auto drawn = pizzeriasDrawn();
            seen.insert(drawn.begin(), drawn.end());
            const double left = table->maximumContentOffset().y - table->contentOffset().y;
            if (left < 1) return waitFor(what, logosShown);
            const double by = std::min(left, table->bounds().size.height * 0.8);
            note("she drags the list up by " + std::to_string(std::lround(by)) + " points");
            if (!dragList(table, by)) return false;
            if (!settle("the list further down", [&] { return !onscreen::loaderDrawn(); })) return false;
        }
        return false;
    };
    if (!scrollToTheEnd("the logos of the businesses at the end of the first page")) return false;
    note("she has seen " + std::to_string(seen.size()) + " businesses");
    const size_t requestsBefore = backend_->records().size();
    const double endBefore = table->maximumContentOffset().y;
    note("she pulls the list past its end");
    if (!dragList(table, 30)) return false;
    if (!waitFor("the next page of businesses",
                 [&] { return table->maximumContentOffset().y > endBefore && screenAtRest(lastScreen_); }))
        return false;
    if (!scrollToTheEnd("the logos of the businesses at the end of the list")) return false;
    note("she has seen " + std::to_string(seen.size()) + " businesses, after " +
         std::to_string(backend_->records().size() - requestsBefore) + " more request");
    return seen.size() == 30;
}

bool DeviceRun::plusMenu() {
    seedAddressBook();
    if (!logOnForPayments()) return false;
    if (!homeTabBarDrawn(lastScreen_)) return false;
    const auto menuShows = [this](const std::vector<std::string>& keys) {
        for (const auto& key : keys)
            if (!rowShowing(bridge::localized(key.c_str()))) {
                note("the menu has no row \"" + bridge::localized(key.c_str()) + "\"");
                return false;
            }
        return true;
    };
    // From the picker on: the person's row, the amount, the preview and Send,
    // ending in the conversation with that person.
    const auto sendThroughPicker = [&](const std::string& title, const std::string& person, const std::string& amount) {
        if (!waitFor("the contact picker titled \"" + title + "\"", [&] {
                return onTop(lastScreen_, "ContactListViewController") && onscreen::labelReading(title) &&
                       screenAtRest(lastScreen_);
            }))
            return false;
        const std::string first = person.substr(0, person.find(' '));
        note("she types \"" + first + "\"");
        if (!typeIntoDrawnField(searchField(), first)) return false;
        if (!waitFor(person + " in the picker", [&] { return rowShowing(person) && screenAtRest(lastScreen_); })) return false;
        if (!tapDrawnRow(person, "she picks " + person)) return false;
        if (!waitFor("the amount screen for " + person, [&] {
                return onTop(lastScreen_, "InitiatePaymentViewController") && screenAtRest(lastScreen_);
            }))
            return false;
        return amountPreviewAndSend(person, amount);
    };
    const auto lastAtBank = [&](const std::string& number) {
        std::string last = "nothing";
        backend_->withWorld([&](World& world) {
            const auto* conversation = world.p2p.findConversation(number);
            if (conversation && !conversation->items.empty()) last = describeP2pItem(conversation->items.back());
        });
        return last;
    };

    // From the people tab's "+" menu: its row `rowKey`, then the picker
    // titled `titleKey` with `person` and `amount`; the bank's last item with
    // `number` must start with `recorded`.
    const auto fromThePlusMenu = [&](const char* rowKey, const char* titleKey, const std::string& person,
                                     const std::string& amount, const std::string& number, const std::string& recorded) {
        if (!openPlusMenu() ||
            !menuShows({"SEND_MONEY_TEXT", "REQUEST_MONEY_TEXT", "SPLIT_BILL_TITLE"}))
            return false;
        if (!tapDrawnRow(bridge::localized(rowKey), "she taps \"" + bridge::localized(rowKey) + "\"")) return false;
        if (!sendThroughPicker(bridge::localized(titleKey), person, amount)) return false;
        const std::string last = lastAtBank(number);
        note("the bank recorded " + last + " with " + person);
        return last.starts_with(recorded);
    };

    // She sends money from the people tab's menu, goes home from the
    // conversation and asks another person for money from the same menu.
    if (!fromThePlusMenu("SEND_MONEY_TEXT", "SEND_TO_TEXT", kOlaName, "100", kOlaNumber, "a payment of 100 kr"))
        return false;
    const std::string homeTitle = bridge::localized("HOME_SCREEN_TITLE");
    if (!tapDrawnButton(homeTitle, "she taps \"" + homeTitle + "\"")) return false;
    if (!waitFor("the people tab again", [&] { return onTop(lastScreen_, kPeopleTab) && screenAtRest(lastScreen_); }))
        return false;
    if (!fromThePlusMenu("REQUEST_MONEY_TEXT", "REQUEST_FROM_TEXT", "Live Brekke", "40", "91234567",
                         "a money request of 40 kr"))
        return false;

    // The conversation's own "+": she opens its menu and closes it again,
    // then opens it once more and starts a payment to Live, and thinks better
    // of it: Cancel takes her home.
    // Her finger goes to the "+" the conversation's bar draws.
    if (!onTop(lastScreen_, "MessageViewController") || !openPlusMenu() ||
        !menuShows({"SEND_MONEY_TEXT", "REQUEST_MONEY_TEXT"}))
        return false;
    note("she taps the plus button again");
    const auto plus = plusDrawn();
    if (!plus) return false;
    tap(plus);
    // Closed: no row of it drawn, and Home and "+" take her finger again.
    if (!waitFor("the conversation with Live Brekke, its menu closed", [&] {
            auto home = onscreen::buttonSaying(homeTitle);
            return onTop(lastScreen_, "MessageViewController") && screenAtRest(lastScreen_) &&
                   onscreen::labelReading("Live Brekke") && !rowShowing(bridge::localized("SEND_MONEY_TEXT")) && home &&
                   takesAFingerNow(home) &&
                   takesAFingerNow(plus);
        }))
        return false;
    if (!openPlusMenu() ||
        !menuShows({"SEND_MONEY_TEXT", "REQUEST_MONEY_TEXT"}))
        return false;
    if (!tapDrawnRow(bridge::localized("SEND_MONEY_TEXT"), "she taps \"" + bridge::localized("SEND_MONEY_TEXT") + "\"")) return false;
    if (!waitFor("the amount screen for Live Brekke", [&] {
            return onTop(lastScreen_, "InitiatePaymentViewController") && screenAtRest(lastScreen_) &&
                   amountScreenFor("Live Brekke");
        }))
        return false;
    if (!tapBarSide(false, "she taps " + bridge::localized("CANCEL_BUTTON_TEXT"))) return false;

    // Home: the people tab lists Live first with the request she just made
    // today, and Ola's row the payment she made him today, as the rows draw them.
    const std::string today = bridge::localized("TODAY_TEXT");
    const std::string liveReads = platform::format(bridge::localized("%@: You request kr %@"), today, "40,00");
    const std::string olaReads = platform::format(bridge::localized("%@: You sent kr %@"), today, "100,00");
    const auto rowReads = [](const std::string& person, const std::string& line) {
        const auto row = onscreen::rowShowing(onscreen::frontList(), person);
        return row && onscreen::textOf(row).find(line) != std::string::npos;
    };
    if (!waitFor("the people tab with Live Brekke first, reading \"" + liveReads + "\"", [&] {
            return onTop(lastScreen_, kPeopleTab) && screenAtRest(lastScreen_) &&
                   onscreen::rowsTold(onscreen::frontList()).starts_with("Live Brekke") &&
                   rowReads("Live Brekke", liveReads);
        }))
        return false;
    if (!scrollPeopleTo(kOlaName)) return false;
    return waitFor(std::string(kOlaName) + "'s row reading \"" + olaReads + "\"",
                   [&] { return rowReads(kOlaName, olaReads); });
}

}  // namespace kesto::sim
