#pragma once
// A web view with no page engine: it records the requests it is asked to
// load and lets the page's navigations be played by a test or the device
// simulator. Each navigation - including the one loadRequest starts, which
// begins on the next turn of the main loop as on the device - is first
// offered to the weak delegate (shouldStartLoadWithRequest); a refused one
// never starts. An accepted one starts (webViewDidStartLoad) and then
// finishes or fails when the page driver says so.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace platform::ui {

class WebView;

struct WebRequest {
    WebRequest() = default;
    WebRequest(std::string address) : url(std::move(address)) {}

    std::string url;
    std::string httpMethod = "GET";
    std::vector<std::pair<std::string, std::string>> headers;  // in the order set
    std::vector<uint8_t> body;
    double timeoutInterval = 60;
    int cachePolicy = 0;

    // The value of header `name` (case-insensitive), or "".
    std::string header(const std::string& name) const;
    // Replaces any earlier value of the header.
    void setValue(const std::string& value, const std::string& name);
};

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebError {
    long code = 0;
    std::string domain;
    std::string description;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const WebRequest&, WebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, const WebError&) {}
};

class WebView : public View {
public:
    void draw(Canvas& canvas) const override;
    using View::View;

    void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool s) {
        scalesPageToFit_ = s;
        setNeedsDisplay();
    }
    std::shared_ptr<ScrollView> scrollView();

    // Asks for `request`; the navigation is played on the next loop turn.
    void loadRequest(const WebRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading() { loading_ = false; }
    bool isLoading() const { return loading_; }
    // Requests given to loadRequest, oldest first.
    const std::vector<WebRequest>& requestedLoads() const { return requested_; }
    // The page now shown or loading (the last navigation that started).
    const std::optional<WebRequest>& currentRequest() const { return current_; }
    const std::string& loadedHTML() const { return html_; }

    // The page driver. navigate offers the request to the delegate and starts
    // it when allowed (answers whether it started); finishLoad / failLoad end
    // the load in progress (nothing happens when none is).
    bool navigate(const WebRequest& request, WebViewNavigationType type = WebViewNavigationType::LinkClicked);
    bool finishLoad();
    bool failLoad(const WebError& error);

    std::string dumpLine() const override;

private:
    std::weak_ptr<WebViewDelegate> delegate_;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ScrollView> scrollView_;
    bool loading_ = false;
    std::vector<WebRequest> requested_;
    std::optional<WebRequest> current_;
    std::string html_;
};

}  // namespace platform::ui
