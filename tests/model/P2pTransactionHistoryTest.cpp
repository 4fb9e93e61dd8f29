// The transaction-history item with a fixed clock and the Oslo time zone: the
// wire time stamp to its day label, receipt time and time of day (around
// midnight and the spring daylight-saving change), the request id of a money
// request, values missing from the reply, a message just sent (fractions of
// a second dropped) and the masked card of the detail answer.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppEnvironment.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "model/P2pTransactionHistory.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"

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

}  // namespace
