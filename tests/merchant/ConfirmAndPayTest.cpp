// The confirm-and-pay screen, its outcome and return, the receipt view and
// the detail page over the whole app and the in-process double on the
// virtual clock: one table of (merchant kind, what the screen is told to do,
// the double's reply) against (requests sent, outcome, what the customer is
// told, where she lands, what a merchant app is answered); the receipt rows
// by status; the progress dots; the 3-D Secure report acted on once;
// check-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "backend/road/UnknownPaymentOutcome.h"
#include "foundation/Utils/KeychainItems.h"
#include "merchant/P2bPaymentDetailViewController.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/PaymentProgressView.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "merchant/inapp/InterAppCommunicationManager.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegateExtension.h"
#include "shell/OutcomeHold.h"
#include "platform/Resources.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/server/World.h"
#include "tests/support/AppOverDoubleFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::P2bPaymentDetailViewController;
using kesto::P2bProcessPaymentViewController;
using kesto::P2BTransactionBMO;
using kesto::PaymentReceptInfoView;
namespace ui = platform::ui;

using kesto::testing::text;

class ConfirmAndPayTest : public kesto::testing::AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        kesto::Utils::setCardID(std::string("CARD-1"));
        settle();
        backend->clearRecords();
    }

    // A payment of `kind` as the due list or a push would open it.
    static std::shared_ptr<P2BTransactionBMO> payment(int kind, const std::string& transactionId,
                                                      const std::string& invoiceId = "") {
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->merchant->enumTypeOfMerchant = kesto::MerchantType{kind};
        bmo->merchant->saleUnitName = "Kaffebrenneriet Torget";
        bmo->transaction->kestoTransactionId = transactionId;
        bmo->transaction->kestoInvoiceId = invoiceId;
        bmo->transaction->amount = "120,00";
        return bmo;
    }
    // A till payment registered at the double, as the amount screen leaves it.
    std::shared_ptr<P2BTransactionBMO> registeredTill() {
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->merchant->saleUnitId = "8001";
        bmo->merchant->serialNumber = "10001";
        bmo->merchant->setSaleUnitType("1");
        bmo->transaction->amount = "150";
        bool done = false;
        bmo->registerP2BWithCompletionHandler([&](const auto&) { done = true; });
        for (int i = 0; i < 100 && !done; ++i) step(0.01);
        bmo->transaction->transactionText = "Kaffe";
        bmo->enumAplicationNavigation = kesto::MerchantNavigation::closeAndDismiss;
        backend->clearRecords();
        return bmo;
    }
    // A hotel's app's payment as the coordinator leaves it once registered:
    // read from its URL, validated and registered at the double.
    std::shared_ptr<P2BTransactionBMO> registeredInApp() {
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        kesto::Utils::setMobileNumberInKeychain("98765432");
        auto coordinator = std::dynamic_pointer_cast<kesto::InterAppCommunicationManager>(kesto::InAppPaymentAnswer::shared());
        coordinator->setAppIdentifierString("test.kesto.bryggen");
        coordinator->handleOpenUrl(
            "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1"
            "&merchantSerialNumber=400101&fallbackURL=bryggen%3A%2F%2Fdone&data=xyz");
        auto bmo = coordinator->pendingPayment();
        bool validated = false, registered = false;
        bmo->validateMerchantWithCompletionHandler([&](const auto&) { validated = true; });
        for (int i = 0; i < 100 && !validated; ++i) step(0.01);
        bmo->registerInAppWithCompletionHandler([&](const auto&) { registered = true; });
        for (int i = 0; i < 100 && !registered; ++i) step(0.01);
        backend->clearRecords();
        return bmo;
    }
    // What the hotel's app was answered, decoded.
    static std::vector<std::string> merchantAppAnswers() {
        std::vector<std::string> found;
        const std::string fallback = "bryggen://done";
        for (const auto& url : ui::Application::shared()->openedURLs())
            if (url.rfind(fallback, 0) == 0)
                found.push_back(kesto::InAppPaymentProcessManager::decodeURLString(url.substr(fallback.size())).value_or("?"));
        return found;
    }
    // The screen presented in its own flow over the tab bar, as the shell does.
    std::shared_ptr<P2bProcessPaymentViewController> open(const std::shared_ptr<P2BTransactionBMO>& bmo) {
        auto screen = std::make_shared<P2bProcessPaymentViewController>();
        screen->setTransactionInProcess(bmo);
        flow = ui::NavigationController::withRoot(screen);
        nav()->topViewController()->presentViewController(flow, false);
        settle();
        return screen;
    }
    std::vector<std::string> merchantPaths() const {
        std::vector<std::string> paths;
        for (const auto& record : backend->records())
            if (record.path.starts_with("/p2bMobileWebService/v"))
                paths.push_back(record.path.substr(std::string("/p2bMobileWebService/").size()));
        return paths;
    }

public:
    // The roads she pays a business on from this screen, each with the
    // endpoint that pays it.
    struct Road {
        const char* name;
        int kind;
        const char* path;
    };
    static constexpr Road kRoads[] = {{"till", 1, "v1/payment/process"},
                                      {"invoice", 6, "v1/payment/invoice/approve"},
                                      {"in-app", 3, "v1/payment/inapp/process"}};
    // A payment of `road` as the screen is given it.
    std::shared_ptr<P2BTransactionBMO> paymentOn(const Road& road) {
        return road.kind == 1 ? registeredTill() : road.kind == 3 ? registeredInApp() : payment(6, "", "INV-3001");
    }
    // The bank's next answer, changed by `change`.
    template <class Change>
    static kesto::sim::BackendDouble::Fault nextAnswer(Change&& change) {
        kesto::sim::BackendDouble::Fault fault;
        fault.once = true;
        change(fault);
        return fault;
    }

protected:
    std::shared_ptr<ui::NavigationController> flow;
};

// stays: Pay has no payment step for the kind; the screen stays with its dots.
enum class Lands { detail, waitsForTap, bankId, answered, stays };

// A payment of a merchant kind, how the bank replies, and what the screen
// sends, shows and lands on.
struct KindReplyCase {
    const char* name;
    int kind;
    int identifier;  // 0: she taps Pay
    std::string transactionId, invoiceId;
    std::optional<kesto::sim::BackendDouble::Fault> fault;
    const char* faultPath;
    std::vector<std::string> paths;
    kesto::PaymentOutcome outcome;
    std::string told;
    Lands lands;
    // A merchant app's payment: how its answer begins once she is done
    // (after her tap when the screen waits for one); "" for none yet.
    std::string answer = "";
    // The time limit passes while the bank works on the payment.
    bool limitPassesAtBank = false;
};

void PrintTo(const KindReplyCase& c, std::ostream* out) { *out << c.name; }

std::vector<KindReplyCase> kindReplyCases() {
    using kesto::testing::text;
    auto code = [](const char* c) {
        kesto::sim::BackendDouble::Fault fault;
        fault.errorCode = platform::Value(c);
        fault.once = true;
        return fault;
    };
    auto status = [](int s) {
        kesto::sim::BackendDouble::Fault fault;
        fault.status = s;
        fault.once = true;
        return fault;
    };
    auto slow = [] {
        kesto::sim::BackendDouble::Fault fault;
        fault.delay = std::chrono::seconds(45);
        fault.once = true;
        return fault;
    };
    auto dropped = [] {
        kesto::sim::BackendDouble::Fault fault;
        fault.dropConnection = true;
        fault.once = true;
        return fault;
    };
    auto garbled = [] {
        kesto::sim::BackendDouble::Fault fault;
        fault.rawBody = "{\"responseInfo\":";
        fault.once = true;
        return fault;
    };
    // The bank did its work, but its answer carries no reply code.
    auto noCode = [](const char* body) {
        kesto::sim::BackendDouble::Fault fault;
        fault.rawBody = body;
        fault.once = true;
        return fault;
    };
    using Out = kesto::PaymentOutcome;
    const std::string unknown = kesto::UnknownPaymentOutcome::message();
    const std::string refused6003 = text("ERROR_CODE_6003");
    return {
        {"request paid at once", 7, 1, "TX-1003", "", std::nullopt, "", {"v1/payment/p2b/approve"}, Out::paid, "", Lands::detail},
        {"request rejected at once", 7, 2, "TX-1003", "", std::nullopt, "", {"v1/payment/p2b/reject"}, Out::rejected, "", Lands::detail},
        {"request refused", 7, 0, "TX-1003", "", code("6003"), "v1/payment/p2b/approve", {"v1/payment/p2b/approve"}, Out::refused,
         refused6003, Lands::waitsForTap},
        {"request: server error", 7, 0, "TX-1003", "", status(500), "v1/payment/p2b/approve", {"v1/payment/p2b/approve"},
         Out::unknown, unknown, Lands::waitsForTap},
        {"request: reply cut off", 7, 0, "TX-1003", "", garbled(), "v1/payment/p2b/approve", {"v1/payment/p2b/approve"},
         Out::unknown, unknown, Lands::waitsForTap},
        {"request: limit needs BankID", 7, 0, "TX-1003", "", code("9136"), "v1/payment/p2b/approve",
         {"v1/payment/p2b/approve"}, Out::paid, "", Lands::bankId},
        {"invoice paid by Pay now", 6, 0, "", "INV-3001", std::nullopt, "", {"v1/payment/invoice/approve"}, Out::paid, "",
         Lands::detail},
        {"till without 3-D Secure", 1, 0, "", "", std::nullopt, "", {"v1/payment/process"}, Out::paid, "", Lands::detail},
        {"till refused", 1, 0, "", "", code("6003"), "v1/payment/process", {"v1/payment/process"}, Out::refused, refused6003,
         Lands::waitsForTap},
        {"till: server error", 1, 0, "", "", status(502), "v1/payment/process", {"v1/payment/process"}, Out::unknown, unknown,
         Lands::waitsForTap},
        {"merchant app paid", 3, 0, "", "", std::nullopt, "", {"v1/payment/inapp/process"}, Out::paid, "", Lands::answered,
         "?status=100&transactionId=KT"},
        {"merchant app: the limit passes while the bank pays", 3, 0, "", "", slow(), "v1/payment/inapp/process",
         {"v1/payment/inapp/process"}, Out::paid, "", Lands::answered, "?status=100&transactionId=KT", true},
        {"merchant app refused", 3, 0, "", "", code("6003"), "v1/payment/inapp/process", {"v1/payment/inapp/process"},
         Out::refused, "", Lands::waitsForTap, "?status=403&errorMessage="},
        {"merchant app: fraud stop", 3, 0, "", "", code("7000"), "v1/payment/inapp/process",
         {"v1/payment/inapp/process"}, Out::refused, "", Lands::waitsForTap, "?status=451&errorMessage="},
        {"merchant app: connection lost after the bank paid", 3, 0, "", "", dropped(), "v1/payment/inapp/process",
         {"v1/payment/inapp/process"}, Out::unknown, unknown, Lands::waitsForTap, "?status=401&errorMessage=" + unknown},
        {"merchant app: limit needs BankID", 3, 0, "", "", code("9136"), "v1/payment/inapp/process",
         {"v1/payment/inapp/process"}, Out::paid, "", Lands::bankId},
        // A reply without a code cannot say what the bank did: unknown, never "failed", on every road.
        {"till: no reply code", 1, 0, "", "", noCode(R"({"error":"upstream timeout"})"), "v1/payment/process",
         {"v1/payment/process"}, Out::unknown, unknown, Lands::waitsForTap},
        {"request: a list for a reply", 7, 0, "TX-1003", "", noCode("[1,2,3]"), "v1/payment/p2b/approve",
         {"v1/payment/p2b/approve"}, Out::unknown, unknown, Lands::waitsForTap},
        {"invoice: reply information without a code", 6, 0, "", "INV-3001", noCode(R"({"responseInfo":{},"result":{}})"),
         "v1/payment/invoice/approve", {"v1/payment/invoice/approve"}, Out::unknown, unknown, Lands::waitsForTap},
        // A web shop's order follows the request's rules: a push pays or rejects it at once, Pay approves it.
        {"web shop paid at once", 4, 1, "TX-2002", "", std::nullopt, "", {"v1/payment/ecomm/approve"}, Out::paid, "",
         Lands::detail},
        {"web shop rejected at once", 4, 2, "TX-2002", "", std::nullopt, "", {"v1/payment/ecomm/reject"}, Out::rejected, "",
         Lands::detail},
        {"web shop paid by Pay", 4, 0, "TX-2002", "", std::nullopt, "", {"v1/payment/ecomm/approve"}, Out::paid, "",
         Lands::detail},
        {"web shop: server error", 4, 0, "TX-2002", "", status(500), "v1/payment/ecomm/approve", {"v1/payment/ecomm/approve"},
         Out::unknown, unknown, Lands::waitsForTap},
        // An invoice a push opened with its Accept button pays as the screen opens.
        {"invoice opened from a push's Accept", 6, 1, "", "INV-3001", std::nullopt, "", {"v1/payment/invoice/approve"},
         Out::paid, "", Lands::detail},
        // Kinds without a payment step: Pay sends nothing, a push's buttons do nothing.
        {"sale unit of type 4: Pay sends nothing", 2, 0, "TX-1003", "", std::nullopt, "", {}, Out::notFailedYet, "",
         Lands::stays},
        {"reserved kind 5: a push's Accept pays nothing", 5, 1, "TX-1003", "", std::nullopt, "", {}, Out::notFailedYet, "",
         Lands::stays},
        {"unknown kind: Pay sends nothing", 0, 0, "TX-1003", "", std::nullopt, "", {}, Out::notFailedYet, "",
         Lands::stays},
    };
}

class RepliesByMerchantKindTest : public ConfirmAndPayTest, public ::testing::WithParamInterface<KindReplyCase> {};

TEST_P(RepliesByMerchantKindTest, ToOutcomesAndLandings) {
    const KindReplyCase& c = GetParam();
    const std::string unknown = kesto::UnknownPaymentOutcome::message();
    // The web shop's order without the card issuer's page, so that approve pays it.
    backend->withWorld([](kesto::sim::World& world) {
        for (auto& p : world.merchant.payments)
            if (p.kestoTransactionId == "TX-2002") p.needs3DSecure = false;
    });
    auto bmo = c.kind == 1 ? registeredTill() : c.kind == 3 ? registeredInApp() : payment(c.kind, c.transactionId, c.invoiceId);
    bmo->notificationIdentifier = c.identifier;
    if (c.fault) backend->setFault(std::string("/p2bMobileWebService/") + c.faultPath, *c.fault);
    auto screen = open(bmo);
    const auto receipt = screen->viewInapp();
    if (c.kind == 3) {
        // The time limit runs, as from the merchant's validation.
        kesto::AppDelegate::shared()->setInAppTransactionTimeout(30);
        kesto::AppDelegateExtension::sharedManager()->startInAppTransactionTimer();
    }
    if (c.identifier == 0) {
        ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    }
    // The clock passes the limit (30 s) before the bank's answer (45 s) is delivered.
    if (c.limitPassesAtBank) {
        step(31);
        EXPECT_TRUE(merchantAppAnswers().empty()) << "the limit passed while the bank pays ends nothing";
        step(15);
    }
    settle();
    // What the screen sent; the detail page it lands on loads the details afterwards.
    const auto sent = merchantPaths();
    EXPECT_TRUE(sent.size() >= c.paths.size() && std::equal(c.paths.begin(), c.paths.end(), sent.begin()))
        << ::testing::PrintToString(sent);
    if (c.lands == Lands::stays) {
        EXPECT_TRUE(sent.empty()) << "the bank is asked nothing";
        EXPECT_EQ(screen->paymentStatus(), c.outcome);
        EXPECT_EQ(flow->topViewController(), screen);
        return;
    }
    if (c.lands == Lands::bankId) {
        const auto alert = ui::testing::frontmostAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag, P2bProcessPaymentViewController::kBankIdAlertTag);
        EXPECT_FALSE(screen->viewInapp()->paymentProgressView()->isAnimating()) << "the dots stop with the attempt";
        EXPECT_FALSE(screen->btnPay()->isHidden());
        EXPECT_TRUE(merchantAppAnswers().empty());
        return;
    }
    EXPECT_EQ(screen->paymentStatus(), c.outcome);
    if (c.kind != 3) {
        // Its outcome is told: nothing of hers is at the bank any more. A
        // merchant app's payment stays there until its app is answered.
        EXPECT_EQ(bmo->bankStage, kesto::P2BTransactionBMO::BankStage::answered);
    }
    EXPECT_EQ(receipt->lblErrorWhilemakePayment()->text(), c.told);
    EXPECT_NE(receipt->lblErrorWhilemakePayment()->text(), text("TRY_AGAIN_TEXT"));
    if (c.told == unknown) {
        EXPECT_EQ(receipt->paymentStatusLabel()->text(), "") << "the unknown outcome is said once";
    }
    step(1.1);
    settle();
    switch (c.lands) {
        case Lands::detail:
            EXPECT_TRUE(std::dynamic_pointer_cast<P2bPaymentDetailViewController>(flow->topViewController()));
            EXPECT_TRUE(kesto::AppDelegate::shared()->isRefreshRequiredForPurchaseList());
            EXPECT_EQ(screen->viewInapp(), nullptr) << "the receipt view is dropped once the detail page shows";
            EXPECT_EQ(receipt->superview(), nullptr);
            break;
        case Lands::waitsForTap:
            EXPECT_TRUE(screen->safeCheck());
            EXPECT_EQ(flow->topViewController(), screen);
            if (c.kind == 3) {
                EXPECT_TRUE(merchantAppAnswers().empty()) << "the merchant app waits for her tap";
                // Her finger anywhere on the screen.
                ASSERT_TRUE(ui::testing::tapOnScreen(screen->viewInapp()));
                settle();
            }
            if (c.kind == 1) {
                // The till's failure stands until her finger: then the flow closes.
                step(5);
                settle();
                EXPECT_EQ(flow->topViewController(), screen) << "the failure stands until her tap";
                ASSERT_TRUE(ui::testing::tapOnScreen(screen->viewInapp()));
                settle();
                EXPECT_EQ(flow->presentingViewController(), nullptr) << "the payment flow is closed";
            }
            break;
        default:
            break;
    }
    if (c.kind == 3) {
        const auto answers = merchantAppAnswers();
        ASSERT_EQ(answers.size(), 1u) << "one answer: " << ::testing::PrintToString(answers);
        EXPECT_EQ(answers[0].rfind(c.answer, 0), 0u) << answers[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RepliesByMerchantKindTest, ::testing::ValuesIn(kindReplyCases()),
                         kesto::testing::ByCaseName{});

// Whether `view` is drawn: it and everything above it shown, in a window.
bool drawnNow(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return view.window() != nullptr;
}

ui::Rect inWindow(const ui::View& view) {
    const auto b = view.bounds();
    const auto at = view.convertToWindow({b.origin.x, b.origin.y});
    return ui::Rect{at.x, at.y, b.size.width, b.size.height};
}

// Whether `label` draws its whole text: its lines fit its height, and no view
// above it that clips cuts it off.
bool drawnWhole(const ui::Label& label) {
    const auto frame = label.frame();
    const int lines = label.numberOfLines();
    const auto needed = ui::TextMeasure::boundingSize(label.text(), label.font(), ui::Size{frame.width(), 100000});
    if (needed.height > frame.height() + 0.5) return false;
    if (lines > 0 && needed.height > lines * ui::TextMeasure::lineHeight(label.font()) + 0.5) return false;
    const ui::Rect own = inWindow(label);
    for (auto v = label.superview(); v; v = v->superview()) {
        if (!v->clipsToBounds()) continue;
        const ui::Rect outer = inWindow(*v);
        if (own.minY() < outer.minY() - 0.5 || own.maxY() > outer.maxY() + 0.5) return false;
    }
    return true;
}

// The names of the pictures drawn under `root`.
std::vector<std::string> picturesDrawn(const std::shared_ptr<ui::View>& root) {
    std::vector<std::string> names;
    for (const auto& image : ui::testing::findAll<ui::ImageView>(root))
        if (drawnNow(*image) && image->image()) names.push_back(image->image()->name());
    return names;
}

// The bank pays, and its answer is lost on the way back. Whatever the road,
// the screen draws the unknown outcome as she sees it: neither the failure's
// cross nor the tick but a picture of its own, the whole message on as many
// lines as it takes, and the bank asked to pay once.
using Road = ConfirmAndPayTest::Road;

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

// A way the bank's answer to a payment it made is lost.
struct AnswerLoss {
    const char* name;
    kesto::sim::BackendDouble::Fault fault;
};

void PrintTo(const AnswerLoss& c, std::ostream* out) { *out << c.name; }

std::vector<AnswerLoss> answerLosses() {
    const auto nextAnswer = [](auto change) { return ConfirmAndPayTest::nextAnswer(change); };
    return {
        {"no reply code", nextAnswer([](auto& f) { f.rawBody = R"({"error":"upstream timeout"})"; })},
        {"reply cut off", nextAnswer([](auto& f) { f.rawBody = R"({"responseInfo":{"responseCode":"90)"; })},
        {"500 after paying", nextAnswer([](auto& f) { f.status = 500; })},
        {"connection dropped", nextAnswer([](auto& f) { f.dropConnection = true; })},
    };
}

// A table's cases on every road, each named by its road and its own name.
struct ByRoadAndCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Road, Case>>& info) const {
        return kesto::testing::caseName(std::get<0>(info.param).name) +
               kesto::testing::caseName(std::get<1>(info.param).name);
    }
};

class AnAnswerLostAfterTheBankPaidTest : public ConfirmAndPayTest,
                                         public ::testing::WithParamInterface<std::tuple<Road, AnswerLoss>> {};

TEST_P(AnAnswerLostAfterTheBankPaidTest, IsDrawnAsUnknownOnEveryRoad) {
    const auto& [road, loss] = GetParam();
    const std::string unknown = kesto::UnknownPaymentOutcome::message();
    auto bmo = paymentOn(road);
    backend->setFault(std::string("/p2bMobileWebService/") + road.path, loss.fault);
    auto screen = open(bmo);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    waitForOutcome(*screen, {.steps = 300, .seconds = 0.01, .eachStep = {}, .stopAlso = {}});
    EXPECT_EQ(screen->paymentStatus(), kesto::PaymentOutcome::unknown);
    const auto pictures = picturesDrawn(screen->view());
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "InAppPaymentProgressUnknown"), pictures.end())
        << ::testing::PrintToString(pictures);
    for (const char* wrong : {"InAppPaymentProgressFailed", "InAppPaymentProgressSuccess"})
        EXPECT_EQ(std::find(pictures.begin(), pictures.end(), wrong), pictures.end()) << wrong << " is drawn";
    std::shared_ptr<ui::Label> message;
    for (const auto& label : ui::testing::findAll<ui::Label>(screen->view()))
        if (label->text() == unknown && drawnNow(*label)) message = label;
    ASSERT_TRUE(message) << "the message is drawn";
    EXPECT_TRUE(drawnWhole(*message)) << "the message is cut: " << message->frame().height() << " points high";
    for (const auto& label : ui::testing::findAll<ui::Label>(screen->view())) {
        if (drawnNow(*label)) {
            EXPECT_NE(label->text(), text("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")) << "a failure headline is drawn";
        }
    }
    EXPECT_EQ(recordsFor(road.path).size(), 1u) << "the bank is asked to pay once";
}

INSTANTIATE_TEST_SUITE_P(Losses, AnAnswerLostAfterTheBankPaidTest,
                         ::testing::Combine(::testing::ValuesIn(ConfirmAndPayTest::kRoads),
                                            ::testing::ValuesIn(answerLosses())),
                         ByRoadAndCaseName{});

// From her tap on Pay until the outcome is drawn, her payment holds what
// comes from outside (pushes, links); every outcome lets go: paid, refused,
// unknown (an answer lost, or none before the phone's 60-second time-out),
// the bank's BankID question. The screen going lets go too.
// How her payment's attempt ends.
struct HeldOutcome {
    const char* name;
    std::optional<kesto::sim::BackendDouble::Fault> fault;
    bool screenGoes = false;
};

void PrintTo(const HeldOutcome& c, std::ostream* out) { *out << c.name; }

std::vector<HeldOutcome> heldOutcomes() {
    const auto nextAnswer = [](auto change) { return ConfirmAndPayTest::nextAnswer(change); };
    return {
        {"paid", std::nullopt},
        {"refused", nextAnswer([](auto& f) { f.errorCode = platform::Value("6003"); })},
        {"unknown: 500 after paying", nextAnswer([](auto& f) { f.status = 500; })},
        {"unknown: past the phone's time-out", nextAnswer([](auto& f) { f.delay = std::chrono::milliseconds(61000); })},
        {"the bank asks for BankID", nextAnswer([](auto& f) { f.errorCode = platform::Value("9136"); })},
        {"the screen goes while the bank works", nextAnswer([](auto& f) { f.delay = std::chrono::milliseconds(3000); }), true},
    };
}

class HerPaymentHoldsTest : public ConfirmAndPayTest,
                            public ::testing::WithParamInterface<std::tuple<Road, HeldOutcome>> {};

TEST_P(HerPaymentHoldsTest, WhatComesFromOutsideUntilItsOutcomeIsDrawn) {
    const auto& [road, outcome] = GetParam();
    auto& hold = kesto::OutcomeHold::shared();
    auto bmo = paymentOn(road);
    if (outcome.fault) backend->setFault(std::string("/p2bMobileWebService/") + road.path, *outcome.fault);
    auto screen = open(bmo);
    EXPECT_FALSE(hold.holding()) << "nothing is held before her Pay";
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    EXPECT_TRUE(hold.holding()) << "her Pay holds";
    if (outcome.screenGoes) {
        flow->dismissViewControllerAnimated(false);
        flow.reset();
        screen.reset();
        settle();
        EXPECT_FALSE(hold.holding()) << "the screen went";
        return;
    }
    bool asked = false;
    waitForOutcome(*screen, {.steps = 700,
                             .seconds = 0.1,
                             .eachStep = [&] { EXPECT_TRUE(hold.holding()) << "released before the outcome"; },
                             .stopAlso = [&] {
                                 asked = frontAlertMessage() == text("ALERT_REACHED_TRANSACTION_LIMIT_TEXT");
                                 return asked;
                             }});
    EXPECT_TRUE(asked || screen->paymentStatus() != kesto::PaymentOutcome::notFailedYet) << "no outcome came";
    EXPECT_FALSE(hold.holding()) << "the outcome is drawn";
    EXPECT_EQ(hold.liveTokens(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HerPaymentHoldsTest,
                         ::testing::Combine(::testing::ValuesIn(ConfirmAndPayTest::kRoads),
                                            ::testing::ValuesIn(heldOutcomes())),
                         ByRoadAndCaseName{});

// The fee the bank gives the payment is drawn on the confirm screen before
// she pays, in kroner and øre, a fee below a krone too.
class TheConfirmScreenDrawsTheBanksFeeTest : public ConfirmAndPayTest,
                                             public ::testing::WithParamInterface<const char*> {};

TEST_P(TheConfirmScreenDrawsTheBanksFeeTest, InKronerAndOere) {
    const char* fee = GetParam();
    backend->withWorld([&](kesto::sim::World& world) { world.merchant.tillSurchargeFee = fee; });
    auto screen = open(registeredTill());
    std::string shown = fee;
    std::replace(shown.begin(), shown.end(), '.', ',');
    const std::string line = "(" + text("INITIAL_TRANSACTION_FEE_TEXT") + " kr " + shown + ")";
    std::shared_ptr<ui::Label> drawnFee;
    for (const auto& label : ui::testing::findAll<ui::Label>(screen->view()))
        if (drawnNow(*label) && label->text().find(text("INITIAL_TRANSACTION_FEE_TEXT")) != std::string::npos)
            drawnFee = label;
    ASSERT_TRUE(drawnFee) << "no fee line is drawn";
    EXPECT_EQ(drawnFee->text(), line);
    EXPECT_TRUE(drawnWhole(*drawnFee));
}

INSTANTIATE_TEST_SUITE_P(Fees, TheConfirmScreenDrawsTheBanksFeeTest, ::testing::Values("2.50", "0.50"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "Fee" + kesto::testing::caseName(info.param);
                         });

TEST_F(ConfirmAndPayTest, APaymentWhoseAmountCannotBeReadIsNeverPaid) {
    for (int kind : {6, 7}) {
        SCOPED_TRACE(kind);
        auto bmo = payment(kind, "TX-1003", kind == 6 ? "INV-3001" : "");
        bmo->transaction->writeToObject(platform::Value::object({{"amount", "NaN"}}), std::nullopt);
        auto screen = open(bmo);
        ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
        settle();
        EXPECT_EQ(merchantPaths(), std::vector<std::string>{}) << "the bank is asked nothing";
        const auto alert = ui::testing::frontmostAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, text("SERVER_PROCESSING_ERROR"));
        EXPECT_TRUE(ui::testing::answerAlert(0));
        flow->dismissViewControllerAnimated(false);
        settle();
    }
}

// A payment the screen approves, opened while the session names no card
// of hers (her details not loaded since her log-on): how it is opened and the
// endpoint that pays it.
struct NoCardYetCase {
    const char* name;
    int kind;
    int identifier;  // 0: she taps Pay; 1: the push's Accept pays as the screen opens
    const char* transactionId;
    const char* invoiceId;
    const char* path;
};

void PrintTo(const NoCardYetCase& c, std::ostream* out) { *out << c.name; }

const NoCardYetCase kNoCardYetCases[] = {
    {"request paid by Pay", 7, 0, "TX-1003", "", "v1/payment/p2b/approve"},
    {"web shop paid from its push", 4, 1, "TX-2002", "", "v1/payment/ecomm/approve"},
    {"invoice paid by Pay now", 6, 0, "", "INV-3001", "v1/payment/invoice/approve"},
};

class NoCardInTheSessionTest : public ConfirmAndPayTest, public ::testing::WithParamInterface<NoCardYetCase> {
protected:
    void SetUp() override {
        ConfirmAndPayTest::SetUp();
        kesto::Utils::setCardID(std::nullopt);
        backend->withWorld([](kesto::sim::World& world) {
            for (auto& p : world.merchant.payments)
                if (p.kestoTransactionId == "TX-2002") p.needs3DSecure = false;
        });
    }
    std::shared_ptr<P2bProcessPaymentViewController> openAndPay(const NoCardYetCase& c) {
        auto bmo = payment(c.kind, c.transactionId, c.invoiceId);
        bmo->notificationIdentifier = c.identifier;
        auto screen = open(bmo);
        if (c.identifier == 0) {
            EXPECT_TRUE(ui::testing::tap(screen->btnPay()));
        }
        settle();
        return screen;
    }
};

TEST_P(NoCardInTheSessionTest, HerDetailsAreLoadedAndTheApprovePaysWithHerDefaultCard) {
    const NoCardYetCase& c = GetParam();
    std::string defaultCard;
    backend->withWorld([&](kesto::sim::World& world) {
        if (const auto* card = world.profile.profileOf("98765432")->defaultCard()) defaultCard = card->cardId;
    });
    ASSERT_FALSE(defaultCard.empty());
    auto screen = openAndPay(c);
    std::vector<std::string> paths;
    std::optional<std::string> sentCard;
    for (const auto& record : backend->records()) {
        if (record.path.ends_with("getProfileInfoV02")) paths.push_back("profile");
        if (record.path.ends_with(c.path)) {
            paths.push_back(c.path);
            const auto* info = record.json ? record.json->find("transactionInfo") : nullptr;
            const auto* card = info ? info->find("paymentCardId") : nullptr;
            if (card && card->asText()) sentCard = *card->asText();
        }
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"profile", c.path}));
    EXPECT_EQ(sentCard, defaultCard);
    EXPECT_EQ(screen->paymentStatus(), kesto::PaymentOutcome::paid);
}

TEST_P(NoCardInTheSessionTest, WithoutACardOfHersNothingIsSentAndSheIsTold) {
    const NoCardYetCase& c = GetParam();
    backend->withWorld([](kesto::sim::World& world) { world.profile.profileOf("98765432")->cards.clear(); });
    auto screen = openAndPay(c);
    EXPECT_EQ(merchantPaths(), std::vector<std::string>{}) << "the bank is asked to pay nothing";
    const auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, text("NO_PAYMENT_CARD_TEXT"));
    EXPECT_TRUE(ui::testing::answerAlert(0));
    settle();
    // Nothing is lost: the payment waits, and Pay is hers to tap again.
    EXPECT_EQ(flow->topViewController(), screen);
    EXPECT_EQ(screen->paymentStatus(), kesto::PaymentOutcome::notFailedYet);
    ASSERT_TRUE(screen->btnPay());
    EXPECT_FALSE(screen->btnPay()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Roads, NoCardInTheSessionTest, ::testing::ValuesIn(kNoCardYetCases), kesto::testing::ByCaseName{});

TEST_F(ConfirmAndPayTest, ThreeDSecureReportActsOnceAndACancelStillAuthenticates) {
    backend->withWorld([](kesto::sim::World& world) { world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till"; });
    auto screen = open(registeredTill());
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<kesto::D3SecureVerifyViewController>(flow->topViewController()));
    screen->d3SecureValidationSucceed(false, "");
    screen->d3SecureValidationSucceed(true, "");
    settle();
    const auto records = recordsFor("v1/payment/process");
    ASSERT_EQ(records.size(), 1u) << "a second report sends nothing";
    EXPECT_EQ(records[0].json->find("authenticatedVia3dSecure")->describe(), "false");
    EXPECT_EQ(screen->paymentStatus(), kesto::PaymentOutcome::refused) << "the double refuses without 3-D Secure";
}

// Her payment is under way from her Pay through the card issuer's page to
// its outcome: the hold never lapses while the page is up, whatever ends it.
// How the card issuer's page ends, and the payment's outcome.
struct IssuerPageEnding {
    const char* name;
    const char* issuer;  // the page's outcome, played through the page; "" when she taps Cancel
    kesto::PaymentOutcome outcome;
};

void PrintTo(const IssuerPageEnding& c, std::ostream* out) { *out << c.name; }

const IssuerPageEnding kIssuerPageEndings[] = {
    {"the issuer's OK", "OK", kesto::PaymentOutcome::paid},
    {"the issuer's Cancel", "Cancel", kesto::PaymentOutcome::refused},
    {"her Cancel", "", kesto::PaymentOutcome::refused},
};

class TheCardIssuersPageHoldsTest : public ConfirmAndPayTest,
                                    public ::testing::WithParamInterface<IssuerPageEnding> {};

TEST_P(TheCardIssuersPageHoldsTest, HerPaymentUntilItsOutcomeIsDrawn) {
    const IssuerPageEnding& ending = GetParam();
    auto& hold = kesto::OutcomeHold::shared();
    backend->withWorld([&](kesto::sim::World& world) {
        world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till";
        world.merchant.issuerOutcome = ending.issuer;
    });
    auto screen = open(registeredTill());
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    settle();
    auto page = std::dynamic_pointer_cast<kesto::D3SecureVerifyViewController>(flow->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(hold.liveTokens(), 1) << "her payment is under way at the issuer's page";
    backend->setFault("/p2bMobileWebService/v1/payment/process", nextAnswer([](auto& f) {
                          f.delay = std::chrono::milliseconds(2000);
                      }));
    if (*ending.issuer) {
        ASSERT_TRUE(kesto::sim::playCardPage(*page->webView3DSecure(), *backend));
    } else {
        // The issuer's page does not load; she leaves it.
        page->webView3DSecure()->failLoad({-1001, "NSURLErrorDomain", "timed out"});
        EXPECT_EQ(hold.liveTokens(), 1) << "still at the page";
        ASSERT_TRUE(ui::testing::tap(page->navigationItem().leftBarButtonItem()));
    }
    page.reset();
    waitForOutcome(*screen, {.steps = 300,
                             .seconds = 0.01,
                             .eachStep = [&] { EXPECT_TRUE(hold.holding()) << "released before the outcome"; },
                             .stopAlso = {}});
    EXPECT_EQ(screen->paymentStatus(), ending.outcome);
    EXPECT_FALSE(hold.holding()) << "the outcome is drawn";
}

INSTANTIATE_TEST_SUITE_P(Endings, TheCardIssuersPageHoldsTest, ::testing::ValuesIn(kIssuerPageEndings),
                         kesto::testing::ByCaseName{});

// How her card issuer's page ends: with its own outcome, and for a failed
// check the page shows the issuer's answer until she leaves it with Cancel.
struct IssuerOutcome {
    const char* name;
    const char* outcome;
    bool sheLeavesThePage;
};

void PrintTo(const IssuerOutcome& c, std::ostream* out) { *out << c.name; }

const IssuerOutcome kIssuerOutcomes[] = {
    {"OK", "OK", false},
    {"a failed check, then her Cancel", "Failed", true},
    {"Cancel", "Cancel", false},
};

class AWebShopsIssuerPageTest : public ConfirmAndPayTest, public ::testing::WithParamInterface<IssuerOutcome> {
protected:
    // What the confirm-and-pay screen tells her of a payment that went
    // through her card issuer's page.
    struct Told {
        kesto::PaymentOutcome outcome = kesto::PaymentOutcome::notFailedYet;
        std::string status, error;
    };
    Told throughTheIssuersPage(const std::shared_ptr<P2BTransactionBMO>& bmo) {
        auto screen = open(bmo);
        // The view that tells her the outcome (dropped once a receipt page takes its place).
        const auto told = screen->viewInapp();
        EXPECT_TRUE(ui::testing::tap(screen->btnPay()));
        settle();
        auto page = std::dynamic_pointer_cast<kesto::D3SecureVerifyViewController>(flow->topViewController());
        if (!page) {
            ADD_FAILURE() << "no card issuer's page";
            return {};
        }
        EXPECT_TRUE(kesto::sim::playCardPage(*page->webView3DSecure(), *backend, GetParam().outcome));
        settle();
        if (GetParam().sheLeavesThePage) {
            EXPECT_EQ(flow->topViewController(), page) << "the page shows the issuer's answer";
            EXPECT_TRUE(ui::testing::tap(page->navigationItem().leftBarButtonItem()));
            settle();
        }
        if (!told) {
            ADD_FAILURE() << "no view to tell her the outcome";
            return {};
        }
        return {screen->paymentStatus(), told->paymentStatusLabel()->text(), told->lblErrorWhilemakePayment()->text()};
    }
    int webShopOrderStatus() {
        int status = 0;
        backend->withWorld([&](kesto::sim::World& world) {
            for (const auto& p : world.merchant.payments)
                if (p.kestoTransactionId == "TX-2002") status = p.status;
        });
        return status;
    }
};

// A web shop's order that needs her card issuer's page ends as a till's
// payment does: she is told the same, and the bank pays the order on the
// issuer's OK alone.
TEST_P(AWebShopsIssuerPageTest, EndsAsATillsPaymentDoes) {
    const bool passed = std::string(GetParam().outcome) == "OK";
    backend->withWorld([](kesto::sim::World& world) { world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till"; });
    const Told till = throughTheIssuersPage(registeredTill());
    EXPECT_EQ(till.outcome, passed ? kesto::PaymentOutcome::paid : kesto::PaymentOutcome::refused);
    EXPECT_NE(till.status + till.error, "") << "she is told the outcome";
    flow->dismissViewControllerAnimated(false);
    settle();
    const Told webShop = throughTheIssuersPage(payment(4, "TX-2002"));
    EXPECT_EQ(webShop.outcome, till.outcome);
    EXPECT_EQ(webShop.status, till.status);
    EXPECT_EQ(webShop.error, till.error);
    EXPECT_EQ(webShopOrderStatus(), passed ? kesto::sim::PaymentStatus::paid : kesto::sim::PaymentStatus::due);
    const auto approved = recordsFor("v1/payment/ecomm/approve").size();
    EXPECT_EQ(approved, 1u) << "her Pay approves the order once";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AWebShopsIssuerPageTest, ::testing::ValuesIn(kIssuerOutcomes),
                         kesto::testing::ByCaseName{});

// The flow goes while she is at the card issuer's page: nothing waits for it
// any more.
TEST_F(ConfirmAndPayTest, TheCardIssuersPageLetsGoOfHerPaymentWhenItsFlowGoes) {
    auto& hold = kesto::OutcomeHold::shared();
    backend->withWorld([](kesto::sim::World& world) { world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till"; });
    auto screen = open(registeredTill());
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    settle();
    EXPECT_TRUE(hold.holding());
    flow->dismissViewControllerAnimated(false);
    flow.reset();
    screen.reset();
    settle();
    EXPECT_FALSE(hold.holding()) << "the page went with its screen";
}

// The Pay button is drawn so that she sees it: a face unlike the screen
// around it, and its title in a colour unlike the face.
TEST_F(ConfirmAndPayTest, ThePayButtonIsDrawnAsAFaceWithItsTitleOnIt) {
    auto screen = open(registeredTill());
    const auto picture = ui::renderApplication(1);
    ASSERT_TRUE(picture);
    const auto button = screen->btnPay();
    ASSERT_EQ(button->currentTitle(), text("PAY_BUTTON_TEXT"));
    const auto colourAt = [&](ui::Point at) {
        const auto& p = picture->pixels();
        const auto i = (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(picture->pixelWidth()) +
                        static_cast<std::size_t>(at.x)) * 4;
        return std::array<int, 3>{p[i], p[i + 1], p[i + 2]};
    };
    const auto apart = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    const ui::Rect b = button->bounds();
    const auto face = colourAt(button->convertToWindow({6, b.height() / 2}));
    const auto around = colourAt(button->convertToWindow({b.width() / 2, -6}));
    EXPECT_GT(apart(face, around), 150) << "the button's face is the colour of the screen around it";
    int title = 0;
    for (double x = 0; x < b.width(); ++x)
        title += apart(colourAt(button->convertToWindow({x, b.height() / 2})), face) > 150 ? 1 : 0;
    EXPECT_GT(title, 5) << "no title drawn on the button's face";
}

TEST_F(ConfirmAndPayTest, ExpiredInvoiceCannotBePaid) {
    auto bmo = payment(6, "TX-3002", "INV-3002");
    bmo->transaction->kestoTransactionStatus = 21;
    bmo->transaction->dueIn = "-3";
    bmo->transaction->dueDate = "20.10.2026 - 00:00";
    auto screen = open(bmo);
    EXPECT_EQ(screen->btnPay()->currentTitle(), text("EXPIRED_INVOICE_MESSAGE"));
    EXPECT_FALSE(screen->btnPay()->userInteractionEnabled());
    EXPECT_EQ(screen->navigationItem().title(), text("EXPIRED_INVOICE"));
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), text("REMOVE_TEXT"));
    EXPECT_EQ(screen->viewInapp()->rowTitles(), (std::vector<std::string>{text("ORIGINAL_INVOICE_TEXT"), text("DUE_DATE_TEXT")}))
        << "no card row for an expired invoice";
}

// The bank's refusal of the check-out; none: it checks out.
class DetailPageChecksOutTest : public ConfirmAndPayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DetailPageChecksOutTest, AndCountsAlreadyCheckedOutAsDone) {
    const char* refusal = GetParam();
    auto bmo = payment(3, "TX-4001");
    auto page = std::make_shared<P2bPaymentDetailViewController>();
    page->setTransactionBMO(bmo);
    page->setIsFromTransactionHistory(true);
    push(page);
    ASSERT_TRUE(page->btnCheckOut());
    EXPECT_FALSE(page->btnCheckOut()->isHidden());
    if (*refusal) {
        kesto::sim::BackendDouble::Fault fault;
        fault.errorCode = platform::Value(refusal);
        fault.once = true;
        backend->setFault("/p2bMobileWebService/v1/payment/p2b/checkout", fault);
    }
    ASSERT_TRUE(ui::testing::tap(page->btnCheckOut()));
    EXPECT_TRUE(ui::testing::answerAlert(1));
    settle();
    if (*refusal) {
        EXPECT_TRUE(ui::testing::answerAlert(0)) << "the error is shown first";
    }
    settle();
    EXPECT_TRUE(page->btnCheckOut()->isHidden());
    EXPECT_EQ(recordsFor("v2/merchant/transaction/details").size(), 2u) << "the details load again";
    // Sharing opens the log first and offers a JPEG.
    ASSERT_TRUE(ui::testing::tap(page->btnShare()));
    settle();
    ASSERT_GT(page->capturedScreen().size(), 2u);
    EXPECT_EQ(page->capturedScreen()[0], 0xFF);
    EXPECT_EQ(page->capturedScreen()[1], 0xD8);
}

INSTANTIATE_TEST_SUITE_P(Refusals, DetailPageChecksOutTest, ::testing::Values("", "7013", "7012"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param ? "Refused" + std::string(info.param) : std::string("CheckedOut");
                         });

TEST(PaymentReceiptRules, FeeMoneyRowAndDueDates) {
    kesto::AppEnvironment environment;
    for (int status : {2, 7, 13, 14, 16, 17}) EXPECT_FALSE(PaymentReceptInfoView::receiptShowsFee("5,00", status)) << status;
    EXPECT_TRUE(PaymentReceptInfoView::receiptShowsFee("0,50", 3));
    EXPECT_FALSE(PaymentReceptInfoView::receiptShowsFee("0,00", 3));
    EXPECT_FALSE(PaymentReceptInfoView::receiptShowsFee("", 3));
    EXPECT_EQ(PaymentReceptInfoView::feeLine("0.50"), "(" + text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 0,50)");
    EXPECT_TRUE(PaymentReceptInfoView::payLayoutShowsFee("5,00"));
    EXPECT_TRUE(PaymentReceptInfoView::payLayoutShowsFee("0,50")) << "a fee below a krone shows before she pays";
    EXPECT_TRUE(PaymentReceptInfoView::payLayoutShowsFee("0.05"));
    EXPECT_FALSE(PaymentReceptInfoView::payLayoutShowsFee("0,00"));
    EXPECT_FALSE(PaymentReceptInfoView::payLayoutShowsFee(""));

    struct Money {
        int status;
        std::string account, cardType, card;
        std::string titleKey, value;
    } money[] = {
        {2, "12345678901", "VISA", "x.xx34", "AMOUNT_CREDITED_TO_TEXT", "1234.56.78901"},
        {13, "1234", "VISA", "x.xx34", "AMOUNT_CREDITED_TO_TEXT", "x.xx34"},
        {17, "", "", "x.xx34", "", ""},
        {7, "", "VISA", "x.xx34", "", ""},
        {16, "", "VISA", "x.xx34", "", ""},
        {3, "", "VISA", "x.xx34", "PAYMENT_CARD_TEXT", "x.xx34"},
        {3, "", "", "", "", ""},
    };
    for (const auto& m : money) {
        kesto::P2BTransactionInfo t;
        t.kestoTransactionStatus = m.status;
        t.receiverAccountNumber = m.account;
        t.cardType = m.cardType;
        t.senderCardNumber = m.card;
        const auto row = PaymentReceptInfoView::moneyRow(t);
        EXPECT_EQ(row.titleKey, m.titleKey) << m.status;
        EXPECT_EQ(row.value, m.value) << m.status;
    }

    struct Due {
        const char* dueIn;
        int status;
        std::string shown;
        bool pill;
    } dues[] = {
        {"-1", 5, " 1 " + text("day") + " " + text("OVER_DUE"), true},
        {"-3", 5, " 3 " + text("days") + " " + text("OVER_DUE"), true},
        {"-3", 21, text("EXPIRED") + " 20.10.2026", true},
        {"0", 5, "20.10.2026", false},
        {"4", 5, "20.10.2026", false},
    };
    for (const auto& d : dues) {
        const auto line = PaymentReceptInfoView::dueDateLine(d.dueIn, "20.10.2026 - 00:00", d.status);
        EXPECT_EQ(line.text, d.shown) << d.dueIn;
        EXPECT_EQ(line.pill.has_value(), d.pill) << d.dueIn;
    }
}

// The receipt's link to the merchant's web site is underlined: a black line
// 0.5 high across the link's box, its top 3 above the box's bottom.
TEST(PaymentReceiptRules, TheWebSiteLinkIsUnderlined) {
    kesto::AppEnvironment environment;
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->transaction->kestoTransactionStatus = 3;
    bmo->merchant->merchantWebsite = "https://fjellkaffe.kesto.test";
    auto view = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, 290, 500});
    view->designTransactionDetail(bmo, false);
    const auto link = ui::testing::findByText<ui::Label>(text("HOME_URL_TEXT"), view);
    ASSERT_TRUE(link);
    std::shared_ptr<ui::View> underline;
    for (const auto& part : link->subviews())
        if (part->frame().height() == 0.5 && part->backgroundColor() && ui::testing::sameColour(*part->backgroundColor(), ui::Color::black()))
            underline = part;
    ASSERT_TRUE(underline) << "no underline";
    EXPECT_EQ(underline->frame().width(), link->frame().width());
    EXPECT_EQ(underline->frame().y(), link->frame().height() - 3);
    EXPECT_FALSE(underline->isHidden());
}

TEST(PaymentReceiptRules, TheMerchantsNameIsDrawnWithItsDescenders) {
    // Letters below the line ("g", "y", "p") are drawn whole in the name's
    // 18-point line on both the pay card and the receipt, whose row is 20
    // points high.
    kesto::AppEnvironment environment;
    for (bool receipt : {false, true}) {
        SCOPED_TRACE(receipt ? "receipt" : "pay card");
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->transaction->kestoTransactionStatus = 3;
        bmo->transaction->amount = "120,00";
        bmo->merchant->saleUnitName = "Hotell Bryggen pyg";
        auto view = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, 290, 500});
        if (receipt) view->designTransactionDetail(bmo, false);
        else view->designTransactionView(bmo);
        bool seen = false;
        for (const auto& piece : ui::recordDrawing(*view)) {
            if (piece.kind != ui::DrawnPiece::Kind::Text || piece.text != "Hotell Bryggen pyg") continue;
            seen = true;
            EXPECT_EQ(piece.font.pointSize, 18);
            EXPECT_FALSE(piece.ellipsized);
            EXPECT_GE(piece.ink.minY(), piece.rect.minY() - 0.5);
            EXPECT_LE(piece.ink.maxY(), piece.rect.maxY() + 0.5) << "the descenders run below the name's box";
        }
        EXPECT_TRUE(seen) << "the name is not drawn";
        // The line stays centred on the 20-point row under the logo.
        const auto name = ui::testing::findByText<ui::Label>("Hotell Bryggen pyg", view);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->frame().midY(), 62);
    }
}

// The receipt layout keeps a check-out state other than "checked out" as it
// comes and adds no row for it; a checked-out purchase with its time gets the
// row, and its state is kept when the page offers check-out.
TEST(PaymentReceiptRules, TheReceiptKeepsTheCheckOutStateItShows) {
    kesto::AppEnvironment environment;
    namespace CheckOut = kesto::CheckOutStatus;
    struct Case {
        int status;
        const char* time;
        bool isCheckOut;
        int kept;
        bool row;
    } cases[] = {
        {CheckOut::notCheckedOut, "12.10.2026 - 10:00", true, CheckOut::notCheckedOut, false},
        {CheckOut::notApplicable, "", false, CheckOut::notApplicable, false},
        {CheckOut::unknown, "12.10.2026 - 10:00", false, CheckOut::unknown, false},
        {CheckOut::checkedOut, "12.10.2026 - 10:00", true, CheckOut::checkedOut, true},
        {CheckOut::checkedOut, "", true, 0, false},
    };
    for (const auto& c : cases) {
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->transaction->kestoTransactionStatus = 3;
        bmo->transaction->checkOutStatus = c.status;
        bmo->transaction->checkOutTime = c.time;
        auto view = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, 290, 500});
        view->designTransactionDetail(bmo, c.isCheckOut);
        EXPECT_EQ(view->checkOutStatus(), c.kept) << c.status << " " << c.time;
        const auto titles = view->rowTitles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), text("ORDER_CHECKED_OUT_TEXT")), c.row ? 1 : 0)
            << c.status << " " << c.time;
    }
}

// Each of the view's actions tells its screen by its own callback, and only
// while a screen listens.
TEST(PaymentReceiptRules, EachActionTellsTheScreenItsOwnCallback) {
    kesto::AppEnvironment environment;
    struct Heard : kesto::PaymentReceptInfoView_delegate {
        std::vector<std::string> said;
        void clickCardDetail() override { said.emplace_back("clickCardDetail"); }
        void clikOnLocationButton() override { said.emplace_back("clikOnLocationButton"); }
        void clickOnLoyaltyProgram() override { said.emplace_back("clickOnLoyaltyProgram"); }
        void gotoMerchantWebsite() override { said.emplace_back("gotoMerchantWebsite"); }
        void updateViewAfterPaymentFailure() override { said.emplace_back("updateViewAfterPaymentFailure"); }
    };
    const std::pair<void (PaymentReceptInfoView::*)(), const char*> cases[] = {
        {&PaymentReceptInfoView::btnCardInfoclickTouchUpInsight, "clickCardDetail"},
        {&PaymentReceptInfoView::btnLocationClick, "clikOnLocationButton"},
        {&PaymentReceptInfoView::btnLoyaltyClick, "clickOnLoyaltyProgram"},
        {&PaymentReceptInfoView::btnGotoMerchantWebsite, "gotoMerchantWebsite"},
        {&PaymentReceptInfoView::updateCallerControllerOnUnsuccessfulPayment, "updateViewAfterPaymentFailure"},
    };
    for (const auto& [action, callback] : cases) {
        auto view = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, 290, 500});
        ((*view).*action)();  // nobody listens yet
        auto heard = std::make_shared<Heard>();
        view->setCallBackPaymentFlow(heard);
        ((*view).*action)();
        EXPECT_EQ(heard->said, std::vector<std::string>{callback});
    }
}

TEST(PaymentReceiptRules, LogListOpensToItsHeightAndProgressDotsCycle) {
    kesto::AppEnvironment environment;
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->transaction->kestoTransactionStatus = 3;
    for (int i = 0; i < 3; ++i) {
        auto entry = std::make_shared<kesto::SubTransactionInfo>();
        entry->amount = "10,00";
        bmo->transaction->transactionLogHistory.push_back(entry);
    }
    auto view = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, 290, 500});
    view->designTransactionDetail(bmo, false);
    EXPECT_EQ(view->heightOfCell(), 90);
    EXPECT_EQ(view->viewExpandCaptureAmount()->frame().height(), 0);
    view->btnCaptureClick();
    EXPECT_EQ(view->viewExpandCaptureAmount()->frame().height(), 90);
    view->btnCaptureClick();
    EXPECT_EQ(view->viewExpandCaptureAmount()->frame().height(), 0);

    const auto light = ui::Color::rgb(207, 235, 247), mid = ui::Color::rgb(160, 215, 239), dark = ui::Color::rgb(96, 187, 227);
    const std::vector<ui::Color> phases[3] = {{light, mid, dark}, {dark, light, mid}, {mid, dark, light}};
    auto dots = std::make_shared<kesto::PaymentProgressView>(ui::Rect{0, 0, 72, 72});
    dots->initialize();
    EXPECT_EQ(dots->dotView()->frame().width(), 38);
    dots->startAnimation();
    dots->startAnimation();
    for (int tick = 0; tick < 4; ++tick) {
        EXPECT_EQ(dots->dotColours(), phases[tick % 3]) << tick;
        environment.advance(1.0);
    }
    EXPECT_EQ(dots->timerCount(), 4) << "a second start leaves one timer";
    dots->stopAnimation();
    environment.advance(2.0);
    EXPECT_EQ(dots->timerCount(), 0);
    EXPECT_FALSE(dots->isAnimating());
}

// Each outcome of the pay layout is told in its own words under its own
// picture: paid under the tick, her rejection taken and a refusal (with the
// bank's words) under the cross, an outcome not known under its own picture
// with its message alone; no other outcome's headline is drawn with it.
TEST(PaymentReceiptRules, EachOutcomeIsToldInItsOwnWordsUnderItsOwnPicture) {
    kesto::AppEnvironment environment;
    using kesto::PaymentOutcome;
    const std::string paid = text("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT");
    const std::string rejected = text("PAYMENT_REQUEST_REJECTED_TEXT");
    const std::string failed = text("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT");
    const std::string unknown = kesto::UnknownPaymentOutcome::message();
    const std::string refusal = text("ERROR_CODE_6003");
    struct Case {
        const char* name;
        PaymentOutcome outcome;
        std::string message;  // what the screen hands the view
        const char* picture;
        std::string headline;
        std::string told;  // the message drawn under the headline
    } cases[] = {
        {"paid", PaymentOutcome::paid, "", "InAppPaymentProgressSuccess", paid, ""},
        {"rejected", PaymentOutcome::rejected, "", "InAppPaymentProgressFailed", rejected, ""},
        {"refused", PaymentOutcome::refused, refusal, "InAppPaymentProgressFailed", failed, refusal},
        {"unknown", PaymentOutcome::unknown, unknown, "InAppPaymentProgressUnknown", "", unknown},
        {"rejection refused", PaymentOutcome::rejectFailed, refusal, "InAppPaymentProgressFailed", failed,
         refusal},
    };
    for (const char* picture : {"InAppPaymentProgressSuccess", "InAppPaymentProgressFailed", "InAppPaymentProgressUnknown"})
        ui::ImageRegistry::shared().add(picture, {60, 60});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->merchant->saleUnitName = "Kaffebrenneriet Torget";
        bmo->transaction->amount = "120,00";
        auto view = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, 290, 500});
        view->designTransactionView(bmo);
        view->showStartPayment(text("IN_APP_PAYMENT_PROCESSING_TEXT"));
        view->paymentCompletedWithStatus(true, c.message, c.outcome);
        const auto picture = view->paymentProgressImageView();
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->image()->name(), c.picture);
        EXPECT_FALSE(picture->isHidden());
        EXPECT_EQ(view->paymentStatusLabel()->text(), c.headline);
        EXPECT_EQ(view->lblErrorWhilemakePayment()->text(), c.told);
        for (const auto& other : {paid, rejected, failed})
            if (other != c.headline) {
                EXPECT_FALSE(ui::testing::findByText<ui::Label>(other, view)) << other;
            }
    }
}

TEST(PaymentProgressViewTest, DrawsItsRingAndTheDotsOfTheCurrentTick) {
    const auto light = ui::Color::rgb(207, 235, 247), mid = ui::Color::rgb(160, 215, 239), dark = ui::Color::rgb(96, 187, 227);
    auto dots = std::make_shared<kesto::PaymentProgressView>(ui::Rect{0, 0, 72, 72});
    dots->initialize();
    // The dot row starts at the dot view's x (17) at mid-height: dots centred at 21, 36 and 51.
    const ui::Point centres[] = {{21, 36}, {36, 36}, {51, 36}};
    const std::vector<ui::Color> phases[] = {{light, mid, dark}, {dark, light, mid}, {mid, dark, light}, {light, mid, dark}};
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        const auto picture = ui::renderView(*dots, 2);
        ASSERT_TRUE(picture);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*picture, centres[i]), phases[tick][i])) << "dot " << i;
        // The ring: an oval 5 points in from the edges, 6 wide, in the dark colour; nothing inside it between the dots.
        for (const ui::Point p : {ui::Point{5, 36}, ui::Point{67, 36}, ui::Point{36, 5}, ui::Point{36, 67}})
            EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*picture, p), dark)) << p.x << "," << p.y;
        EXPECT_EQ(ui::testing::colourAt(*picture, {28.5, 36}).alpha, 0);
        EXPECT_EQ(ui::testing::colourAt(*picture, {36, 20}).alpha, 0);
        EXPECT_EQ(ui::testing::colourAt(*picture, {1, 1}).alpha, 0);
        dots->handleProgressTimer();
    }
    // Without dots only the ring is drawn.
    dots->maximumLength = 0;
    const auto ringOnly = ui::renderView(*dots, 2);
    EXPECT_EQ(ui::testing::colourAt(*ringOnly, centres[2]).alpha, 0);
    EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*ringOnly, {5, 36}), dark));
}

}  // namespace
