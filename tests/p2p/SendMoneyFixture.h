#pragma once
// A logged-on customer with the whole app's screens and services, over the
// back-end double in process on a virtual clock: the amount screen opens for
// a chosen person in its own navigation controller, presented over the root,
// as every opener does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "model/CustomerProfile.h"
#include "model/P2pUser.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/PreviewTableViewCell.h"
#include "p2p/PreviewViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "sim/server/EndpointCall.h"
#include "tests/backend/DoubleLogOnSupport.h"

namespace kesto::testing {

// A field of a request's body as the double received it ("(missing)" without one).
inline std::string bodyText(const sim::RequestRecord& record, const char* key) {
    const platform::Value* value = record.json ? record.json->find(key) : nullptr;
    return value ? value->describe() : "(missing)";
}

class SendMoneyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs what is due now (replies of the in-process double included).
    void run() { env.run(); }
    // Moves the virtual clock by `seconds` and runs what comes due.
    void advance(double seconds);
    // A person of the fixture to pay or ask, with the payment kind and origin.
    std::shared_ptr<P2pUser> person(int paymentType, const std::string& mobileNumber = "91234567",
                                    const std::string& name = "Ola Nordmann");
    // Opens the amount screen for `who` as the openers do.
    std::shared_ptr<InitiatePaymentViewController> openAmountScreen(const std::shared_ptr<P2pUser>& who);
    // Types `text` into the amount field, one key at a time.
    void typeAmount(const std::string& text);
    // The screen on top of the payment flow's stack.
    std::shared_ptr<platform::ui::ViewController> topOfFlow() const;
    std::shared_ptr<PreviewViewController> preview() const {
        return std::dynamic_pointer_cast<PreviewViewController>(topOfFlow());
    }
    // The preview's bubble as its window draws it: the cells under the
    // preview's view (a one-row table gives one).
    std::vector<std::shared_ptr<PreviewTableViewCell>> previewBubbles() const;
    // The double's requests to `path` (under the person-to-person base).
    std::vector<sim::RequestRecord> requestsTo(const std::string& path) const;
    // The message of the alert on top, "" when none.
    std::string alertShown() const;

    SessionTestEnvironment env;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> root;
    std::shared_ptr<platform::ui::NavigationController> flow;
    std::shared_ptr<InitiatePaymentViewController> amount;
    std::shared_ptr<CustomerProfile> profile;
};

}  // namespace kesto::testing
