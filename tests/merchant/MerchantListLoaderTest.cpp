// The paged merchant lists over the in-process double on the virtual clock:
// the purchase list pages through 25 merchants (a full page is eleven items,
// the back end counting endIndex in) and ends on a page of exactly ten, a due
// refresh that fails keeps what was shown (also while a next page is on its
// way), an item met on two pages keeps its first place with the newer data,
// invoices without a transaction id stay apart, the one-merchant history
// groups its pages by month, and the lists handed over never change later.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "tests/backend/DoubleLogOnSupport.h"
#include "tests/backend/SessionTestSupport.h"
#include "foundation/Utils/SessionValues.h"
#include "merchant/lists/P2PCommonLazyLoader.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "sim/server/World.h"

namespace {

using kesto::LazyLoaderPage;
using kesto::P2PCommonLazyLoader;
using platform::Value;
namespace LoaderType = kesto::LazyLoaderType;

constexpr const char* kDue = "/p2bMobileWebService/v2/merchant/transaction/due";

class MerchantListLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        ASSERT_TRUE(kesto::testing::logOnToDouble(env, "98765432", "1357",
                                                  [&](const std::function<bool()>&) { env.run(); }));
        env.backend->clearRecords();
    }
    void TearDown() override { env.tearDown(); }

    // Runs one refresh or update to its completion.
    std::optional<LazyLoaderPage> load(P2PCommonLazyLoader& loader, bool refresh, const std::string& parameter = "") {
        std::optional<LazyLoaderPage> page;
        auto done = [&](const LazyLoaderPage& received) { page = received; };
        if (refresh)
            loader.refreshTableWithParam(parameter, done);
        else
            loader.updateTableWithParam(parameter, done);
        env.run();
        return page;
    }
    // The page bounds of every list request the double saw, in order.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& record : env.backend->records()) {
            if (!record.json) continue;
            if (const Value* page = record.json->find("pageInfo"))
                pages.push_back(page->find("startIndex")->describe() + ".." + page->find("endIndex")->describe());
        }
        return pages;
    }
    static std::vector<std::string> ids(const kesto::MerchantPaymentList& list) {
        std::vector<std::string> found;
        for (const auto& item : list) found.push_back(item->transaction->kestoTransactionId);
        return found;
    }
    // `count` more tills, each with one paid purchase, older than everything seeded.
    void addPaidTills(int count) {
        env.backend->withWorld([count](kesto::sim::World& world) {
            for (int i = 1; i <= count; ++i) {
                kesto::sim::SaleUnit unit;
                unit.saleUnitId = "SU-T" + std::to_string(i);
                unit.serialNumber = std::to_string(700000 + i);
                unit.saleUnitName = "Kiosk " + std::to_string(i);
                unit.saleUnitType = "1";
                world.merchant.saleUnits.push_back(unit);
                kesto::sim::MerchantPayment payment;
                payment.customer = "98765432";
                payment.saleUnitId = unit.saleUnitId;
                payment.kestoTransactionId = "TK-" + std::to_string(i);
                payment.amount = 1000 + i;
                payment.timeStamp = (i < 10 ? "0" : "") + std::to_string(i) + ".01.2026 12:00:00:000";
                payment.status = kesto::sim::PaymentStatus::paid;
                world.merchant.payments.push_back(payment);
            }
        });
    }

    kesto::testing::SessionTestEnvironment env;
};

TEST_F(MerchantListLoaderTest, PurchaseListPagesThroughTwentyFiveMerchants) {
    addPaidTills(22);
    auto loader = std::make_shared<P2PCommonLazyLoader>(LoaderType::purchases);
    auto first = load(*loader, true);
    ASSERT_TRUE(first && first->hasList);
    EXPECT_EQ(first->items.size(), 11u) << "0..10 counts both ends";
    EXPECT_FALSE(loader->serverCallNotRequiredCheckerFlag());
    auto second = load(*loader, false);
    ASSERT_TRUE(second && second->hasList);
    EXPECT_EQ(second->items.size(), 22u);
    auto third = load(*loader, false);
    ASSERT_TRUE(third && third->hasList);
    EXPECT_EQ(third->items.size(), 25u);
    EXPECT_TRUE(loader->serverCallNotRequiredCheckerFlag());
    EXPECT_EQ(first->items.size(), 11u) << "a list handed over never changes afterwards";
    // Complete: an update answers at once with nothing and sends nothing.
    auto after = load(*loader, false);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->hasList);
    EXPECT_FALSE(after->responseInfo);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"0..10", "11..21", "22..32"}));
    // Every merchant once, newest purchase first.
    std::set<std::string> merchants;
    for (const auto& item : third->items) merchants.insert(item->merchant->saleUnitId);
    EXPECT_EQ(merchants.size(), 25u);
    EXPECT_EQ(third->items.front()->transaction->kestoTransactionId, "TX-4001");
    // A refresh opens the list again.
    auto again = load(*loader, true);
    ASSERT_TRUE(again && again->hasList);
    EXPECT_EQ(again->items.size(), 11u);
    EXPECT_FALSE(loader->serverCallNotRequiredCheckerFlag());
}

TEST_F(MerchantListLoaderTest, PurchaseListEndsOnAPageOfExactlyTen) {
    addPaidTills(18);
    auto loader = std::make_shared<P2PCommonLazyLoader>(LoaderType::purchases);
    auto first = load(*loader, true);
    ASSERT_TRUE(first && first->hasList);
    EXPECT_FALSE(loader->serverCallNotRequiredCheckerFlag());
    auto second = load(*loader, false);
    ASSERT_TRUE(second && second->hasList);
    EXPECT_EQ(second->items.size(), 21u);
    EXPECT_TRUE(loader->serverCallNotRequiredCheckerFlag()) << "a page of ten is the last";
    load(*loader, false);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"0..10", "11..21"}));
}

TEST_F(MerchantListLoaderTest, RefreshFailingWhileANextPageIsOnItsWayKeepsTheList) {
    auto loader = std::make_shared<P2PCommonLazyLoader>(LoaderType::duePayments);
    auto shown = load(*loader, true);
    ASSERT_TRUE(shown && shown->hasList);
    // The next page is slow; a refresh asked for meanwhile fails first.
    kesto::sim::BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(1000);
    slow.once = true;
    env.backend->setFault(kDue, slow);
    std::optional<LazyLoaderPage> next, refreshed;
    loader->updateTableWithParam("", [&](const LazyLoaderPage& page) { next = page; });
    env.run();
    kesto::sim::BackendDouble::Fault refusal;
    refusal.errorCode = Value("4060");
    refusal.once = true;
    env.backend->setFault(kDue, refusal);
    loader->refreshTableWithParam("", [&](const LazyLoaderPage& page) { refreshed = page; });
    env.run();
    ASSERT_TRUE(refreshed);
    EXPECT_FALSE(refreshed->hasList);
    platform::MainLoop::main().advance(1.5);
    env.run();
    ASSERT_TRUE(next && next->hasList);
    EXPECT_EQ(ids(next->items), ids(shown->items)) << "the next page adds to the list, it does not start it again";
    EXPECT_EQ(ids(loader->getPaymentBMO()->paymentArray), ids(shown->items));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"0..10", "4..14", "0..10"}));
}

TEST_F(MerchantListLoaderTest, FailedDueRefreshKeepsTheMergedListAndCount) {
    auto loader = std::make_shared<P2PCommonLazyLoader>(LoaderType::duePayments);
    auto shown = load(*loader, true);
    ASSERT_TRUE(shown && shown->hasList);
    EXPECT_EQ(ids(shown->items), (std::vector<std::string>{"TX-2002", "TX-3001", "TX-1003", "TX-3002"}));
    ASSERT_TRUE(shown->parameters);
    EXPECT_EQ(shown->parameters->find("totalRequestCount")->describe(), "3");

    // A failure envelope without "result": the reply is read into the object,
    // but nothing of it is merged.
    kesto::sim::BackendDouble::Fault refusal;
    refusal.errorCode = Value("4060");
    refusal.once = true;
    env.backend->setFault(kDue, refusal);
    auto failed = load(*loader, true);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->hasList);
    ASSERT_TRUE(failed->responseInfo);
    EXPECT_EQ(failed->responseInfo->responseCode(), std::optional<std::string>("4060"));
    EXPECT_EQ(ids(loader->getPaymentBMO()->paymentArray), ids(shown->items));
    EXPECT_EQ(loader->getPaymentBMO()->totalRequestCount, "3");
    // The next page still counts from what is held.
    auto next = load(*loader, false);
    ASSERT_TRUE(next && next->hasList);
    EXPECT_EQ(pagesAsked().back(), "4..14");
}

TEST_F(MerchantListLoaderTest, SameItemOnTwoPagesKeepsItsFirstPlaceWithTheNewerData) {
    auto payments = std::make_shared<kesto::P2PPaymentBMO>();
    payments->isDataRefreshNeeded = true;
    auto page = [](const char* text) { return *platform::Json::read(std::string_view(text)).value; };
    payments->mergePage(page(R"({"totalRequestCount":12,"transactions":[
        {"transactionInfo":{"kestoTransactionId":"T","amount":100}},
        {"transactionInfo":{"kestoTransactionId":"U","amount":200}},
        {"transactionInfo":{"kestoTransactionId":"","kestoInvoiceID":"INV-1","amount":300}},
        {"transactionInfo":{"kestoTransactionId":"","kestoInvoiceID":"INV-2","amount":400}}]})"));
    payments->isDataRefreshNeeded = false;
    payments->mergePage(page(R"({"transactions":[
        {"transactionInfo":{"kestoTransactionId":"V","amount":500}},
        {"transactionInfo":{"kestoTransactionId":"T","amount":999}},
        {"transactionInfo":{"kestoInvoiceID":"INV-2","amount":401}}]})"));
    std::vector<std::string> seen;
    for (const auto& item : payments->paymentArray)
        seen.push_back(item->transaction->kestoTransactionId + item->transaction->kestoInvoiceId + "=" +
                       item->transaction->amount);
    EXPECT_EQ(seen, (std::vector<std::string>{"T=9,99", "U=2,00", "INV-1=3,00", "INV-2=4,01", "V=5,00"}));
    EXPECT_EQ(payments->totalRequestCount, "0") << "a page without the count reads as 0";
    EXPECT_EQ(payments->monthWiseGroupPaymentArray.size(), 5u);
}

// Each list type's first page and next page have an operation of their own
// name; a loader's refresh and update ask exactly what those operations ask.
TEST_F(MerchantListLoaderTest, EachListsOperationsByNameAskWhatItsRefreshAndUpdateAsk) {
    using Call = std::function<void(P2PCommonLazyLoader&, P2PCommonLazyLoader::Completion)>;
    struct Case {
        const char* name;
        int type;
        const char* parameter;
        Call refresh, update;
        const char* endpoint;
        std::vector<std::string> pages;  // a refresh, then an update
    };
    const Case cases[] = {
        {"purchases", LoaderType::purchases, "",
         [](auto& l, auto done) { l.refreshMerchantTransactionsWithCompletionHandler(done); },
         [](auto& l, auto done) { l.updateMerchantTransactionsWithCompletionHandler(done); },
         "/p2bMobileWebService/v2/merchant/transaction/latest", {"0..10", "11..21"}},
        {"history with one merchant", LoaderType::merchantHistory, "SU-1001",
         [](auto& l, auto done) { l.refreshMerchantTransactionHistorytWithParam("SU-1001", done); },
         [](auto& l, auto done) { l.updateMerchantTransactionHistorytWithParam("SU-1001", done); },
         "/p2bMobileWebService/v2/merchant/transaction", {"0..50", "3..53"}},
        {"due payments", LoaderType::duePayments, "",
         [](auto& l, auto done) { l.refreshDuePaymentListWithCompletionHandler(done); },
         [](auto& l, auto done) { l.updateDuePaymentWithCompletionHandler(done); }, kDue, {"0..10", "4..14"}},
        {"archived payments", LoaderType::archivedPayments, "",
         [](auto& l, auto done) { l.refreshArchivedPaymentListWithCompletionHandler(done); },
         [](auto& l, auto done) { l.updateArchivedPaymentListWithCompletionHandler(done); },
         "/p2bMobileWebService/v2/merchant/transaction/archive", {"0..10", "1..11"}},
    };
    addPaidTills(22);  // so that the purchase list has a next page
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What one loader shows after a refresh and an update, and what the bank was asked.
        auto play = [&](const std::function<void(P2PCommonLazyLoader&, bool, P2PCommonLazyLoader::Completion)>& ask) {
            env.backend->clearRecords();
            auto loader = std::make_shared<P2PCommonLazyLoader>(c.type);
            std::vector<std::string> shown;
            for (bool refresh : {true, false}) {
                std::optional<LazyLoaderPage> page;
                ask(*loader, refresh, [&](const LazyLoaderPage& received) { page = received; });
                env.run();
                EXPECT_TRUE(page && page->hasList);
                shown.push_back(page ? std::to_string(page->items.size() + page->sections.size()) : "none");
            }
            std::vector<std::string> paths;
            for (const auto& record : env.backend->records()) paths.push_back(record.path);
            return std::make_tuple(shown, paths, pagesAsked());
        };
        const auto byName = play([&](P2PCommonLazyLoader& l, bool refresh, P2PCommonLazyLoader::Completion done) {
            (refresh ? c.refresh : c.update)(l, std::move(done));
        });
        EXPECT_EQ(std::get<1>(byName), (std::vector<std::string>{c.endpoint, c.endpoint}));
        EXPECT_EQ(std::get<2>(byName), c.pages);
        const auto byType = play([&](P2PCommonLazyLoader& l, bool refresh, P2PCommonLazyLoader::Completion done) {
            if (refresh)
                l.refreshTableWithParam(c.parameter, std::move(done));
            else
                l.updateTableWithParam(c.parameter, std::move(done));
        });
        EXPECT_EQ(byType, byName);
    }
}

TEST_F(MerchantListLoaderTest, OneMerchantHistoryByMonthAndUnknownTypes) {
    auto loader = std::make_shared<P2PCommonLazyLoader>(LoaderType::merchantHistory);
    auto first = load(*loader, true, "SU-1001");
    ASSERT_TRUE(first && first->hasList);
    // The café's request still waiting (December), then what she paid there.
    ASSERT_EQ(first->sections.size(), 3u);
    EXPECT_EQ(first->sections[0].second.front()->kestoTransactionId, "TX-1003");
    EXPECT_EQ(first->sections[1].second.front()->kestoTransactionId, "TX-1001");
    EXPECT_EQ(first->sections[2].second.front()->kestoTransactionId, "TX-1002");
    load(*loader, false, "SU-1001");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"0..50", "3..53"}));
    const auto records = env.backend->records();
    const auto& body = *records.back().json;
    EXPECT_EQ(body.find("merchantInfo")->find("saleUnitId")->describe(), "SU-1001");

    // A type the loader does not know sends nothing and never answers.
    env.backend->clearRecords();
    auto unknown = std::make_shared<P2PCommonLazyLoader>(3);
    EXPECT_FALSE(load(*unknown, true));
    EXPECT_FALSE(load(*unknown, false));
    EXPECT_TRUE(env.backend->records().empty());
}

}  // namespace
