// The error table and the newer road's error reporter: texts by code, the
// four action codes, and the completion rules of ErrorHandler.
#include "platform/testing/TemporaryFolder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/road/ErrorHandler.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/testing/RecordingAppDelegate.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/Resources.h"

namespace {

using kesto::ErrorHandler;
using kesto::ResponseInfo;
using kesto::testing::RecordingAppDelegate;

// Texts answer their keys unless a test writes a table.
class ErrorReportingTest : public ::testing::Test {
protected:
    // The folder is still empty here, so a lookup finds no table and expectations can name keys
    // such as ERROR_CODE_4011. Texts, session values and the delegate are shared by the whole
    // process, which is why they are set afresh for each test.
    void SetUp() override {
        platform::Resources::setMainFolder(folder);
        kesto::Utils::resetSessionValues();
        app = RecordingAppDelegate::install();
    }
    // Takes the shared delegate and text folder away while the members are still alive. The
    // temporary folder goes only when the fixture is destroyed, after this method, so the
    // resources never point at a deleted folder.
    void TearDown() override {
        kesto::AppDelegateServices::setShared(nullptr);
        platform::Resources::resetMain();
        kesto::Utils::resetSessionValues();
    }
    // Replaces the whole table rather than adding to it, since opening the stream truncates the
    // file. The stream is a temporary that closes at the end of its own statement, so the text is
    // on disk before the folder is set again and read.
    void writeTexts(const std::string& text) {
        std::ofstream(folder / "Localizable.strings") << text;
        platform::Resources::setMainFolder(folder);  // drops what was read before
    }

    platform::testing::TemporaryFolder temporary{"kesto-errors"};
    // Has to stay declared after `temporary`, because members are initialised in the order of
    // declaration and this one asks the other for its path.
    std::filesystem::path folder = temporary.path();
    std::shared_ptr<RecordingAppDelegate> app;
};

// Builds one table out of three groups of codes and runs it through a single loop, checking both
// the text answered and what the lookup made the delegate do.
TEST_F(ErrorReportingTest, EveryCodeMapsToItsTextOrAction) {
    struct Row {
        int32_t code;
        // An empty string and nullopt are different results here: 1003, 1031 and 4060 answer an
        // empty text, 1026 answers none.
        std::optional<std::string> text;  // nullopt: no text at all (1026)
        std::vector<std::string> events;
    };
    std::vector<Row> rows;
    // These statuses share one text. The rows for 299, 305, 416 and 506 further down hold the
    // neighbouring numbers to the default.
    for (int32_t status : {300, 302, 304, 400, 404, 409, 415, 500, 503, 505})
        rows.push_back({status, "SERVER_PROCESSING_ERROR", {}});
    const std::vector<int32_t> ownKeys = {
        1004, 1005, 1006, 1007, 1008, 1009,  1023,  1024,  1025, 1027, 1101, 1102, 1103, 1104, 2005,
        2006, 2009, 2011, 2013, 2014, 2015,  2017,  2018,  3001, 3004, 3005, 3006, 3007, 4002, 4008,
        4011, 4014, 4017, 4021, 4033, 4034,  4038,  4039,  4041, 4042, 4044, 4045, 4046, 4051, 4053,
        4054, 4057, 4059, 4061, 4062, 6001,  6002,  6003,  6004, 6005, 6006, 6013, 7000, 7004, 8002,
        8003, 8005, 8007, 8008, 8009, 8010,  8011,  8012,  8013, 8014, 8015, 8016, 8017, 8018, 8019,
        8020, 8022, 9110, 9112, 9113, 9114,  9115,  9116,  9117, 9118, 9119, 9121, 9122, 9123, 9124,
        9125, 9126, 9127, 9128, 9129, 9135,  9136,  9137,  9142, 9143, 9144, 9146, 9147, 9156, 9157,
        9158, 9159, 9160, 9161, 9162, 10002, 10003, 10005, 10006};
    // Guards the list itself: a key lost in an edit would otherwise just go untested. A deliberate
    // addition or removal has to change this number too.
    ASSERT_EQ(ownKeys.size(), 114u);
    // The expected key is built from the number, so 4011 expects ERROR_CODE_4011. Codes whose key
    // is not formed this way belong in the named rows below.
    for (int32_t code : ownKeys) rows.push_back({code, "ERROR_CODE_" + std::to_string(code), {}});
    // The default rows include gaps between neighbouring keys, such as 4001 between 4000 and 4002
    // or 8021 between 8020 and 8022, so a lookup by range instead of by exact code would fail. The
    // default text is also the own text of 1024.
    const std::vector<Row> named = {
        {1029, "BANK_ID_AUTHENTICATION_FAILED", {}},
        {4000, "PIN_NOT_VALID", {}},
        {4007, "NAME_ERROR_MESSAGE_CODE", {}},
        {10001, "LOYALTY_IS_ALREADY_ADDED", {}},
        {123456789, "NETWORK_NOT_AVAILABLE", {}},
        {-1012, "CERTIFICATE_ERROR_TEXT", {}},
        {-1001, "TRANSACTION_REQUEST_TIMEOUT_TEXT", {}},
        // The actions.
        {1003, "", {"logoutOtherDevice 0"}},
        {1031, "", {"logoutOtherDevice 1"}},
        {4060, "", {"logoutServerDown"}},
        {1026, std::nullopt, {"alert 1026"}},
        // Everything else falls to the default, boundaries of the status ranges included.
        {299, "ERROR_CODE_1024", {}},
        {305, "ERROR_CODE_1024", {}},
        {416, "ERROR_CODE_1024", {}},
        {506, "ERROR_CODE_1024", {}},
        {0, "ERROR_CODE_1024", {}},
        {9000, "ERROR_CODE_1024", {}},
        {8787, "ERROR_CODE_1024", {}},
        {5000, "ERROR_CODE_1024", {}},
        {12345678, "ERROR_CODE_1024", {}},
        {1028, "ERROR_CODE_1024", {}},
        {4001, "ERROR_CODE_1024", {}},
        {8021, "ERROR_CODE_1024", {}},
        {9111, "ERROR_CODE_1024", {}},
        {10004, "ERROR_CODE_1024", {}},
        {-1, "ERROR_CODE_1024", {}},
    };
    rows.insert(rows.end(), named.begin(), named.end());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // Only the events are cleared for each row. The alerts pile up over the whole table, and
        // the count after the loop relies on that.
        app->events.clear();
        EXPECT_EQ(kesto::Utils::getErrorMessage(row.code), row.text);
        EXPECT_EQ(app->events, row.events);
    }
    // The 1026 alert and its flags.
    ASSERT_EQ(app->alerts.size(), 1u);
    const kesto::AppAlert& alert = app->alerts[0];
    EXPECT_FALSE(alert.title.has_value());
    EXPECT_EQ(alert.message, "ERROR_CODE_1026");
    EXPECT_EQ(alert.cancelButton, "CANCEL_BUTTON_TEXT");
    EXPECT_EQ(alert.otherButtons,
              (std::vector<std::string>{"BANKID_MOBILE_SCREEN_TITLE", "BANKID_SCREEN_TITLE"}));
    // No button of the alert has been pressed at this point, so looking up the code is enough to
    // raise the flag.
    EXPECT_TRUE(kesto::Utils::getBankidAuthReqFor1026());
    // Even 200 gets the server error text, so the answer cannot be used to tell a good status from
    // a bad one.
    EXPECT_EQ(kesto::Utils::getHTTPErrorCodeString(200), "SERVER_PROCESSING_ERROR");
}

// The table written here leaves out NETWORK_NOT_AVAILABLE and SERVER_PROCESSING_ERROR on purpose
// of the rows below: a key without a text still shows as itself next to keys that have one.
TEST_F(ErrorReportingTest, ShowErrorMessageShowsTextsAndLetsActionsTakeOver) {
    writeTexts(R"("ERROR_TEXT" = "Error"; "OK_BUTTON_TEXT" = "OK"; "ERROR_CODE_4011" = "Card blocked";)");
    struct Row {
        int32_t code;
        std::vector<std::string> events;
    };
    // An event reads title, message and button, parted by bars. 8787 shows nothing although
    // getErrorMessage answers the default text for it, so showErrorMessage treats that code apart.
    // For the four action codes the action is the only event: no alert follows the empty or absent
    // text.
    const std::vector<Row> rows = {
        {8787, {}},
        {123456789, {"customAlert Error|NETWORK_NOT_AVAILABLE|OK"}},
        {4011, {"customAlert Error|Card blocked|OK"}},
        {404, {"customAlert Error|SERVER_PROCESSING_ERROR|OK"}},
        {1031, {"logoutOtherDevice 1"}},
        {1003, {"logoutOtherDevice 0"}},
        {4060, {"logoutServerDown"}},
        {1026, {"alert 1026"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        app->events.clear();
        kesto::Utils::showErrorMessage(row.code);
        EXPECT_EQ(app->events, row.events);
    }
    // Without an application delegate nothing is shown and nothing fails.
    kesto::AppDelegateServices::setShared(nullptr);
    kesto::Utils::showErrorMessage(404);
    // The empty text depends on the code and not on a delegate being there, so a caller still sees
    // 1031 as a code without a text to show.
    EXPECT_EQ(kesto::Utils::getErrorMessage(1031), "");
}

// Parts left out stay nil, which is not the same as passing an empty string; the tests use both
// forms to show that an empty client error or message counts as none.
std::shared_ptr<ResponseInfo> info(std::optional<std::string> code,
                                   std::optional<std::string> message = std::nullopt,
                                   std::optional<std::string> clientError = std::nullopt) {
    auto made = std::make_shared<ResponseInfo>();
    made->setResponseCode(std::move(code));
    made->setResponseMessage(std::move(message));
    made->setClientErrorCode(std::move(clientError));
    return made;
}

// Each row is followed through two moments: right after the call, and after the alert, if there is
// one, has been dismissed. The completion gets true when an action code took over and false when
// an alert was dismissed or held back.
TEST_F(ErrorReportingTest, HandleErrorCompletesOnceAtOnceOrOnDismissal) {
    struct Row {
        const char* name;
        std::shared_ptr<ResponseInfo> info;
        bool onlyMandatory;
        std::vector<std::string> events;
        std::optional<bool> atOnce;  // the completion's value before any dismissal; nullopt: not yet called
        // Must be filled in for every row, since the end of the loop dereferences it without
        // asking. Where the completion came at once, it repeats that value.
        std::optional<bool> afterDismissal;
    };
    // Only-mandatory holds back alerts but not actions: 4011 becomes silent and completes with
    // false, while 4060 still logs out. An action code also wins over a client error, as 1031 with
    // CE_1000 shows. The digit ending an errorAlert event is 0 for a message shown as it is and 1
    // for a key.
    const std::vector<Row> rows = {
        {"no information", nullptr, false, {"errorAlert SERVER_PROCESSING_ERROR 1"}, std::nullopt, false},
        {"no information, only mandatory", nullptr, true, {}, false, false},
        {"client error",
         info(std::nullopt, std::nullopt, "CE_1001"),
         false,
         {"errorAlert CE_1001 1"},
         std::nullopt,
         false},
        {"client error, only mandatory", info(std::nullopt, std::nullopt, "CE_1001"), true, {}, false, false},
        {"client error with an action code, only mandatory",
         info("1031", std::nullopt, "CE_1000"),
         true,
         {"logoutOtherDevice 1"},
         true,
         true},
        {"empty client error is no client error",
         info("", std::nullopt, ""),
         false,
         {"errorAlert SERVER_PROCESSING_ERROR 1"},
         std::nullopt,
         false},
        {"empty code", info(""), false, {"errorAlert SERVER_PROCESSING_ERROR 1"}, std::nullopt, false},
        {"1031", info("1031", "m"), false, {"logoutOtherDevice 1"}, true, true},
        {"1003", info("1003"), false, {"logoutOtherDevice 0"}, true, true},
        {"4060", info("4060"), true, {"logoutServerDown"}, true, true},
        {"1026", info("1026"), false, {"alert 1026"}, true, true},
        {"message shown as it is", info("4011", "m"), false, {"errorAlert m 0"}, std::nullopt, false},
        {"no message: the code's key",
         info("4011"),
         false,
         {"errorAlert ERROR_CODE_4011 1"},
         std::nullopt,
         false},
        {"other code, only mandatory", info("4011", "m"), true, {}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->events.clear();
        // Emptied for each row so that index 0 below is the alert of this row and not one left by
        // an earlier row.
        app->errorAlerts.clear();
        // A list instead of a single flag, so that a completion called twice is caught as well as
        // one never called.
        std::vector<bool> completions;
        ErrorHandler::instance().handleError(row.info, row.onlyMandatory,
                                             [&](bool tookOver) { completions.push_back(tookOver); });
        EXPECT_EQ(app->events, row.events);
        if (row.atOnce) {
            // Comparing the whole list checks the value and that there was exactly one call.
            EXPECT_EQ(completions, std::vector<bool>{*row.atOnce});
        } else {
            EXPECT_TRUE(completions.empty());
        }
        if (!app->errorAlerts.empty()) {
            app->dismissErrorAlert(0);
            app->dismissErrorAlert(0);  // a second dismissal reports nothing more
        }
        // Counts the calls from both moments together: a completion that ran at once must not run
        // again, and one that waited must have run by now.
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0], *row.afterDismissal);
    }
    // The two-argument form is the same with only-mandatory NO.
    app->events.clear();
    bool called = false;
    ErrorHandler::instance().handleError(info("4011"), [&](bool) { called = true; });
    EXPECT_EQ(app->events, std::vector<std::string>{"errorAlert ERROR_CODE_4011 1"});
    // The alert is still up, so the completion has to wait here just as it does in the
    // three-argument form.
    EXPECT_FALSE(called);
}

// Settles which source wins for a message: a client error first, then the code's absence, then the
// message received, and last the text of the code.
TEST_F(ErrorReportingTest, MessagesAndInAppCodes) {
    writeTexts(R"("CE_999" = "Unreadable answer"; "ERROR_CODE_4011" = "Card blocked";)");
    const ErrorHandler& handler = ErrorHandler::instance();
    EXPECT_EQ(handler.getErrorMessage(nullptr), "SERVER_PROCESSING_ERROR");
    // Without a code the message "m" is not used, although it is there.
    EXPECT_EQ(handler.getErrorMessage(info("", "m")), "SERVER_PROCESSING_ERROR");
    EXPECT_EQ(handler.getErrorMessage(info("4011", "m", "CE_999")), "Unreadable answer");
    // The table has a text for 4011, yet the message received goes before it; the next check shows
    // that an empty one does not.
    EXPECT_EQ(handler.getErrorMessage(info("4011", "m")), "m");
    EXPECT_EQ(handler.getErrorMessage(info("4011", "")), "Card blocked");
    EXPECT_EQ(handler.getClientErrorCode(1000), std::nullopt);

    // Two pairs of codes have a number of their own. The remaining rows, a missing code, one that
    // is not a number and even 9000, share 999.
    for (const auto& [code, expected] :
         std::vector<std::pair<std::optional<std::string>, int32_t>>{{"8107", 301},
                                                                     {"8108", 301},
                                                                     {"7000", 451},
                                                                     {"8105", 451},
                                                                     {"9000", 999},
                                                                     {std::nullopt, 999},
                                                                     {"x", 999}}) {
        EXPECT_EQ(handler.generateInAppSpecificErrorCodeFromResponse(info(code)), expected)
            << code.value_or("nil");
    }
    bool dismissed = false;
    // The flag turns true only if the completion is called with false, so a completion that never
    // runs and one that reports a takeover both fail the check below.
    ErrorHandler::instance().showDefaultError([&](bool tookOver) { dismissed = !tookOver; });
    // The message lookups above raise no alert themselves, so the only one here comes from
    // showDefaultError.
    ASSERT_EQ(app->errorAlerts.size(), 1u);
    EXPECT_EQ(app->errorAlerts[0].message, "SERVER_PROCESSING_ERROR");
    app->dismissErrorAlert(0);
    EXPECT_TRUE(dismissed);
}

}  // namespace
