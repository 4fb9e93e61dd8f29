/*
 * Checks the process-wide session values that Utils keeps in memory behind pairs of setters and
 * getters. Text slots start as nil and keep nil apart from "", while numbers and flags start at
 * zero or false. Most slots return what was set, but two groups convert: the key-agreement setters
 * decode base64 on the way in, and the timeout getters turn minutes into seconds on the way out.
 * Because the slots are shared by the whole program, the fixture resets them around every test.
 */
#include "foundation/Utils/SessionValues.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/TFLEncodeDecode.h"

namespace kesto {
namespace {

class SessionValuesTest : public ::testing::Test {
protected:
    // Resets before the test as well as after it, since other tests in the same program may have
    // left values in the shared slots.
    void SetUp() override { Utils::resetSessionValues(); }
    void TearDown() override { Utils::resetSessionValues(); }
};

TEST_F(SessionValuesTest, EverySlotStartsEmpty) {
    const Text texts[] = {
        Utils::getTokenID(),          Utils::getAuthToken(),          Utils::getRandomKey(),
        Utils::getSHA512EncryptedKey(), Utils::getDHAPrimeNumber(),   Utils::getDHAGenerator(),
        Utils::getKeySharedByServer(), Utils::getKeySharedWithServer(), Utils::getSenderSecrectKey(),
        Utils::getCommonSecrectKey(), Utils::getContactURL(),         Utils::getCarouselURL(),
        Utils::getFaqURL(),           Utils::getPrivacyURL(),         Utils::getTermsURL(),
        Utils::getRedirectionURL(),   Utils::getCardID(),             Utils::getMaskedCardNo(),
        Utils::getMaskedCardID(),     Utils::getPinNumber(),          Utils::getInfoCardId(),
    };
    // The array carries no names, so a failure is reported by its position in the list above.
    for (size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(texts[i], std::nullopt) << "slot " << i;
    EXPECT_EQ(Utils::getInActivityTimeoutPeriod(), 0);
    EXPECT_EQ(Utils::getOtpFreezeTime(), 0);
    EXPECT_EQ(Utils::getBankIDStatus(), 0);
    EXPECT_FALSE(Utils::getBankidAuthReqFor1026());
    EXPECT_EQ(Utils::getCustomerDetails(), nullptr);
}

TEST_F(SessionValuesTest, SlotsHoldWhatWasSetAndKeepNilApartFromEmpty) {
    // Plain function pointers let one loop put each setter and getter pair through the same steps,
    // so a new plain text slot needs only one more row.
    struct Slot {
        const char* name;
        void (*set)(const Text&);
        Text (*get)();
    };
    const Slot slots[] = {
        {"token", Utils::setDeviceTokenId, Utils::getTokenID},
        {"auth token", Utils::setAuthToken, Utils::getAuthToken},
        {"data key", Utils::setRandomKey, Utils::getRandomKey},
        {"channel key", Utils::setSHA512EncryptedKey, Utils::getSHA512EncryptedKey},
        {"client public", Utils::setKeySharedWithServer, Utils::getKeySharedWithServer},
        {"secret exponent", Utils::setSenderSecrectKey, Utils::getSenderSecrectKey},
        {"shared secret", Utils::setCommonSecrectKey, Utils::getCommonSecrectKey},
        {"contact", Utils::setContactURL, Utils::getContactURL},
        {"carousel", Utils::setCarouselURL, Utils::getCarouselURL},
        {"faq", Utils::setFaqURL, Utils::getFaqURL},
        {"privacy", Utils::setPrivacyURL, Utils::getPrivacyURL},
        {"terms", Utils::setTermsURL, Utils::getTermsURL},
        {"redirection", Utils::setRedirectionURL, Utils::getRedirectionURL},
        {"card id", Utils::setCardID, Utils::getCardID},
        {"masked card no", Utils::setMaskedCardNo, Utils::getMaskedCardNo},
        {"masked card id", Utils::setMaskedCardID, Utils::getMaskedCardID},
        {"pin", Utils::setPinNumber, Utils::getPinNumber},
        {"info card", Utils::setInfoCardId, Utils::getInfoCardId},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.name);
        slot.set(std::string(slot.name) + " value");
        EXPECT_EQ(slot.get(), std::string(slot.name) + " value");
        // "" must come back as "" and not turn into nil. Setting nil last shows that a slot can be
        // emptied again, and it leaves the slot empty for the next check.
        slot.set("");
        EXPECT_EQ(slot.get(), Text{""});
        slot.set(std::nullopt);
        EXPECT_EQ(slot.get(), std::nullopt);
    }
    // Setting one slot leaves the others alone.
    Utils::setDeviceTokenId("t");
    Utils::setAuthToken("a");
    EXPECT_EQ(Utils::getTokenID(), Text{"t"});
    // The loop above left this slot at nil, so a value here could only have come from setting one
    // of the other two.
    EXPECT_EQ(Utils::getRandomKey(), std::nullopt);

    auto details = std::make_shared<const platform::Value>(platform::Value::object({{"name", "Kari"}}));
    Utils::setCustomerDetails(details);
    // Comparing shared pointers compares addresses, so this asks for the very same object and not
    // an equal copy.
    EXPECT_EQ(Utils::getCustomerDetails(), details);
}

// These three setters store the decoded text, not the base64 they are given. The result is nil
// when the input is nil, does not decode, or decodes to bytes that are not UTF-8.
TEST_F(SessionValuesTest, KeyAgreementSettersDecodeBase64ToDecimalText) {
    struct Slot {
        const char* name;
        void (*set)(const Text&);
        Text (*get)();
    };
    const Slot slots[] = {{"p", Utils::setDHAPrimeNumber, Utils::getDHAPrimeNumber},
                          {"g", Utils::setDHAGenerator, Utils::getDHAGenerator},
                          {"B", Utils::setKeySharedByServer, Utils::getKeySharedByServer}};
    // The first number has 39 digits, far beyond 64 bits, so it must stay text throughout. "Mg=="
    // is the single byte 0x32, the character "2", while the same letters without padding do not
    // decode.
    const struct {
        Text base64;
        Text stored;
    } cases[] = {
        {TFLEncodeDecode::encodeByBase64(bytesOf("170141183460469231731687303715884105727")),
         "170141183460469231731687303715884105727"},
        {"Mg==", "2"},
        {"M\nj\r\nM=", "23"},  // characters outside the alphabet are skipped
        {"", ""},                 // decodes to no bytes
        {"!!!", ""},
        {"/w==", std::nullopt},   // the byte 0xFF is not UTF-8
        {"Mg", std::nullopt},     // does not decode
        {std::nullopt, std::nullopt},
    };
    for (const auto& slot : slots) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(slot.name) + " <- " + c.base64.value_or("(nil)"));
            // A slot keeps its value from row to row, so a failed decode has to overwrite it:
            // after "!!!" has left "", the "/w==" row must read nil.
            slot.set(c.base64);
            EXPECT_EQ(slot.get(), c.stored);
        }
    }
}

TEST_F(SessionValuesTest, MinuteValuesReadAsSecondsWithoutOverflow) {
    // 35791394 * 60 is 2147483640, which still fits in 32 bits. One minute more would give
    // 2147483700, above the limit of 2147483647, so the result stays at that limit. Negative
    // minutes are multiplied too and stop at the lower limit.
    const struct {
        int32_t minutes;
        int32_t seconds;
    } cases[] = {
        {10, 600},
        {1, 60},
        {0, 0},
        {-2, -120},
        {35791394, 2147483640},
        {35791395, std::numeric_limits<int32_t>::max()},  // held at the limit, not wrapped round
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        // Both slots get the same minutes because their getters must follow the same conversion
        // and limits.
        Utils::setInactivityTimeoutPeriod(c.minutes);
        Utils::setOtpFreezeTime(c.minutes);
        EXPECT_EQ(Utils::getInActivityTimeoutPeriod(), c.seconds) << c.minutes;
        EXPECT_EQ(Utils::getOtpFreezeTime(), c.seconds) << c.minutes;
    }
    // Minutes are what is stored: every read multiplies again, never twice.
    Utils::setInactivityTimeoutPeriod(10);
    EXPECT_EQ(Utils::getInActivityTimeoutPeriod(), 600);
    EXPECT_EQ(Utils::getInActivityTimeoutPeriod(), 600);
}

TEST_F(SessionValuesTest, BankIdValues) {
    Utils::setBankIDStatus(1);
    EXPECT_EQ(Utils::getBankIDStatus(), 1);
    Utils::setBankidAuthReqFor1026(true);
    EXPECT_TRUE(Utils::getBankidAuthReqFor1026());
    Utils::setBankidAuthReqFor1026(false);
    EXPECT_FALSE(Utils::getBankidAuthReqFor1026());
    Utils::setIsBankIDAuthenticated(false);
    EXPECT_TRUE(Utils::getIsBankIDAuthenticated());

    // The status was 1 just before, so reading 0 afterwards shows that the reset really puts the
    // starting value back.
    Utils::resetSessionValues();
    EXPECT_EQ(Utils::getBankIDStatus(), 0);
}

}  // namespace
}  // namespace kesto
