#pragma once
// Stand-ins for the screens of higher libraries that the shell makes by storyboard
// identifier or recognises by interface: each records what the shell asks of it in
// the shared CallLog. registerFakeScreens() registers their factories under the
// identifiers of "MainStoryboard". Test-only.

#include "shell/BaseTabViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/MerchantServices.h"
#include "shell/OnboardingServices.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellScreens.h"
#include "shell/testing/ServiceFakes.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace kesto::testing {

class FakePasscodeScreen : public platform::ui::ViewController, public PasscodeScreen {
public:
    explicit FakePasscodeScreen(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    int selectScreen() const override { return selectScreen_; }
    void setSelectScreen(int value) override { selectScreen_ = value; }
    void updatePasscodeScreen() override { log_->add("pin.updatePasscodeScreen"); }
    void callTouchID() override { log_->add("pin.callTouchID"); }

private:
    std::shared_ptr<CallLog> log_;
    int selectScreen_ = 0;
};

class FakeWalkthroughScreen : public platform::ui::ViewController {};

class FakeBankIDScreen : public platform::ui::ViewController, public BankIDValidationScreen {
public:
    void setBankIdUrl(const std::string& url) override { bankIdUrl = url; }
    void setDelegate(std::weak_ptr<bankIDValidationDelegate> d) override { delegate = std::move(d); }
    void setBankIDScreenDetails(int details) override { screenDetails = details; }
    std::string bankIdUrl;
    std::weak_ptr<bankIDValidationDelegate> delegate;
    int screenDetails = 0;
};

class FakeServiceDownScreen : public platform::ui::ViewController, public ServiceDownScreen {};

class FakeKeyboardScreen : public platform::ui::ViewController, public KeyboardHiding {
public:
    explicit FakeKeyboardScreen(std::shared_ptr<CallLog> log, std::string name)
        : log_(std::move(log)), name_(std::move(name)) {}
    void hideKeyBoard() override { log_->add(name_ + ".hideKeyBoard"); }

private:
    std::shared_ptr<CallLog> log_;
    std::string name_;
};

class FakeHomeTabBar : public platform::ui::TabBarController, public HomeTabBarScreen {};

// The people tab's stand-in, for tests of the tab bar on its own: a line that
// names it, and, as the people tab does, the user details asked for
// ("LoadLoginInfo") when it appears; it calls the back end for nothing.
class FakePeopleTab : public BaseTabViewController, public PeopleTabScreen {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
};

class FakeAmountScreen : public platform::ui::ViewController, public AmountScreen {
public:
    explicit FakeAmountScreen(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void setObjSeletedUser(std::shared_ptr<ExternalP2pPayment> u) override { user = std::move(u); }
    void setTransactionProcess(int value) override { transactionProcess = value; }
    bool shows(const std::shared_ptr<ExternalP2pPayment>& p) const override { return p && p == user; }
    void disMissViewControllerForNewPaymnet() override {
        log_->add("amount.disMissViewControllerForNewPaymnet");
        if (onDismissForNewPayment) onDismissForNewPayment();
    }
    // What the real screen's closing does besides (its drops).
    std::function<void()> onDismissForNewPayment;
    std::shared_ptr<ExternalP2pPayment> user;
    int transactionProcess = -1;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeContactPickerScreen : public platform::ui::ViewController, public ContactPickerScreen {
public:
    explicit FakeContactPickerScreen(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void cancelButtonClickedToHomeViewController() override { log_->add("contacts.cancelToHome"); }

private:
    std::shared_ptr<CallLog> log_;
};

class FakePreviewScreen : public platform::ui::ViewController, public PreviewScreen {
public:
    explicit FakePreviewScreen(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void dismissViewController() override { log_->add("preview.dismissViewController"); }

private:
    std::shared_ptr<CallLog> log_;
};

class FakeMerchantPayScreen : public platform::ui::ViewController, public MerchantPayScreen {
public:
    explicit FakeMerchantPayScreen(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void setTransactionInProcess(std::shared_ptr<ExternalMerchantPayment> p) override { payment = std::move(p); }
    std::shared_ptr<ExternalMerchantPayment> transactionInProcess() const override { return payment; }
    void dismissViewController() override { log_->add("pay.dismissViewController"); }
    void paymentGone() override { log_->add("pay.paymentGone"); }
    std::shared_ptr<ExternalMerchantPayment> payment;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeMerchantDetailScreen : public platform::ui::ViewController, public MerchantPaymentDetailScreen {};

// Registers the fakes under their "MainStoryboard" identifiers.
void registerFakeScreens(const std::shared_ptr<CallLog>& log);

}  // namespace kesto::testing
