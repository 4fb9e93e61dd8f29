// The double's profile, account and card area against the app's own client:
// every call's golden body as the double received it (enciphered numbers
// deciphered by the double), the double's answer read by the app's parsers,
// what the double refuses, and changes that show in the next fetch.
#include <gtest/gtest.h>

#include <map>

#include "backend/profile/GetBankNameForAccountNumberParser.h"
#include "backend/profile/InitializePSPParser.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "model/GetAllPaymentSourceParser.h"
#include "model/GetCardInfoParser.h"
#include "DoubleAccountAreasSupport.h"
#include "sim/server/World.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::PaymentCardFields;
using kesto::ProfileServiceAccess;
using kesto::Text;
using kesto::Utils::encryptData;
using Completion = kesto::ConnectionUtility::Completion;
using DoubleCall = std::function<void(ProfileServiceAccess&, Completion)>;

using kesto::testing::t;

// The double remembers what earlier calls did, so within a test the order of calls matters: a PIN,
// a default card or a spent registration carries over to the next exchange. Tests change something
// through run() and then look at it through a later fetch or, where no call can show it, directly
// in the world.
class ProfileOnTheDoubleTest : public kesto::testing::DoubleAccountAreasTest {
protected:
    // Fixes the service class, so a test passes only the call. The result holds what the double
    // recorded of the request as well as the reply the app got.
    kesto::testing::DoubleExchange run(const DoubleCall& call) { return exchange<ProfileServiceAccess>(call); }

    // A new card registration; its transaction id.
    std::string openRegistration() {
        // The token argument does not reach the request: the golden case for this call passes
        // "other" and still finds the session's token in the body. Each call opens a registration
        // of its own, which is good for one use.
        const auto answer = run([](auto& s, auto done) { s.initializePSPForTokenId(t("ignored"), done); });
        kesto::InitializePSPParser parser;
        parser.parseJSONResponse(answer.body);
        EXPECT_EQ(parser.statusCode(), 9000);
        // A missing id becomes an empty string. The status is checked with EXPECT because
        // googletest's ASSERT macros work only in functions that return void.
        return parser.strPspTransactionId().value_or("");
    }

    // Fetches the list anew each time, so it shows the double's cards as they are now, read
    // through the app's own parser. Call it again after every change.
    std::vector<std::shared_ptr<kesto::CardInfoBO>> cards() {
        const auto answer = run([this](auto& s, auto done) { s.getPaymentSourcesForTokenId(token, done); });
        kesto::GetAllPaymentSourceParser parser;
        parser.parseJSONResponse(answer.body);
        EXPECT_EQ(parser.statusCode(), 9000);
        return parser.cardDetailsArray();
    }
};

TEST_F(ProfileOnTheDoubleTest, EveryCallReachesItsHandlerWithItsGoldenBody) {
    using Case = kesto::testing::GoldenCall<ProfileServiceAccess>;
    // A local copy, because a lambda cannot capture the member `token` by name; the cases take the
    // copy by value.
    const Text T = token;
    // The expected endpoint is a key name for some calls, such as BALANCE_DETAILS_URL, and the
    // full path for others; this prefix serves the second kind.
    const std::string p2p = "/p2pMobileWebService/";
    // In the bodies {T} stands for the session token and <<x>> for a field that deciphers to x.
    // The order of the cases is part of the test: the PIN changes from 1357 to 2468 before the two
    // PIN checks, so the new one gives 9000 and the old one 4000. Move a case only after checking
    // which state it needs.
    const std::vector<Case> cases = {
        {"profile details", [](auto& s, auto d) { s.getUserDetail(d); }, "GET_PROFILE_URL_KEY",
         R"({"tokenID":"{T}","isImageNotRequired":"Y"})", "9000"},
        {"profile details by template", [T](auto& s, auto d) { s.getProfileDetailOfuserTokenId(T, d); },
         "GET_PROFILE_URL_KEY", R"({"tokenID":"{T}"})", "9000"},
        {"limits", [](auto& s, auto d) { s.getUserLimitsDetail(d); }, p2p + "profile/fetchLimits",
         R"({"tokenID":"{T}"})", "9000"},
        {"balance", [T](auto& s, auto d) { s.getBalanceDetailsForTokenId(T, d); }, "BALANCE_DETAILS_URL",
         R"({"tokenID":"{T}"})", "9000"},
        {"identity check",
         [T](auto& s, auto d) {
             // The caller enciphers both numbers here, and the names travel as plain text. Other
             // calls take plain numbers and encipher them on the way, as the number search does,
             // so look at each signature before passing a value; the golden body shows <<x>>
             // either way.
             s.validateSSNAndMobileNumForTokenID(T, encryptData(t("01017012345")), encryptData(t("91234599")),
                                                 t("Nils"), t("Dahl"), d);
         },
         "VALIDATE_SSN_URL",
         R"({"tokenID":"{T}","socialSecurityNumber":"<<01017012345>>","mobileNumber":"<<91234599>>",)"
         R"("firstName":"Nils","lastName":"Dahl"})",
         "9000"},
        {"activation", [T](auto& s, auto d) { s.activateProfileForTokenID(T, t("nils@epost.test"), d); },
         "ACTIVATE_PROFILE_URL", R"({"tokenID":"{T}","emailAddress":"nils@epost.test","invoiceOpted":"X"})", "9000"},
        {"number search", [T](auto& s, auto d) { s.searchP2PProfileForTokenID(T, {"91234501", "91234502"}, d); },
         "SEARCH_P2P_PROFILE_URL", R"({"tokenID":"{T}","searchMobileNumbers":["<<91234501>>","<<91234502>>"]})",
         "9000"},
        {"first PIN", [T](auto& s, auto d) { s.addPINForTokenID(T, encryptData(t("2580")), d); }, "ADD_PIN_URL",
         R"({"tokenID":"{T}","pinNumber":"<<2580>>"})", "9000"},
        {"PIN change", [T](auto& s, auto d) { s.updatePINForTokenID(T, encryptData(t("2468")), encryptData(t("1357")), d); },
         "UPDATE_PIN_URL", R"({"tokenID":"{T}","pinNumber":"<<2468>>","oldPinNumber":"<<1357>>"})", "9000"},
        {"PIN check with the new PIN",
         [T](auto& s, auto d) { s.validatePINForTokenID(T, encryptData(t("2468")), encryptData(t("98765432")), d); },
         "VALIDATE_PIN_USER_URL", R"({"tokenID":"{T}","pinNumber":"<<2468>>","mobileNumber":"<<98765432>>"})",
         "9000"},
        {"PIN check with the old PIN",
         [T](auto& s, auto d) { s.validatePINForTokenID(T, encryptData(t("1357")), encryptData(t("98765432")), d); },
         "VALIDATE_PIN_USER_URL", R"({"tokenID":"{T}","pinNumber":"<<1357>>","mobileNumber":"<<98765432>>"})",
         "4000"},
        {"first account", [T](auto& s, auto d) { s.addBankDetailsForTokenID(T, encryptData(t("15039876543")), d); },
         "ADD_ACCOUNT_NUMBER_URL", R"({"tokenID":"{T}","bankAccountNumber":"<<15039876543>>"})", "9000"},
        {"account change after BankID",
         [T](auto& s, auto d) {
             // With "1" for BankID the card id and number are left out of the body, although the
             // caller passes them; the flag alone backs the change.
             s.updateBankDetailsForTokenID(T, encryptData(t("12541234567")), t("1"), t("7101"), t("4925********1234"), d);
         },
         "UPDATE_ACCOUNT_NUMBER_URL",
         R"({"tokenID":"{T}","bankAccountNumber":"<<12541234567>>","isBankIdAuthenticated":"1"})", "9000"},
        {"account change with the card",
         [T](auto& s, auto d) {
             // An empty BankID value switches to proof by card: the flag disappears from the body,
             // and the card number, given here in plain text, is sent enciphered along with the
             // card id.
             s.updateBankDetailsForTokenID(T, encryptData(t("15031234567")), t(""), t("7101"), t("4925********1234"), d);
         },
         "UPDATE_ACCOUNT_NUMBER_URL",
         R"({"tokenID":"{T}","bankAccountNumber":"<<15031234567>>","cardNumber":"<<4925********1234>>",)"
         R"("cardId":"7101"})",
         "9000"},
        {"account change with another card's digits",
         [T](auto& s, auto d) {
             // Same account and card id as the case before; only the last four digits differ, 9999
             // instead of 1234. The 4000 therefore comes from comparing the digits with card 7101,
             // and it is the code a wrong PIN gets too.
             s.updateBankDetailsForTokenID(T, encryptData(t("15031234567")), t(""), t("7101"), t("4925********9999"), d);
         },
         "UPDATE_ACCOUNT_NUMBER_URL",
         R"({"tokenID":"{T}","bankAccountNumber":"<<15031234567>>","cardNumber":"<<4925********9999>>",)"
         R"("cardId":"7101"})",
         "4000"},
        {"bank of four digits", [T](auto& s, auto d) { s.getBankNameForTokenId(T, t("1503"), d); },
         "GET_BANK_NAME_URL", R"({"tokenID":"{T}","accountNumber":"1503"})", "9000"},
        {"bank of an account",
         [T](auto& s, auto d) { s.getBankNameForAccountNumberWithTokenId(T, encryptData(t("15031234567")), true, d); },
         "GET_BANK_NAME", R"({"tokenID":"{T}","accountNumber":"<<15031234567>>","checkBankAccountExists":"true"})",
         "9000"},
        {"account check", [T](auto& s, auto d) { s.checkBankAccountExistForTokenId(T, t("15031234567"), d); },
         "GET_ACCOUNT_NUMBER_CHECK_URL", R"({"tokenID":"{T}","bankAccountNumber":"<<15031234567>>"})", "9000"},
        {"e-mail by template", [T](auto& s, auto d) { s.updateEmialidOfuserToken(T, t("kari@ny.test"), true, d); },
         "UPDATE_EMAIL_URL", R"({"tokenID":"{T}","emailAddress":"kari@ny.test"})", "9000"},
        {"e-mail of the profile", [](auto& s, auto d) { s.updateMailId(t("kari.n@epost.test"), d); },
         "UPDATE_EMAIL_URL", R"({"tokenID":"{T}","emailAddress":"kari.n@epost.test"})", "9000"},
        {"photo", [](auto& s, auto d) { s.updateProfilePicWithBase64PhotoString(t("iVBORw0KGgo="), d); },
         p2p + "profile/UpdateP2PProfilePhoto", R"({"tokenID":"{T}","profileImage":"iVBORw0KGgo="})", "9000"},
        {"card registration session", [](auto& s, auto d) { s.initializePSPForTokenId(t("other"), d); },
         p2p + "psp/initializePSP", R"({"tokenID":"{T}"})", "9000"},
        {"default card", [T](auto& s, auto d) { s.makePaymentCardDefaultForTokenId(T, t("7102"), d); },
         "MAKE_PAYMENT_CARD_DEFAULT", R"({"tokenID":"{T}","paymentCardDetailID":"7102"})", "9000"},
        {"card-expiry alert", [T](auto& s, auto d) { s.updateCardExpirationForTokenId(T, false, d); },
         "UPDATE_CARD_EXPIRATION_ALERT", R"({"tokenID":"{T}","isCardExpirationAlertRequired":"false"})", "9000"},
        {"payment sources", [T](auto& s, auto d) { s.getAllPaymentSourceForTokenId(T, d); }, "GET_ALL_PAYMENT_SOURCE",
         R"({"tokenID":"{T}"})", "9000"},
        {"card of a number", [T](auto& s, auto d) { s.getCardInfoForTokenId(T, encryptData(t("98765432")), d); },
         "GET_CARD_INFO_URL", R"({"tokenID":"{T}","mobileNumber":"<<98765432>>"})", "9000"},
        {"card check",
         [T](auto& s, auto d) {
             // Unlike the account change, this call expects the card number already enciphered.
             // The card id stays plain, and the body calls it paymentCardDetailID.
             s.validateCardForTokenId(T, encryptData(t("4925********1234")), encryptData(t("98765432")), t("7101"), d);
         },
         "GET_VALIDATE_CARD_URL",
         R"({"tokenID":"{T}","paymentCardNumber":"<<4925********1234>>","mobileNumber":"<<98765432>>",)"
         R"("paymentCardDetailID":"7101"})",
         "9000"},
        {"reactivation by card",
         [T](auto& s, auto d) {
             // The card number and id go out as cardNumber and cardID here, not under the names of
             // the card check. All three secrets are enciphered by the caller, whereas the BankID
             // variant below takes the mobile number and PIN in plain text and still sends them
             // enciphered.
             s.reactiveProfileByCardForTokenId(T, encryptData(t("4925********1234")), encryptData(t("98765432")),
                                               t("7101"), encryptData(t("1357")), d);
         },
         "GET_REACTIVE_PROFILE_BY_CARD_URL",
         R"({"tokenID":"{T}","cardNumber":"<<4925********1234>>","mobileNumber":"<<98765432>>","cardID":"7101",)"
         R"("newPinNumber":"<<1357>>"})",
         "9000"},
        {"reactivation by BankID", [T](auto& s, auto d) { s.reactiveProfileByBankIDForTokenId(T, 1, t("98765432"), t("1357"), d); },
         "GET_REACTIVE_PROFILE_BY_BANKID_URL",
         R"({"tokenID":"{T}","bankIdStatus":"1","mobileNumber":"<<98765432>>","newPinNumber":"<<1357>>"})", "9000"},
        {"PIN reset", [T](auto& s, auto d) { s.resetPINForTokenId(T, encryptData(t("98765432")), d); },
         p2p + "profile/resetPIN", R"({"tokenID":"{T}","mobileNumber":"<<98765432>>"})", "9000"},
        {"higher limit", [T](auto& s, auto d) { s.requestHigherTransferLimitForTokenId(T, d); },
         p2p + "profile/requestHigherTransferLimit", R"({"tokenID":"{T}"})", "9000"},
        {"incomplete profile removal", [T](auto& s, auto d) { s.deleteIncompleteProfileForTokenId(T, d); },
         "DELETE_INCOMPLETE_P2P_PROFILE_URL", R"({"tokenID":"{T}"})", "9000"},
        {"card removal", [](auto& s, auto d) { s.deletePaymentCardId(t("7102"), d); },
         p2p + "paymentCard/deletePaymentCard", R"({"tokenID":"{T}","paymentCardDetailID":"7102"})", "9000"},
        {"removal of a card that is gone", [](auto& s, auto d) { s.deletePaymentCardId(t("7102"), d); },
         p2p + "paymentCard/deletePaymentCard", R"({"tokenID":"{T}","paymentCardDetailID":"7102"})", "1024"},
    };
    // The closing cases lean on each other: card 7102 can still be removed after the
    // incomplete-profile removal, so that call leaves this profile in place, and removing 7102 a
    // second time gives 1024.
    expectGoldenCalls(cases);
}

TEST_F(ProfileOnTheDoubleTest, CardRegistrationsAddAndReplaceCards) {
    // A new card through the card page (mode 3): added, not the default.
    std::string psp = openRegistration();
    // The false and the "7101" passed here do not show up in the body, which holds only the token,
    // the registration id and the status.
    auto answer = run([&](auto& s, auto d) { s.addPaymentCardForTokenID(token, psp, t("OK"), false, t("7101"), d); });
    EXPECT_EQ(answer.record.endpointKey, "ADD_PAYMENT_CARD");
    // The registration id is known only at run time, so it is spliced into the expected text; {T}
    // is left for goldenBody to match.
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","pspTransactionId":")" + psp + R"(","pspStatus":"OK"})"));
    EXPECT_EQ(answer.code(), "9000");
    // The fixture starts with two cards, 7101 and 7102, so one addition makes three.
    EXPECT_EQ(cards().size(), 3u);

    // A registration is used once.
    answer = run([&](auto& s, auto d) { s.registerCreditCardForTokenID(token, psp, t("OK"), false, t("7101"), d); });
    // The spent id goes to a different endpoint this time and is refused all the same: the use
    // counts for the registration, whichever call made it.
    EXPECT_EQ(answer.record.endpointKey, "REGISTER_CREDIT_CARD_URL");
    EXPECT_EQ(answer.code(), "1024");

    // Replacing card 7102 (card page mode 1) keeps its id and takes the new number.
    psp = openRegistration();
    // The two booleans become isDefault "true" and isExpired "false" in the body, in that order.
    answer = run([&](auto& s, auto d) { s.updatePaymentCardForTokenID(token, psp, t("OK"), true, false, t("7102"), d); });
    EXPECT_EQ(answer.record.endpointKey, "UPDATE_CREDIT_CARD_URL");
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","pspTransactionId":")" + psp +
                                       R"(","pspStatus":"OK","paymentCardDetailID":"7102","isDefault":"true",)"
                                       R"("isExpired":"false"})"));
    // ASSERT stops the test here, because the next line dereferences a field that a refusal need
    // not carry.
    ASSERT_EQ(answer.code(), "9000");
    // The reply carries the new number enciphered. Deciphering it with the app's key gives the
    // text to compare with the card the list parser returns, so both answers must agree on the
    // number.
    const std::string newNumber = appDeciphers(*answer.reply.find("paymentCardNumber"));
    // The card is looked up by its id, since a replacement has to keep 7102 while the number
    // behind it changes.
    for (const auto& card : cards())
        if (card->strCardId == t("7102")) {
            EXPECT_EQ(card->strCardNumber, newNumber);
            EXPECT_TRUE(card->isDefaultCard);
        }

    // The profile screen's dictionary calls of the same two paths.
    psp = openRegistration();
    // This variant takes only the registration id; the token and status are not its caller's to
    // supply.
    answer = run([&](auto& s, auto d) { s.addMorePaymentCardForPayment(psp, d); });
    EXPECT_EQ(answer.record.endpointKey, "ADD_PAYMENT_CARD");
    EXPECT_EQ(answer.code(), "9000");
    psp = openRegistration();
    // Here the id and both flags travel in one struct: 7101 with two false values comes out as
    // paymentCardDetailID "7101", isDefault "false" and isExpired "false".
    PaymentCardFields card{t("7101"), false, false};
    answer = run([&](auto& s, auto d) { s.updatePaymentCardTransationId(psp, t("OK"), card, d); });
    EXPECT_EQ(answer.record.endpointKey, "UPDATE_CREDIT_CARD_URL");
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","pspTransactionId":")" + psp +
                                       R"(","pspStatus":"OK","paymentCardDetailID":"7101","isDefault":"false",)"
                                       R"("isExpired":"false"})"));
    EXPECT_EQ(answer.code(), "9000");
    // Two cards at the start plus two additions make four; the two replacements in between do not
    // change the count.
    EXPECT_EQ(cards().size(), 4u);

    // A registration the provider did not complete adds nothing.
    psp = openRegistration();
    // The registration is fresh, so the 1024 can only come from the CANCEL status and not from an
    // earlier use.
    answer = run([&](auto& s, auto d) { s.addPaymentCardForTokenID(token, psp, t("CANCEL"), false, t(""), d); });
    EXPECT_EQ(answer.code(), "1024");
    EXPECT_EQ(cards().size(), 4u);
}

TEST_F(ProfileOnTheDoubleTest, ChangesShowInTheNextProfileFetch) {
    // Three separate changes come first and a single fetch follows, so the fetch has to reflect
    // all of them together.
    EXPECT_EQ(run([&](auto& s, auto d) { s.makePaymentCardDefaultForTokenId(token, t("7102"), d); }).code(), "9000");
    EXPECT_EQ(run([](auto& s, auto d) { s.updateMailId(t("kari@ny.test"), d); }).code(), "9000");
    EXPECT_EQ(run([&](auto& s, auto d) { s.updateCardExpirationForTokenId(token, false, d); }).code(), "9000");

    const auto profile = run([](auto& s, auto d) { s.getUserDetail(d); });
    // The lines below dereference fields of the reply without a check, so a refused fetch must end
    // the test here.
    ASSERT_EQ(profile.code(), "9000");
    const auto& reply = profile.reply;
    EXPECT_EQ(appDeciphers(*reply.find("mobileNumber")), "98765432");
    EXPECT_EQ(appDeciphers(*reply.find("bankAccountNumber")), "15031234567");
    EXPECT_EQ(reply.find("emailAddress")->describe(), "kari@ny.test");
    EXPECT_EQ(reply.find("isCardExpirationAlertRequired")->describe(), "false");
    EXPECT_EQ(reply.find("userLoyaltyCount")->describe(), "1");
    // The list keeps its order when the default moves: index 0 is still 7101, now "false", and
    // index 1 is 7102, now "true". The separate paymentCardInfo entry follows the default and
    // names 7102.
    const auto& list = *reply.find("paymentCardInfoList");
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.elementAt(0)->find("isDefault")->describe(), "false");
    EXPECT_EQ(list.elementAt(1)->find("isDefault")->describe(), "true");
    EXPECT_EQ(appDeciphers(*list.elementAt(1)->find("paymentCardNumber")), "XXXXXXXXXXXX5678");
    EXPECT_EQ(reply.find("paymentCardInfo")->find("paymentCardDetailID")->describe(), "7102");
    EXPECT_EQ(reply.find("transactionViewDTO")->find("weeklySentAmountLimit")->describe(), "10000");

    // The limits reply names its limits its own way.
    const auto limits = run([](auto& s, auto d) { s.getUserLimitsDetail(d); });
    // Limits are read under other names than in the profile, where they sit inside
    // transactionViewDTO, and this amount is written with two decimals, unlike the 10000 there.
    EXPECT_EQ(limits.reply.find("senderBankIdAmountLimit")->describe(), "100000.00");
    EXPECT_EQ(limits.reply.find("isBankIdAuthenticated")->describe(), "true");

    // The card parsers read the double's answers.
    kesto::GetCardInfoParser cardInfo;
    // This parser returns the status code and keeps the card for objCardDetail(), so the code is
    // checked first and the card is tested for presence before use.
    EXPECT_EQ(cardInfo.parseJSONResponse(
                  run([&](auto& s, auto d) { s.getCardInfoForTokenId(token, encryptData(t("98765432")), d); }).body),
              9000);
    ASSERT_TRUE(cardInfo.objCardDetail());
    // The lookup by mobile number gives the card made default at the start of this test.
    EXPECT_EQ(cardInfo.objCardDetail()->strCardId, t("7102"));
    kesto::GetBankNameForAccountNumberParser bank;
    // This parser works the other way round: it returns the parsed object itself, which has to be
    // tested before use. The `true` in the call requests the existence check that isAccountExist()
    // reports.
    const auto bankName = bank.parseJSONResponse(
        run([&](auto& s, auto d) { s.getBankNameForAccountNumberWithTokenId(token, encryptData(t("15031234567")), true, d); })
            .body);
    ASSERT_TRUE(bankName);
    EXPECT_EQ(bankName->bankName(), t("Kesto Sparebank"));
    EXPECT_TRUE(bankName->isAccountExist());
}

// The bank reports a card expired once its expiry month is over on the
// phone's today (or when it marks it so): the list, the profile's default
// card status, and a refused default; the fixture's own cards are valid.
TEST_F(ProfileOnTheDoubleTest, ACardWhoseExpiryMonthIsOverIsReportedExpired) {
    // Keyed by card id and compared as a whole map, so a missing or extra card fails as surely as
    // a wrong flag.
    const auto expiredOf = [this] {
        std::map<std::string, bool> expired;
        for (const auto& card : cards()) expired[card->strCardId.value_or("")] = card->isCardExpired;
        return expired;
    };
    // The baseline before anything is touched; without it the later result could not be put down
    // to the change in the world.
    EXPECT_EQ(expiredOf(), (std::map<std::string, bool>{{"7101", false}, {"7102", false}}));
    // The status of whichever card is the default, taken from a fresh profile fetch: "100" while
    // the card is valid and "200" once it has expired.
    const auto statusOfDefault = [this] {
        const auto profile = run([](auto& s, auto d) { s.getUserDetail(d); });
        return profile.reply.find("paymentCardInfo")->find("paymentCardStatus")->describe();
    };
    EXPECT_EQ(statusOfDefault(), "100");

    // Expiry is set directly in the double's world, and the checks then go back through the app's
    // calls to see how it is reported.
    env.backend->withWorld([](kesto::sim::World& world) {
        const int64_t today = kesto::sim::todayOnThePhone();
        auto* profile = world.profile.profileOf("98765432");
        // 7102 ran out last month by its date alone; the default 7101 lapses.
        auto& other = *profile->card("7102");
        // The order counts: expire() sets the card up first and the mark is cleared after it. That
        // leaves 7102 with a past date and no mark, so the list can report it expired only by
        // comparing the date with today.
        other.expire(today);
        other.isExpired = false;
        profile->card("7101")->expire(today);
    });
    EXPECT_EQ(expiredOf(), (std::map<std::string, bool>{{"7101", true}, {"7102", true}}));
    EXPECT_EQ(statusOfDefault(), "200");
    // The same request gets 9000 while 7102 is valid, as the profile-fetch test shows, so the
    // refusal here is due to the expiry.
    EXPECT_EQ(run([&](auto& s, auto d) { s.makePaymentCardDefaultForTokenId(token, t("7102"), d); }).code(), "1024");
}

TEST_F(ProfileOnTheDoubleTest, TheDoubleRefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        DoubleCall call;
        std::string code;
        // Left empty when only the code is checked, as for the unknown token. The other cases
        // share the code 1024, and this text is what tells their reasons apart.
        std::string problem;
    } cases[] = {
        {"a token the double never gave", [](auto& s, auto d) { s.getBalanceDetailsForTokenId(t("T99-none"), d); },
         "1003", ""},
        {"a PIN not enciphered", [&](auto& s, auto d) { s.addPINForTokenID(token, t("2580"), d); }, "1024",
         "pinNumber does not decipher under the token's data key"},
        {"a number enciphered under another key",
         [&](auto& s, auto d) {
             // Properly enciphered, but with a key of 32 bytes that are all 1 instead of the
             // token's data key. The PIN case above covers the other way to fail, a value that was
             // not enciphered at all; both lead to the same kind of problem text.
             s.getCardInfoForTokenId(token, kesto::sim::FieldCipher::encipherText(std::vector<uint8_t>(32, 1), "98765432"), d);
         },
         "1024", "mobileNumber does not decipher under the token's data key"},
        {"an unknown card", [&](auto& s, auto d) { s.makePaymentCardDefaultForTokenId(token, t("1"), d); }, "1024",
         "no such card"},
        {"a registration that was never opened",
         [&](auto& s, auto d) { s.registerCreditCardForTokenID(token, t("PSP-none"), t("OK"), false, t(""), d); }, "1024",
         "no such card registration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = run(c.call);
        EXPECT_EQ(answer.code(), c.code);
        if (!c.problem.empty()) {
            // Looks for the expected text among the recorded problems, so further entries do not
            // fail the case; the whole list is printed when it is missing.
            EXPECT_NE(std::find(answer.record.problems.begin(), answer.record.problems.end(), c.problem),
                      answer.record.problems.end())
                << ::testing::PrintToString(answer.record.problems);
        }
    }
}

TEST_F(ProfileOnTheDoubleTest, ADeletedProfileEndsItsSessionAndLogOn) {
    // The call takes no token from the test, yet the body carries the session's, so the profile
    // removed is the one logged on.
    const auto answer = run([](auto& s, auto d) { s.deleteProfileFromApplication(d); });
    EXPECT_EQ(answer.record.endpointKey, "DELETE_P2P_PROFILE_URL");
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}"})"));
    EXPECT_EQ(answer.code(), "9000");
    // The token that worked a moment ago now gives 1003, the same code as a token the double never
    // gave out.
    EXPECT_EQ(run([](auto& s, auto d) { s.getUserDetail(d); }).code(), "1003");
    // With the session gone the app's calls can no longer show what is left, so the world is
    // inspected directly. The customer must be gone and so must the loyalty membership; before a
    // deletion the profile reports a userLoyaltyCount of 1, which makes the zero here meaningful.
    env.backend->withWorld([](kesto::sim::World& world) {
        EXPECT_EQ(world.customerWithMobileNumber("98765432"), nullptr);
        EXPECT_EQ(world.loyalty.membershipCount("98765432"), 0u);
    });
}

}  // namespace
