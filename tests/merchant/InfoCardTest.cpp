// The info cards after a log-on, over the whole app and the in-process
// double: the store of cards seen on this phone ("17||23"), the language the
// pages are read in, what the reply fills, the check that decides whether
// the active card is fetched, and the card screen: paging, finishing and
// closing (each records the card), a card without pages, and pictures that
// fail or arrive for a cell that shows another page by then.
#include <gtest/gtest.h>

#include "merchant/infocards/P2BCustomPageControl.h"
#include "merchant/infocards/P2BInfoCardBMO.h"
#include "merchant/infocards/P2BInfoCardViewController.h"
#include "platform/DeviceInfo.h"
#include "platform/ImageCodec.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/ui/testing/UiTestKit.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace {

using kesto::P2BInfoCardBMO;
using kesto::P2BInfoCardViewController;
using platform::Value;
namespace ui = platform::ui;

// The ids are a Value and not a string, so a test can also store a wrong type, such as the number
// 17. The same helper builds the expected store, and comparing with it checks the whole
// dictionary.
Value storeWith(const Value& ids) { return Value::object({{kesto::kInfoCardIdsKey, ids}}); }

// No value removes the key altogether. That is another state than an empty dictionary, and the
// lookups below try both.
void setStore(const std::optional<Value>& store) {
    auto defaults = platform::UserDefaults::standard();
    if (store)
        defaults->setObject(*store, kesto::kInfoCardStoreKey);
    else
        defaults->removeObjectForKey(kesto::kInfoCardStoreKey);
}

// Empty when nothing has been stored, which the tests use to show that no card has been recorded
// yet.
std::optional<Value> store() { return platform::UserDefaults::standard()->objectForKey(kesto::kInfoCardStoreKey); }

// The description is made from the title, so each page's texts can be told apart. The image is
// passed on as it is, and an empty one means a page without a picture.
Value page(const std::string& title, const std::string& image) {
    return Value::object({{"title", title}, {"description", title + " text"}, {"image", image}, {"button", "Next"}});
}

// A reply's "result" with one page per title, in Norwegian and English.
Value cardResult(const std::vector<std::string>& titles, const std::string& imagePrefix = "") {
    Value pages = Value::array();
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string image = imagePrefix.empty() ? "" : imagePrefix + std::to_string(i + 1) + ".png";
        pages.push(Value::object({{"nb", page(titles[i] + " (nb)", image)}, {"en", page(titles[i] + " (en)", image)}}));
    }
    // The pages lie three levels down, in infoCardTemplate, infocard and page. A reply without the
    // template therefore has no pages at all, which is not the same as an empty list.
    return Value::object({{"infoCardId", "17"},
                          {"publishedDate", "01.12.2026 08:00:00:000"},
                          {"infoCardName", "Nyheter"},
                          {"infoCardTemplate", Value::object({{"infocard", Value::object({{"page", pages}})}})}});
}

// Every byte of the picture is the same, so the tests tell pictures apart by their width alone. It
// is returned as a string because that is what a reply's body takes.
std::string pngOf(int width, int height) {
    auto png = platform::ImageCodec::encodePng(width, height,
                                               std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 90));
    return std::string(png->begin(), png->end());
}

class InfoCardTest : public kesto::testing::AppOverDoubleFixture {
protected:
    // The order matters: the log-on makes requests of its own, so the store and the backend's
    // records are cleared only after it has settled. The tests then start with no card seen and
    // count only their own requests.
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        settle();
        setStore(std::nullopt);
        backend->clearRecords();
    }

    // Counts since the last clearRecords(), so a test that runs several cases clears the records
    // before each one.
    size_t cardRequests() const { return recordsFor("login/getActiveInfoCardDetails").size(); }

    // The card screen shown over the root stack with `card`; `closed` counts
    // the runs of its block.
    std::shared_ptr<P2BInfoCardViewController> show(const std::shared_ptr<P2BInfoCardBMO>& card) {
        // The card is set before the screen is shown, as the number of pages is taken from it.
        // settle() lets the presentation and the first picture requests finish, so callers can
        // look at the cells at once.
        auto screen = std::make_shared<P2BInfoCardViewController>();
        screen->setMainBusinessCumDataModel(card);
        screen->showActiveInfoCardDetailsOnViewController(nav()->topViewController(), [this] { ++closed; });
        settle();
        return screen;
    }
    static std::shared_ptr<P2BInfoCardBMO> card(const Value& result) {
        // The id is set before the reply is read, as after a real fetch, where the card already
        // knows which id it asked for. The reply's own id then changes nothing.
        auto bmo = std::make_shared<P2BInfoCardBMO>();
        bmo->infoCardIdString = std::string("17");
        bmo->writeToObject(result, std::nullopt);
        return bmo;
    }
    // Compares the screen itself, so another screen presented in its place does not count as
    // shown.
    bool shown(const std::shared_ptr<P2BInfoCardViewController>& screen) const {
        return nav()->presentedViewController() == screen;
    }

    // Goes on counting as long as the fixture lives, so a test that shows more than one screen
    // sets it back to 0.
    int closed = 0;
};

TEST_F(InfoCardTest, TheStoreComparesWholeIdsAndAppendsInTheOrderSeen) {
    struct Lookup {
        std::optional<Value> stored;
        const char* id;
        bool seen;
    };
    // "2" and "7||2" are both part of the text "17||23" but are not ids in it, so a plain text
    // search would wrongly call them seen. The ids must be split at "||" and compared whole.
    const std::vector<Lookup> lookups = {
        {storeWith("17||23"), "23", true},
        {storeWith("17||23"), "17", true},
        {storeWith("17||23"), "2", false},
        {storeWith("17||23"), "7||2", false},
        {storeWith("17"), "17", true},
        {storeWith(""), "17", false},
        {std::nullopt, "17", false},
        {Value::object(), "17", false},
        {storeWith(17), "17", false},   // not a text: nothing is taken as seen
        {Value("17"), "17", false},     // not a dictionary
    };
    for (const auto& c : lookups) {
        SCOPED_TRACE(std::string(c.id) + " in " + (c.stored ? c.stored->describe() : "(no store)"));
        setStore(c.stored);
        EXPECT_EQ(P2BInfoCardBMO::isCardSeen(c.id), c.seen);
        // The block is expected to run before the call returns, as nothing settles in between. The
        // flag is needed because a block that never ran would also never fail the check inside it.
        bool answered = false;
        P2BInfoCardBMO().cardAvaialbleInLocalDBForCardID(std::string(c.id), [&](bool seen) {
            answered = true;
            EXPECT_EQ(seen, c.seen);
        });
        EXPECT_TRUE(answered);
    }

    // The new id is put after the old ones with "||" between them. A stored number is not taken as
    // a list, so 23 is written alone, and the extra key "other" is gone afterwards.
    struct Recording {
        std::optional<Value> stored;
        const char* id;
        const char* after;
    };
    const std::vector<Recording> recordings = {
        {std::nullopt, "17", "17"},
        {storeWith("17"), "23", "17||23"},
        {storeWith("17||23"), "5", "17||23||5"},
        {storeWith(""), "5", "||5"},
        {Value::object({{"infoCardIds", "17"}, {"other", 1}}), "23", "17||23"},
        {storeWith(17), "23", "23"},
    };
    for (const auto& c : recordings) {
        SCOPED_TRACE(std::string(c.id) + " after " + (c.stored ? c.stored->describe() : "(no store)"));
        setStore(c.stored);
        P2BInfoCardBMO().saveCardIDInLocalDBForCardID(std::string(c.id));
        EXPECT_EQ(store(), storeWith(c.after)) << "the whole dictionary is replaced";
    }
}

// The first language only has to contain "nb" in small letters: "xnbx" counts, while "en-NB" and
// "NB" do not. A Norwegian second language is not looked at, and an empty list gives English.
TEST_F(InfoCardTest, PagesAreReadInNorwegianOnlyWhenTheFirstLanguageSaysNb) {
    struct Case {
        std::vector<std::string> languages;
        const char* key;
    };
    const std::vector<Case> cases = {
        {{"nb-NO"}, "nb"}, {{"nb"}, "nb"}, {{"en-NB"}, "en"}, {{"xnbx"}, "nb"}, {{"da"}, "en"},
        {{"en-GB", "nb-NO"}, "en"}, {{"NB"}, "en"}, {{}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.empty() ? "(none)" : c.languages.front());
        // The language is set before the card is built, since the pages are picked out of the
        // reply as it is read.
        platform::DeviceInfo::current().setPreferredLanguages(c.languages);
        EXPECT_EQ(P2BInfoCardBMO::infoCardLanguage(), c.key);
        auto bmo = card(cardResult({"Regninger", "Del"}));
        ASSERT_TRUE(bmo->infoCardPages);
        ASSERT_EQ(bmo->infoCardPages->size(), 2u);
        // The second page is checked, so the language has to hold for the whole list and not just
        // for its first page.
        EXPECT_EQ(bmo->infoCardPages->at(1)->infoCardTitle, "Del (" + std::string(c.key) + ")");
    }
}

TEST_F(InfoCardTest, TheReplyFillsOnlyWhatItCarries) {
    // Without a template: no pages and no name, the date all the same.
    auto bare = std::make_shared<P2BInfoCardBMO>();
    // No id has been set on this card, so the number 23 is taken from the reply and turned into
    // text. The null template also keeps the name out, although the reply has one.
    bare->writeToObject(Value::object({{"infoCardId", 23}, {"publishedDate", "02.12.2026"}, {"infoCardName", "N"},
                                       {"infoCardTemplate", Value::null()}}),
                        std::nullopt);
    EXPECT_FALSE(bare->infoCardPages);
    EXPECT_FALSE(bare->cardNameString);
    EXPECT_EQ(bare->publishedDateString, "02.12.2026");
    EXPECT_EQ(bare->infoCardIdString, "23") << "a card without an id takes the reply's, as text";

    // The id asked for stands; a page without the language is an empty page;
    // a page value that is not a text changes nothing.
    Value result = cardResult({"A"});
    // Read in Norwegian, the first page is whole, the second has only English, and the third has a
    // number for a title and null for a button. All three stay in the list, so the page numbers
    // still match the reply.
    Value pages = Value::array({Value::object({{"nb", page("A", "/a.png")}}), Value::object({{"en", page("B", "")}}),
                                Value::object({{"nb", Value::object({{"title", 5}, {"button", Value::null()}})}})});
    result.set("infoCardTemplate", Value::object({{"infocard", Value::object({{"page", pages}})}}));
    // The helper card() has already set 17, so the different id in the reply shows which one wins.
    result.set("infoCardId", "99");
    platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
    auto bmo = card(result);
    EXPECT_EQ(bmo->infoCardIdString, "17");
    ASSERT_EQ(bmo->infoCardPages->size(), 3u);
    EXPECT_EQ(bmo->infoCardPages->at(0)->infoCardImageURL, "/a.png");
    EXPECT_FALSE(bmo->infoCardPages->at(1)->infoCardTitle);
    EXPECT_FALSE(bmo->infoCardPages->at(2)->infoCardTitle);
    EXPECT_FALSE(bmo->infoCardPages->at(2)->infoCardButtontext);
    EXPECT_EQ(bmo->cardNameString, "Nyheter");
}

// An id that is missing, empty or one of the two texts for null stops the check before the
// network, and so does a card already in the store. The handler still runs once each time, with no
// response, so a caller waiting for it can go on.
TEST_F(InfoCardTest, OnlyAnUnseenActiveCardIsFetchedAndOnlyASuccessIsHandedOn) {
    struct Case {
        const char* name;
        kesto::Text activeId;
        std::optional<Value> stored;
        size_t requests;
        bool answered;
    };
    // The two numbers tell the last rows apart: both make one request, but only the unseen card
    // that is active at the bank gives a response. For card 23 the refusal is turned into no
    // response, and no alert is shown.
    const std::vector<Case> cases = {
        {"no card", std::nullopt, std::nullopt, 0, false},
        {"empty id", std::string(""), std::nullopt, 0, false},
        {"the text null", std::string("null"), std::nullopt, 0, false},
        {"the text (null)", std::string("(null)"), std::nullopt, 0, false},
        {"seen", std::string("17"), storeWith("23||17"), 0, false},
        {"unseen", std::string("17"), storeWith("1"), 1, true},
        {"not the active one at the bank", std::string("23"), std::nullopt, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend->clearRecords();
        setStore(c.stored);
        kesto::Utils::setInfoCardId(c.activeId);
        auto bmo = std::make_shared<P2BInfoCardBMO>();
        // A count and not a flag, so that a handler run twice would also be noticed.
        int calls = 0;
        std::shared_ptr<kesto::Response> answer;
        bmo->checkAndfetchActiveInfoCardWithCompletionHandler([&](const std::shared_ptr<kesto::Response>& response) {
            ++calls;
            answer = response;
        });
        settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(cardRequests(), c.requests);
        EXPECT_EQ(answer != nullptr, c.answered);
        EXPECT_FALSE(ui::testing::frontmostAlert()) << "nothing is shown when there is no card";
        // Without a response there are no pages to look at, and the reads below would go through
        // empty optionals.
        if (!answer) continue;
        // The response carries the very card that made the request, filled in place, and not a
        // copy.
        EXPECT_EQ(answer->result(), bmo);
        ASSERT_TRUE(bmo->infoCardPages);
        EXPECT_EQ(bmo->infoCardPages->size(), 2u);
        EXPECT_EQ(bmo->infoCardPages->at(0)->infoCardTitle, "Betal regninger i appen");
        EXPECT_TRUE(bmo->infoCardPages->at(0)->infoCardImageURL->starts_with("https://"))
            << "the bank's picture address: " << *bmo->infoCardPages->at(0)->infoCardImageURL;
    }
}

TEST_F(InfoCardTest, ThePageButtonMovesOnAndOnTheLastPageFinishesAndRecords) {
    // This test takes its card from the double, so the two pages, their texts and the picture come
    // from the bank's reply and not from cardResult.
    kesto::Utils::setInfoCardId(std::string("17"));
    auto bmo = std::make_shared<P2BInfoCardBMO>();
    // The block can be empty because the pages are written into bmo itself, which the screen is
    // then given.
    bmo->checkAndfetchActiveInfoCardWithCompletionHandler([](const auto&) {});
    settle();
    auto screen = show(bmo);
    ASSERT_TRUE(shown(screen));
    EXPECT_EQ(screen->totalNumberOfPages(), 2);
    EXPECT_EQ(screen->infocardPageControl()->numberOfPages(), 2);
    auto first = screen->cellForPage(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->infocardImageView->image()) << ui::TextDump::ofApplication();
    EXPECT_EQ(first->infocardImageView->image()->pixelWidth(), 280) << "the bank's picture of the first page";
    EXPECT_FALSE(first->infoImageLoaderIndicator->isAnimating());
    // The page holds the same image object as the cell, so showing the page again needs no new
    // download.
    EXPECT_EQ(bmo->infoCardPages->at(0)->infoCardImage, first->infocardImageView->image()) << "kept for the page";

    // The same button has two jobs. On any page but the last it moves the grid on; on the last it
    // closes the screen and records the card.
    EXPECT_TRUE(ui::testing::tap(first->infocardCloseOrAcceptButton));
    settle();
    EXPECT_EQ(screen->newPage(), 1);
    EXPECT_EQ(screen->infocardPageControl()->currentPage(), 1);
    EXPECT_TRUE(shown(screen));
    EXPECT_FALSE(store()) << "nothing is recorded while she reads";
    // The cell is fetched after the move, when the second page is on screen.
    auto last = screen->cellForPage(1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->infocardCloseOrAcceptButton->currentTitle(), "Ferdig");
    EXPECT_TRUE(ui::testing::tap(last->infocardCloseOrAcceptButton));
    settle();
    EXPECT_FALSE(shown(screen));
    // The card is in the store by the time the block has run and the screen is gone, so the next
    // check for card 17 stops before the network.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(store(), storeWith("17"));
}

TEST_F(InfoCardTest, ClosingFromAnyPageRecordsTheCardAndACardWithoutPagesHasThree) {
    for (bool withPages : {true, false}) {
        SCOPED_TRACE(withPages ? "closed on the first page" : "a card without pages");
        // Both the store and the count are cleared for each round. Otherwise the second round
        // would find the first one's "17" and could pass without recording anything.
        setStore(std::nullopt);
        closed = 0;
        // The second reply has an id but no template, so the card has no list of pages. The screen
        // then falls back to three empty pages.
        auto bmo = card(withPages ? cardResult({"A", "B", "C", "D"}) : Value::object({{"infoCardId", "17"}}));
        auto screen = show(bmo);
        EXPECT_EQ(screen->totalNumberOfPages(), withPages ? 4 : 3);
        EXPECT_EQ(screen->infocardCollectionView()->numberOfItemsInSection(0), screen->totalNumberOfPages());
        if (!withPages) {
            auto empty = screen->cellForPage(0);
            ASSERT_TRUE(empty);
            EXPECT_EQ(empty->infocardTitleLabel->text(), "");
            EXPECT_FALSE(empty->infoImageLoaderIndicator->isAnimating()) << "no address, no spinner";
        }
        EXPECT_TRUE(ui::testing::tap(screen->closeButton()));
        settle();
        EXPECT_FALSE(shown(screen));
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(store(), storeWith("17"));
        // A second close, as from a quick double tap, arrives when the screen is already gone. It
        // must not run the caller's block again.
        screen->infocardCloseButtonTapped();
        settle();
        EXPECT_EQ(closed, 1) << "the block runs once";
    }
}

TEST_F(InfoCardTest, PastTheMiddleOfAPageTheDotsShowTheNextAndTouchingThemMovesTheGrid) {
    auto screen = show(card(cardResult({"A", "B", "C"})));
    auto grid = screen->infocardCollectionView();
    const struct {
        double offset;
        // A page is 320 wide, so the middle of the first is at 160: 159 still counts as page 0 and
        // 161 as page 1. The next middle is at 480, so 481 gives page 2.
        int page;
    } cases[] = {{0, 0}, {159, 0}, {161, 1}, {320, 1}, {481, 2}, {640, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        grid->setContentOffset({c.offset, 0});
        EXPECT_EQ(screen->newPage(), c.page);
        EXPECT_EQ(screen->infocardPageControl()->currentPage(), c.page);
        // Every dot is checked, not just the active one, so a dot left lit from the page before
        // would be found.
        const auto dots = screen->infocardPageControl()->subviews();
        ASSERT_EQ(dots.size(), 3u);
        for (size_t i = 0; i < dots.size(); ++i) {
            auto picture = screen->infocardPageControl()->imageViewForSubview(dots[i]);
            EXPECT_EQ(picture->image()->name(), static_cast<int>(i) == c.page ? "InfoCard_ActivePageIndicatorImage"
                                                                                : "InfoCard_InActivePageIndicatorImage");
        }
    }
    // The loop leaves the grid at 640, the very offset expected below, so it is moved back first;
    // otherwise the check would pass without any move.
    grid->setContentOffset({0, 0});
    screen->infocardPageControl()->setCurrentPage(2);
    // Setting the page in code does not stand for a touch, so the handler is called by hand. It
    // moves the grid to 2 * 320 = 640.
    screen->pageControlValueChanged();
    EXPECT_EQ(grid->contentOffset().x, 640);
    EXPECT_EQ(screen->newPage(), 2);
}

// The dots must be rebuilt and not added to: going from 3 to 2 pages gives 2 views, not 5, and 0
// pages leaves none.
TEST(InfoCardDots, SettingTheNumberOfPagesAgainReplacesEveryDot) {
    auto dots = std::make_shared<kesto::P2BCustomPageControl>();
    const struct {
        int pages;
        size_t views;
    } steps[] = {{3, 3}, {2, 2}, {4, 4}, {0, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pages);
        dots->setNumberOfPages(step.pages);
        EXPECT_EQ(dots->subviews().size(), step.views);
    }
}

TEST_F(InfoCardTest, ALatePictureForACellNowShowingAnotherPageIsDropped) {
    auto transport = std::make_shared<platform::testing::FakeUrlTransport>();
    // The transport is replaced before the screen is shown, because showing it starts the first
    // picture request.
    kesto::ConnectionUtility::setTransport(transport);
    const std::string base = "https://www.kesto.test/kort/";
    for (int i = 1; i <= 3; ++i) {
        // The widths are 10, 20 and 30, so the width of the picture in a cell tells which page it
        // belongs to. The replies are held back until releaseHeld(), which gives the test time to
        // move the grid while the requests are still out.
        platform::testing::FakeReply reply = platform::testing::FakeReply::body(200, pngOf(10 * i, 10));
        reply.held = true;
        transport->respondToUrl(base + std::to_string(i) + ".png", reply);
    }
    auto bmo = card(cardResult({"A", "B", "C"}, base));
    auto screen = show(bmo);
    auto cell = screen->cellForPage(0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->infoImageLoaderIndicator->isAnimating());

    // She moves to the last page before any picture has come: the first
    // page's cell now shows the last page.
    screen->infocardCollectionView()->setContentOffset({640, 0});
    // The layout is forced at once, so the cell is handed to its new page before any reply is let
    // go.
    screen->infocardCollectionView()->setNeedsLayout();
    screen->infocardCollectionView()->layoutIfNeeded();
    // The rest of the test only means something if the cell really was reused, so it stops here
    // when it was not.
    ASSERT_EQ(screen->cellForPage(2), cell) << "the cell was reused";
    // The tag holds the number of the page the cell shows now. It is what tells a picture for page
    // 0 from one for page 2 when both arrive at the same cell.
    EXPECT_EQ(cell->tag(), 2);
    transport->releaseHeld();
    settle();
    ASSERT_TRUE(cell->infocardImageView->image());
    EXPECT_EQ(cell->infocardImageView->image()->pixelWidth(), 30) << "the last page's picture, not the first page's";
    // A dropped picture is not stored on its page either, so that page has to ask for it again
    // when it is next shown.
    EXPECT_FALSE(bmo->infoCardPages->at(0)->infoCardImage) << "the late picture is not kept for its page";
    EXPECT_TRUE(bmo->infoCardPages->at(2)->infoCardImage);
}

TEST_F(InfoCardTest, APictureThatCannotBeFetchedStopsTheSpinnerAndIsAskedForAgain) {
    auto transport = std::make_shared<platform::testing::FakeUrlTransport>();
    kesto::ConnectionUtility::setTransport(transport);
    // The default reply covers every address, so the pictures of both pages fail.
    transport->setDefaultReply(platform::testing::FakeReply::failure(-1009));
    auto screen = show(card(cardResult({"A", "B"}, "https://www.kesto.test/kort/")));
    auto cell = screen->cellForPage(0);
    ASSERT_TRUE(cell);
    // show() has already settled, so the failure has arrived by now and the spinner must be both
    // stopped and hidden.
    EXPECT_FALSE(cell->infocardImageView->image());
    EXPECT_FALSE(cell->infoImageLoaderIndicator->isAnimating());
    EXPECT_TRUE(cell->infoImageLoaderIndicator->isHidden());
    // Taken after the first failure, so only the requests made while paging are counted from here
    // on.
    const size_t asked = transport->requests().size();
    screen->infocardCollectionView()->setContentOffset({320, 0});
    screen->infocardCollectionView()->setNeedsLayout();
    screen->infocardCollectionView()->layoutIfNeeded();
    settle();
    screen->infocardCollectionView()->setContentOffset({0, 0});
    screen->infocardCollectionView()->setNeedsLayout();
    screen->infocardCollectionView()->layoutIfNeeded();
    settle();
    EXPECT_EQ(screen->newPage(), 0);
    // More than one new request is needed: the second page can account for one, and the other is
    // the first page asking again. A failure must therefore not be remembered as a finished load.
    EXPECT_GT(transport->requests().size(), asked + 1) << "back on the first page, its picture is asked for again";
}

}  // namespace
