#pragma once
// A page of the service shown inside the app (FAQ, contact, terms of service,
// cookies and privacy, and new terms to accept before a log-on). The opener
// sets the address, the title and the mode before pushing: a plain page has a
// back button; an acceptance page (mode 2) has only its cancel and accept
// buttons, each of which tells the delegate once.
//
// The page is asked for without any cache, with the app's version cookie and
// a 30-second time-out. A page that fails to load takes the loader down and
// tells the customer: no network, or the page could not be shown.
//
// Owned by its navigation stack; the delegate is not retained. Main thread only.
#include "onboarding/OnboardingScreens.h"
#include "shell/BaseViewViewController.h"

#include "platform/ui/WebView.h"

#include <memory>
#include <string>

namespace kesto {

class TermConditonDetailViewController : public BaseViewViewController,
                                         public TermsDetailScreen,
                                         public platform::ui::WebViewDelegate {
public:
    static constexpr int kPlainPage = 0;
    static constexpr int kAcceptancePage = 2;
    // The request never comes from a cache (reload ignoring local and remote data).
    static constexpr int kReloadIgnoringCaches = 4;
    static constexpr double kTimeout = 30;
    static constexpr const char* kVersionCookie = "appVersion=Kesto_iOS-1.0.31";

    TermConditonDetailViewController();
    ~TermConditonDetailViewController() override;

    void setDetailScreenType(int type) override { DetailScreenType_ = type; }
    int DetailScreenType() const { return DetailScreenType_; }
    void setStrMessage(const std::string& address) override { strMessage_ = address; }
    const std::string& strMessage() const { return strMessage_; }
    void setDelegate(std::weak_ptr<termsConditionDelegate> delegate) override { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void termsAcceptedAction();
    void cancelButtonClicked();
    void BackButtonClickForHome() override;

    void webViewDidStartLoad(platform::ui::WebView&) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void didFailLoadWithError(platform::ui::WebView&, const platform::ui::WebError& error) override;

    const std::shared_ptr<platform::ui::WebView>& webview() const { return webview_; }

private:
    std::string strMessage_;
    int DetailScreenType_ = kPlainPage;
    std::weak_ptr<termsConditionDelegate> delegate_;
    std::shared_ptr<platform::ui::WebView> webview_;
};

}  // namespace kesto
