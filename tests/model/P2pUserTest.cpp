// The counter-party person: each payment kind's start and process steps (the
// tag, the path, the body keys and what the delegate hears at once and after
// the answer), the 3-D Secure hand-off, the parsers of the search, user and
// push answers, the People tab's summary line, the checks before a payment,
// the customer's own number refused, and the photo callbacks.
#include <gtest/gtest.h>

#include "KestoTestData.h"

#include <memory>
#include <string>
#include <vector>

#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "model/CustomerProfile.h"
#include "model/P2pUser.h"
#include "model/testing/MemoryLruCacheIndex.h"
#include "model/testing/RecordingCustomerProfileHost.h"
#include "platform/Resources.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/ManualExecutor.h"
#include "platform/VirtualClock.h"
#include "tests/backend/EndpointTestSupport.h"

namespace {

using kesto::P2pTransactionHistory;
using kesto::P2pUser;
using kesto::Text;
using platform::Value;
using platform::testing::FakeReply;
namespace cb = kesto::P2pUserCallback;

// Makes a Text that holds a value, so t("") is a present but empty string and not the same as
// std::nullopt. Tests rely on that difference, for instance when they set the 3-D Secure address
// to empty in one case and to absent in another.
Text t(const char* text) { return std::string(text); }

// A delegate that answers every callback and records it.
class RecordingDelegate : public cb::SucessfulRegisterP2pPayment,
                          public cb::SucessfulPaymentProcess,
                          public cb::Is3dSecureAutheticateRequired,
                          public cb::RejectP2pTransactionSucessful,
                          public cb::WebServiceError,
                          public cb::CompletionValidateKestoUser,
                          public cb::SucessfulWebService,
                          public cb::CanNotPerformActionSameMobileNumber {
public:
    // One log for every callback, in the order the calls came. Comparing the whole vector
    // therefore checks what was heard, in which order, and that nothing else was heard.
    std::vector<std::string> events;

    void sucessfulRegisterP2pPayment() override { events.push_back("registered"); }
    void sucessfulPaymentProcess() override { events.push_back("processed"); }
    void is3dSecureAutheticateRequired(bool required) override {
        events.push_back(std::string("3-D Secure ") + (required ? "YES" : "NO"));
    }
    void rejectP2pTransactionSucessful() override { events.push_back("rejected"); }
    // The message stands in quotes so that an empty one still shows: code 4711 for tag 1582
    // without a message is logged as "error 4711 1582 ''".
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override {
        events.push_back("error " + std::to_string(code) + " " + std::to_string(tag) + " '" + message + "'");
    }
    // The name is read from the person handed over, so the entry also shows what was already
    // filled in when the callback ran. An absent name becomes "(nil)", which keeps it apart from
    // an empty one.
    void completionValidateKestoUser(const std::shared_ptr<P2pUser>& person) override {
        events.push_back("validated " + person->strUserName.value_or("(nil)"));
    }
    void sucessfulWebService(int32_t tag) override { events.push_back("done " + std::to_string(tag)); }
    void canNotPerformActionSameMobileNumber() override { events.push_back("own number"); }
};

// A delegate that hears only failures.
class ErrorsOnlyDelegate : public cb::WebServiceError {
public:
    // The class implements WebServiceError and none of the other callback interfaces, so a success
    // has no listener here. The message is left out of the log: an entry is just code and tag,
    // such as "error 12345678 1554".
    std::vector<std::string> events;
    void webServiceError(int32_t code, int32_t tag, const std::string&) override {
        events.push_back("error " + std::to_string(code) + " " + std::to_string(tag));
    }
};

// Adds a recording profile host and a recording delegate to the endpoint fixture. The usual path
// through a test is: answerAll() sets the reply, person() builds the other party, a step is
// called, env.run() lets the request and its answer through, and then the delegate's events and
// sentSince() are compared. Whatever is checked before env.run() happened within the call itself.
class P2pUserTest : public kesto::testing::EndpointTest {
protected:
    void SetUp() override {
        EndpointTest::SetUp();
        kesto::Utils::setCardID(t("C42"));
        // The installed host keeps the last error alert in sharedAlertView. Tests that look at it
        // reset it before each case, because an alert from the case before would otherwise pass
        // for a new one.
        profileHost = kesto::testing::RecordingCustomerProfileHost::install();
        delegate = std::make_shared<RecordingDelegate>();
    }

    // A person as the amount and preview screens leave it.
    std::shared_ptr<P2pUser> person(int kind) {
        // Each call builds a new person with a new item, so what an answer writes into one of them
        // cannot leak into the next case. The delegate is the shared part, and its log runs on
        // until a test clears it.
        auto p = std::make_shared<P2pUser>();
        p->strMobileNumber = t("91234567");
        p->strProfileId = t("77");
        p->paymentType = kind;
        p->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
        auto& item = *p->objP2pTransactionHistory;
        item.strTransactionAmount = t("250");
        item.strMessage = t("Takk");
        item.strTransactionId = t("N1");
        item.strRequestId = t("R5");
        // An empty address lets processPayment send the payment at once. A non-empty one makes it
        // ask the delegate for the 3-D Secure step and send nothing, so a table of plain payments
        // needs this default.
        item.str3dUrl = t("");
        item.strTransactionFee = t("2.50");
        p->callBackP2pUser = delegate;
        return p;
    }

    // The path after the service base and the body's keys in order of every
    // request sent since `from`.
    std::vector<std::string> sentSince(size_t from) const {
        // Turns each request into one comparable line. A rejection, for example, becomes
        // "payment/rejectRequestPayment tokenID requestPaymentId". The values are not part of the
        // line; tests that care about them read lastBody().
        std::vector<std::string> out;
        for (size_t i = from; i < fake->requests().size(); ++i) {
            const auto& request = fake->requests()[i];
            // The service base is cut off by its length and not compared, so a request to another
            // base would show up as an odd path in the comparison. A URL shorter than the base
            // makes substr throw.
            std::string line = request.url.substr(std::string(kP2P).size());
            const auto body = platform::Json::read(std::string(request.body.begin(), request.body.end()));
            // A body that is not readable JSON adds nothing, which leaves the path alone on the
            // line. The keys come in the body's own order, so a reordered body fails the
            // comparison as well.
            if (body.value)
                for (const auto& [key, value] : body.value->entries()) line += " " + key;
            out.push_back(line);
        }
        return out;
    }
    Value lastBody() const {
        // There must be at least one request, since back() on an empty list is undefined. Check
        // the request count first. A body that does not parse gives an empty Value, so the key
        // comparisons then fail instead of the read.
        const auto& body = fake->requests().back().body;
        return platform::Json::read(std::string(body.begin(), body.end())).value.value_or(Value());
    }
    void answerAll(const std::string& body) { fake->setDefaultReply(FakeReply::body(200, body)); }
    static std::string enciphered(const char* number) {
        // Search and user answers carry the mobile number enciphered, and the parsers are expected
        // to give the plain one back: "48123456" goes in here and must come out as
        // strMobileNumber. If enciphering fails, the empty string makes that comparison fail.
        return kesto::Utils::encryptData(t(number)).value_or("");
    }

    std::shared_ptr<kesto::testing::RecordingCustomerProfileHost> profileHost;
    std::shared_ptr<RecordingDelegate> delegate;
};

// Every row runs twice, once answered 9000 and once 4711, which makes 28 runs for the 14 rows. A
// failed start carries tag 1582 and a failed process step 1583. Code 12345678 stands for a failure
// found on the phone, where no request was sent.
TEST_F(P2pUserTest, EachPaymentKindStartsAndProcessesOnItsRoad) {
    // Starts with a space because it is appended directly to a path. It lists the keys in sending
    // order; kind 5 uses the same list and adds requestPaymentId at the end.
    const std::string pay =
        " tokenID transactionAmount transactionText netsTransactionId authenticated3dsecure cardId "
        "surchargeFee"
        " receiverMobileNumber secureValidationRequired";
    // The settlement payment of kind 3 differs from the list above by expenseSettlementId, which
    // stands right after transactionText. The order matters, because sentSince() compares the keys
    // as one string.
    const std::string settlePay =
        " tokenID transactionAmount transactionText expenseSettlementId netsTransactionId "
        "authenticated3dsecure"
        " cardId surchargeFee receiverMobileNumber secureValidationRequired";
    const std::string registration = "payment/getSurchargeFee tokenID transactionAmount cardId";
    struct Case {
        int kind;
        bool start;  // startPayment, else processPayment
        // What the delegate has heard when the step returns, before the loop has run. The log is
        // not cleared afterwards, so these entries must also open onSuccess and onFailure: kinds 2
        // and 4 register at once, without a request, and their two later lists are both just
        // "registered".
        std::vector<std::string> atOnce;
        std::vector<std::string> sent;
        std::vector<std::string> onSuccess;  // after a 9000 answer
        std::vector<std::string> onFailure;  // after a 4711 answer
    } cases[] = {
        {1, true, {}, {registration}, {"registered"}, {"error 4711 1582 ''"}},
        {1, false, {}, {"payment/makePaymentV02" + pay}, {"processed"}, {"error 4711 1583 ''"}},
        {2, true, {"registered"}, {}, {"registered"}, {"registered"}},
        {2,
         false,
         {},
         {"payment/requestPaymentV02 tokenID transactionAmount transactionText senderMobileNumber"},
         {"processed"},
         {"error 4711 1583 ''"}},
        {3, true, {}, {registration}, {"registered"}, {"error 4711 1582 ''"}},
        {3, false, {}, {"splitBillPayment/makePayment" + settlePay}, {"processed"}, {"error 4711 1583 ''"}},
        {4, true, {"registered"}, {}, {"registered"}, {"registered"}},
        {4,
         false,
         {},
         {"splitBillPayment/requestPayment tokenID transactionAmount transactionText expenseSettlementId"},
         {"processed"},
         {"error 4711 1583 ''"}},
        {5, true, {}, {registration}, {"registered"}, {"error 4711 1582 ''"}},
        {5,
         false,
         {},
         {"payment/makePaymentV02" + pay + " requestPaymentId"},
         {"processed"},
         {"error 4711 1583 ''"}},
        // An unlisted kind sends nothing and ends with the local failure.
        {0, true, {}, {}, {"error 12345678 1582 ''"}, {"error 12345678 1582 ''"}},
        {0, false, {}, {}, {"error 12345678 1583 ''"}, {"error 12345678 1583 ''"}},
        {6, true, {}, {}, {"error 12345678 1582 ''"}, {"error 12345678 1582 ''"}},
        {6, false, {}, {}, {"error 12345678 1583 ''"}, {"error 12345678 1583 ''"}},
    };
    for (const auto& c : cases) {
        for (const bool succeeds : {true, false}) {
            SCOPED_TRACE(std::to_string(c.kind) + (c.start ? " start" : " process") +
                         (succeeds ? " answered 9000" : " answered 4711"));
            // The reply has to be in place before the step is called, as the request goes out and
            // is answered in env.run() below. It stays the default until the next run replaces it.
            answerAll(succeeds ? R"({"errorCode":"9000"})" : R"({"errorCode":"4711"})");
            delegate->events.clear();
            // Requests pile up over all runs of the loop, so the count taken here is where this
            // run's own requests begin.
            const size_t before = fake->requests().size();
            auto p = person(c.kind);
            c.start ? p->startPayment() : p->processPayment();
            // For an unlisted kind this list is empty too, although the step is bound to fail: its
            // error reaches the delegate on a later turn and not from inside the call.
            EXPECT_EQ(delegate->events, c.atOnce) << "before the step returns";
            env.run();
            EXPECT_EQ(sentSince(before), c.sent);
            EXPECT_EQ(delegate->events, succeeds ? c.onSuccess : c.onFailure);
        }
    }
}

// Follows one payment through three steps: the registration stores the page address,
// processPayment stops at it and asks for the verification, and autheticatePayment finally sends
// the payment.
TEST_F(P2pUserTest, RegistrationWithA3dSecurePageWaitsForTheVerification) {
    answerAll(R"({"errorCode":"9000","netsTransactionId":"N7","terminalURL":"https://3ds.kesto.test/v",)"
              R"("surchargeFee":1.5})");
    auto p = person(1);
    // Both fields are cleared, so the values checked after the registration can only have come
    // from the answer and not from the defaults of person().
    p->objP2pTransactionHistory->str3dUrl = std::nullopt;
    p->objP2pTransactionHistory->strTransactionFee = std::nullopt;
    p->startPayment();
    env.run();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"registered"});
    const auto& item = *p->objP2pTransactionHistory;
    EXPECT_EQ(item.strTransactionId, "N7");
    EXPECT_EQ(item.str3dUrl, "https://3ds.kesto.test/v");
    // The answer carries the fee as the JSON number 1.5 and the item keeps it as text. The payment
    // body further down sends that same text, "1.5".
    EXPECT_EQ(item.strTransactionFee, "1.5");

    const size_t before = fake->requests().size();
    p->processPayment();
    // The question reaches the delegate before processPayment returns. The run that follows shows
    // that no request was merely waiting for its turn.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"registered", "3-D Secure YES"}));
    env.run();
    EXPECT_EQ(fake->requests().size(), before) << "nothing sent before the verification";

    answerAll(R"({"errorCode":"9000"})");
    p->autheticatePayment(false);
    env.run();
    // This has to be an ASSERT: lastBody() reads the last request and may only be called when
    // there is one. The exact count also shows that the payment was sent once.
    ASSERT_EQ(fake->requests().size(), before + 1);
    const Value body = lastBody();
    // Flags travel as the texts "true" and "false", not as JSON booleans. After the verification
    // authenticated3dsecure is "true"; the payment without a page in the next test sends "false".
    EXPECT_EQ(body.get("authenticated3dsecure"), Value("true"));
    EXPECT_EQ(body.get("secureValidationRequired"), Value("false"));
    EXPECT_EQ(body.get("netsTransactionId"), Value("N7"));
    EXPECT_EQ(body.get("surchargeFee"), Value("1.5"));
    EXPECT_EQ(delegate->events.back(), "processed");
}

// An empty terminalURL counts as no page, so processPayment needs no verification. The one default
// reply answers both the registration and the payment.
TEST_F(P2pUserTest, RegistrationWithoutA3dSecurePageLetsThePaymentGoAtOnce) {
    answerAll(R"({"errorCode":"9000","netsTransactionId":"N8","terminalURL":"","surchargeFee":""})");
    auto p = person(5);
    p->startPayment();
    env.run();
    p->processPayment();
    env.run();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"registered", "processed"}));
    const Value body = lastBody();
    EXPECT_EQ(body.get("authenticated3dsecure"), Value("false"));
    // The registration's empty fee replaced the "2.50" that person() had set. An empty value in
    // the answer is therefore stored like any other and does not leave the old one standing.
    EXPECT_EQ(body.get("surchargeFee"), Value(""));
    EXPECT_EQ(body.get("requestPaymentId"), Value("R5"));
}

TEST_F(P2pUserTest, APaymentWithoutItsItemSendsNothingAndFails) {
    for (const int kind : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        delegate->events.clear();
        auto p = person(kind);
        // Without its item a person has no amount, text or ids to send. The step must then end in
        // the local failure 12345678 with tag 1583 for each of the five kinds, without touching
        // the network.
        p->objP2pTransactionHistory.reset();
        p->processPayment();
        env.run();
        EXPECT_EQ(delegate->events, std::vector<std::string>{"error 12345678 1583 ''"});
    }
    // Checked once after the loop, because the list of requests covers all five kinds and nothing
    // else in this test sends any.
    EXPECT_TRUE(fake->requests().empty());
}

TEST_F(P2pUserTest, SearchAnswerFillsThePersonFromItsLastEntry) {
    auto p = person(1);
    const Value empty = Value::object({{"errorCode", "9000"}, {"searchProfileList", Value::array({})}});
    p->strUserName = t("Ola");
    // An empty result list still counts as an answer: the delegate hears the validation, while the
    // name "Ola" and the profile id "77" stay as they were.
    p->webserviceResponceParse(empty, 1524);
    EXPECT_EQ(p->strUserName, "Ola");
    EXPECT_EQ(p->strProfileId, "77");
    EXPECT_EQ(delegate->events, std::vector<std::string>{"validated Ola"});

    // Two entries show that the last one wins: "Kari Li" with id 1 is overwritten by "Per Hansen"
    // with id 42. The second entry gives its ids as numbers, and the person must hold them as the
    // texts "42" and "104".
    const Value several = Value::object(
        {{"searchProfileList",
          Value::array({Value::object({{"firstName", "Kari"}, {"lastName", "Li"}, {"profileId", "1"}}),
                        Value::object({{"firstName", "Per"},
                                       {"lastName", "Hansen"},
                                       {"mobileNumber", enciphered("48123456")},
                                       {"isRegistredInP2P", "Y"},
                                       {"bankAccountStatus", "100"},
                                       {"profileStatus", "100"},
                                       {"profileId", 42},
                                       {"profilePhotoId", 104},
                                       {"profilePhotoUpdatedDate", "01.02.2017 10:11:12"}})})}});
    p->parserValidateKesto(several);
    EXPECT_EQ(p->strUserName, "Per Hansen");
    EXPECT_EQ(p->strMobileNumber, "48123456");
    EXPECT_EQ(p->strRegisterInP2P, "Y");
    EXPECT_EQ(p->isAccountActive, "100");
    EXPECT_EQ(p->profileStatus, "100");
    EXPECT_EQ(p->strProfileId, "42");
    EXPECT_EQ(p->profilePhotoId, "104");
    EXPECT_EQ(p->ProfilePhotoUpdatedTime, "01.02.2017 10:11:12");
}

// An empty or null first name also drops the space after it, giving "Hansen". An empty last name
// keeps the space, giving "Per ". An absent, null or empty profile id becomes "0", and that is the
// value checkUserStatus refuses.
TEST_F(P2pUserTest, SearchEntryNamesAndProfileIds) {
    struct Case {
        const char* name;
        Value entry;
        const char* userName;
        const char* profileId;
    } cases[] = {
        {"empty first name", Value::object({{"firstName", ""}, {"lastName", "Hansen"}, {"profileId", "9"}}),
         "Hansen", "9"},
        {"null first name",
         Value::object({{"firstName", Value()}, {"lastName", "Hansen"}, {"profileId", "9"}}), "Hansen", "9"},
        {"no profile id", Value::object({{"firstName", "Per"}, {"lastName", "Hansen"}}), "Per Hansen", "0"},
        {"null profile id", Value::object({{"firstName", "Per"}, {"lastName", ""}, {"profileId", Value()}}),
         "Per ", "0"},
        {"empty profile id", Value::object({{"lastName", "Hansen"}, {"profileId", ""}}), "Hansen", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = person(2);
        p->parserValidateKesto(Value::object({{"searchProfileList", Value::array({c.entry})}}));
        EXPECT_EQ(p->strUserName, c.userName);
        EXPECT_EQ(p->strProfileId, c.profileId);
        // Without this reset the alert of an earlier row would still be there, and a later row
        // that expects none would fail.
        profileHost->sharedAlertView.reset();
        // The expectation is derived from the row: any id other than "0" passes without an alert,
        // and "0" is refused with one.
        EXPECT_EQ(p->checkUserStatus(), std::string(c.profileId) != "0");
        EXPECT_EQ(profileHost->sharedAlertView != nullptr, std::string(c.profileId) == "0");
    }
}

// Here an absent id becomes "0" but a null or empty one becomes "", unlike the search parser,
// which turns all three into "0". The QEL flag is set by the exact text "true"; "TRUE", the number
// 1 and the JSON value true all leave it off.
TEST_F(P2pUserTest, UserInformationReadsProfileIdAndTheExactTrueFlag) {
    struct Case {
        const char* name;
        // Two kinds of nothing are told apart: std::nullopt leaves the key out of the entry, while
        // Value() puts the key in with null.
        std::optional<Value> profileID;  // nullopt: key missing
        std::optional<Value> isQELAccount;
        const char* profileId;
        bool qel;
    } cases[] = {
        {"registered QEL", Value("12"), Value("true"), "12", true},
        {"number id, capital flag", Value(12), Value("TRUE"), "12", false},
        {"missing id, flag as number", std::nullopt, Value(1), "0", false},
        {"null id, JSON flag", Value(), Value(true), "", false},
        {"empty id, no flag", Value(""), std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value entry = Value::object({{"name", "Ola Nordmann"},
                                     {"mobileNumber", enciphered("48123456")},
                                     {"profileStatus", "300"},
                                     {"accountStatus", Value()},
                                     {"profilePhotoId", 101},
                                     {"profilePhotoUpdatedDate", "01.02.2017"}});
        if (c.profileID) entry.set("profileID", *c.profileID);
        if (c.isQELAccount) entry.set("isQELAccount", *c.isQELAccount);
        auto p = person(1);
        // The flag starts as the opposite of what is expected, so the check passes only if the
        // parser writes it in every row, also when the key is absent.
        p->isQELAccount = !c.qel;
        p->parserUserInformation(entry);
        EXPECT_EQ(p->strProfileId, c.profileId);
        EXPECT_EQ(p->isQELAccount, c.qel);
        EXPECT_EQ(p->strUserName, "Ola Nordmann");
        EXPECT_EQ(p->strMobileNumber, "48123456");
        EXPECT_EQ(p->profileStatus, "300");
        // The entry holds null for accountStatus, which is stored as an empty text and not as an
        // absent one.
        EXPECT_EQ(p->accountStatus, "");
        EXPECT_EQ(p->profilePhotoId, "101");
    }
}

// The two checks look at different things. Account status "200" blocks in checkProfileStatusBlock
// but does not stop checkUserStatus. The unregistered id comes before the profile status: the row
// with an empty id and status "200" is blocked, yet shows the unregistered alert and not the fraud
// alert.
TEST_F(P2pUserTest, StatusChecksRefuseWithTheirAlerts) {
    struct Case {
        const char* profileId;
        const char* profileStatus;
        const char* accountStatus;
        bool allowed;
        bool blocked;
        const char* sharedAlertMessage;  // the error alert, or nullptr
        bool fraudAlert;
    } cases[] = {
        {"77", "100", "100", true, false, nullptr, false},
        {"0", "100", "100", false, false, "UNREGISTERED_USER_MONEY_REQUEST", false},
        {"", "200", "100", false, true, "UNREGISTERED_USER_MONEY_REQUEST", false},
        {"77", "200", "100", false, true, nullptr, true},
        {"77", "300", "100", false, false, "DELETED_USER_MONEY_REQUEST", false},
        {"77", "100", "200", true, true, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profileId) + "/" + c.profileStatus + "/" + c.accountStatus);
        auto p = person(2);
        p->strProfileId = t(c.profileId);
        p->profileStatus = t(c.profileStatus);
        p->accountStatus = t(c.accountStatus);
        // Alerts arrive in two places, the shared error alert and the app's own event list. Both
        // are emptied, so what is found below belongs to this row's two calls.
        profileHost->sharedAlertView.reset();
        env.app->events.clear();
        EXPECT_EQ(p->checkUserStatus(), c.allowed);
        EXPECT_EQ(p->checkProfileStatusBlock(), c.blocked);
        if (c.sharedAlertMessage) {
            ASSERT_TRUE(profileHost->sharedAlertView);
            EXPECT_EQ(profileHost->sharedAlertView->message(), platform::Resources::main().text(c.sharedAlertMessage));
            EXPECT_EQ(profileHost->sharedAlertView->title(), "Error");
        } else {
            EXPECT_FALSE(profileHost->sharedAlertView);
        }
        EXPECT_EQ(env.app->events, c.fraudAlert ? std::vector<std::string>{"customAlert |" +
                                                                            platform::Resources::main().text("FRAUD_MESSAGE") +
                                                                            "|OK"}
                                                : std::vector<std::string>{});
    }
}

TEST_F(P2pUserTest, TheCustomersOwnNumberIsRefusedWithoutARequest) {
    // Validation compares the person's number with this one. The refusal comes from inside the
    // call, before the loop runs, and no search request follows it.
    kesto::CustomerProfile::customerProfileShareInsatnce()->setMobileNumber(t("98765432"));
    auto own = person(1);
    own->strMobileNumber = t("98765432");
    own->validateKestoUser();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"own number"});
    env.run();
    EXPECT_TRUE(fake->requests().empty());

    auto other = person(1);
    answerAll(
        R"({"errorCode":"9000","searchProfileList":[{"firstName":"Per","lastName":"Li","profileId":"5"}]})");
    other->validateKestoUser();
    env.run();
    // Counting from 0 is right here, because the refused number sent nothing: the whole list is
    // this one search.
    EXPECT_EQ(sentSince(0), std::vector<std::string>{"profile/searchP2PProfile tokenID isImageNotRequired "
                                                     "searchMobileNumbers"});
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"own number", "validated Per Li"}));
}

// Hands answers to webserviceResponceParse directly, without a request. The tag picks the parser:
// 1557 fills the card fields and the fee, 1568 the user and the item, and 1508 only reports that
// it is done.
TEST_F(P2pUserTest, RepliesReachTheirParsersAndCallbacks) {
    auto p = person(5);
    p->webserviceResponceParse(Value::object({{"errorCode", "9000"}}), 1508);
    p->webserviceResponceParse(
        Value::object(
            {{"errorCode", "9000"}, {"cardType", "VISA"}, {"senderCardNumber", ""}, {"surchargeFee", "3"}}),
        1557);
    EXPECT_EQ(p->objP2pTransactionHistory->strCardType, "VISA");
    EXPECT_EQ(p->objP2pTransactionHistory->strCardNumber, "");
    EXPECT_EQ(p->objP2pTransactionHistory->strTransactionFee, "3");

    // An empty user list leaves the name absent but is still reported as done, which accounts for
    // the first of the two "done 1568" entries below.
    p->webserviceResponceParse(Value::object({{"users", Value::array({})}}), 1568);
    EXPECT_EQ(p->strUserName, std::nullopt);
    p->webserviceResponceParse(
        Value::object({{"users", Value::array({Value::object({{"name", "Kari"},
                                                              {"profileID", "8"},
                                                              {"type", "300"},
                                                              {"transactionId", "T9"},
                                                              {"transactionAmount", "40"},
                                                              {"lastMessage", "Pizza"}})})}}),
        1568);
    EXPECT_EQ(p->strUserName, "Kari");
    EXPECT_EQ(p->strProfileId, "8");
    // In this answer the key transactionId holds what the person keeps as strRequestId, and
    // lastMessage becomes the item's message.
    EXPECT_EQ(p->objP2pTransactionHistory->strRequestId, "T9");
    EXPECT_EQ(p->objP2pTransactionHistory->strMessage, "Pizza");

    // An unknown tag changes nothing.
    p->webserviceResponceParse(Value::object({{"users", Value::array({Value::object({{"name", "X"}})})}}),
                               1599);
    // Tag 1599 has no parser, so the name is not replaced by "X". The delegate is not told either:
    // the list below ends with the second 1568.
    EXPECT_EQ(p->strUserName, "Kari");
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"done 1508", "done 1557", "done 1568", "done 1568"}));
}

// The status "7" is written only when the delegate implements the rejection callback. A delegate
// that hears only errors leaves the item at its old status, even though the request was sent and
// answered.
TEST_F(P2pUserTest, RejectionMarksTheItemOnlyForADelegateThatHearsIt) {
    auto heard = person(5);
    heard->rejectP2pTransactionRquest();
    env.run();
    EXPECT_EQ(sentSince(0),
              std::vector<std::string>{"payment/rejectRequestPayment tokenID requestPaymentId"});
    EXPECT_EQ(heard->objP2pTransactionHistory->strTransactionStatus, "7");
    EXPECT_EQ(delegate->events, std::vector<std::string>{"rejected"});

    auto errorsOnly = std::make_shared<ErrorsOnlyDelegate>();
    auto unheard = person(5);
    // A starting status of "5" makes the difference visible: had the rejection marked the item, it
    // would read "7".
    unheard->objP2pTransactionHistory->strTransactionStatus = t("5");
    unheard->callBackP2pUser = errorsOnly;
    unheard->rejectP2pTransactionRquest();
    env.run();
    EXPECT_EQ(unheard->objP2pTransactionHistory->strTransactionStatus, "5");

    unheard->objP2pTransactionHistory->strRequestId = std::nullopt;
    unheard->rejectP2pTransactionRquest();
    env.run();
    // The two requests are the first rejection of each person. The third call has no request id,
    // so it ends in the local failure with tag 1554 and the count stays at two.
    EXPECT_EQ(fake->requests().size(), 2u) << "no request id: nothing sent";
    EXPECT_EQ(errorsOnly->events, std::vector<std::string>{"error 12345678 1554"});
}

TEST_F(P2pUserTest, MessageDetailAndPushCallsSendTheirBodies) {
    auto p = person(5);
    // All three calls are made before the loop runs once, and all three requests must still go
    // out, in the order of the calls.
    p->sendMessageToUser(t("Hei"));
    p->getTransactionDetail();
    p->getUserDetailForNotification();
    env.run();
    // One service object per person: each call replaces the one before it.
    const auto sent = sentSince(0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "chatV01/sendMessageV01 tokenID message mobileNumber");
    EXPECT_EQ(sent[1], "payment/getTransactionDetailsV02 tokenID transactionDetailId");
    EXPECT_EQ(sent[2], "chatV01/getUserDetailsV01 tokenID requestID");
    EXPECT_EQ(lastBody().get("requestID"), Value("R5"));
}

// Kinds 1, 3 and 5 take the payment text and kinds 2 and 4 the request text. Kind 6 has no
// default, so the item keeps the "Takk" that person() gave it. A typed text such as "Middag" is
// not replaced.
TEST_F(P2pUserTest, EmptyMessageBecomesTheKindsDefault) {
    struct Case {
        int kind;
        const char* text;
        const char* message;
    } cases[] = {{1, "", "KESTO_TEXT"},
                 {3, "", "KESTO_TEXT"},
                 {5, "", "KESTO_TEXT"},
                 {2, "", "REQUEST_MONEY_DEFAULT_MESSAGE"},
                 {4, "", "REQUEST_MONEY_DEFAULT_MESSAGE"},
                 {6, "", "Takk"},
                 {2, "Middag", "Middag"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto p = person(c.kind);
        p->updateMessage(t(c.text));
        // The default messages are texts by key; a typed message stays as it is.
        EXPECT_EQ(p->objP2pTransactionHistory->strMessage, platform::Resources::main().text(c.message));
    }
}

// The People tab's line on a fixed day in Oslo.
class P2pUserPeopleTabTest : public P2pUserTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the clock set below belongs to the env it
        // prepares.
        P2pUserTest::SetUp();
        platform::Clock::setLocalTimeZoneId(std::string("Europe/Oslo"));
        // The value is 11:00 UTC. Oslo went over to summer time that same night, so local time is
        // two hours ahead and the day has only 23 hours. "Today" and "Yesterday" are thus tested
        // on a day where counting in steps of 24 hours could go wrong.
        env.clock->setNow(1490526000.0);  // 2017-03-26 13:00 in Oslo
    }
    void TearDown() override {
        // The zone is set for the whole process and not for this fixture, so it must be given back
        // or the tests that run later would inherit Oslo.
        platform::Clock::setLocalTimeZoneId(std::nullopt);
        P2pUserTest::TearDown();
    }
};

// Types 200 and 300 build the line from the amount, with a wording that depends on the category;
// the other types show the message. The day comes in front: "Today", "Yesterday" or the date. At
// 13:00 the stamp of 11 PM the evening before is less than a day old and must still read
// "Yesterday".
TEST_F(P2pUserPeopleTabTest, SummaryLineByCategoryAndType) {
    struct Case {
        const char* category;
        const char* type;
        const char* stamp;
        const char* message;
        // The amount "1250.50" is shown as 1, a no-break space (the bytes C2 A0), then 250,50. The
        // literals in the table are split after \xA0 because a hex escape takes in every hex digit
        // that follows, and "250" would become part of it.
        const char* line;
        int transationType;
    } cases[] = {
        {"Received", "200", "26.03.2017 09:15:00 AM", "",
         "Today: Sent you kr 1\xC2\xA0"
         "250,50",
         1},
        {"Received", "300", "25.03.2017 11:00:00 PM", "",
         "Yesterday: Is requesting kr 1\xC2\xA0"
         "250,50",
         2},
        {"Sent", "200", "24.03.2017 11:00:00 PM", "",
         "24.03.2017: You sent kr 1\xC2\xA0"
         "250,50",
         1},
        {"Sent", "300", "26.03.2017 12:30:00 PM", "",
         "Today: You request kr 1\xC2\xA0"
         "250,50",
         2},
        {"Received", "100", "26.03.2017 12:30:00 PM", "Hei\nHvordan går det?", "Today: Hei", 3},
        {"Sent", "100", "26.03.2017 12:30:00 PM", "Kommer snart", "Today: Kommer snart", 3},
        {"Received", "400", "", "Ukjent", ": Ukjent", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.type);
        // Nothing is set on this person, not even an item. The parser has to create
        // objP2pTransactionHistory itself, as it is read below.
        auto p = std::make_shared<P2pUser>();
        p->parserLatestTransactionforPeopleTab(Value::object({{"name", "Ola"},
                                                              {"profileID", "12"},
                                                              {"category", c.category},
                                                              {"type", c.type},
                                                              {"transactionAmount", "1250.50"},
                                                              {"lastMessage", c.message},
                                                              {"transactionId", "T1"},
                                                              {"lastMessageTimeStamp", c.stamp}}));
        // Of a message with several lines only the first is shown, so "Hei" and a second line give
        // "Today: Hei". An empty stamp leaves the day empty but keeps the colon: ": Ukjent".
        EXPECT_EQ(p->strTempMessageToDisplay, c.line);
        EXPECT_EQ(p->objP2pTransactionHistory->transationType, c.transationType);
        EXPECT_EQ(p->lastMessageTimeStamp.has_value(), *c.stamp != '\0');
        EXPECT_EQ(p->intUnreadCount, 0);
    }
    auto counted = std::make_shared<P2pUser>();
    counted->parserLatestTransactionforPeopleTab(Value::object({{"type", "100"}, {"unreadCount", 3}}));
    EXPECT_EQ(counted->intUnreadCount, 3);
    // The same person is parsed again, so a null count has to reset the 3 to 0. An absent count
    // gives 0 as well, as the rows above show.
    counted->parserLatestTransactionforPeopleTab(Value::object({{"type", "100"}, {"unreadCount", Value()}}));
    EXPECT_EQ(counted->intUnreadCount, 0);
}

// When the amount cannot be read, the line falls back to the message instead of the "You sent kr"
// wording. This test runs without the Oslo fixture, so "Today" rests on the day shown by the base
// fixture's clock.
TEST_F(P2pUserTest, AnAmountThatDoesNotReadIsNeverShownAsNaN) {
    const std::pair<const char*, std::optional<Value>> amounts[] = {
        {"null", Value()}, {"missing", std::nullopt}, {"not a number", Value("abc")},
        {"empty", Value("")}, {"out of range", Value("1e999999")}, {"a list", Value::array({})},
    };
    for (const auto& [name, amount] : amounts) {
        SCOPED_TRACE(name);
        auto entry = Value::object({{"category", "Sent"}, {"type", "200"}, {"lastMessage", "Middag"},
                                    {"lastMessageTimeStamp", "26.03.2017 12:30:00 PM"}});
        // The row "missing" leaves the key out altogether, while "null" sets it to null. Both must
        // end in the same line.
        if (amount) entry.set("transactionAmount", *amount);
        auto p = std::make_shared<P2pUser>();
        p->parserLatestTransactionforPeopleTab(entry);
        const std::string line = p->strTempMessageToDisplay.value_or("");
        EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
        EXPECT_EQ(line.find("kr"), std::string::npos) << "the row shows no amount";
        EXPECT_EQ(line, "Today: Middag");
    }
}

TEST_F(P2pUserTest, PersonWithoutAPhotoShowsThePlaceholderAtOnce) {
    auto p = person(1);
    std::vector<std::string> heard;
    p->addImageUpdateCallback([&](const std::shared_ptr<P2pUser>& who, const Text& path) {
        heard.push_back(who->strMobileNumber.value_or("") + " " + path.value_or("(nil)"));
    });
    // An empty photo id means there is nothing to fetch. The callback hears an absent path inside
    // loadImage itself, and the person counts as loaded but without an available image.
    p->profilePhotoId = t("");
    p->loadImage();
    EXPECT_EQ(heard, std::vector<std::string>{"91234567 (nil)"});
    EXPECT_TRUE(p->isImageLoaded());
    EXPECT_FALSE(p->isImageAvailable());
    EXPECT_EQ(p->profileImage, std::nullopt);
    // The first answer used up the callback, so a second load finds nobody to tell and the count
    // stays at one.
    p->loadImage();
    env.run();
    EXPECT_EQ(heard.size(), 1u) << "a callback hears one answer";
    EXPECT_TRUE(fake->requests().empty());
}

TEST_F(P2pUserTest, PhotoCallbacksHearOneLoadEach) {
    kesto::LruCacheIndex::setShared(std::make_shared<kesto::testing::MemoryLruCacheIndex>());
    auto executor = std::make_shared<platform::ManualExecutor>();
    // A manual executor runs background work only when drain() is called, so the test decides when
    // a picture is decoded. It must be installed before loadImage.
    platform::BackgroundExecutor::setShared(executor);
    // Answers, decodes, hand-backs and loaded blocks, until nothing is left.
    auto settle = [&] {
        // One step can create work for the other side, as an answer queues a decode and a decode
        // queues a hand-back. The loop goes on until neither side ran anything; the limit of ten
        // keeps work that renews itself from hanging the test.
        for (int round = 0; round < 10; ++round)
            if (platform::MainLoop::main().runUntilIdle() + executor->drain() == 0) return;
    };
    const auto picture =
        platform::FileSystem::readAll(std::string(KESTO_TEST_DATA_DIR) + "/data/pictures/tiny.png");
    ASSERT_TRUE(picture);
    fake->respondToUrl(std::string(kP2P) + "SplitBillGroup/fetchRequestedImage",
                       FakeReply::body(200, R"({"requestedImage":")" +
                                                kesto::TFLEncodeDecode::encodeByBase64(*picture) + R"("})"));
    auto p = person(1);
    p->profilePhotoId = t("101");
    p->ProfilePhotoUpdatedTime = t("01.02.2017 10:11:12");
    std::vector<std::string> heard;
    auto record = [&](const char* name) {
        // The inner function holds heard by reference, so the vector must outlive the person's
        // callbacks. A path counts as a file only when it is present and not empty.
        return [&heard, name](const std::shared_ptr<P2pUser>&, const Text& path) {
            heard.push_back(std::string(name) + (path && !path->empty() ? " file" : " none"));
        };
    };
    p->addImageUpdateCallback(record("first"));
    p->addImageUpdateCallback(record("second"));
    p->loadImage();
    // Available is already true before anything has arrived: it tells that the person has a photo
    // to load, while loaded tells that the load has ended.
    EXPECT_TRUE(p->isImageAvailable());
    EXPECT_FALSE(p->isImageLoaded());
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"first file", "second file"}));
    EXPECT_TRUE(p->isImageLoaded());
    EXPECT_TRUE(p->isImageAvailable());
    ASSERT_TRUE(p->profileImage);
    EXPECT_TRUE(platform::FileSystem::exists(*p->profileImage));

    // The next load answers only the callbacks added since.
    p->addImageUpdateCallback(record("third"));
    p->loadImage();
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"first file", "second file", "third file"}));
}

}  // namespace
