// The older info-card reader and its pager, which only the tab screen's
// loadInfoCardView starts (no screen of the app calls it), over the whole app
// and the in-process double: the language and the pages read from a reply;
// which card loadInfoCardView fetches (over the older road) and shows; the
// pager's button, close and swipes, the list of closed cards
// ("infoCardArray") and the new-phone question after it.
#include <gtest/gtest.h>

#include "merchant/infocards/InfoCardManager.h"
#include "merchant/infocards/InfoCardViewController.h"
#include "platform/DeviceInfo.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/BaseTabViewController.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace {

using kesto::InfoCard;
using kesto::InfoCardManager;
using kesto::InfoCardViewController;
using platform::Value;
namespace ui = platform::ui;

// One page in one language. The title is the part the tests compare, so it has to differ between
// pages and languages, and the caller adds the language mark to it.
Value page(const std::string& title) {
    return Value::object({{"title", title}, {"description", title + " text"}, {"image", ""}, {"button", "Next"}});
}

// A whole reply: the template's pages in Norwegian and English, with the
// name and date inside "infocard".
Value reply(const std::vector<std::string>& titles) {
    // Each title becomes one entry holding both languages: "One" gives "One (nb)" under "nb" and
    // "One (en)" under "en". A shown title therefore tells which page was reached and which
    // language was read. The name "outside" beside the template is a decoy: a reader taking the
    // name from there would not get "Nyheter".
    Value pages = Value::array();
    for (const auto& title : titles)
        pages.push(Value::object({{"nb", page(title + " (nb)")}, {"en", page(title + " (en)")}}));
    return Value::object(
        {{"responseInfo", Value::object({{"responseCode", "9000"}})},
         {"result", Value::object({{"infoCardName", "outside"},
                                   {"infoCardTemplate",
                                    Value::object({{"infocard", Value::object({{"page", pages},
                                                                               {"infoCardName", "Nyheter"},
                                                                               {"publishedDate", "01.12.2026"}})}})}})}});
}

std::vector<std::string> closedCards() {
    // A list that was never stored, or a stored value that is no array, reads as no closed cards,
    // so a test cannot tell those from an empty list.
    const auto list = platform::UserDefaults::standard()->objectForKey(kesto::kInfoCardArrayKey);
    std::vector<std::string> ids;
    if (list && list->isArray())
        for (const auto& id : list->elements()) ids.push_back(id.describe());
    return ids;
}

// Adds nothing to the base class, so loadInfoCardView runs without the behaviour of a particular
// tab on top.
class TabScreen : public kesto::BaseTabViewController {};

class OlderInfoCardTest : public kesto::testing::AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        settle();
        // The list is kept in the shared user defaults, not in the pager, so it is removed for
        // every test. The swipe test relies on this when it expects an empty list at its end.
        platform::UserDefaults::standard()->removeObjectForKey(kesto::kInfoCardArrayKey);
        // With this flag set, closing the pager brings up an alert. The tests start with it off,
        // and the one that wants the question turns it on itself.
        kesto::AppDelegate::shared()->setIsLoginFromNewDevice(false);
        backend->clearRecords();
    }

    std::shared_ptr<InfoCardViewController> pagerShown() const {
        // Null when nothing is presented over the top screen, and also when what is presented is
        // something other than the pager, because the cast then fails.
        return std::dynamic_pointer_cast<InfoCardViewController>(nav()->topViewController()->presentedViewController());
    }
    // The pager with `titles` over the root stack, as loadInfoCardView presents it.
    std::shared_ptr<InfoCardViewController> show(const std::vector<std::string>& titles) {
        auto reader = std::make_shared<InfoCardManager>();
        // The language is chosen while the reply is read, so a test that depends on it must set
        // the preferred languages before calling show().
        reader->initWithInfoCardsDictionary(reply(titles));
        auto pager = std::dynamic_pointer_cast<InfoCardViewController>(
            ui::Storyboard::storyboardWithName(kesto::kMainStoryboard)
                ->instantiateViewControllerWithIdentifier(kesto::kInfoCardViewController));
        EXPECT_TRUE(pager);
        // A fatal assertion cannot be used in a function that returns a value, so a failed lookup
        // gives null and the callers assert on the result.
        if (!pager) return nullptr;
        pager->setCardArrayFrom(*reader);
        nav()->topViewController()->presentViewController(pager, true);
        settle();
        return pager;
    }
    static std::string titleShown(const std::shared_ptr<InfoCardViewController>& pager) {
        // A missing page or label gives a text that matches no title, so the comparison fails with
        // a readable message instead of dereferencing null.
        auto shown = pager->pageShown();
        return shown && shown->titleLabel() ? shown->titleLabel()->text() : "(no page)";
    }
};

TEST_F(OlderInfoCardTest, PagesAreReadInNorwegianOnlyForAnExactlyNorwegianFirstLanguage) {
    struct Case {
        std::vector<std::string> languages;
        const char* key;
    };
    // Only the first language counts, and case does not matter. "nb-SE" gives English although its
    // language part is "nb", and "xnbx" catches a reader that merely searches for "nb" within the
    // text. With no language at all the pages are English.
    const std::vector<Case> cases = {
        {{"nb-NO"}, "nb"}, {{"nb"}, "nb"}, {{"NB"}, "nb"}, {{"nb-SE"}, "en"},
        {{"xnbx"}, "en"},  {{"en-GB", "nb-NO"}, "en"},      {{}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.empty() ? "(none)" : c.languages.front());
        platform::DeviceInfo::current().setPreferredLanguages(c.languages);
        InfoCardManager reader;
        reader.initWithInfoCardsDictionary(reply({"Regninger", "Del"}));
        ASSERT_EQ(reader.infoCardPages.size(), 2u);
        EXPECT_EQ(reader.infoCardPages[1]->titleText, "Del (" + std::string(c.key) + ")");
        EXPECT_EQ(reader.cardNameString, "Nyheter") << "read inside \"infocard\"";
        EXPECT_EQ(reader.publishedDateString, "01.12.2026");
    }
    // A page without the language is an empty page; values that are no text read as nil.
    platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
    // The first page has only English while the phone prefers Norwegian: its title stays nil and
    // does not fall back to "B". The second has a number as title and a null button. Both still
    // count as pages, so the size remains 2.
    Value odd = reply({"A"});
    odd.find("result")->find("infoCardTemplate")->find("infocard")->set(
        "page", Value::array({Value::object({{"en", page("B")}}),
                              Value::object({{"nb", Value::object({{"title", 5}, {"button", Value::null()}})}})}));
    InfoCardManager reader;
    reader.initWithInfoCardsDictionary(odd);
    ASSERT_EQ(reader.infoCardPages.size(), 2u);
    EXPECT_FALSE(reader.infoCardPages[0]->titleText);
    EXPECT_FALSE(reader.infoCardPages[1]->titleText);
    EXPECT_FALSE(reader.infoCardPages[1]->buttonText);
    // The same reader is used again while it holds two pages, so this also shows that a new reply
    // replaces the old pages even when it brings none.
    reader.initWithInfoCardsDictionary(Value::object({{"result", Value::null()}}));
    EXPECT_TRUE(reader.infoCardPages.empty()) << "a reply without a template has no pages";
}

TEST_F(OlderInfoCardTest, LoadInfoCardViewShowsOnlyAnActiveCardNotClosedOnThisPhone) {
    struct Case {
        const char* name;
        kesto::Text activeId;
        std::vector<std::string> closed;
        size_t requests;
        bool shown;
    };
    // Ids are compared whole: with "5" and "1" closed, card "17" is still fetched, though "1" is
    // part of it. For "23" the request does go out, and it is the answer that leaves nothing to
    // show.
    const std::vector<Case> cases = {
        {"no card", std::nullopt, {}, 0, false},
        {"empty id", std::string(""), {}, 0, false},
        {"closed before", std::string("17"), {"5", "17"}, 0, false},
        {"not closed", std::string("17"), {"5", "1"}, 1, true},
        {"not the active one at the bank", std::string("23"), {}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend->clearRecords();
        Value closed = Value::array();
        for (const auto& id : c.closed) closed.push(id);
        platform::UserDefaults::standard()->setObject(closed, kesto::kInfoCardArrayKey);
        kesto::Utils::setInfoCardId(c.activeId);
        auto tab = std::make_shared<TabScreen>();
        push(tab);
        tab->loadInfoCardView();
        settle();
        const auto sent = recordsFor("login/getActiveInfoCardDetails");
        ASSERT_EQ(sent.size(), c.requests);
        if (!sent.empty()) {
            // Dereferencing the id relies on the table: the rows that expect a request all have
            // one.
            EXPECT_EQ(sent[0].json->find("infoCardId")->describe(), *c.activeId);
            EXPECT_EQ(sent[0].json->find("tokenID")->describe(), kesto::Utils::getTokenID().value_or(""));
        }
        auto pager = pagerShown();
        EXPECT_EQ(pager != nullptr, c.shown);
        EXPECT_FALSE(ui::testing::frontmostAlert()) << "a card that is not there is simply not shown";
        if (pager) {
            // These pages come from the double's own answer to the request, not from reply()
            // above, hence the different title.
            EXPECT_EQ(pager->cardArray.size(), 2u);
            EXPECT_EQ(titleShown(pager), "Betal regninger i appen");
            EXPECT_EQ(pager->pageControl()->numberOfPages(), 2);
            // The pager is dismissed and the tab popped, so the next row starts from the root
            // screen with nothing presented over it.
            pager->dismissViewControllerAnimated(false);
            settle();
        }
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(OlderInfoCardTest, ThePageButtonMovesOnAndTheLastPageClosesAndRecordsTheCard) {
    // Closing records the active card's id, not anything from the reply, so it is set here. It is
    // added after the "5" already stored, giving "5", "17".
    kesto::Utils::setInfoCardId(std::string("17"));
    platform::UserDefaults::standard()->setObject(Value::array({"5"}), kesto::kInfoCardArrayKey);
    platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
    auto pager = show({"One", "Two", "Three"});
    ASSERT_TRUE(pager);
    EXPECT_EQ(titleShown(pager), "One (nb)");
    // Three pages take two taps to reach the last, and the third tap, after the loop, closes. The
    // button is fetched from the page shown each time, since every tap brings another page to the
    // front.
    for (const char* next : {"Two (nb)", "Three (nb)"}) {
        ASSERT_TRUE(ui::testing::tap(pager->pageShown()->cardButton()));
        settle();
        EXPECT_EQ(titleShown(pager), next);
        EXPECT_EQ(pager->pageControl()->currentPage(), static_cast<int>(pager->currentPageIndex()));
    }
    EXPECT_EQ(pager->pageControl()->currentPage(), 2);
    ASSERT_TRUE(ui::testing::tap(pager->pageShown()->cardButton()));
    settle();
    EXPECT_FALSE(pagerShown());
    EXPECT_EQ(closedCards(), (std::vector<std::string>{"5", "17"}));
    EXPECT_FALSE(ui::testing::frontmostAlert()) << "no new-phone question after an ordinary log-on";
}

TEST_F(OlderInfoCardTest, ClosingRecordsOnceAndAfterANewPhoneAsksAboutNotifications) {
    kesto::Utils::setInfoCardId(std::string("17"));
    kesto::AppDelegate::shared()->setIsLoginFromNewDevice(true);
    auto pager = show({"One", "Two"});
    ASSERT_TRUE(pager);
    ASSERT_TRUE(ui::testing::tap(pager->closeButton()));
    // Called directly, before settle() lets the dismissal finish. If the second call recorded too,
    // the list would read "17", "17".
    pager->closeButtonTapped();  // a second tap while it goes
    settle();
    EXPECT_FALSE(pagerShown());
    EXPECT_EQ(closedCards(), (std::vector<std::string>{"17"})) << "closed from the first page, recorded once";
    const auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, kesto::AppDelegate::kNewDeviceAlertTag);
}

TEST_F(OlderInfoCardTest, SwipesTurnThePagesTheDotsFollowAndTheEndsStay) {
    platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
    auto pager = show({"One", "Two"});
    ASSERT_TRUE(pager);
    struct Swipe {
        ui::SwipeDirection direction;
        // The rows build on each other, each starting on the page the one before left, so their
        // order matters: the dot goes from 0 to 0, 1, 1 and back to 0.
        const char* title;
        int dot;
    } swipes[] = {
        {ui::SwipeDirection::Right, "One (nb)", 0},  // nothing before the first page
        {ui::SwipeDirection::Left, "Two (nb)", 1},
        {ui::SwipeDirection::Left, "Two (nb)", 1},  // nothing after the last
        {ui::SwipeDirection::Right, "One (nb)", 0},
    };
    for (const auto& s : swipes) {
        ASSERT_TRUE(ui::testing::swipe(pager->pageShown()->view(), s.direction));
        settle();
        EXPECT_EQ(titleShown(pager), s.title);
        EXPECT_EQ(pager->pageControl()->currentPage(), s.dot);
    }
    EXPECT_TRUE(closedCards().empty()) << "swiping closes nothing";
}

}  // namespace
