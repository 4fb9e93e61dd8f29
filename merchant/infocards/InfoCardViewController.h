#pragma once
// The older info-card pager ("MainStoryboard"'s "InfoCardViewController"),
// which only the tab screen's loadInfoCardView presents (and no screen of the
// app calls that): one page of the card at a time in a page view controller
// ("InfoCardPageViewController" of its own storyboard), swiped sideways or
// moved on by each page's button, the page dots above it, and a close button.
// Closing (or the last page's button) dismisses the pager and then records
// the active card under the user-defaults list "infoCardArray"; after a log-on
// from a new phone the new-phone question follows.
//
// Owned by its presenter while shown; owns its pages. Main thread only.
#include <cstddef>
#include <memory>
#include <vector>

#include "merchant/infocards/CardContentViewController.h"
#include "merchant/infocards/InfoCard.h"
#include "merchant/infocards/InfoCardPageControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageViewController.h"
#include "shell/FeatureScreens.h"

namespace kesto {

inline constexpr const char* kInfoCardPageViewController = "InfoCardPageViewController";
inline constexpr const char* kCardContentViewController = "CardContentViewController";
// The older pager's list of the cards closed on this phone.
inline constexpr const char* kInfoCardArrayKey = "infoCardArray";

class InfoCardViewController : public platform::ui::ViewController,
                               public platform::ui::PageViewControllerDataSource,
                               public platform::ui::PageViewControllerDelegate,
                               public OlderInfoCardScreen {
public:
    std::vector<std::shared_ptr<InfoCard>> cardArray;

    // The pages of a reader that has read a reply (an InfoCardManager).
    void setCardArrayFrom(const OlderInfoCardReader& reader) override;

    void viewDidLoad() override;

    std::shared_ptr<platform::ui::ViewController> viewControllerBeforeViewController(
        platform::ui::PageViewController&, const std::shared_ptr<platform::ui::ViewController>& page) override;
    std::shared_ptr<platform::ui::ViewController> viewControllerAfterViewController(
        platform::ui::PageViewController&, const std::shared_ptr<platform::ui::ViewController>& page) override;
    void willTransitionToViewControllers(platform::ui::PageViewController&,
                                         const std::vector<std::shared_ptr<platform::ui::ViewController>>& pending) override;
    // A finished swipe: the dots follow the page now shown.
    void didFinishAnimating(platform::ui::PageViewController&, bool finished,
                            const std::vector<std::shared_ptr<platform::ui::ViewController>>& previous,
                            bool completed) override;

    // The button of page `index`: the next page, or the end of the card on the last.
    void showPageAfter(std::size_t index);
    // Dismisses the pager, then records the card as closed on this phone.
    void closeButtonTapped();

    const std::shared_ptr<InfoCardPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::ui::PageViewController>& pageViewController() const { return pageViewController_; }
    const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
    // The page shown now, nil without pages.
    // Nothing in the app calls it.
    std::shared_ptr<CardContentViewController> pageShown() const;
    std::size_t currentPageIndex() const { return currentPageIndex_; }

private:
    // A new page `index`, or nil outside the card.
    std::shared_ptr<CardContentViewController> viewControllerAtIndex(std::size_t index);
    static std::size_t indexOf(const std::shared_ptr<platform::ui::ViewController>& page);

    std::shared_ptr<InfoCardPageControl> pageControl_;
    std::size_t pageIndex_ = 0;
    std::size_t currentPageIndex_ = 0;
    std::size_t nextPageIndex_ = 0;
    std::shared_ptr<platform::ui::PageViewController> pageViewController_;
    std::shared_ptr<platform::ui::Button> closeButton_;
    bool closing_ = false;
};

}  // namespace kesto
