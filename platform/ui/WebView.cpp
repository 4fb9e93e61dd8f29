/*
 * Plays page navigations without loading anything. A request is recorded, posted to the main loop
 * and then offered to the delegate by navigate; once accepted it becomes the current request and
 * sets the loading flag, which finishLoad or failLoad must find set before they report an end.
 */
#include "platform/ui/WebView.h"

#include "platform/MainLoop.h"
#include "platform/UrlLoading.h"

namespace platform::ui {

std::string WebRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (headerNameEquals(k, name)) return v;
    }
    return "";
}

void WebRequest::setValue(const std::string& value, const std::string& name) {
    // Erasing first removes every spelling of the name, so a header set again moves to the end of
    // the list.
    std::erase_if(headers, [&](const auto& h) { return headerNameEquals(h.first, name); });
    headers.emplace_back(name, value);
}

std::shared_ptr<ScrollView> WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ScrollView>(bounds());
        insertSubview(scrollView_, 0);
    }
    return scrollView_;
}

void WebView::loadRequest(const WebRequest& request) {
    requested_.push_back(request);
    // The weak pointer lets a web view released before the next turn die; its navigation is then
    // dropped.
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    MainLoop::main().post([weak, request] {
        if (auto self = weak.lock()) self->navigate(request, WebViewNavigationType::Other);
    });
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_ = html;
    setNeedsDisplay();
    WebRequest request;
    request.url = baseURL.empty() ? "about:blank" : baseURL;
    loadRequest(request);
}

bool WebView::navigate(const WebRequest& request, WebViewNavigationType type) {
    // The delegate may release the last owner of this view, and members are still used after the
    // call.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock(); d && !d->shouldStartLoadWithRequest(*this, request, type)) return false;
    current_ = request;
    loading_ = true;
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
    return true;
}

bool WebView::finishLoad() {
    if (!loading_) return false;
    auto keep = shared_from_this();
    // Cleared before the delegate is told, so a navigation it starts from the callback keeps its
    // own loading flag.
    loading_ = false;
    if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
    return true;
}

bool WebView::failLoad(const WebError& error) {
    if (!loading_) return false;
    auto keep = shared_from_this();
    loading_ = false;
    if (auto d = delegate_.lock()) d->didFailLoadWithError(*this, error);
    return true;
}

std::string WebView::dumpLine() const {
    std::string line = "web page";
    if (current_) line.append(" ").append(quoteForDump(current_->url));
    if (loading_) line.append(" (loading)");
    return line;
}

}  // namespace platform::ui
