// The person-to-person clients: the exact body and address of every call
// (enciphered numbers deciphered by the back-end double's own field cipher),
// that they run without the loader and answer offline at once, and the calls
// that must send nothing: a missing required value or a kind the call does
// not serve.
#include <gtest/gtest.h>

#include "backend/p2p/MessageServiceAcess.h"
#include "backend/p2p/P2PPaymentWebService.h"
#include "backend/p2p/PaymentServiceAccess.h"
#include "sim/server/FieldCipher.h"
#include "EndpointTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::MessageServiceAcess;
using kesto::P2BSurchargeFields;
using kesto::P2PPaymentWebService;
using kesto::P2pUserFields;
using kesto::PaymentServiceAccess;
using kesto::Text;

using kesto::testing::t;

// The person as the payment screens leave it before the pay step.
P2pUserFields person(int kind) {
    // Each filled field has its own value, so a body that mixed up two of them would not match.
    // The transaction's values are, in order, amount, message, transaction id, request id, 3-D
    // Secure address (empty here) and fee.
    P2pUserFields fields;
    fields.strMobileNumber = t("91234567");
    fields.paymentType = kind;
    fields.strProfileId = t("77");
    fields.transaction = {t("250"), t("Takk"), t("N1"), t("R5"), t(""), t("2.50")};
    return fields;
}

template <typename Change>
P2pUserFields personWith(int kind, Change change) {
    // Works on a fresh copy, so a case states only what differs from person() and cannot affect
    // another case.
    P2pUserFields fields = person(kind);
    change(fields);
    return fields;
}

// Each test hands a lambda to one of the base fixture's helpers, which is told the service type:
// sent() gives back the request for comparison, loaderEvents() the loader's events, and
// expectOfflineAnswer() and expectRefused() check the completion they pass in. Tests that look
// only at the request pass a null completion.
class P2pServiceAccessTest : public kesto::testing::EndpointTest {
protected:
    void SetUp() override {
        // The base set-up runs first; the card id set after it is the "C42" expected in the
        // payment and registration bodies.
        EndpointTest::SetUp();
        kesto::Utils::setCardID(t("C42"));
    }

    // What the double reads from an enciphered field under the session's data key.
    static Text doubleDeciphers(const std::string& cipher) {
        // The key must equal the data key the base fixture gives the session, or no enciphered
        // field would compare equal.
        return kesto::sim::FieldCipher::decipherText(kesto::Bytes(32, 0x5A), cipher);
    }
    // Covers the person-to-person base only; the merchant fee call below builds its address from
    // kP2B.
    static std::string url(const char* path) { return std::string(kP2P) + path; }
};

TEST_F(P2pServiceAccessTest, EveryCallSendsItsExactBodyToItsPath) {
    using Call = std::function<void(P2PPaymentWebService&)>;
    // A value written as <<91234567>> in a body is sent enciphered: bodyMatches is given
    // doubleDeciphers to compare it by its plain text. Everything outside such marks is compared
    // as written.
    struct Case {
        const char* name;
        Call call;
        const char* path;
        std::string body;
    } cases[] = {
        {"message", [](auto& s) { s.sendMessageToUser(person(1), t("Hei"), nullptr); }, "chatV01/sendMessageV01",
         R"({"tokenID":"T1","message":"Hei","mobileNumber":"<<91234567>>"})"},
        {"user search", [](auto& s) { s.validateUserInKestoDatabase(person(1), nullptr); },
         "profile/searchP2PProfile",
         R"({"tokenID":"T1","isImageNotRequired":"Y","searchMobileNumbers":["<<91234567>>"]})"},
        {"reject", [](auto& s) { s.rejectMoneyRequst(person(5), nullptr); }, "payment/rejectRequestPayment",
         R"({"tokenID":"T1","requestPaymentId":"R5"})"},
        {"detail", [](auto& s) { s.getTransactionDetail(person(1), nullptr); }, "payment/getTransactionDetailsV02",
         R"({"tokenID":"T1","transactionDetailId":"N1"})"},
        {"push detail", [](auto& s) { s.acceptPushNotification(person(5), nullptr); }, "chatV01/getUserDetailsV01",
         R"({"tokenID":"T1","requestID":"R5"})"},
        {"request kind 2", [](auto& s) { s.requestMoney(person(2), nullptr); }, "payment/requestPaymentV02",
         R"({"tokenID":"T1","transactionAmount":"250","transactionText":"Takk","senderMobileNumber":"<<91234567>>"})"},
        {"request kind 4", [](auto& s) { s.requestMoney(person(4), nullptr); }, "splitBillPayment/requestPayment",
         R"({"tokenID":"T1","transactionAmount":"250","transactionText":"Takk","expenseSettlementId":"R5"})"},
        {"pay kind 1", [](auto& s) { s.processP2pPayment(person(1), false, nullptr); }, "payment/makePaymentV02",
         R"({"tokenID":"T1","transactionAmount":"250","transactionText":"Takk","netsTransactionId":"N1",)"
         R"("authenticated3dsecure":"false","cardId":"C42","surchargeFee":"2.50",)"
         R"("receiverMobileNumber":"<<91234567>>","secureValidationRequired":"false"})"},
        {"pay kind 5 after 3-D Secure, no fee",
         [](auto& s) {
             // Kind 5 sends the fields of kind 1 plus requestPaymentId. With an address in
             // str3dUrl and the flag passed as true, both authenticated3dsecure and
             // secureValidationRequired become "true"; in the kind 1 row, with an empty address
             // and false, both are "false".
             s.processP2pPayment(personWith(5,
                                            [](P2pUserFields& p) {
                                                p.transaction.str3dUrl = t("https://3ds.kesto.test/v");
                                                // An absent fee does not stop the payment: the field
                                                // stays in the body as an empty string.
                                                p.transaction.strTransactionFee = std::nullopt;
                                            }),
                                 true, nullptr);
         },
         "payment/makePaymentV02",
         R"({"tokenID":"T1","transactionAmount":"250","transactionText":"Takk","netsTransactionId":"N1",)"
         R"("authenticated3dsecure":"true","cardId":"C42","surchargeFee":"",)"
         R"("receiverMobileNumber":"<<91234567>>","secureValidationRequired":"true","requestPaymentId":"R5"})"},
        {"pay kind 3", [](auto& s) { s.processP2pPayment(person(3), false, nullptr); },
         "splitBillPayment/makePayment",
         R"({"tokenID":"T1","transactionAmount":"250","transactionText":"Takk","expenseSettlementId":"R5",)"
         R"("netsTransactionId":"N1","authenticated3dsecure":"false","cardId":"C42","surchargeFee":"2.50",)"
         R"("receiverMobileNumber":"<<91234567>>","secureValidationRequired":"false"})"},
        {"register, spaces of every kind removed",
         [](auto& s) {
             // Only the blanks go and the decimal comma stays, so the amount is sent as "1250,50".
             // The fee call of PaymentServiceAccess, tested below, does not strip them.
             s.registerP2pPayment(personWith(1,
                                             [](P2pUserFields& p) {
                                                 // Holds a plain space, a no-break space (C2 A0) and
                                                 // a narrow no-break space (E2 80 AF). The literal is
                                                 // split before "50" because a hex escape takes every
                                                 // hex digit that follows, so \xA050 would be read as
                                                 // one number.
                                                 p.transaction.strTransactionAmount = t("1 2\xC2\xA0" "50\xE2\x80\xAF,50");
                                             }),
                                  nullptr);
         },
         "payment/getSurchargeFee", R"({"tokenID":"T1","transactionAmount":"1250,50","cardId":"C42"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The this-> is needed: the variable being declared is also named sent and already hides
        // the inherited function inside its own initialiser.
        const auto sent = this->sent<P2PPaymentWebService>(c.call);
        EXPECT_EQ(sent.url, url(c.path));
        EXPECT_EQ(sent.request.method, "POST");
        EXPECT_TRUE(kesto::testing::bodyMatches(sent.body, c.body, doubleDeciphers));
    }
}

TEST_F(P2pServiceAccessTest, ListAndFeeCallsSendTheirExactBodies) {
    // This call sends its indexes as JSON numbers, whereas getPeopleTransactionList below sends
    // them as strings.
    const auto history = sent<MessageServiceAcess>(
        [](auto& s) { s.getTransactionHistoryOfParticularUser(person(1), 0, 50, nullptr); });
    EXPECT_EQ(history.url, url("chatV02/getMessagesByUserV02"));
    EXPECT_TRUE(kesto::testing::bodyMatches(
        history.body, R"({"tokenID":"T1","mobileNumber":"<<91234567>>","startIndex":0,"endIndex":50,"profileID":"77"})",
        doubleDeciphers));
    // A person without a profile is still asked about: both an absent and an empty id become "0"
    // instead of being refused. The other index pair, 51 and 101, shows that both bounds are
    // passed through as given.
    for (const Text& noProfile : {Text(), t("")}) {
        const auto unregistered = sent<MessageServiceAcess>([&](auto& s) {
            s.getTransactionHistoryOfParticularUser(personWith(1, [&](P2pUserFields& p) { p.strProfileId = noProfile; }),
                                                    51, 101, nullptr);
        });
        EXPECT_TRUE(kesto::testing::bodyMatches(
            unregistered.body,
            R"({"tokenID":"T1","mobileNumber":"<<91234567>>","startIndex":51,"endIndex":101,"profileID":"0"})",
            doubleDeciphers));
    }

    // No field of this body is enciphered, so plain string equality is enough, and it also fixes
    // the order of the fields.
    const auto people = sent<MessageServiceAcess>(
        [](auto& s) { s.getPeopleTransactionList(t("0"), t("5"), t("Ann"), nullptr); });
    EXPECT_EQ(people.url, url("chatV01/getAllRecentMessagesV01"));
    EXPECT_EQ(people.body, R"({"tokenID":"T1","startIndex":"0","endIndex":"5","searchText":"Ann","isImageNotRequired":"Y"})");

    const auto pending = sent<PaymentServiceAccess>([](auto& s) { s.getReceivePendingTransactionWithBlock(nullptr); });
    EXPECT_EQ(pending.url, url("payment/getReceivePendingTransaction"));
    EXPECT_EQ(pending.body, R"({"tokenID":"T1"})");

    const auto personFee = sent<PaymentServiceAccess>([](auto& s) {
        s.getSurChargeFee(personWith(1, [](P2pUserFields& p) { p.transaction.strTransactionAmount = t("1 250"); }),
                          nullptr);
    });
    EXPECT_EQ(personFee.url, url("payment/getSurchargeFeeBeforePayment"));
    EXPECT_EQ(personFee.body, R"({"tokenID":"T1","transactionAmount":"1 250"})");  // unchanged, blanks kept

    // The argument's type picks the overload: P2BSurchargeFields goes to the merchant address with
    // the sales unit's two ids, while P2pUserFields goes to the person-to-person one with the
    // amount alone.
    const auto merchantFee = sent<PaymentServiceAccess>(
        [](auto& s) { s.getSurChargeFee(P2BSurchargeFields{t("100"), t("S1"), t("U1")}, nullptr); });
    EXPECT_EQ(merchantFee.url, std::string(kP2B) + "payment/surchargeFee");
    EXPECT_EQ(merchantFee.body, R"({"tokenID":"T1","transactionAmount":"100","salesUnitNumber":"S1","saleUnitId":"U1"})");
    // On this call the token travels in the body only, so an Authorization header would be a
    // change of the request.
    EXPECT_FALSE(merchantFee.request.valueForHeader("Authorization"));
}

TEST_F(P2pServiceAccessTest, CallsRunWithoutTheLoaderAndAnswerOfflineAtOnce) {
    EXPECT_TRUE(loaderEvents<P2PPaymentWebService>([](auto& s) { s.processP2pPayment(person(1), false, nullptr); })
                    .empty());
    EXPECT_TRUE(loaderEvents<MessageServiceAcess>([](auto& s) {
                    s.getPeopleTransactionList(t("0"), t("10"), t(""), nullptr);
                }).empty());
    // Here the completion is passed on rather than null, because the answer itself is what is
    // checked.
    expectOfflineAnswer<P2PPaymentWebService>([](auto& s, auto done) { s.requestMoney(person(2), std::move(done)); });
    expectOfflineAnswer<PaymentServiceAccess>(
        [](auto& s, auto done) { s.getReceivePendingTransactionWithBlock(std::move(done)); });
}

TEST_F(P2pServiceAccessTest, MissingValuesAndUnservedKindsSendNothingAndFailLocally) {
    using Call = std::function<void(P2PPaymentWebService&, kesto::ConnectionUtility::Completion)>;
    // Rows capture this by reference, which holds because they run inside this test.
    const auto noNumber = personWith(1, [](P2pUserFields& p) { p.strMobileNumber = std::nullopt; });
    // The kind rows mark what each call serves: requestMoney refuses 1 and 5 but takes 2 and 4,
    // and processP2pPayment refuses 2 but takes 1, 3 and 5. Kinds 0 and 6 lie just outside the
    // range used. The other rows take away one value from an otherwise complete call, so a refusal
    // can only come from that value.
    struct Case {
        const char* name;
        Call call;
    } cases[] = {
        {"request kind 1", [](auto& s, auto done) { s.requestMoney(person(1), std::move(done)); }},
        {"request kind 5", [](auto& s, auto done) { s.requestMoney(person(5), std::move(done)); }},
        {"pay kind 2", [](auto& s, auto done) { s.processP2pPayment(person(2), false, std::move(done)); }},
        {"pay kind 0", [](auto& s, auto done) { s.processP2pPayment(person(0), false, std::move(done)); }},
        {"pay kind 6", [](auto& s, auto done) { s.processP2pPayment(person(6), false, std::move(done)); }},
        {"register kind 4", [](auto& s, auto done) { s.registerP2pPayment(person(4), std::move(done)); }},
        {"message without number",
         [&](auto& s, auto done) { s.sendMessageToUser(noNumber, t("Hei"), std::move(done)); }},
        {"message without text", [](auto& s, auto done) { s.sendMessageToUser(person(1), {}, std::move(done)); }},
        {"search without number", [&](auto& s, auto done) { s.validateUserInKestoDatabase(noNumber, std::move(done)); }},
        {"pay without number", [&](auto& s, auto done) { s.processP2pPayment(noNumber, false, std::move(done)); }},
        {"pay without registration id",
         [](auto& s, auto done) {
             // The id from the registration goes out as netsTransactionId, and a payment without
             // it is refused.
             s.processP2pPayment(personWith(1, [](P2pUserFields& p) { p.transaction.strTransactionId = {}; }), false,
                                 std::move(done));
         }},
        {"pay kind 5 without request id",
         [](auto& s, auto done) {
             // Only a value the kind uses is required: kind 5 puts the request id in its body,
             // while kind 1 never sends it.
             s.processP2pPayment(personWith(5, [](P2pUserFields& p) { p.transaction.strRequestId = {}; }), false,
                                 std::move(done));
         }},
        {"request without message",
         [](auto& s, auto done) {
             s.requestMoney(personWith(2, [](P2pUserFields& p) { p.transaction.strMessage = {}; }), std::move(done));
         }},
        {"reject without request id",
         [](auto& s, auto done) {
             s.rejectMoneyRequst(personWith(5, [](P2pUserFields& p) { p.transaction.strRequestId = {}; }),
                                 std::move(done));
         }},
        {"register without card",
         [](auto& s, auto done) {
             // The card id is process-wide state, so it is put back for the rows that follow. It
             // is restored as soon as the call returns, so the service has to read it during the
             // call and not later.
             kesto::Utils::setCardID(std::nullopt);
             s.registerP2pPayment(person(1), std::move(done));
             kesto::Utils::setCardID(t("C42"));
         }},
        {"no session token",
         [](auto& s, auto done) {
             // Same pattern for the session token: cleared just for the call, then set back to the
             // "T1" the fixture's bodies expect.
             kesto::Utils::setDeviceTokenId(std::nullopt);
             s.acceptPushNotification(person(5), std::move(done));
             kesto::Utils::setDeviceTokenId(t("T1"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused<P2PPaymentWebService>(c.call);
    }
    // The number is required even though this person still has profile id "77".
    expectRefused<MessageServiceAcess>([&](auto& s, auto done) {
        s.getTransactionHistoryOfParticularUser(noNumber, 0, 50, std::move(done));
    });
    // The absent value is the search text; both indexes are given.
    expectRefused<MessageServiceAcess>(
        [](auto& s, auto done) { s.getPeopleTransactionList(t("0"), t("10"), {}, std::move(done)); });
    // The third field, sent as saleUnitId, is the one left out.
    expectRefused<PaymentServiceAccess>([](auto& s, auto done) {
        s.getSurChargeFee(P2BSurchargeFields{t("100"), t("S1"), {}}, std::move(done));
    });
    expectRefused<PaymentServiceAccess>([](auto& s, auto done) {
        // The token is not set back here, as nothing in this test runs after it. A check added
        // below has to set it again first.
        kesto::Utils::setDeviceTokenId(std::nullopt);
        s.getReceivePendingTransactionWithBlock(std::move(done));
    });
}

}  // namespace
