// The journeys of the contact picker: a customer logs on, taps the plus menu's
// send, and sees her address book's people under the contacts heading with
// show-more; a number she types that is in nobody's card is looked up and
// listed; picking a person looks the number up and a payment to them ends in
// the conversation. In the business search "piz" lists the pizzerias near her
// with their distances, and pulling past the end loads the next page.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "p2p/ContactListViewController.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/MessageViewController.h"
#include "p2p/PreviewViewController.h"
#include "shell/BaseTabViewController.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"

#include "platform/ContactsStore.h"
#include "platform/FileSystem.h"
#include "platform/LocationService.h"
#include "platform/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

// Her address book as people keep one: numbers in every form, Norwegian
// letters, a duplicate, cards without a mobile number.
static std::vector<platform::AddressBookPerson> addressBook() {
    using P = platform::AddressBookPerson;
    return {
        P{"Ola", "Hansen", "", {"+47 481 23 456"}, {}},
        P{"Kari", "Nordmann", "", {"0047 912 34 567"}, {}},
        P{"Per", "Berg", "", {"22 33 44 55", "92-34-56-78"}, {}},
        P{"Åse", "Ødegård", "", {"+47 95 55 12 34"}, {}},
        P{"Ærlig", "Bjørnstad", "", {"4790011223"}, {}},
        P{"Anne", "Aas", "", {"900 11 222"}, {}},
        P{"Bjørn", "Aasen", "", {"+46 70 123 45 67"}, {}},
        P{"Ola", "Hansen", "", {"48123456"}, {}},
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

bool loaderGone() { return Utils::loadingOverlayViews().dimming == nullptr; }

std::shared_ptr<ui::NavigationController> rootNavigation() {
    auto key = ui::Application::shared()->keyWindow();
    return key ? std::dynamic_pointer_cast<ui::NavigationController>(key->rootViewController()) : nullptr;
}

std::shared_ptr<ContactListViewController> picker() {
    auto nav = rootNavigation();
    auto home = nav ? nav->topViewController() : nullptr;
    auto presented = home ? std::dynamic_pointer_cast<ui::NavigationController>(home->presentedViewController()) : nullptr;
    return presented ? std::dynamic_pointer_cast<ContactListViewController>(presented->topViewController()) : nullptr;
}

// The picker's flow on top: the screen presented over the picker.
template <class Screen>
std::shared_ptr<Screen> overPicker() {
    auto list = picker();
    auto flow = list ? std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController()) : nullptr;
    return flow ? std::dynamic_pointer_cast<Screen>(flow->topViewController()) : nullptr;
}

size_t businessRows(const ContactListViewController& list) {
    size_t count = 0;
    for (const auto& section : list.retriveAllContact()->arrContactCategory)
        for (const auto& row : section.rows)
            if (ContactRows::business(row)) ++count;
    return count;
}

// Every business row on screen shows its logo as a loaded picture.
bool logosShown(ContactListViewController& list) {
    size_t rows = 0;
    for (const auto& shown : list.contactTable()->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<ContactListTableViewCell>(shown);
        if (!cell || !cell->userMerchantIdentifierlable->text().starts_with("#")) continue;  // not a business
        ++rows;
        const auto picture = cell->mechantUserImage->image();
        if (!picture || picture->pixels().empty()) return false;
    }
    return rows > 0;
}

}  // namespace

bool DeviceRun::openContactPicker() {
    seedAddressBook();
    if (!logOnForPayments()) return false;

    auto home = std::dynamic_pointer_cast<HomeTabBarController>(rootNavigation()->topViewController());
    auto tab = std::dynamic_pointer_cast<BaseTabViewController>(home->selectedViewController());
    if (!tab) {
        note("no tab screen is shown");
        return false;
    }
    note("she taps the plus button and chooses to send money");
    tab->rightButtonClick();
    // The first time, the phone asks whether the app may read her contacts; she allows it.
    if (!settle("the plus menu, with her contacts allowed", [tab] { return tab->isContactAccessPermissionGranted(); }))
        return false;
    tab->tableViewDidselectIndexpath(0);
    return waitFor("the contact picker with her contacts", [] {
        auto list = picker();
        return list && !list->contactTable()->isHidden() && loaderGone();
    });
}

bool DeviceRun::contacts() {
    if (!openContactPicker()) return false;
    auto list = picker();
    const auto& sections = list->retriveAllContact()->arrContactCategory;
    if (sections.empty() || sections[0].key != RetriveAllContactsBL::showMoreKey()) {
        note("the contacts are not shown collapsed with show-more");
        return false;
    }
    auto toggle = std::dynamic_pointer_cast<ui::Button>(list->contactTable()->viewWithTag(
        ContactListViewController::kToggleTagOffset));
    if (!toggle) {
        note("no show-more button");
        return false;
    }
    note("she taps " + toggle->currentTitle());
    tap(toggle);
    if (!settle("every contact shown", [list] {
            return list->retriveAllContact()->arrContactCategory[0].key == RetriveAllContactsBL::showLessKey();
        }))
        return false;

    const std::string stranger = "93456789";
    note("she types a number that is in nobody's card: " + stranger);
    for (char c : stranger) list->textFieldSearch()->insertText(std::string(1, c));
    if (!waitFor("the typed number looked up and listed", [list] {
            const auto& s = list->retriveAllContact()->arrContactCategory;
            if (s.empty() || s[0].rows.empty() || !loaderGone()) return false;
            auto person = ContactRows::person(s[0].rows[0]);
            return person && person->isSerchCompleted;
        }))
        return false;

    note("she clears the field and types \"ola\"");
    while (!list->textFieldSearch()->text().empty()) list->textFieldSearch()->deleteBackward();
    for (char c : std::string("ola")) list->textFieldSearch()->insertText(std::string(1, c));
    if (!waitFor("the people called Ola", [list] {
            const auto& s = list->retriveAllContact()->arrContactCategory;
            return !s.empty() && !s[0].rows.empty() && ContactRows::person(s[0].rows[0]) != nullptr;
        }))
        return false;
    auto ola = ContactRows::person(list->retriveAllContact()->arrContactCategory[0].rows[0]);
    note("she picks " + ola->strUserName.value_or("") + " (" + ola->strMobileNumber.value_or("") + ")");
    list->contactTable()->userSelectRow({0, 0});
    if (!waitFor("the amount screen over the picker", [] {
            return overPicker<InitiatePaymentViewController>() != nullptr && loaderGone();
        }))
        return false;

    auto amount = overPicker<InitiatePaymentViewController>();
    note("she types 100");
    for (char key : std::string("100")) amount->txtFiledPrice()->insertText(std::string(1, key));
    if (!waitFor("the fee", [amount] { return !amount->lblSurchargefee()->isHidden(); })) return false;
    note("she taps " + amount->navigationItem().rightBarButtonItem()->title());
    tapBarButton(amount->navigationItem().rightBarButtonItem());
    if (!waitFor("the preview", [] { return overPicker<PreviewViewController>() != nullptr && loaderGone(); }))
        return false;
    auto preview = overPicker<PreviewViewController>();
    note("she taps " + preview->btnMakePayment()->currentTitle());
    tap(preview->btnMakePayment());
    if (!waitFor("the conversation with " + ola->strUserName.value_or(""), [] {
            return overPicker<MessageViewController>() != nullptr && loaderGone();
        }))
        return false;
    bool paid = false;
    backend_->withWorld([&](World& world) {
        const auto* conversation = world.p2p.findConversation(ola->strMobileNumber.value_or(""));
        paid = conversation && !conversation->items.empty() && conversation->items.back().type == "200" &&
               conversation->items.back().amount == "100";
    });
    note(paid ? "the bank recorded the payment of 100 kr" : "the bank recorded no payment");
    return paid;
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
            unit.saleUnitType = "1";
            // Each pizzeria shows its chain's logo (two versions of it).
            unit.logoId = i % 2 == 1 ? 301 : 302;
            unit.logoUpdatedOn = "01.02.2026 09:00:00:000";
            world.merchant.saleUnits.push_back(unit);
        }
    });
    if (!openContactPicker()) return false;
    auto list = picker();
    note("she types \"piz\"");
    for (char c : std::string("piz")) list->textFieldSearch()->insertText(std::string(1, c));
    if (!waitFor("the first page of businesses", [list] { return businessRows(*list) >= 25 && loaderGone(); }))
        return false;
    if (!waitFor("the logo of every business on screen", [list] { return logosShown(*list); })) return false;
    const auto table = list->contactTable();
    const size_t requestsBefore = backend_->records().size();
    note("she pulls the list past its end");
    table->setContentOffset({0, table->contentSize().height - table->frame().height() + 30});
    list->scrollViewDidScroll(*table);
    if (!waitFor("the next page of businesses", [list] { return businessRows(*list) > 25; })) return false;
    note("she scrolls to the end of the list");
    table->setContentOffset({0, table->contentSize().height - table->frame().height()});
    if (!waitFor("the logos of the businesses at the end of the list", [list] { return logosShown(*list); }))
        return false;
    note("the list now holds " + std::to_string(businessRows(*list)) + " businesses, after " +
         std::to_string(backend_->records().size() - requestsBefore) + " more request");
    return businessRows(*list) == 30;
}

}  // namespace kesto::sim
