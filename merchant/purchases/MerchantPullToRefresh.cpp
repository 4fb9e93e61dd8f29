/*
 * Draws a grey band in the pulled-open space above a merchant list and turns scroll events into
 * its height, text and picture. The band must be built before the events have any effect. Each
 * pull then resizes it, and letting go compares the pull with the height of the band's content:
 * too short snaps back, further holds the band open and sets the refreshing flag. While that flag
 * is set, scrolling leaves the band alone until the reset puts it away.
 */
#include "merchant/purchases/MerchantPullToRefresh.h"

#include <algorithm>

#include "model/Look.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

void MerchantPullToRefresh::setupRefreshControl(ui::ScrollView& list, double windowWidth) {
    refreshLoadingView_ = std::make_shared<ui::View>(ui::Rect{0, 0, list.frame().width(), 0});
    refreshLoadingView_->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    refreshLoadingView_->setClipsToBounds(true);
    list.addSubview(refreshLoadingView_);
    refreshView_ = std::make_shared<ui::View>(ui::Rect{0, 0, windowWidth, 0});
    refreshLoadingView_->addSubview(refreshView_);
    lblRefreshtext_ = std::make_shared<ui::Label>(ui::Rect{10, 5, windowWidth - 20, 20});
    lblRefreshtext_->setTextAlignment(ui::TextAlignment::Center);
    lblRefreshtext_->setText(bridge::localized("PULL_TO_REFRESH_TEXT"));
    lblRefreshtext_->setTextColor(ui::Color::rgb(143, 143, 143));
    lblRefreshtext_->setFont(look::light(12));
    refreshView_->addSubview(lblRefreshtext_);
    auto shape = ui::Image::named("morph_shape_6");
    const ui::Size size = shape ? shape->size() : ui::Size{25, 25};
    imgRefesh_ = std::make_shared<ui::ImageView>(ui::Rect{(windowWidth - size.width) / 2, 30, size.width, size.height});
    imgRefesh_->setImage(shape);
    imgRefesh_->setAnimationImages(AppDelegateExtension::sharedManager()->getAnimationImage());
    refreshView_->addSubview(imgRefesh_);
    // The height is set last because it depends on the picture, which starts at 30 and keeps 5
    // points free below: the 25-point fallback gives 60. A release must exceed this height to
    // refresh.
    refreshView_->setFrame({0, 0, windowWidth, size.height + 35});
    // Nothing of the band shows until the list is pulled.
    refreshLoadingView_->setHidden(true);
}

bool MerchantPullToRefresh::nextPageWanted(const ui::ScrollView& list, ui::Point targetContentOffset) {
    // With content 1000 high, a list 500 high and the slack of 70, coming to rest beyond 430 asks
    // for a page; exactly 430 does not.
    const bool nearEnd = list.contentSize().height - kPagingSlack < targetContentOffset.y + list.frame().height();
    return nearEnd && list.contentOffset().y >= 0;
}

double MerchantPullToRefresh::pullDistance(const ui::ScrollView& list) { return std::max(0.0, -list.contentOffset().y); }

bool MerchantPullToRefresh::pulledPastRest(const ui::ScrollView& list) {
    // The inset is the band's height while refreshing, so an offset of -60 is rest then, but a
    // pull when the inset is 0.
    return list.contentOffset().y < -list.contentInset().top;
}

void MerchantPullToRefresh::holdBand(ui::ScrollView& list, double height) {
    auto inset = list.contentInset();
    inset.top = height;
    list.setContentInset(inset);
}

void MerchantPullToRefresh::sizeBand(ui::ScrollView& list, double height) {
    // The band sits in the pulled-open space above the list's content.
    refreshLoadingView_->setHidden(height <= 0);
    refreshLoadingView_->setFrame({0, -height, list.frame().width(), height});
}

void MerchantPullToRefresh::scrolled(ui::ScrollView& list) {
    if (!refreshLoadingView_ || list.contentOffset().y >= 0 || isRefreshing_) return;
    const double distance = pullDistance(list);
    sizeBand(list, distance);
    auto frame = refreshView_->frame();
    const double content = frame.height();
    // With content 60 high, a pull of 40 shows its upper 40 points; a pull of 80 moves it down 20,
    // keeping it next to the first row.
    if (distance <= content) {
        lblRefreshtext_->setText(bridge::localized("PULL_TO_REFRESH_TEXT"));
        frame.origin.y = 0;
    } else {
        lblRefreshtext_->setText(bridge::localized("RELEASE_TO_UPDATE_TEXT"));
        frame.origin.y = distance - content;
    }
    frame.size.width = list.frame().width();
    refreshView_->setFrame(frame);
}

bool MerchantPullToRefresh::releasedStartsRefresh(ui::ScrollView& list) {
    if (!refreshLoadingView_ || !pulledPastRest(list)) return false;
    // An exact match counts as too short, as it does in scrolled, so text and release share one
    // threshold.
    if (pullDistance(list) <= refreshView_->frame().height()) {
        reset(list, true);
        return false;
    }
    lblRefreshtext_->setText(bridge::localized("UPDATE_TEXT"));
    isRefreshing_ = true;
    imgRefesh_->startAnimating();
    sizeBand(list, kRefreshingHeight);
    // The list comes to rest with the band in sight, not at its top.
    holdBand(list, kRefreshingHeight);
    // "Updating..." and the turning shape stand whole inside the band: the
    // band clips what rises above its top, just under the Due/Purchases switch.
    auto frame = refreshView_->frame();
    // Content 60 high starts at 0, content 50 high at 10; taller content also starts at 0 and is
    // clipped below.
    frame.origin.y = std::max(0.0, kRefreshingHeight - frame.height());
    refreshView_->setFrame(frame);
    return true;
}

void MerchantPullToRefresh::reset(ui::ScrollView& list, bool immediate) {
    if (!refreshLoadingView_) return;
    const auto finish = [this, &list] {
        imgRefesh_->stopAnimating();
        holdBand(list, 0);
        list.setContentOffset({0, 0}, false);
        sizeBand(list, 0);
        lblRefreshtext_->setText(bridge::localized("PULL_TO_REFRESH_TEXT"));
    };
    if (immediate) {
        finish();
    } else {
        ui::View::animateWithDuration(kResetAnimation, finish);
    }
    isRefreshing_ = false;
}

}  // namespace kesto
