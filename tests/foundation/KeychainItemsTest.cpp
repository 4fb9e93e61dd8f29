/*
 * Drives the keychain-backed accessors of Utils, and the KeychainItemWrapper beneath them, against
 * an in-memory store. The fixture installs a store, a vendor id and a recording sink as
 * process-wide shared objects before a test and takes them out again afterwards. Tests write
 * through Utils, then compare two views: what the getters return and what the store really holds,
 * read around the wrapper by find() and account(). The write counter and the switchable failures
 * show whether a call reached the store and what is left after a refusal.
 */
#include <gtest/gtest.h>

#include "foundation/KeychainItemWrapper.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"
#include "platform/InMemoryKeychainStore.h"

namespace kesto {
namespace {

// Records what the customer profile would be told.
struct RecordingSink : Utils::MobileNumberSink {
    // Kept in call order; an empty vector means the profile was not told at all, which differs
    // from being told "".
    std::vector<std::string> numbers;
    void setStrUserMobileNumber(const std::string& number) override { numbers.push_back(number); }
};

// GoogleTest builds a new fixture object for each test, so the store, its write count and the sink
// start empty and no item leaks from one test to the next.
class KeychainFixture : public ::testing::Test {
protected:
    // The accessors reach the store, the device and the sink through shared state rather than
    // parameters, so all three must be in place before the first Utils call.
    void SetUp() override {
        platform::Keychain::setShared(keychain);
        platform::DeviceInfo::current().setIdentifierForVendor("0A1B2C3D-0000-4000-8000-00000000ABCD");
        Utils::setMobileNumberSink(sink);
    }
    // The shared state outlives the fixture, so it is put back here; otherwise later tests in the
    // same program would go on using this store, vendor id and sink.
    void TearDown() override {
        platform::Keychain::resetForTests();
        platform::DeviceInfo::resetForTests();
        Utils::setMobileNumberSink({});
    }
    // Queries the store by the generic attribute alone, without going through a wrapper, so a test
    // sees the stored item itself and not a wrapper's copy of it.
    std::optional<platform::KeychainItem> find(const std::string& item) const {
        platform::KeychainAttributes query;
        query.generic = item;
        return keychain->copyMatching(query).item;
    }
    // The "<missing>" marker keeps an absent item apart from an item whose account is the empty
    // string.
    std::string account(const std::string& item) const {
        const auto found = find(item);
        return found ? found->account : "<missing>";
    }
    // Fails add, update and remove but leaves copyMatching working, so reads still show the true
    // contents while writes are refused. Passing false sets nullopt, which lifts the failure
    // again.
    void failWrites(bool fail) {
        using Op = platform::InMemoryKeychainStore::Operation;
        const auto status = fail ? std::optional(platform::KeychainStatus::ioError) : std::nullopt;
        for (const Op op : {Op::add, Op::update, Op::remove}) keychain->setFailure(op, status);
    }

    std::shared_ptr<platform::InMemoryKeychainStore> keychain = std::make_shared<platform::InMemoryKeychainStore>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

TEST_F(KeychainFixture, MobileNumberItem) {
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");  // no item yet

    // number is what the caller passes, stored the raw account text with its suffix, readBack what
    // the getters give, and profile what the sink is told. The last two can differ: "<null>" reads
    // back as "" but reaches the profile unchanged.
    const struct {
        Text number;
        std::string stored;
        std::string readBack;
        std::string profile;
    } cases[] = {
        {"91234567", "91234567+QEL_MOBILE_NUMBER", "91234567", "91234567"},
        {"123456789", "123456789+QEL_MOBILE_NUMBER", "", ""},  // the no-number placeholder
        {std::nullopt, "(null)+QEL_MOBILE_NUMBER", "", ""},
        {"", "+QEL_MOBILE_NUMBER", "", ""},
        {"<null>", "<null>+QEL_MOBILE_NUMBER", "", "<null>"},
        {"+4741234567", "+4741234567+QEL_MOBILE_NUMBER", "+4741234567", "+4741234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.value_or("(nil)"));
        // The check below compares the whole vector, so numbers left from the previous row would
        // make it fail.
        sink->numbers.clear();
        EXPECT_TRUE(Utils::setMobileNumberInKeychain(c.number));
        EXPECT_EQ(account("QEL_DATA"), c.stored);
        EXPECT_EQ(Utils::getMobileNumberFromKeychain(), c.readBack);
        EXPECT_EQ(Utils::getMobileNumber(), c.readBack);
        // A one-element vector also pins the count: the profile is told exactly once per set, even
        // when the number it gets is "".
        EXPECT_EQ(sink->numbers, std::vector<std::string>{c.profile});
    }

    // The session-value accessors forward to the same item.
    EXPECT_TRUE(Utils::setMobileNumber("98765432"));
    EXPECT_EQ(account("QEL_DATA"), "98765432+QEL_MOBILE_NUMBER");
    EXPECT_TRUE(Utils::clearMobileNumberFromKeychain());
    EXPECT_EQ(account("QEL_DATA"), "<missing>");
    EXPECT_EQ(Utils::getMobileNumber(), "");
}

TEST_F(KeychainFixture, AnUnchangedValueIsWrittenOnce) {
    EXPECT_TRUE(Utils::setNotificationTokenInKeychain("ab12cd"));
    // The same value again must succeed without touching the store, so the count stays at 1.
    EXPECT_TRUE(Utils::setNotificationTokenInKeychain("ab12cd"));
    EXPECT_EQ(keychain->writeCount(), 1u);
    EXPECT_TRUE(Utils::setNotificationTokenInKeychain("ef34"));
    EXPECT_EQ(keychain->writeCount(), 2u);  // an update of the existing item
    EXPECT_EQ(Utils::getNotificationTokenFromKeychain(), "ef34");

    // "" on a missing item: the empty copy already holds "", so nothing is written.
    EXPECT_TRUE(Utils::setLockScreenToken(""));
    EXPECT_EQ(keychain->writeCount(), 2u);
    EXPECT_EQ(account("QEL_DATA_SECURE_LOCKSCREEN"), "<missing>");
    // nil is ignored.
    EXPECT_TRUE(Utils::setLockScreenToken(std::nullopt));
    EXPECT_EQ(keychain->writeCount(), 2u);
}

TEST_F(KeychainFixture, LockScreenTokenReadsNullFormsAsEmpty) {
    for (const std::string stored : {"<null>", "(null)", ""}) {
        // Puts a different value in first, so that storing "" is a real change. On a missing item
        // "" would be skipped as unchanged, and the row would prove nothing.
        ASSERT_TRUE(Utils::setLockScreenToken(std::string("x")));
        ASSERT_TRUE(Utils::setLockScreenToken(stored));
        EXPECT_EQ(Utils::getLockScreenToken(), "") << stored;
    }
    ASSERT_TRUE(Utils::setLockScreenToken(std::string("token-1")));
    EXPECT_EQ(Utils::getLockScreenToken(), "token-1");
}

TEST_F(KeychainFixture, TouchIdTokenIsBoundToTheVendorId) {
    EXPECT_TRUE(Utils::setTouchIdTokenInKeychain("touch-token"));
    EXPECT_EQ(Utils::getDeviceID(), "0A1B2C3D-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), "touch-token");
    EXPECT_EQ(account("TOUCHID_TOKEN_KEY"), "touch-token");

    // A reinstall changes the vendor id: the token is dropped.
    platform::DeviceInfo::current().setIdentifierForVendor("FFFFFFFF-0000-4000-8000-000000000001");
    // The token is read before the raw item is checked, because the mismatch is expected to be
    // acted on when the token is read.
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), "");
    EXPECT_EQ(account("TOUCHID_TOKEN_KEY"), "<missing>");

    // A missing device id drops it too.
    EXPECT_TRUE(Utils::setTouchIdTokenInKeychain("second"));
    // "second" was stored under the vendor id that is still current, so only the removed DEVICE_ID
    // item can cause the drop here.
    ASSERT_TRUE(KeychainItemWrapper("DEVICE_ID", std::nullopt).resetKeychainItem());
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), "");
    EXPECT_EQ(account("TOUCHID_TOKEN_KEY"), "<missing>");

    EXPECT_TRUE(Utils::setTouchIdTokenInKeychain("third"));
    EXPECT_TRUE(Utils::resetTouchIdTokenInKeyChain());
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), "");
}

TEST_F(KeychainFixture, PinItemUsesTheStringKeyCipher) {
    EXPECT_TRUE(Utils::setPINinKeyChain("1234"));
    // Pins the exact ciphertext. A change of key, padding or encoding would still pass the round
    // trip below, but PINs already stored on devices would no longer be readable.
    EXPECT_EQ(account("QEL_DATA_SECURE"), "VRBYpLlhkOvjKDQVENIxZA==");
    EXPECT_EQ(Utils::getPINFromKeyChain(), Text{"1234"});
    EXPECT_TRUE(Utils::removePinFromKeychain());
    EXPECT_EQ(account("QEL_DATA_SECURE"), "<missing>");
    EXPECT_EQ(Utils::getPINFromKeyChain(), std::nullopt);  // "" is no ciphertext at all
}

TEST_F(KeychainFixture, FailedWritesAreReportedAndLeaveTheItemAsItWas) {
    ASSERT_TRUE(Utils::setMobileNumberInKeychain("91234567"));
    ASSERT_TRUE(Utils::setTouchIdTokenInKeychain("touch-token"));
    // Storing the first number has already told the profile, so that entry must go before the sink
    // can show that the refused write adds none.
    sink->numbers.clear();
    failWrites(true);

    EXPECT_FALSE(Utils::setMobileNumberInKeychain("41234567"));
    EXPECT_TRUE(sink->numbers.empty()) << "the profile is not told about a number the keychain refused";
    EXPECT_FALSE(Utils::setNotificationTokenInKeychain("abc"));
    EXPECT_FALSE(Utils::setTouchIdTokenInKeychain("other"));
    EXPECT_FALSE(Utils::resetTouchIdTokenInKeyChain());

    // The wrapper's copy keeps the old value after a refused write.
    KeychainItemWrapper wrapper("QEL_DATA", std::nullopt);
    EXPECT_FALSE(wrapper.setObject(Text{"x+QEL_MOBILE_NUMBER"}, KeychainItemWrapper::Attribute::Account));
    EXPECT_EQ(wrapper.objectForKey(KeychainItemWrapper::Attribute::Account), "91234567+QEL_MOBILE_NUMBER");
    EXPECT_FALSE(wrapper.resetKeychainItem());
    EXPECT_EQ(wrapper.objectForKey(KeychainItemWrapper::Attribute::Account), "91234567+QEL_MOBILE_NUMBER");

    failWrites(false);
    // With writes allowed again, the getters show that the refused calls changed neither item. The
    // touch token still passes its vendor id check as well.
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "91234567");
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), "touch-token");

    // A failed look-up reads as a missing item.
    keychain->setFailure(platform::InMemoryKeychainStore::Operation::copyMatching, platform::KeychainStatus::ioError);
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    // Writes work again here, so the false result comes from the failed look-up and not from a
    // refused add or update.
    EXPECT_FALSE(Utils::setNotificationTokenInKeychain("abc"));
}

TEST_F(KeychainFixture, WrapperFormsAndCopy) {
    KeychainItemWrapper fresh("NOTIFICATION_TOKEN", std::nullopt);
    EXPECT_EQ(fresh.genericPasswordQuery().generic, "NOTIFICATION_TOKEN");
    EXPECT_EQ(fresh.keychainItemData().generic, "NOTIFICATION_TOKEN");
    EXPECT_EQ(fresh.objectForKey(KeychainItemWrapper::Attribute::Account), "");
    EXPECT_EQ(fresh.objectForKey(KeychainItemWrapper::Attribute::ValueData), "");

    EXPECT_TRUE(fresh.setObject(Text{"secret value"}, KeychainItemWrapper::Attribute::ValueData));
    EXPECT_EQ(find("NOTIFICATION_TOKEN")->data, bytesOf("secret value"));
    // A second wrapper has a copy of its own, so the value it returns must have come through the
    // store and not from what the first one remembers.
    KeychainItemWrapper again("NOTIFICATION_TOKEN", std::nullopt);
    EXPECT_EQ(again.objectForKey(KeychainItemWrapper::Attribute::ValueData), "secret value");

    KeychainItemWrapper::ItemData data;
    data.account = "acct";
    // The å takes two bytes in UTF-8, so "blå" is three letters but four bytes, and a conversion
    // that worked letter by letter would be caught.
    data.valueData = "blå";
    const platform::KeychainAttributes attributes = KeychainItemWrapper::dictionaryToSecItemFormat(data);
    EXPECT_EQ(attributes.account, std::optional<std::string>("acct"));
    EXPECT_EQ(attributes.data, bytesOf("blå"));
    platform::KeychainItem item;
    item.account = "acct";
    item.data = bytesOf("blå");
    EXPECT_EQ(again.secItemFormatToDictionary(item).valueData, Text{"blå"});
    EXPECT_EQ(again.secItemFormatToDictionary(item).account, "acct");
    // 0xFF cannot occur in UTF-8, so the value data becomes nil rather than "" or damaged text.
    item.data = {0xFF};
    EXPECT_EQ(again.secItemFormatToDictionary(item).valueData, std::nullopt);
}

}  // namespace
}  // namespace kesto
