// The profile, account and card client: the exact address and body of every
// call (enciphered numbers checked by deciphering them), the two body forms'
// loader and network behaviour, escaping of template values, and the calls
// that must send nothing.
#include <gtest/gtest.h>

#include "backend/profile/ProfileServiceAccess.h"
#include "platform/Json.h"
#include "EndpointTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::PaymentCardFields;
using kesto::ProfileServiceAccess;
using kesto::Text;
using AccessCall = std::function<void(ProfileServiceAccess&)>;
using RefusedCall = std::function<void(ProfileServiceAccess&, kesto::ConnectionUtility::Completion)>;

// The token handed over as an argument. Bodies of the template calls must show this "TK", while
// those of the dictionary calls must show "T1", the session token, so the expected text alone
// reveals which of the two a call really used. Initialising from a std::string rather than a bare
// literal gives a Text that holds a value; nil is passed in this file as std::nullopt.
const Text TK = std::string("TK");
using kesto::testing::t;

// Adds nothing to the shared endpoint fixture and only gives these tests a suite name of their
// own. The tests themselves say what a call must send; making the call and catching its request is
// left to the shared helpers.
class ProfileServiceAccessTest : public kesto::testing::EndpointTest {};

// One table row per call, all checked by the loop at the end. Several calls choose their address
// by a flag, so they appear once for each value: registering card C7 with false goes to
// registerPaymentCard and leaves C7 out of the body, while true goes to updatePaymentCard and adds
// it as paymentCardDetailID. A new branch in the client needs a row of its own here. The
// completion is nullptr in all rows, because only the request is examined and not the answer.
TEST_F(ProfileServiceAccessTest, EveryCallSendsItsExactBodyToItsAddress) {
    // Copied into a std::string so that p2p + "profile/addPIN" in the rows joins text.
    const std::string p2p = kP2P;
    // The four fields are filled by position in the rows, so a change in their order here would
    // have to be repeated in the whole table.
    struct Case {
        const char* name;
        // The rows write these as generic lambdas; the conversion to AccessCall is what fixes
        // auto& to ProfileServiceAccess&.
        AccessCall call;
        std::string url;
        // The expected text, with keys in the order they are sent. A value between << and >> is
        // the plain number that must come out when the sent value is deciphered, so <<4791>>
        // matches an enciphered 4791 and not the digits themselves. A value without the marks must
        // be sent exactly as the caller gave it: addPIN passes "PINC" through, whereas
        // reactivation by BankID enciphers its "1234" itself. Mixing up the two would encipher a
        // number twice or not at all.
        std::string body;
    } cases[] = {
        {"identity check",
         [](auto& s) { s.validateSSNAndMobileNumForTokenID(TK, t("SSNC"), t("MOBC"), t("\xC3\x85se"), t("Nord"), nullptr); },
         p2p + "profile/validateSSNAndMobileNumber",
         "{\"tokenID\":\"TK\",\"socialSecurityNumber\":\"SSNC\",\"mobileNumber\":\"MOBC\",\"firstName\":\"\xC3\x85se\","
         "\"lastName\":\"Nord\"}"},
        {"activation", [](auto& s) { s.activateProfileForTokenID(TK, t("a@b.no"), nullptr); },
         p2p + "profile/activateP2PProfile", R"({"tokenID":"TK","emailAddress":"a@b.no","invoiceOpted":"X"})"},
        {"number search enciphers each number",
         [](auto& s) { s.searchP2PProfileForTokenID(TK, {"4791", "4792"}, nullptr); }, p2p + "profile/searchP2PProfile",
         R"({"tokenID":"TK","searchMobileNumbers":["<<4791>>","<<4792>>"]})"},
        {"add PIN", [](auto& s) { s.addPINForTokenID(TK, t("PINC"), nullptr); }, p2p + "profile/addPIN",
         R"({"tokenID":"TK","pinNumber":"PINC"})"},
        {"change PIN", [](auto& s) { s.updatePINForTokenID(TK, t("NEW"), t("OLD"), nullptr); }, p2p + "profile/updatePIN",
         R"({"tokenID":"TK","pinNumber":"NEW","oldPinNumber":"OLD"})"},
        {"check PIN", [](auto& s) { s.validatePINForTokenID(TK, t("PINC"), t("MOBC"), nullptr); },
         p2p + "profile/validatePINUser", R"({"tokenID":"TK","pinNumber":"PINC","mobileNumber":"MOBC"})"},
        {"add account", [](auto& s) { s.addBankDetailsForTokenID(TK, t("ACC"), nullptr); },
         p2p + "profile/addAccountNumber", R"({"tokenID":"TK","bankAccountNumber":"ACC"})"},
        {"change account with BankID status 0",
         [](auto& s) { s.updateBankDetailsForTokenID(TK, t("ACC"), t("0"), t("C7"), t("4925********1234"), nullptr); },
         p2p + "profile/updateAccountNumber",
         R"({"tokenID":"TK","bankAccountNumber":"ACC","isBankIdAuthenticated":"0"})"},
        {"change account with the card",
         [](auto& s) { s.updateBankDetailsForTokenID(TK, t("ACC"), t(""), t("C7"), t("4925********1234"), nullptr); },
         p2p + "profile/updateAccountNumber",
         R"({"tokenID":"TK","bankAccountNumber":"ACC","cardNumber":"<<4925********1234>>","cardId":"C7"})"},
        {"change account without a status",
         [](auto& s) {
             // A nil status must give the same body as the empty text in the row before: the card
             // number is enciphered and sent with the card id, and no isBankIdAuthenticated key
             // appears. The row with status "0" shows the other branch, where the same two card
             // arguments are passed but stay out of the body.
             s.updateBankDetailsForTokenID(TK, t("ACC"), std::nullopt, t("C7"), t("4925********1234"), nullptr);
         },
         p2p + "profile/updateAccountNumber",
         R"({"tokenID":"TK","bankAccountNumber":"ACC","cardNumber":"<<4925********1234>>","cardId":"C7"})"},
        {"register card", [](auto& s) { s.registerCreditCardForTokenID(TK, t("PSP1"), t("OK"), false, t("C7"), nullptr); },
         p2p + "paymentCard/registerPaymentCard", R"({"tokenID":"TK","pspTransactionId":"PSP1","pspStatus":"OK"})"},
        {"register card as update",
         [](auto& s) { s.registerCreditCardForTokenID(TK, t("PSP1"), t("OK"), true, t("C7"), nullptr); },
         p2p + "paymentCard/updatePaymentCard",
         R"({"tokenID":"TK","pspTransactionId":"PSP1","pspStatus":"OK","paymentCardDetailID":"C7"})"},
        {"profile details", [](auto& s) { s.getProfileDetailOfuserTokenId(TK, nullptr); },
         p2p + "profile/getProfileInfoV02", R"({"tokenID":"TK"})"},
        {"reset PIN", [](auto& s) { s.resetPINForTokenId(TK, t("MOBC"), nullptr); }, p2p + "profile/resetPIN",
         R"({"tokenID":"TK","mobileNumber":"MOBC"})"},
        {"delete profile", [](auto& s) { s.deleteProfileForTokenId(TK, nullptr); }, p2p + "profile/deleteP2PProfile",
         R"({"tokenID":"TK"})"},
        {"delete incomplete profile", [](auto& s) { s.deleteIncompleteProfileForTokenId(TK, nullptr); },
         p2p + "profile/deleteIncompleteP2PProfile", R"({"tokenID":"TK"})"},
        {"bank name of four digits", [](auto& s) { s.getBankNameForTokenId(TK, t("1503"), nullptr); },
         p2p + "profile/getBankNameForAccountNumber", R"({"tokenID":"TK","accountNumber":"1503"})"},
        {"e-mail update sends nil as empty",
         [](auto& s) { s.updateEmialidOfuserToken(TK, std::nullopt, true, nullptr); }, p2p + "profile/updateEmailAddress",
         R"({"tokenID":"TK","emailAddress":""})"},
        {"e-mail and activation", [](auto& s) { s.updateEmialidOfuserToken(TK, t("a@b.no"), false, nullptr); },
         p2p + "profile/addEmailAndActivateProfile", R"({"tokenID":"TK","emailAddress":"a@b.no"})"},
        {"balance", [](auto& s) { s.getBalanceDetailsForTokenId(TK, nullptr); }, p2p + "profile/balanceDetails",
         R"({"tokenID":"TK"})"},
        {"all payment sources", [](auto& s) { s.getAllPaymentSourceForTokenId(TK, nullptr); },
         p2p + "paymentCard/getAllPaymentSource", R"({"tokenID":"TK"})"},
        {"higher limit", [](auto& s) { s.requestHigherTransferLimitForTokenId(TK, nullptr); },
         p2p + "profile/requestHigherTransferLimit", R"({"tokenID":"TK"})"},
        {"reactivation by card",
         [](auto& s) { s.reactiveProfileByCardForTokenId(TK, t("CARDC"), t("MOBC"), t("C7"), t("PINC"), nullptr); },
         p2p + "profile/reactivateProfileByCard",
         R"({"tokenID":"TK","cardNumber":"CARDC","mobileNumber":"MOBC","cardID":"C7","newPinNumber":"PINC"})"},
        {"card update with flags",
         [](auto& s) { s.updatePaymentCardForTokenID(TK, t("PSP1"), t("OK"), true, false, t("C7"), nullptr); },
         p2p + "paymentCard/updatePaymentCard",
         R"({"tokenID":"TK","pspTransactionId":"PSP1","pspStatus":"OK","paymentCardDetailID":"C7","isDefault":"true","isExpired":"false"})"},
        {"card info", [](auto& s) { s.getCardInfoForTokenId(TK, t("MOBC"), nullptr); },
         p2p + "paymentCard/getPaymentCardInfo", R"({"tokenID":"TK","mobileNumber":"MOBC"})"},
        {"card check", [](auto& s) { s.validateCardForTokenId(TK, t("CARDC"), t("MOBC"), t("C7"), nullptr); },
         p2p + "paymentCard/validatePaymentCard",
         R"({"tokenID":"TK","paymentCardNumber":"CARDC","mobileNumber":"MOBC","paymentCardDetailID":"C7"})"},
        {"reactivation by BankID enciphers number and PIN",
         [](auto& s) { s.reactiveProfileByBankIDForTokenId(TK, 1, t("91234567"), t("1234"), nullptr); },
         p2p + "profile/reactivateProfileByBankId",
         R"({"tokenID":"TK","bankIdStatus":"1","mobileNumber":"<<91234567>>","newPinNumber":"<<1234>>"})"},
        {"account check enciphers the account",
         [](auto& s) { s.checkBankAccountExistForTokenId(TK, t("12345678903"), nullptr); },
         p2p + "profile/checkAccountNumber", R"({"tokenID":"TK","bankAccountNumber":"<<12345678903>>"})"},
        {"add card", [](auto& s) { s.addPaymentCardForTokenID(TK, t("PSP1"), t("OK"), false, t("C7"), nullptr); },
         p2p + "paymentCard/addPaymentCard", R"({"tokenID":"TK","pspTransactionId":"PSP1","pspStatus":"OK"})"},
        {"add card as update", [](auto& s) { s.addPaymentCardForTokenID(TK, t("PSP1"), t("OK"), true, t("C7"), nullptr); },
         p2p + "paymentCard/updatePaymentCard",
         R"({"tokenID":"TK","pspTransactionId":"PSP1","pspStatus":"OK","paymentCardDetailID":"C7"})"},
        {"default card", [](auto& s) { s.makePaymentCardDefaultForTokenId(TK, t("C7"), nullptr); },
         p2p + "paymentCard/makePaymentCardDefault", R"({"tokenID":"TK","paymentCardDetailID":"C7"})"},
        {"expiry alert on", [](auto& s) { s.updateCardExpirationForTokenId(TK, true, nullptr); },
         p2p + "paymentCard/updateCardExpirationAlert", R"({"tokenID":"TK","isCardExpirationAlertRequired":"true"})"},
        {"expiry alert off", [](auto& s) { s.updateCardExpirationForTokenId(TK, false, nullptr); },
         p2p + "paymentCard/updateCardExpirationAlert", R"({"tokenID":"TK","isCardExpirationAlertRequired":"false"})"},
        {"payment sources", [](auto& s) { s.getPaymentSourcesForTokenId(TK, nullptr); },
         p2p + "paymentCard/getAllPaymentSource", R"({"tokenID":"TK"})"},
        {"bank name with account check",
         [](auto& s) { s.getBankNameForAccountNumberWithTokenId(TK, t("ACC"), false, nullptr); }, p2p + "profile/getBankName",
         R"({"tokenID":"TK","accountNumber":"ACC","checkBankAccountExists":"false"})"},
        // A quote or backslash in a value neither ends its text nor adds a key;
        // nil is written "(null)".
        {"escaped template values",
         [](auto& s) { s.validateSSNAndMobileNumForTokenID(TK, t("S"), t("M"), t("A\",\"x\":\"1\\"), std::nullopt, nullptr); },
         p2p + "profile/validateSSNAndMobileNumber",
         R"~({"tokenID":"TK","socialSecurityNumber":"S","mobileNumber":"M","firstName":"A\",\"x\":\"1\\","lastName":"(null)"})~"},
        // Dictionary calls send the session token, never a token argument.
        {"profile photo", [](auto& s) { s.updateProfilePicWithBase64PhotoString(t("QUJD"), nullptr); },
         p2p + "profile/UpdateP2PProfilePhoto", R"({"tokenID":"T1","profileImage":"QUJD"})"},
        {"payment provider start uses the session token",
         [](auto& s) { s.initializePSPForTokenId(t("OTHER"), nullptr); }, p2p + "psp/initializePSP",
         R"({"tokenID":"T1"})"},
        {"user details", [](auto& s) { s.getUserDetail(nullptr); }, p2p + "profile/getProfileInfoV02",
         R"({"tokenID":"T1","isImageNotRequired":"Y"})"},
        {"limits", [](auto& s) { s.getUserLimitsDetail(nullptr); }, p2p + "profile/fetchLimits", R"({"tokenID":"T1"})"},
        {"delete from the app", [](auto& s) { s.deleteProfileFromApplication(nullptr); },
         p2p + "profile/deleteP2PProfile", R"({"tokenID":"T1"})"},
        {"logout", [](auto& s) { s.logOutFromKestoApplication(nullptr); }, p2p + "login/logoutP2PUser",
         R"({"tokenID":"T1"})"},
        {"e-mail", [](auto& s) { s.updateMailId(t("a\"b@c.no"), nullptr); }, p2p + "profile/updateEmailAddress",
         R"({"tokenID":"T1","emailAddress":"a\"b@c.no"})"},
        {"card deletion with no id", [](auto& s) { s.deletePaymentCardId(std::nullopt, nullptr); },
         p2p + "paymentCard/deletePaymentCard", R"({"tokenID":"T1","paymentCardDetailID":""})"},
        {"card update from the profile",
         [](auto& s) { s.updatePaymentCardTransationId(std::nullopt, t("OK"), PaymentCardFields{t("C9"), true, false}, nullptr); },
         p2p + "paymentCard/updatePaymentCard",
         R"({"tokenID":"T1","pspTransactionId":"","pspStatus":"OK","paymentCardDetailID":"C9","isDefault":"true","isExpired":"false"})"},
        {"card update with nothing known",
         [](auto& s) { s.updatePaymentCardTransationId(std::nullopt, std::nullopt, PaymentCardFields{}, nullptr); },
         p2p + "paymentCard/updatePaymentCard",
         R"({"tokenID":"T1","pspTransactionId":"","pspStatus":"","paymentCardDetailID":"","isDefault":"false","isExpired":"false"})"},
        {"more cards", [](auto& s) { s.addMorePaymentCardForPayment(t("PSP2"), nullptr); },
         p2p + "paymentCard/addPaymentCard", R"({"tokenID":"T1","pspTransactionId":"PSP2","pspStatus":"OK"})"},
    };
    // A failed EXPECT lets the remaining checks and rows go on, so one run can show several broken
    // calls.
    for (const auto& c : cases) {
        // All rows fail at the same source lines, so without the name a failure would not tell
        // which call it belongs to.
        SCOPED_TRACE(c.name);
        // Makes the call on a service and hands back the request it sent. The checks below
        // therefore see what left the client, not what the client meant to build.
        const auto request = sent<ProfileServiceAccess>(c.call);
        EXPECT_EQ(request.url, c.url);
        // A plain comparison would fail on the rows with << >> marks, since the sent text holds
        // the enciphered value there.
        EXPECT_TRUE(kesto::testing::bodyMatches(request.body, c.body));
        // Calls that only read, such as balance and limits, are POST too: their token travels in
        // the body.
        EXPECT_EQ(request.request.method, "POST");
        auto parsed = platform::Json::read(request.body);
        // ASSERT and not EXPECT, because the next line reads through the parsed value. A failure
        // here ends the whole test, so the rows after it do not run.
        ASSERT_TRUE(parsed.ok());
        EXPECT_TRUE(parsed.value->isObject());
    }
}

// The counterpart of the plain activation row in the table. With the flag set, the body gains
// forcedBankIDAuthenticated between the e-mail address and invoiceOpted; without it the key is
// absent altogether rather than empty.
TEST_F(ProfileServiceAccessTest, ActivationAfterForcedBankIdCarriesTheSessionStatus) {
    // Both settings must be in place before the call, as the body is built while it runs. The call
    // has no parameter for either of them.
    kesto::Utils::setBankidAuthReqFor1026(true);
    // The status is a number here and a text in the body: 2 becomes "2".
    kesto::Utils::setBankIDStatus(2);
    const auto request =
        sent<ProfileServiceAccess>([](auto& s) { s.activateProfileForTokenID(TK, t("a@b.no"), nullptr); });
    // Nothing in this body is enciphered, so the texts can be compared directly.
    EXPECT_EQ(request.body,
              R"({"tokenID":"TK","emailAddress":"a@b.no","forcedBankIDAuthenticated":"2","invoiceOpted":"X"})");
}

// Sets the two body forms against each other. A template call raises the loader and sends even
// without network; a dictionary call leaves the loader alone and, without network, answers its
// completion instead of sending.
TEST_F(ProfileServiceAccessTest, TemplateCallsShowTheLoaderAndSendOffline) {
    // Kept in a variable because the same call is used twice, first for its loader events and then
    // for sending without network.
    const AccessCall templateCall = [](auto& s) { s.addPINForTokenID(TK, t("PINC"), nullptr); };
    // Comparing the whole list demands exactly one showing followed by one hiding. A second
    // showing, or a hiding that never comes, fails just as a missing loader does.
    EXPECT_EQ(loaderEvents<ProfileServiceAccess>(templateCall), (std::vector<std::string>{"loader 1", "loader 0"}));
    // The identity screen switches the loader off.
    EXPECT_TRUE(loaderEvents<ProfileServiceAccess>([](auto& s) {
                    // The switch belongs to the service object, so it has to be thrown on the same
                    // s and before the call that it should silence.
                    s.setIsActivityIndicatorRequired(false);
                    s.validateSSNAndMobileNumForTokenID(TK, t("S"), t("M"), t("F"), t("L"), nullptr);
                }).empty());
    // No switch is thrown here: a dictionary call shows no loader of its own accord.
    EXPECT_TRUE(loaderEvents<ProfileServiceAccess>([](auto& s) { s.getUserLimitsDetail(nullptr); }).empty());

    // Without network a template call still starts its connection...
    env.host->internetFlag = false;
    // The returned request is dropped, since its address and body are already covered by the table
    // above.
    sent<ProfileServiceAccess>(templateCall);
    // Put back by hand, so the two checks below do not depend on the flag having been left off.
    env.host->internetFlag = true;
    // ...while a dictionary call sends nothing and says so at once.
    expectOfflineAnswer<ProfileServiceAccess>([](auto& s, auto done) { s.getUserDetail(std::move(done)); });
    // A second dictionary call, this time one with an argument, to show that the rule is not
    // peculiar to getUserDetail.
    expectOfflineAnswer<ProfileServiceAccess>(
        [](auto& s, auto done) { s.deletePaymentCardId(t("C7"), std::move(done)); });
}

// Nil is not refused everywhere, so each call keeps its own rule: updateMailId and the photo call
// send nothing without their value, while deletePaymentCardId sends a nil id as the empty text, as
// the first table shows.
TEST_F(ProfileServiceAccessTest, CallsThatCannotBuildTheirBodySendNothing) {
    struct Case {
        const char* name;
        // Runs just before its row's call and is not undone by the loop. The order of the rows
        // therefore matters: the first "no data key" row removes the key and the later ones, with
        // an empty prepare, rely on that; the session token rows work the same way. A row that
        // needs the key must stand above them, or it would be refused for the wrong reason.
        std::function<void()> prepare;
        // Unlike AccessCall this takes a completion, which each row hands on to the service, so
        // that the check can follow what becomes of it.
        RefusedCall call;
    } cases[] = {
        {"number search without numbers", [] {},
         [](auto& s, auto done) { s.searchP2PProfileForTokenID(TK, {}, std::move(done)); }},
        {"no operation behind the block", [] {}, [](auto& s, auto done) { s.callBackNotificationBlock(std::move(done)); }},
        {"e-mail missing", [] {}, [](auto& s, auto done) { s.updateMailId(std::nullopt, std::move(done)); }},
        {"photo missing", [] {},
         [](auto& s, auto done) { s.updateProfilePicWithBase64PhotoString(std::nullopt, std::move(done)); }},
        {"no data key: number search", [] { kesto::Utils::setRandomKey(std::nullopt); },
         [](auto& s, auto done) { s.searchP2PProfileForTokenID(TK, {"4791"}, std::move(done)); }},
        {"no data key: account check", [] {},
         [](auto& s, auto done) { s.checkBankAccountExistForTokenId(TK, t("1"), std::move(done)); }},
        {"no data key: reactivation by BankID", [] {},
         [](auto& s, auto done) { s.reactiveProfileByBankIDForTokenId(TK, 1, t("9"), t("1"), std::move(done)); }},
        {"no data key: account change by card", [] {},
         [](auto& s, auto done) {
             // The status has to be empty here. With "0" the card number is not part of the body,
             // nothing would need enciphering, and the missing key would not come into play.
             s.updateBankDetailsForTokenID(TK, t("ACC"), t(""), t("C7"), t("4925"), std::move(done));
         }},
        {"no session token: user details", [] { kesto::Utils::setDeviceTokenId(std::nullopt); },
         [](auto& s, auto done) { s.getUserDetail(std::move(done)); }},
        {"no session token: card deletion", [] {},
         [](auto& s, auto done) { s.deletePaymentCardId(t("C7"), std::move(done)); }},
        {"no session token: payment provider start", [] {},
         [](auto& s, auto done) { s.initializePSPForTokenId(t("TK"), std::move(done)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        expectRefused<ProfileServiceAccess>(c.call);
    }
    // The loader is never left up by a call that sent nothing.
    EXPECT_EQ(env.host->loaderDepth, 0);
}

}  // namespace
