#pragma once
// The drawn pull-to-refresh of the merchant lists (the purchase list and the
// due payments): a grey band above the list with the text "pull to refresh"
// that turns into "release to update" once the list is pulled further than
// the band's content, and "updating" with the animated shape while a refresh
// runs. The list screen feeds it its scroll events and decides what a
// release starts; the reset puts the list back at its top. While a refresh
// runs, the list's top inset holds the band in sight above the first row, as
// the phone's refresh control does, until the reset.
//
// Owned by its screen; the views live in the list's scroll view. Main thread only.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace kesto {

class MerchantPullToRefresh {
public:
    static constexpr double kRefreshingHeight = 60;
    static constexpr double kResetAnimation = 0.25;

    // Builds the band into `list`, `windowWidth` wide.
    void setupRefreshControl(platform::ui::ScrollView& list, double windowWidth);

    // How near its end a list let go asks for its next page.
    static constexpr double kPagingSlack = 70;

    // Both lists' paging rule: the list will come to rest within the slack
    // of its end and is not pulled down past its top (a pull on a list
    // shorter than the screen is a refresh, not a next page). Each screen
    // adds what only it needs (one request at a time, no page while refreshing).
    static bool nextPageWanted(const platform::ui::ScrollView& list, platform::ui::Point targetContentOffset);
    // How far the list is pulled down past its top (0 when not).
    static double pullDistance(const platform::ui::ScrollView& list);
    // Pulled down past where it rests: its top, or the band while refreshing.
    static bool pulledPastRest(const platform::ui::ScrollView& list);
    // While pulled and not refreshing: the band follows the pull.
    void scrolled(platform::ui::ScrollView& list);
    // A pull let go past the band's content starts refreshing (answers true);
    // a shorter one snaps back at once (answers false). Not pulled: false.
    bool releasedStartsRefresh(platform::ui::ScrollView& list);
    // Back to the top and idle: at once, or in a short animation.
    void reset(platform::ui::ScrollView& list, bool immediate);

    bool isRefreshing() const { return isRefreshing_; }
    const std::shared_ptr<platform::ui::View>& refreshLoadingView() const { return refreshLoadingView_; }
    const std::shared_ptr<platform::ui::View>& refreshView() const { return refreshView_; }
    const std::shared_ptr<platform::ui::Label>& lblRefreshtext() const { return lblRefreshtext_; }
    const std::shared_ptr<platform::ui::ImageView>& imgRefesh() const { return imgRefesh_; }

private:
    void sizeBand(platform::ui::ScrollView& list, double height);
    // The list's top inset: `height` points above its first row stay in sight.
    static void holdBand(platform::ui::ScrollView& list, double height);

    bool isRefreshing_ = false;
    std::shared_ptr<platform::ui::View> refreshLoadingView_;
    std::shared_ptr<platform::ui::View> refreshView_;
    std::shared_ptr<platform::ui::Label> lblRefreshtext_;
    std::shared_ptr<platform::ui::ImageView> imgRefesh_;
};

}  // namespace kesto
