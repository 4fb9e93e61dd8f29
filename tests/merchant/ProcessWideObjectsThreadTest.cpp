// The process-wide objects of a merchant payment keep to the main thread in
// the sanitizer builds: the outcome hold, the shell's services, the record of
// merchant orders and the in-app coordinator each stop the process when one
// of their entry points is called from another thread, and run when called
// from the main loop's.
#include <gtest/gtest.h>

#include <memory>

#include "merchant/inapp/InterAppCommunicationManager.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "platform/MainLoop.h"
#include "platform/ThreadCheck.h"
#include "platform/UserDefaults.h"
#include "platform/testing/MainThreadEntryPoints.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellServices.h"

namespace kesto {
namespace {

#if defined(KESTO_CHECK_THREADS)
MerchantOrderEntry anOrder() {
    MerchantOrderEntry entry;
    entry.appID = "bryggen-app-1";
    entry.orderID = "A1";
    return entry;
}
#endif

TEST(ProcessWideObjectsThread, EveryEntryPointStopsACallFromAnotherThread) {
#if !defined(KESTO_CHECK_THREADS)
    GTEST_SKIP() << "the thread check is compiled into the sanitizer builds only";
#else
    platform::MainLoop::resetMain();
    platform::MainLoop::main();
    platform::UserDefaults::resetStandard();
    auto coordinator = std::make_shared<InterAppCommunicationManager>();
    platform::testing::expectMainThreadOnly({
        {"the outcome hold", [] { OutcomeHold::shared(); }},
        {"the shell's services", [] { ShellServices::shared(); }},
        {"the merchant orders read", [] { MerchantOrderRecord::entries(); }},
        {"an order looked up", [] { MerchantOrderRecord::find("bryggen-app-1", "A1"); }},
        {"an order written", [] { static_cast<void>(MerchantOrderRecord::put(anOrder())); }},
        {"the record emptied of her", [] { static_cast<void>(MerchantOrderRecord::forgetHer()); }},
        {"the coordinator's waiting payment", [coordinator] { coordinator->pendingPayment(); }},
        {"the coordinator's link read", [coordinator] { coordinator->joinsOpenOrder("kesto://pay?orderId=A1"); }},
        {"the coordinator told of a drop", [coordinator] { coordinator->pendingPaymentDropped(PaymentDrop::abandoned); }},
    });
    platform::UserDefaults::resetStandard();
    platform::MainLoop::resetMain();
#endif
}

}  // namespace
}  // namespace kesto
