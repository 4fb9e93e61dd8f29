// Card information: a fresh card, the brand logos, and the three card reply
// parsers (numbers deciphered with the session data key, the flags, the
// list, and what an unreadable answer leaves).
#include <gtest/gtest.h>

#include <memory>

#include "app/AppEnvironment.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "model/CardInfoBO.h"
#include "model/GetAllPaymentSourceParser.h"
#include "model/GetCardInfoParser.h"
#include "model/UpdateCreditCardParser.h"
#include "platform/ui/Image.h"

namespace {

using kesto::CardInfoBO;
using kesto::Text;

// Each test gets its own AppEnvironment, a known session key and the four logo names, so no test
// leans on a key or picture that another one left.
class CardInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment = std::make_unique<kesto::AppEnvironment>();
        // The key is handed over as Base64 text, here of 32 equal bytes. cipher() and the parsers
        // both work with this session key, which is why a number enciphered in a test body comes
        // out again in the card.
        kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x3C)));
        for (const char* name : {"logo_mastercard", "logo_visa", "logo_mastercard_small", "logo_visa_small"})
            platform::ui::ImageRegistry::shared().add(name, {40, 24});
    }
    void TearDown() override { environment.reset(); }
    // The result is dereferenced unchecked, so this may run only while a usable session key is
    // set, that is after SetUp.
    static std::string cipher(const std::string& number) { return *kesto::Utils::encryptData(number); }

    std::unique_ptr<kesto::AppEnvironment> environment;
};

TEST_F(CardInfoTest, FreshCardAndBrandLogos) {
    CardInfoBO card;
    EXPECT_EQ(card.strCardNumber, "");
    EXPECT_EQ(card.strLast4CardNumber, "");
    EXPECT_FALSE(card.strCardId);  // absent, not empty
    // The two integers start at 1 and not at 0, so a test that wants to see one written must use
    // another value.
    EXPECT_EQ(card.intExpire, 1);
    EXPECT_EQ(card.intDefaultpaymentSource, 1);
    EXPECT_FALSE(card.isCardExpired || card.isCardDeleted || card.isDefaultCard || card.isCardActive);

    // A null name means that no picture is expected. The rows cover letter case, an unknown brand,
    // an empty type and an absent one.
    struct Case {
        Text type;
        const char* large;
        const char* small;
    } cases[] = {
        {std::string("VISA"), "logo_visa", "logo_visa_small"},
        {std::string("vIsA"), "logo_visa", "logo_visa_small"},
        {std::string("MasterCard"), "logo_mastercard", "logo_mastercard_small"},
        {std::string("AMEX"), nullptr, nullptr},
        {std::string(""), nullptr, nullptr},
        {std::nullopt, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.value_or("<nil>"));
        // One card serves all rows, so a picture kept from the row before would show up as a
        // mismatch.
        card.strCardType = c.type;
        // The argument is not consulted: the card's own type decides.
        const auto large = card.getCardTypeImage(std::string("VISA"));
        // The two getters get different arguments on purpose. In the MasterCard row a large logo
        // picked by its argument would be logo_visa, and the comparison below would fail.
        const auto small = card.getCardSmallTypeImage(std::nullopt);
        EXPECT_EQ(large, c.large ? platform::ui::Image::named(c.large) : nullptr);
        EXPECT_EQ(small, c.small ? platform::ui::Image::named(c.small) : nullptr);
    }
}

TEST_F(CardInfoTest, CardListReadsEveryCard) {
    // The first card carries its flags as text in mixed case ("True", "TRUE"). The second has a
    // null number, a numeric id, no expiry keys and "yes" as its default flag.
    const std::string body = R"({"errorCode":"9000","paymentCardList":[)"
                             R"({"paymentCardNumber":")" + cipher("4111111111111111") +
                             R"(","paymentCardType":"VISA","paymentCardExpiryYear":"27","paymentCardExpiryMonth":"04",)"
                             R"("paymentCardDetailID":"c-1","paymentCardCVV":"","isExpired":"false","isDeleted":"false",)"
                             R"("isActive":"True","isDefault":"TRUE"},)"
                             R"({"paymentCardNumber":null,"paymentCardType":"MASTERCARD","paymentCardDetailID":7,"isDefault":"yes"}]})";
    kesto::GetAllPaymentSourceParser parser;
    parser.parseJSONResponse(body);
    EXPECT_EQ(parser.statusCode(), 9000);
    // The checks below index the array, so a wrong count has to stop the test here.
    ASSERT_EQ(parser.cardDetailsArray().size(), 2u);
    const auto& first = *parser.cardDetailsArray()[0];
    EXPECT_EQ(first.strCardNumber, "4111111111111111");
    EXPECT_EQ(first.strCardType, "VISA");
    EXPECT_EQ(first.strExpYear, "27");
    EXPECT_EQ(first.strExpMonth, "04");
    EXPECT_EQ(first.strCardId, "c-1");
    EXPECT_EQ(first.strLast4CardNumber, "");  // only the profile's list makes one
    EXPECT_TRUE(first.isDefaultCard);
    EXPECT_TRUE(first.isCardActive);
    EXPECT_FALSE(first.isCardExpired);
    const auto& second = *parser.cardDetailsArray()[1];
    EXPECT_FALSE(second.strCardNumber);  // nothing to decipher
    // The id came as the JSON number 7 and is kept as text.
    EXPECT_EQ(second.strCardId, "7");
    // "yes" does not count as true, whereas "TRUE" on the first card does.
    EXPECT_FALSE(second.isDefaultCard);
    EXPECT_FALSE(second.strExpYear);

    // A null code, or a list that is no array, gives 8787 even beside a 9000. Text that is no JSON
    // gives 0, and a refusal such as 4011 keeps its own code.
    struct Case {
        const char* body;
        int32_t status;
        size_t cards;
    } cases[] = {
        {R"({"errorCode":"9000","paymentCardList":[]})", 9000, 0},
        {R"({"errorCode":"4011"})", 4011, 0},
        {R"({"errorCode":null,"paymentCardList":[]})", 8787, 0},
        {R"({"errorCode":"9000","paymentCardList":"x"})", 8787, 0},
        {"not json", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A new parser for each row, so that neither status nor cards can carry over.
        kesto::GetAllPaymentSourceParser other;
        other.parseJSONResponse(std::string(c.body));
        EXPECT_EQ(other.statusCode(), c.status);
        EXPECT_EQ(other.cardDetailsArray().size(), c.cards);
    }
}

TEST_F(CardInfoTest, OneCardsDetailsAndTheCardUpdate) {
    const std::string body = R"({"errorCode":9000,"paymentCardType":"MASTERCARD","paymentCardNumber":")" +
                             cipher("5500000000000004") +
                             R"(","paymentCardExpiryYear":"28","paymentCardExpiryMonth":"11","paymentCardDetailID":"c-9"})";
    kesto::GetCardInfoParser details;
    EXPECT_EQ(details.parseJSONResponse(body), 9000);
    ASSERT_TRUE(details.objCardDetail());
    EXPECT_EQ(details.objCardDetail()->strCardType, "MASTERCARD");
    EXPECT_EQ(details.objCardDetail()->strCardNumber, "5500000000000004");
    EXPECT_EQ(details.objCardDetail()->strExpYear, "28");
    EXPECT_EQ(details.objCardDetail()->strExpMonth, "11");
    EXPECT_EQ(details.objCardDetail()->strCardId, "c-9");
    EXPECT_EQ(details.statusCode(), 0);  // written only when reading raises

    // The same parser reads again. An array where an object is needed returns 8787, stores it as
    // the status and drops the card read before.
    EXPECT_EQ(details.parseJSONResponse(std::string("[1]")), 8787);
    EXPECT_EQ(details.statusCode(), 8787);
    EXPECT_FALSE(details.objCardDetail());

    kesto::UpdateCreditCardParser update;
    EXPECT_EQ(update.parseJSONResponse(body), 9000);
    ASSERT_TRUE(update.objCardDetail());
    EXPECT_EQ(update.objCardDetail()->strCardType, "MASTERCARD");
    EXPECT_EQ(update.objCardDetail()->strCardNumber, "5500000000000004");
    EXPECT_EQ(update.objCardDetail()->strExpYear, "28");
    EXPECT_EQ(update.objCardDetail()->strExpMonth, "11");
    EXPECT_FALSE(update.objCardDetail()->strCardId);  // this answer's id is not read

    // A number enciphered under another key does not come out as a wrong number.
    kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x01)));
    kesto::UpdateCreditCardParser foreign;
    // The body still holds the number enciphered under the first key. Only that field suffers: the
    // answer reads as 9000 and a card is still made.
    EXPECT_EQ(foreign.parseJSONResponse(body), 9000);
    EXPECT_NE(foreign.objCardDetail()->strCardNumber, "5500000000000004");
}

}  // namespace
