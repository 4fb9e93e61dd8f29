// The phone's record of merchant orders on its own: one entry per order,
// kept a week after its last change whatever the clock does, written whole
// so a kill in the middle of a write leaves the record before or after it,
// and emptied by her deletion down to the orders the bank was asked to pay.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "model/merchant/MerchantOrderRecord.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/VirtualClock.h"
#include "platform/testing/KilledWriter.h"
#include "platform/testing/TemporaryFolder.h"

namespace kesto {
namespace {

constexpr double kDay = 24 * 3600.0;

MerchantOrderEntry order(const std::string& orderID, MerchantOrderState state, bool paymentCalled,
                         std::optional<MerchantOrderAnswer> answer = std::nullopt) {
    MerchantOrderEntry entry;
    entry.appID = "bryggen-app-1";
    entry.orderID = orderID;
    entry.state = state;
    entry.paymentCalled = paymentCalled;
    entry.transactionId = "KT-" + orderID;
    entry.answer = std::move(answer);
    return entry;
}

const MerchantOrderAnswer kPaid{true, "100", "KT-A1", ""};

class MerchantOrderRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::resetStandard();
        platform::Clock::setCurrent(clock);
    }
    void TearDown() override {
        platform::Clock::resetForTests();
        platform::UserDefaults::resetStandard();
    }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
};

TEST_F(MerchantOrderRecordTest, OneEntryPerOrderReadAsItWasWritten) {
    ASSERT_TRUE(MerchantOrderRecord::put(order("A1", MerchantOrderState::waiting, false)));
    ASSERT_TRUE(MerchantOrderRecord::put(order("B2", MerchantOrderState::waiting, false)));
    ASSERT_TRUE(MerchantOrderRecord::put(order("A1", MerchantOrderState::answered, true, kPaid)));
    EXPECT_FALSE(MerchantOrderRecord::put(order("", MerchantOrderState::waiting, false))) << "names no order";

    const auto entries = MerchantOrderRecord::entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].orderID, "B2");
    const auto a1 = MerchantOrderRecord::find("bryggen-app-1", "A1");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->state, MerchantOrderState::answered);
    EXPECT_TRUE(a1->paymentCalled);
    EXPECT_EQ(a1->transactionId, "KT-A1");
    EXPECT_EQ(a1->answer, kPaid);
    EXPECT_DOUBLE_EQ(a1->changedAt, clock->now());
    EXPECT_FALSE(MerchantOrderRecord::find("another-app", "A1"))
        << "an order is its merchant app's and its id";
}

TEST_F(MerchantOrderRecordTest, AnEntryIsKeptAWeekAfterItsLastChangeWhateverTheClockDoes) {
    ASSERT_TRUE(MerchantOrderRecord::put(order("OLD", MerchantOrderState::answered, true, kPaid)));
    clock->advance(3 * kDay);
    ASSERT_TRUE(MerchantOrderRecord::put(order("NEW", MerchantOrderState::atTheBank, true)));
    clock->advance(MerchantOrderRecord::kKeptFor - 3 * kDay);
    EXPECT_TRUE(MerchantOrderRecord::find("bryggen-app-1", "OLD")) << "a week to the second";
    clock->advance(1);
    EXPECT_FALSE(MerchantOrderRecord::find("bryggen-app-1", "OLD"));
    EXPECT_TRUE(MerchantOrderRecord::find("bryggen-app-1", "NEW"));
    // Any write leaves the gone entry out of the file too.
    ASSERT_TRUE(MerchantOrderRecord::put(order("NEWER", MerchantOrderState::waiting, false)));
    const auto stored = platform::UserDefaults::standard()->arrayForKey(MerchantOrderRecord::kKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->count(), 2u);

    // The clock set back a year: the entries are dated now, and go a week later.
    clock->setNow(clock->now() - 365 * kDay);
    ASSERT_TRUE(MerchantOrderRecord::put(order("AFTER", MerchantOrderState::waiting, false)));
    clock->advance(MerchantOrderRecord::kKeptFor - 1);
    EXPECT_TRUE(MerchantOrderRecord::find("bryggen-app-1", "NEW"));
    clock->advance(2);
    EXPECT_TRUE(MerchantOrderRecord::entries().empty());
}

TEST_F(MerchantOrderRecordTest, HerDeletionKeepsOnlyTheOrdersTheBankWasAskedToPayByAppAndId) {
    ASSERT_TRUE(MerchantOrderRecord::put(order("PAID", MerchantOrderState::answered, true, kPaid)));
    ASSERT_TRUE(MerchantOrderRecord::put(order("AT-BANK", MerchantOrderState::atTheBank, true)));
    ASSERT_TRUE(MerchantOrderRecord::put(order("CANCELLED", MerchantOrderState::answered, false,
                                               MerchantOrderAnswer{false, "202", "", "failed"})));
    ASSERT_TRUE(MerchantOrderRecord::put(order("WAITING", MerchantOrderState::waiting, false)));

    ASSERT_TRUE(MerchantOrderRecord::forgetHer());
    const auto entries = MerchantOrderRecord::entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.orderID);
        EXPECT_TRUE(entry.orderID == "PAID" || entry.orderID == "AT-BANK");
        EXPECT_EQ(entry.appID, "bryggen-app-1");
        EXPECT_TRUE(entry.paymentCalled);
        EXPECT_EQ(entry.state, MerchantOrderState::afterHerDeletion);
        EXPECT_TRUE(entry.transactionId.empty());
        EXPECT_FALSE(entry.answer);
    }
    // Nothing of it is left in the stored text either.
    const std::string stored =
        platform::UserDefaults::standard()->objectForKey(MerchantOrderRecord::kKey)->describe();
    EXPECT_EQ(stored.find("KT-"), std::string::npos) << stored;
    ASSERT_TRUE(MerchantOrderRecord::forgetHer());
    EXPECT_EQ(MerchantOrderRecord::entries().size(), 2u) << "a second run changes nothing";
}

// Each state as the file stores it, an older version's file included: an
// order kept after her deletion by an older version reads as at the bank.
TEST_F(MerchantOrderRecordTest, EachStoredStateReadsAsItsState) {
    const std::pair<const char*, MerchantOrderState> stored[] = {
        {"waiting", MerchantOrderState::waiting},
        {"at the bank", MerchantOrderState::atTheBank},
        {"answered", MerchantOrderState::answered},
        {"after her deletion", MerchantOrderState::afterHerDeletion},
    };
    for (const auto& [name, state] : stored) {
        SCOPED_TRACE(name);
        auto array = platform::Value::array();
        array.push(platform::Value::object({{"appID", "bryggen-app-1"},
                                            {"orderID", "A1"},
                                            {"state", name},
                                            {"paymentCalled", true},
                                            {"changedAt", clock->now()}}));
        ASSERT_TRUE(platform::UserDefaults::standard()->setObject(array, MerchantOrderRecord::kKey));
        const auto a1 = MerchantOrderRecord::find("bryggen-app-1", "A1");
        ASSERT_TRUE(a1);
        EXPECT_EQ(a1->state, state);
        EXPECT_TRUE(a1->paymentCalled);
        // Written again as it was read.
        ASSERT_TRUE(MerchantOrderRecord::put(*a1));
        const auto again = *platform::UserDefaults::standard()->arrayForKey(MerchantOrderRecord::kKey);
        EXPECT_EQ(*again.elements().front().find("state")->asText(), name);
    }
}

TEST_F(MerchantOrderRecordTest, AnEntryThatDoesNotReadIsLeftOut) {
    ASSERT_TRUE(MerchantOrderRecord::put(order("A1", MerchantOrderState::answered, true, kPaid)));
    auto stored = *platform::UserDefaults::standard()->arrayForKey(MerchantOrderRecord::kKey);
    stored.push(
        platform::Value::object({{"appID", "bryggen-app-1"}, {"orderID", "X"}, {"state", "paid twice"}}));
    stored.push(platform::Value("not an entry"));
    ASSERT_TRUE(platform::UserDefaults::standard()->setObject(stored, MerchantOrderRecord::kKey));
    const auto entries = MerchantOrderRecord::entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].orderID, "A1");
}

// Her Pay's write killed before its rename, and the app started again on
// the same file: the record is the one before her Pay, whole; written to its
// end, it is the new one. Either is an order as it stood, never a mix.
TEST_F(MerchantOrderRecordTest, AKillWhileTheRecordIsWrittenLeavesTheOldRecordOrTheNew) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed before the rename" : "written to its end");
        platform::testing::TemporaryFolder install("kesto-orders");
        const auto file = platform::UserDefaults::fileInLibrary(install.path());
        platform::UserDefaults::setStandard(platform::UserDefaults::atPath(file));
        ASSERT_TRUE(MerchantOrderRecord::put(order("B2", MerchantOrderState::answered, true, kPaid)));
        ASSERT_TRUE(MerchantOrderRecord::put(order("A1", MerchantOrderState::waiting, false)));
        const auto herPay = [] {
            EXPECT_TRUE(MerchantOrderRecord::put(order("A1", MerchantOrderState::atTheBank, true)));
        };
        if (killed) {
            const auto leftBehind = platform::testing::killWriterBeforeRename(herPay);
            ASSERT_TRUE(leftBehind) << "the writer never reached its rename";
            EXPECT_EQ(platform::FileSystem::targetOfTemporary(leftBehind->filename().string()),
                      file.filename().string());
        } else {
            herPay();
        }
        // The next start reads the file afresh.
        platform::UserDefaults::setStandard(platform::UserDefaults::atPath(file));
        ASSERT_FALSE(platform::UserDefaults::standard()->openProblem());
        const auto a1 = MerchantOrderRecord::find("bryggen-app-1", "A1");
        ASSERT_TRUE(a1);
        EXPECT_EQ(a1->state, killed ? MerchantOrderState::waiting : MerchantOrderState::atTheBank);
        EXPECT_EQ(a1->paymentCalled, !killed);
        const auto b2 = MerchantOrderRecord::find("bryggen-app-1", "B2");
        ASSERT_TRUE(b2);
        EXPECT_EQ(b2->answer, kPaid);
        platform::UserDefaults::resetStandard();
    }
}

}  // namespace
}  // namespace kesto
