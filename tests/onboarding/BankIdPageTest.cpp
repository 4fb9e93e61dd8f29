// The BankID page against the back-end double: a 1026 log-on opens it from
// the app's BankID alert, the page's "js2ios://" reports (as a table) lead to
// a confirmation with the back end or a failure, the stored BankID status says
// 1 only after a confirmed check, the loader an opener puts up when it hears
// the outcome stays, and the log-on after a confirmed check carries the
// BankID flag.
#include <gtest/gtest.h>

#include "PasscodeTestSupport.h"

#include "onboarding/BankIDValidationViewController.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/road/LoaderToken.h"
#include "platform/ui/WebView.h"
#include "sim/device/JourneySupport.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

class Listener : public bankIDValidationDelegate {
public:
    void bankIDValidationCompletedWithSuccess(bool success, bool cancel) override {
        heard.push_back({success, cancel});
        // An opener that starts a call of its own on the outcome holds the
        // loader for it.
        if (startsCallOnOutcome) ownCall = LoaderToken::show();
    }
    std::vector<std::pair<bool, bool>> heard;
    bool startsCallOnOutcome = false;
    LoaderToken ownCall;
};

// The report a page makes: "js2ios://" and percent-escaped JSON.
std::string report(const std::string& json) { return sim::bankIdPageReport(json); }

class BankIdPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.setUp();
        ASSERT_TRUE(app.launchToPasscode());
        app.backend->clearRecords();
    }
    void TearDown() override {
        page.reset();
        app.tearDown();
    }
    // The page opened over the passcode screen, as an opener with `listener` does.
    void openPage(int details = 3) {
        AppDelegate::shared()->setupBankIDForMobile(false, AppOnDouble::top(), details, listener);
        ASSERT_TRUE(app.runUntil([&] { return shownPage() != nullptr; }));
        page = shownPage();
        app.runUntil([] { return false; }, 0.5);
    }
    static std::shared_ptr<BankIDValidationViewController> shownPage() {
        std::shared_ptr<ui::ViewController> presented;
        for (const auto& shower : {std::static_pointer_cast<ui::ViewController>(AppOnDouble::rootNavigation()), AppOnDouble::top()})
            if (!presented && shower) presented = shower->presentedViewController();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented);
        return nav ? std::dynamic_pointer_cast<BankIDValidationViewController>(nav->topViewController()) : nullptr;
    }
    size_t confirmations() const {
        size_t count = 0;
        for (const auto& record : app.backend->records()) count += record.endpointKey == "VALIDATE_BANKID_URL";
        return count;
    }

    AppOnDouble app;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<BankIDValidationViewController> page;
};

struct ReportCase {
    const char* what;
    std::string url;
    std::optional<std::string> confirmationCode;  // the double's answer, when asked
    bool loaded;                                  // the web view loads the address
    size_t confirmations;
    std::vector<std::pair<bool, bool>> heard;
    int32_t storedStatus;  // the status kept afterwards (7 before)
    bool pageClosed;
};

TEST_F(BankIdPageTest, EachReportOfThePage) {
    const std::vector<ReportCase> cases = {
        {"passed and confirmed", report(R"({"functionname":"done","args":["1","x"]})"), {}, false, 1,
         {{true, false}}, 1, true},
        {"passed, capital scheme", "JS2IOS://" + report(R"({"functionname":"done","args":[1,2]})").substr(9), {},
         false, 1, {{true, false}}, 1, true},
        {"passed, refused by the back end", report(R"({"functionname":"done","args":[1,2]})"), "4000", false, 1,
         {}, 7, false},
        {"failed", report(R"({"functionname":"done","args":[3,"x"]})"), {}, false, 0, {{false, false}}, 3, true},
        {"one argument only", report(R"({"functionname":"done","args":[1]})"), {}, false, 0, {{false, false}}, 0,
         true},
        {"an object as status", report(R"({"functionname":"done","args":[{},1]})"), {}, false, 0,
         {{false, false}}, 0, true},
        {"no function name", report(R"({"args":[1,2]})"), {}, false, 0, {}, 7, false},
        {"not JSON", "js2ios://%7Bnot", {}, false, 0, {}, 7, false},
        {"an ordinary address", "https://bankid.double.test/next", {}, true, 0, {}, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Utils::setBankIDStatus(7);
        listener->heard.clear();
        app.backend->clearRecords();
        app.backend->clearFaults();
        if (c.confirmationCode) {
            sim::BackendDouble::Fault fault;
            fault.errorCode = platform::Value(*c.confirmationCode);
            app.backend->setFault("VALIDATE_BANKID_URL", fault);
        }
        openPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->webViewBankID()->navigate(ui::WebRequest(c.url)), c.loaded);
        app.runUntil([] { return false; }, 1);
        EXPECT_EQ(confirmations(), c.confirmations);
        EXPECT_EQ(listener->heard, c.heard);
        EXPECT_EQ(Utils::getBankIDStatus(), c.storedStatus);
        EXPECT_EQ(shownPage() == nullptr, c.pageClosed);
        if (c.confirmationCode) {
            EXPECT_EQ(AppOnDouble::takeAlert(), Utils::getErrorMessage(std::stoi(*c.confirmationCode)).value_or("?"));
        }
        if (!c.pageClosed) {
            // Cancel: the flag for 1026 comes down and the status stays.
            Utils::setBankidAuthReqFor1026(true);
            listener->heard.clear();
            page->cancelBtnClickFromBar();
            app.runUntil([] { return false; }, 1);
            EXPECT_EQ(listener->heard, (std::vector<std::pair<bool, bool>>{{false, true}}));
            EXPECT_FALSE(Utils::getBankidAuthReqFor1026());
            EXPECT_EQ(Utils::getBankIDStatus(), 7);
            EXPECT_EQ(shownPage(), nullptr);
        }
        page.reset();
    }
}

TEST_F(BankIdPageTest, TheLoaderTheOpenerPutsUpOnTheOutcomeStays) {
    const struct {
        const char* what;
        std::string url;
        bool success;
    } cases[] = {
        {"passed and confirmed", report(R"({"functionname":"done","args":["1","x"]})"), true},
        {"failed", report(R"({"functionname":"done","args":[3,"x"]})"), false},
    };
    listener->startsCallOnOutcome = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener->heard.clear();
        openPage();
        ASSERT_TRUE(page);
        page->webViewBankID()->navigate(ui::WebRequest(c.url));
        app.runUntil([] { return false; }, 1);
        ASSERT_EQ(listener->heard, (std::vector<std::pair<bool, bool>>{{c.success, false}}));
        EXPECT_EQ(shownPage(), nullptr);
        // The page has closed and its own call is over; the opener's call is
        // still on its way, so the window still takes no touches.
        EXPECT_NE(Utils::loadingOverlayViews().dimming, nullptr);
        listener->ownCall.release();
        EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
        page.reset();
    }
}

TEST_F(BankIdPageTest, ConfirmationFailingInTransportKeepsThePageAndTheStatus) {
    Utils::setBankIDStatus(0);
    sim::BackendDouble::Fault fault;
    fault.status = 500;
    app.backend->setFault("VALIDATE_BANKID_URL", fault);
    openPage();
    page->webViewBankID()->navigate(ui::WebRequest(report(R"({"functionname":"done","args":[1,2]})")));
    app.runUntil([] { return false; }, 1);
    EXPECT_EQ(AppOnDouble::takeAlert(), text("SERVER_PROCESSING_ERROR"));
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(Utils::getBankIDStatus(), 0);
    EXPECT_NE(shownPage(), nullptr);
}

TEST_F(BankIdPageTest, LogOnThatNeedsBankIdGoesThroughThePage) {
    app.backend->withWorld([](sim::World& world) { world.customerWithMobileNumber("98765432")->bankIdRequired = true; });
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return app.logOns().size() == 1 && AppOnDouble::frontAlert(); }));
    auto alert = AppOnDouble::frontAlert();
    ASSERT_EQ(alert->tag(), AppDelegate::kBankIdFor1026AlertTag);
    // The BankID button (not on mobile) opens the page for the app delegate.
    alert->clickButtonAtIndex(2);
    ASSERT_TRUE(app.runUntil([&] { return shownPage() != nullptr; }));
    page = shownPage();
    EXPECT_EQ(page->bankIdUrl().rfind("https://bankid.double.test/auth?kind=desktop", 0), 0u);
    page->webViewBankID()->navigate(ui::WebRequest(report(R"({"functionname":"done","args":["1","ok"]})")));
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    EXPECT_EQ(confirmations(), 1u);
    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 2u);
    EXPECT_EQ(logOns[1].json->get("forcedBankIDAuthenticated")->describe(), "1");
}

}  // namespace
}  // namespace kesto::testing
