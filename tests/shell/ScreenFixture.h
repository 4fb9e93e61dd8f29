#pragma once
// The shell's fixture with a scripted transport for every request road, and a
// recording base screen and tab screen: each hook and alert answer writes into
// the shared CallLog, and the alerts on screen when a hook ran are noted, so a
// test can tell whether the hook ran before an alert.

#include <memory>
#include <string>

#include "ShellFixture.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/ui/Alert.h"
#include "shell/BaseTabViewController.h"
#include "shell/BaseViewViewController.h"

namespace kesto::testing {

class RecordingScreen : public BaseViewViewController {
public:
    explicit RecordingScreen(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void webserviceResponce(const Answer&, int32_t tag) override {
        log_->add("screen.response " + std::to_string(tag));
    }
    void errorForSendAndRequestMoney(int32_t code, int32_t tag) override {
        alertsAtHook = platform::ui::AlertCenter::shared().visible().size();
        log_->add("screen.paymentError " + std::to_string(code) + " " + std::to_string(tag));
    }
    void removeMemory() override {
        alertsAtHook = platform::ui::AlertCenter::shared().visible().size();
        log_->add("screen.removeMemory");
    }
    void hideKeyBoard() override { log_->add("screen.hideKeyBoard"); }
    size_t alertsAtHook = 0;

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingIdentityScreen : public RecordingScreen, public CustomerIdentificationScreen {
public:
    using RecordingScreen::RecordingScreen;
};

// A tab screen of each kind, recording its hooks.
class RecordingTab : public BaseTabViewController {
public:
    RecordingTab(std::shared_ptr<CallLog> log, std::string name)
        : log_(std::move(log)), name_(std::move(name)) {}
    void resetOperation() override { log_->add(name_ + ".resetOperation"); }
    void rejectTransaction() override { log_->add(name_ + ".rejectTransaction"); }
    void dataRefreshInitiatedFromTabController() override { log_->add(name_ + ".dataRefresh"); }
    void removeMemory() override { log_->add(name_ + ".removeMemory"); }
    // The replies the result dispatch passes on, with their tag.
    void webserviceResponce(const Answer& answer, int32_t tag) override {
        const auto* text = std::any_cast<std::string>(&answer);
        log_->add(name_ + ".webserviceResponce " + std::to_string(tag) + " " + (text ? *text : "(no reply)"));
    }

private:
    std::shared_ptr<CallLog> log_;
    std::string name_;
};
class RecordingPeopleTab : public RecordingTab, public PeopleTabScreen {
public:
    explicit RecordingPeopleTab(std::shared_ptr<CallLog> log) : RecordingTab(std::move(log), "people") {}
};
class RecordingGroupTab : public RecordingTab, public GroupTabScreen {
public:
    explicit RecordingGroupTab(std::shared_ptr<CallLog> log) : RecordingTab(std::move(log), "groups") {}
};
class RecordingPurchaseTab : public RecordingTab, public PurchaseTabScreen {
public:
    explicit RecordingPurchaseTab(std::shared_ptr<CallLog> log) : RecordingTab(std::move(log), "purchases") {}
};

class ScreenFixture : public ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A recording screen at the top of the root navigation stack, shown.
    template <class Screen = RecordingScreen>
    std::shared_ptr<Screen> pushScreen() {
        auto screen = std::make_shared<Screen>(log);
        rootNavigation()->pushViewController(screen, false);
        return screen;
    }
    std::shared_ptr<platform::ui::NavigationController> rootNavigation() const;
    // The message of the alert in front ("" when none).
    std::string frontMessage() const;
    size_t alertsShown() const { return platform::ui::AlertCenter::shared().visible().size(); }
    // Runs the main loop until nothing is left to do now.
    void run();

    std::shared_ptr<platform::testing::FakeUrlTransport> transport;
};

}  // namespace kesto::testing
