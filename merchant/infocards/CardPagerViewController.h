#pragma once
// What the info card and the invoice action card share: a full-screen grid
// of pages (one page per grid width, sideways, paging) answering to the
// screen, the picture dots that follow the page under the grid, the cards'
// look, and how a card is shown over the tab screen and hands control back.
// A card says only what is on its pages and what its buttons do.
//
// Owned by its presenter while shown; holds the block to run after it
// closes. Main thread only.
#include <functional>
#include <memory>

#include "merchant/infocards/P2BCustomPageControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "shell/BaseViewViewController.h"

namespace kesto {

class CardPagerViewController : public BaseViewViewController,
                                public platform::ui::CollectionViewDataSource,
                                public platform::ui::CollectionViewDelegate {
public:
    // The cards' background colour.
    static platform::ui::Color backgroundColor();
    // A page's button: corner radius 5, clipped.
    static void roundButton(platform::ui::Button& button);

    int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    // Each page is as large as the grid.
    std::optional<platform::ui::Size> sizeForItemAtIndexPath(platform::ui::CollectionView&,
                                                             platform::ui::IndexPath) override;
    // The page under the grid, floor((offset - width / 2) / width) + 1, goes
    // to the dots and becomes the page shown now.
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    // The dots were touched: the grid moves to their page.
    void pageControlValueChanged();

    int currentPage() const { return currentPage_; }
    int newPage() const { return newPage_; }
    int totalNumberOfPages() const { return totalNumberOfPages_; }
    const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    // The cell of page `row` while it shows, else nil.
    std::shared_ptr<platform::ui::CollectionViewCell> cellForPage(int row) const;

protected:
    // Lays out the background, the grid (its cells made by `factories`) and
    // `pages` dots, then lets the grid ask the screen for its pages.
    void setUpPager(int pages,
                    const std::vector<std::pair<std::string, platform::ui::CollectionView::CellFactory>>& factories);
    // The host provides the presentation context; the card covers the whole
    // screen, is presented with animation and keeps `completion` for later.
    void presentOver(const std::shared_ptr<platform::ui::ViewController>& host, std::function<void()> completion);
    // Runs the kept block, once.
    void runBlock();
    // Moves one page on with animation.
    void showPage(int page);

    const std::shared_ptr<platform::ui::CollectionView>& grid() const { return grid_; }
    const std::shared_ptr<P2BCustomPageControl>& dots() const { return dots_; }

    int currentPage_ = 0;
    int newPage_ = 0;
    int totalNumberOfPages_ = 0;

private:
    std::shared_ptr<platform::ui::CollectionView> grid_;
    std::shared_ptr<P2BCustomPageControl> dots_;
    std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
    std::function<void()> localBlockHandler_;
};

}  // namespace kesto
