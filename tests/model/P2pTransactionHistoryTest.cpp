// The transaction-history item with a fixed clock and the Oslo time zone: the
// wire time stamp to its day label, receipt time and time of day (around
// midnight and the spring daylight-saving change), the request id of a money
// request, values missing from the reply, a message just sent (fractions of
// a second dropped) and the masked card of the detail answer; the display
// form of an amount text in the device's locale; the service objects the
// item may hold, and what cancelling and dropping them does to their calls.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppEnvironment.h"
#include "backend/p2p/MessageServiceAcess.h"
#include "backend/p2p/PaymentServiceAccess.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "model/P2pTransactionHistory.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/VirtualClock.h"
#include "platform/testing/FakeUrlTransport.h"
#include "tests/backend/EndpointTestSupport.h"

namespace {

using kesto::P2pTransactionHistory;
using kesto::Text;
using platform::Value;

// 2017-03-26 00:30 in Oslo (winter time); summer time starts at 02:00 that night.
constexpr double kHalfPastMidnight = 1490484600.0;
// 2017-03-26 03:30 in Oslo, summer time.
constexpr double kAfterTheChange = 1490491800.0;

class P2pTransactionHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment = std::make_unique<kesto::AppEnvironment>();
        platform::Clock::setLocalTimeZoneId(std::string("Europe/Oslo"));
        kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x3C)));
    }
    void TearDown() override {
        platform::Clock::setLocalTimeZoneId(std::nullopt);
        environment.reset();
    }
    void setNow(double now) { environment->clock()->setNow(now); }
    static Value entry(const char* stamp) {
        return Value::object({{"category", "Received"}, {"type", "200"}, {"messageTimeStamp", stamp},
                              {"transactionId", "7002"}, {"message", "Kino"}, {"transactionStatus", "3"},
                              {"transactionAmount", "150"}});
    }

    std::unique_ptr<kesto::AppEnvironment> environment;
};

TEST_F(P2pTransactionHistoryTest, WireTimeStampGivesEachDisplayForm) {
    struct Case {
        double now;
        const char* stamp;
        const char* day;
        const char* time;
        const char* receipt;
    } cases[] = {
        {kHalfPastMidnight, "26.03.2017 12:10:05 AM", "Today", "00:10", "26.03.2017-00:10"},
        {kHalfPastMidnight, "25.03.2017 11:59:59 PM", "Yesterday", "23:59", "25.03.2017-23:59"},
        {kHalfPastMidnight, "25.03.2017 12:00:00 PM", "Yesterday", "12:00", "25.03.2017-12:00"},
        {kHalfPastMidnight, "24.03.2017 11:59:59 PM", "24.03.2017", "23:59", "24.03.2017-23:59"},
        // Across the change: winter and summer times of the same day.
        {kAfterTheChange, "26.03.2017 01:59:59 AM", "Today", "01:59", "26.03.2017-01:59"},
        {kAfterTheChange, "26.03.2017 03:00:00 AM", "Today", "03:00", "26.03.2017-03:00"},
        {kAfterTheChange, "25.03.2017 02:30:00 AM", "Yesterday", "02:30", "25.03.2017-02:30"},
        // The skipped hour and texts off the pattern have no date.
        {kAfterTheChange, "26.03.2017 02:30:00 AM", "", "", ""},
        {kAfterTheChange, "26.03.2017 14:30:00", "", "", ""},
        {kAfterTheChange, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        setNow(c.now);
        P2pTransactionHistory item;
        item.parserTransactionHistoryNormalUser(entry(c.stamp));
        EXPECT_EQ(item.strDate, c.day);
        EXPECT_EQ(item.strdateTime, c.time);
        EXPECT_EQ(item.strTransactiondetailtime, c.receipt);
        EXPECT_EQ(item.dateMessage.has_value(), *c.day != '\0');
        EXPECT_EQ(item.strMessage, "Kino");
    }
    // The date is the instant the stamp names.
    setNow(kAfterTheChange);
    P2pTransactionHistory item;
    item.parserTransactionHistoryNormalUser(entry("26.03.2017 03:30:00 AM"));
    EXPECT_EQ(item.dateMessage, kAfterTheChange);
}

TEST_F(P2pTransactionHistoryTest, MoneyRequestKeepsItsIdAndMissingValuesReadEmpty) {
    setNow(kHalfPastMidnight);
    struct Case {
        Value type;
        Text requestId;
    } cases[] = {{"300", std::string("7003")}, {"200", std::nullopt}, {"100", std::nullopt}, {300, std::string("7003")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.describe());
        P2pTransactionHistory item;
        item.strRequestId = std::string("old");
        item.parserTransactionHistoryNormalUser(
            Value::object({{"type", c.type}, {"transactionId", int64_t{7003}}, {"transactionAmount", 120.5}}));
        EXPECT_EQ(item.strRequestId, c.requestId);
        EXPECT_EQ(item.strTransactionId, "7003");
        EXPECT_EQ(item.strTransactionAmount, "120.5");
        // Missing, null and "(null)" values are all the empty text.
        EXPECT_EQ(item.strMessage, "");
        EXPECT_EQ(item.strCategory, "");
        EXPECT_EQ(item.strTransactionStatus, "");
    }
    P2pTransactionHistory item;
    item.parserTransactionHistoryNormalUser(Value::object(
        {{"category", Value::null()}, {"message", "(null)"}, {"transactionStatus", "<null>"}, {"type", "300"}}));
    EXPECT_EQ(item.strCategory, "");
    EXPECT_EQ(item.strMessage, "");
    EXPECT_EQ(item.strTransactionStatus, "");
    EXPECT_EQ(item.strRequestId, "");  // a request without an id has the empty id
}

TEST_F(P2pTransactionHistoryTest, MessageJustSentIsStampedToTheSecond) {
    setNow(1489496709.75);  // 14.03.2017 14:05:09.75 in Oslo
    P2pTransactionHistory item;
    item.strTransactionStatus = std::string("3");
    item.strTransactionAmount = std::string("150");
    item.insertMessageForChatList(std::string("Hei"));
    EXPECT_EQ(item.strMessage, "Hei");
    EXPECT_EQ(item.strCategory, "Sent");
    EXPECT_EQ(item.strType, "100");
    EXPECT_EQ(item.strdateTime, "14:05");
    EXPECT_EQ(item.strDate, "Today");
    EXPECT_EQ(item.dateMessage, 1489496709.0);
    EXPECT_EQ(item.strTransactionStatus, "3");
    EXPECT_EQ(item.strTransactionAmount, "150");
}

TEST_F(P2pTransactionHistoryTest, DetailAnswerGivesAccountMaskedCardAndFee) {
    auto cipher = [](const char* plain) { return *kesto::Utils::encryptData(std::string(plain)); };
    struct Case {
        Value card;
        const char* masked;
    } cases[] = {{cipher("4571993000001234"), "x.1234"}, {cipher(""), ""}, {Value::null(), ""}, {cipher("123"), "x.123"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.masked);
        P2pTransactionHistory item;
        item.parseTransactionDetail(Value::object({{"receiverAccountNumber", cipher("15031234567")},
                                                   {"cardType", 2},
                                                   {"senderCardNumber", c.card},
                                                   {"surchargeFee", "2.50"}}));
        EXPECT_EQ(item.strCardNumber, c.masked);
        EXPECT_EQ(item.strAccountNumber, "15031234567");
        EXPECT_EQ(item.strCardType, "2");
        EXPECT_EQ(item.strTransactionFee, "2.50");
    }
}

TEST_F(P2pTransactionHistoryTest, AmountTextInTheDevicesDecimalStyle) {
    const std::string nbsp = "\u00A0";
    const std::string minus = "\u2212";
    struct Case {
        const char* locale;
        Text text;
        std::string shown;
    } cases[] = {
        // Thousands commas are dropped before reading, so both texts are one number.
        {"en_US", Text("12,345"), "12 345"},
        {"en_US", Text("12345"), "12 345"},
        {"en_US", Text("1,234.5"), "1 234.5"},
        // The decimal style keeps at most three decimals, rounding half to even.
        {"en_US", Text("1234.5678"), "1 234.568"},
        {"en_US", Text("0.0625"), "0.062"},
        {"en_US", Text("12"), "12"},
        // A Norwegian device groups with a no-break space and its decimal
        // comma becomes a blank too.
        {"nb_NO", Text("1,234.5"), "1" + nbsp + "234 5"},
        {"nb_NO", Text("-5"), minus + "5"},
        {"nb_NO", Text("abc"), "NaN"},
        {"nb_NO", std::nullopt, "NaN"},
    };
    for (const auto& c : cases) {
        platform::DeviceInfo::current().setLocaleIdentifier(c.locale);
        EXPECT_EQ(P2pTransactionHistory::numberFormatter(c.text), c.shown) << c.locale << " " << c.text.value_or("nil");
    }
    platform::DeviceInfo::resetForTests();
}

class P2pTransactionHistoryServicesTest : public kesto::testing::EndpointTest {};

TEST_F(P2pTransactionHistoryServicesTest, HeldServiceObjectsAreMadeOnceCancelledAndDropped) {
    enum class Step { cancel, drop, success };
    struct Case {
        Step step;
        bool callsAnswered;
        bool objectsKept;
    } cases[] = {
        {Step::cancel, false, true},
        {Step::drop, true, false},
        {Step::success, false, false},
    };
    platform::testing::FakeReply held = platform::testing::FakeReply::body(200, R"({"errorCode":"9000"})");
    held.held = true;
    fake->setDefaultReply(held);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        auto item = std::make_shared<P2pTransactionHistory>();
        EXPECT_FALSE(item->paymentServiceAccess());
        EXPECT_FALSE(item->messageServiceAcess());
        item->checkmemoryPayment();
        item->checkmemoryForMessageScreen();
        const auto payment = item->paymentServiceAccess();
        const auto messages = item->messageServiceAcess();
        ASSERT_TRUE(payment);
        ASSERT_TRUE(messages);
        item->checkmemoryPayment();
        item->checkmemoryForMessageScreen();
        EXPECT_EQ(item->paymentServiceAccess(), payment) << "a held object is kept";
        EXPECT_EQ(item->messageServiceAcess(), messages);

        kesto::testing::Answer paymentAnswer;
        kesto::testing::Answer messagesAnswer;
        const size_t before = fake->requests().size();
        payment->getReceivePendingTransactionWithBlock(record(paymentAnswer));
        messages->getPeopleTransactionList(Text("1"), Text("10"), Text(""), record(messagesAnswer));
        env.run();
        ASSERT_EQ(fake->requests().size(), before + 2) << "both calls are on their way";

        switch (c.step) {
            case Step::cancel: item->cancelAllOperation(); break;
            case Step::drop: item->removeWebAcessObject(); break;
            case Step::success: item->webserviceResponceParse(Value::object({{"errorCode", "9000"}}), 1583); break;
        }
        EXPECT_EQ(static_cast<bool>(item->paymentServiceAccess()), c.objectsKept);
        EXPECT_EQ(static_cast<bool>(item->messageServiceAcess()), c.objectsKept);
        fake->releaseHeld();
        env.run();
        EXPECT_EQ(paymentAnswer.calls, c.callsAnswered ? 1 : 0);
        EXPECT_EQ(messagesAnswer.calls, c.callsAnswered ? 1 : 0);
    }
}

}  // namespace
