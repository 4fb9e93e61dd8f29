/*
 * Takes the app to a logged-on state before each card test and gives the tests their grip on the
 * back-end double: its world, its recorded requests and its terminal page. SetUp and reloadProfile
 * both clear the record as their last step, so a test that counts requests starts from zero.
 */
#include "CardsFixture.h"

#include "shell/AppDelegate.h"

#include "model/CustomerProfile.h"

#include "sim/device/ScriptedWebPage.h"

namespace kesto::testing {

namespace ui = platform::ui;

void CardsFixture::SetUp() {
    launchApp();
    // A fatal assertion only returns from the helper it stands in, so each helper is wrapped to
    // end SetUp too.
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_NO_FATAL_FAILURE(logOn());
    AppDelegate::shared()->setIsUserLogin(true);
    backend->clearRecords();
}

void CardsFixture::reloadProfile() {
    bool answered = false;
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        [&](const BaseBO::WebserviceObject&, int32_t, int32_t) { answered = true; });
    // The callback writes to a local by reference, so the answer has to arrive here, before the
    // function returns.
    settle();
    ASSERT_TRUE(answered);
    backend->clearRecords();
}

void CardsFixture::keepOnlyDefaultCard() {
    backend->withWorld([](sim::World& world) {
        auto& cards = world.profile.profileOf("98765432")->cards;
        std::erase_if(cards, [](const sim::PaymentCard& card) { return !card.isDefault; });
    });
}

std::vector<std::string> CardsFixture::bodiesFor(const std::string& endpointKey) const {
    std::vector<std::string> bodies;
    for (const auto& record : recordsFor(endpointKey)) bodies.push_back(record.body);
    return bodies;
}

bool CardsFixture::playTerminal(ui::WebView& web) {
    const bool played = sim::playCardPage(web, *backend);
    settle();
    return played;
}

}  // namespace kesto::testing
