// Starting the card processor without network, from each screen that starts
// it: the customer is told, nothing reaches the bank, no page and no loader
// are left behind, and once the network is back the same tap opens the
// processor's page in the screen's mode.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "CardsFixture.h"

#include "cards/CardDetailsViewController.h"
#include "cards/CardSettingViewController.h"
#include "cards/PaymentSourceCardViewController.h"
#include "cards/PaymentSourceViewController.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"

#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

#include "backend/road/ConnectionUtility.h"
#include "sim/server/InProcessTransport.h"

#include "platform/MainLoop.h"
#include "platform/UrlLoading.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using ui::testing::tap;
using ui::testing::tapRow;

class ProcessorStartOfflineTest;

// The phone's connection: while the network is down a request fails at once,
// as the platform's loading does, and never reaches the bank.
class PhoneConnection final : public platform::UrlTransport {
public:
    PhoneConnection(std::shared_ptr<platform::UrlTransport> bank, std::shared_ptr<SimulatedNetwork> network)
        : bank_(std::move(bank)), network_(std::move(network)) {}

    std::shared_ptr<platform::UrlTask> start(const platform::UrlRequest& request,
                                             std::shared_ptr<platform::UrlDelegate> delegate) override {
        if (network_->reachable()) return bank_->start(request, std::move(delegate));
        auto task = std::make_shared<Failed>();
        platform::MainLoop::main().post([task, delegate] {
            if (!task->cancelled) delegate->didFailWithError({platform::UrlErrorCode::notConnectedToInternet, "offline"});
        });
        return task;
    }

private:
    struct Failed final : platform::UrlTask {
        bool cancelled = false;
        void cancel() override { cancelled = true; }
    };
    std::shared_ptr<platform::UrlTransport> bank_;
    std::shared_ptr<SimulatedNetwork> network_;
};

struct StartCase {
    const char* name;
    // What the customer is told: the payment-source list tests the network
    // before it sends; the card list with edit and the card settings start
    // through the customer profile, whose request fails on the phone's
    // connection and is reported as a failed connection.
    const char* alertKey;
    int mode;  // the processor page's mode once the network is back
    // Opens the screen and answers the customer's tap that starts the processor.
    std::function<std::function<void()>(ProcessorStartOfflineTest&)> open;
};

// Names the case in test output instead of its bytes.
void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

class ProcessorStartOfflineTest : public CardsFixture, public ::testing::WithParamInterface<StartCase> {
public:
    void SetUp() override {
        CardsFixture::SetUp();
        if (HasFatalFailure()) return;
        // The card list with edit shows the profile's cards.
        reloadProfile();
        if (HasFatalFailure()) return;
        ConnectionUtility::setTransport(
            std::make_shared<PhoneConnection>(std::make_shared<sim::InProcessTransport>(backend), network));
    }

    std::shared_ptr<PaymentSourceViewController> openPaymentSources() {
        auto screen = std::make_shared<PaymentSourceViewController>();
        screen->setSelectScreen(3);
        push(screen);
        return screen;
    }
    template <class Screen>
    std::shared_ptr<Screen> openFromStoryboard(const char* identifier) {
        auto screen = std::dynamic_pointer_cast<Screen>(Utils::getViewControllerObjectFromStoryBoard(identifier));
        if (screen) push(screen);
        return screen;
    }
    using CardsFixture::keepOnlyDefaultCard;
    using CardsFixture::push;
};

// Edit, then the toolbar item at `item` (0 Delete, 2 the middle button, 4 Replace),
// after ticking `row` when one is given.
std::function<void()> toolbarTap(const std::shared_ptr<PaymentSourceViewController>& screen, int item, int row) {
    return [screen, item, row] {
        if (!screen->isEditingMode()) {
            ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
        }
        if (row >= 0) {
            auto cell = std::dynamic_pointer_cast<AddedPaymentSourceTableViewCell>(
                screen->addCardTable()->cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell && cell->btnCheckCard());
            ASSERT_TRUE(tap(cell->btnCheckCard()));
        }
        ASSERT_TRUE(tap(screen->toolbarButtons().at(static_cast<std::size_t>(item))));
    };
}

const StartCase kStarts[] = {
    {"PaymentSourcesAdd", "NETWORK_NOT_AVAILABLE", CardDetailsViewController::add,
     [](ProcessorStartOfflineTest& test) {
         test.keepOnlyDefaultCard();
         return toolbarTap(test.openPaymentSources(), 2, -1);
     }},
    {"PaymentSourcesReplace", "NETWORK_NOT_AVAILABLE", CardDetailsViewController::replace,
     [](ProcessorStartOfflineTest& test) { return toolbarTap(test.openPaymentSources(), 4, 0); }},
    {"CardListAddRow", "SERVER_PROCESSING_ERROR", CardDetailsViewController::add,
     [](ProcessorStartOfflineTest& test) -> std::function<void()> {
         auto list = test.openFromStoryboard<PaymentSourceCardViewController>(kPaymentSourceCardViewController);
         return [list] { ASSERT_TRUE(tapRow(list->tblCardList(), {0, 2})); };
     }},
    {"CardSettingsReplace", "SERVER_PROCESSING_ERROR", CardDetailsViewController::replace,
     [](ProcessorStartOfflineTest& test) -> std::function<void()> {
         auto settings = std::dynamic_pointer_cast<CardSettingViewController>(
             Utils::getViewControllerObjectFromStoryBoard(kCardSettingViewController));
         settings->setObjSetedCardInfo(CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray().at(0));
         test.push(settings);
         return [settings] { ASSERT_TRUE(tapRow(settings->tblCardSetting(), {1, 0})); };
     }},
};

TEST_P(ProcessorStartOfflineTest, TellsTheCustomerAndSendsNothingUntilTheNetworkIsBack) {
    const auto& start = GetParam();
    auto startTap = start.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    settle();
    backend->clearRecords();

    network->setReachable(false);
    startTap();
    settle();
    EXPECT_EQ(frontAlertMessage(), bridge::localized(start.alertKey));
    EXPECT_TRUE(backend->records().empty()) << "sent: " << backend->records().front().path;
    EXPECT_EQ(ui::testing::topScreen<CardDetailsViewController>(), nullptr);
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr) << "the loader was left up";
    ASSERT_TRUE(ui::testing::answerAlert(0));

    // The same tap works as soon as the network is back: nothing was left in flight.
    network->setReachable(true);
    startTap();
    settle();
    EXPECT_EQ(bodiesFor("psp/initializePSP").size(), 1u);
    auto page = ui::testing::topScreen<CardDetailsViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cardDetailScreenName(), start.mode);
}

INSTANTIATE_TEST_SUITE_P(EachStart, ProcessorStartOfflineTest, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kesto::testing
