#pragma once
// The customer logged on with her paying card, over the whole app and the
// in-process double, to whom merchants' pushes come: the roads a push brings
// a payment on, the push as the shell hands it on, and the calls the bank
// received. Test-only; main thread.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "foundation/Utils/SessionValues.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/RemoteNotificationECOMP2b.h"
#include "platform/Value.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/PushPayload.h"
#include "sim/server/BackendDouble.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace kesto::testing {

// A road a push brings a merchant's payment on: its action, its ids in the
// double's world, and the end of the path its details are fetched at.
struct PushRoad {
    const char* action;
    const char* transactionId;
    const char* invoiceId;
    const char* details;
};

inline void PrintTo(const PushRoad& road, std::ostream* out) { *out << road.action; }

// The double's café request, web-shop order and invoice, all waiting.
inline constexpr PushRoad kPushedRequest{kPushActionP2b, "TX-1003", "", "v1/payment/request/details"};
inline constexpr PushRoad kPushedWebShopOrder{kPushActionEcomm, "TX-2002", "", "v1/payment/request/details"};
inline constexpr PushRoad kPushedInvoice{kPushActionInvoice, "TX-3001", "INV-3001", "v1/payment/invoice/details"};

class PushedPaymentFixture : public AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        Utils::setCardID(std::string("CARD-1"));
        AppDelegate::shared()->setIsUserLogin(true);
        settle();
        backend->clearRecords();
    }

    // The push as the shell hands it on. One in front has its details
    // fetched at once; a press on a notification's button waits until the
    // app resumes it, as it does on her return.
    void pushed(const PushRoad& road, const std::string& identifier) {
        const auto aps = platform::Value::object(
            {{"action", road.action}, {"transactionId", road.transactionId}, {"kestoInvoiceId", road.invoiceId}});
        auto handler = RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b();
        handler->receiveEcomP2bNotification(aps, identifier, road.action);
        if (identifier != kTapOnNotificationForeground) handler->getTransactionDetailForPayment(false);
        settle();
    }

    // The next answer to the road's details as `fault` makes it.
    void detailsOnceAs(const PushRoad& road, sim::BackendDouble::Fault fault) {
        fault.once = true;
        backend->setFault(std::string("/p2bMobileWebService/") + road.details, std::move(fault));
    }

    // The pay screen on top, if any.
    static std::shared_ptr<P2bProcessPaymentViewController> payScreen() {
        return platform::ui::testing::topScreen<P2bProcessPaymentViewController>();
    }

    // How many calls the bank received whose path ends with `end` ("/approve").
    std::size_t callsEnding(const char* end) const {
        std::size_t count = 0;
        for (const auto& record : backend->records()) count += record.path.ends_with(end) ? 1 : 0;
        return count;
    }
};

}  // namespace kesto::testing
