/*
 * Builds the page cells of an info card and runs the pager around them. viewDidLoad takes the
 * number of pages from the card, so setMainBusinessCumDataModel must be called before the view
 * loads. Cells are filled from the page models, and a downloaded picture is kept on its model for
 * the next cell that shows the page. The close button and the last page's button both end in
 * dismissThenNavigate, which records the card and runs the presenter's block after the dismissal.
 */
#include "merchant/infocards/P2BInfoCardViewController.h"

#include "backend/road/ConnectionUtility.h"
#include "model/Look.h"
#include "platform/ui/Font.h"
#include "platform/ui/PictureDownload.h"

namespace kesto {

namespace ui = platform::ui;

// ---------------------------------------------------------------- the page cell

P2BInfocardCollectionViewCell::P2BInfocardCollectionViewCell() : ui::CollectionViewCell(kReuseIdentifier) {
    infocardTitleLabel = std::make_shared<ui::Label>();
    infocardTitleLabel->setFont(look::medium(22));
    infocardTitleLabel->setTextColor(ui::Color::whiteColor());
    infocardTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    infocardTitleLabel->setNumberOfLines(0);
    infocardDescriptionLabel = std::make_shared<ui::Label>();
    infocardDescriptionLabel->setFont(look::light(16));
    infocardDescriptionLabel->setTextColor(ui::Color::whiteColor());
    infocardDescriptionLabel->setTextAlignment(ui::TextAlignment::Center);
    infocardDescriptionLabel->setNumberOfLines(0);
    infocardImageView = std::make_shared<ui::ImageView>();
    infoImageLoaderIndicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    infocardCloseOrAcceptButton = std::make_shared<ui::Button>();
    infocardCloseOrAcceptButton->setBackgroundColor(ui::Color::whiteColor());
    infocardCloseOrAcceptButton->setTitleColor(CardPagerViewController::backgroundColor(), ui::ControlStateNormal);
    // The element type is spelled out because the outlets have different classes, from which a
    // plain braced list could not deduce one.
    for (const std::shared_ptr<ui::View>& outlet :
         std::initializer_list<std::shared_ptr<ui::View>>{infocardTitleLabel, infocardDescriptionLabel, infocardImageView,
                                                          infoImageLoaderIndicator, infocardCloseOrAcceptButton})
        contentView()->addSubview(outlet);
}

// The picture takes the height the fixed parts leave. At 375 by 667 it is 667 - 360 = 307 high and
// ends at 527, 30 points above the button at 557. Below a height of 360 it shrinks to nothing
// instead of going negative.
void P2BInfocardCollectionViewCell::layoutForSize(ui::Size size) {
    const double inset = 20;
    const double width = size.width - 2 * inset;
    infocardTitleLabel->setFrame({inset, 70, width, 56});
    infocardDescriptionLabel->setFrame({inset, 130, width, 80});
    const double pictureHeight = std::max(0.0, size.height - 360);
    infocardImageView->setFrame({inset, 220, width, pictureHeight});
    infoImageLoaderIndicator->setFrame({size.width / 2 - 18, 220 + pictureHeight / 2 - 18, 37, 37});
    infocardCloseOrAcceptButton->setFrame({inset, size.height - 110, width, 44});
}

// ---------------------------------------------------------------- the screen

void P2BInfoCardViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    const bool hasPages = mainBusinessCumDataModel_ && mainBusinessCumDataModel_->infoCardPages;
    // The fallback applies to a missing card as well as to a nil page list; pageAt gives nullptr
    // for those rows and the cells stay blank.
    const int pages =
        hasPages ? static_cast<int>(mainBusinessCumDataModel_->infoCardPages->size()) : kPagesOfACardWithoutPages;
    // The cells belong to the screen's own grid, so a strong pointer in their button blocks would
    // make a cycle and keep the screen alive.
    std::weak_ptr<P2BInfoCardViewController> weak = sharedAs<P2BInfoCardViewController>();
    auto makeCell = [weak](const std::string&) -> std::shared_ptr<ui::CollectionViewCell> {
        auto cell = std::make_shared<P2BInfocardCollectionViewCell>();
        // Added once when the cell is made, not each time it is filled; otherwise a reused cell
        // would collect targets and one tap would advance several pages.
        cell->infocardCloseOrAcceptButton->addTarget(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->infocardNextOrFinishButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        return cell;
    };
    const ui::Size size = view()->frame().size;
    closeButton_ = std::make_shared<ui::Button>(ui::Rect{size.width - 47, 22, 40, 40});
    closeButton_->setImage(ui::Image::named("InfoCard_CloseButtonImage"), ui::ControlStateNormal);
    closeButton_->addTarget(sharedAs<P2BInfoCardViewController>(), &P2BInfoCardViewController::infocardCloseButtonTapped,
                            ui::ControlEventTouchUpInside);
    setUpPager(pages, {{P2BInfocardCollectionViewCell::kReuseIdentifier, makeCell}});
    // Added after setUpPager so that the button lies above what the pager puts into the view and
    // can be tapped on each page.
    view()->addSubview(closeButton_);
}

std::shared_ptr<P2BInfoCardPageModel> P2BInfoCardViewController::pageAt(int row) const {
    if (!mainBusinessCumDataModel_ || !mainBusinessCumDataModel_->infoCardPages) return nullptr;
    const auto& pages = *mainBusinessCumDataModel_->infoCardPages;
    return row >= 0 && row < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(row)] : nullptr;
}

std::shared_ptr<ui::CollectionViewCell> P2BInfoCardViewController::cellForItemAtIndexPath(ui::CollectionView& grid,
                                                                                         ui::IndexPath indexPath) {
    // The static cast relies on makeCell being the one factory registered for this identifier.
    auto cell = std::static_pointer_cast<P2BInfocardCollectionViewCell>(
        grid.dequeueReusableCellWithReuseIdentifier(P2BInfocardCollectionViewCell::kReuseIdentifier, indexPath));
    const int row = indexPath.row;
    // The tag names the page the cell shows now. It has to be set before loadPicture, whose reply
    // compares it with the row it was started for.
    cell->setTag(row);
    cell->layoutForSize(grid.bounds().size);
    const auto page = pageAt(row);
    cell->infocardTitleLabel->setText(page ? page->infoCardTitle.value_or("") : "");
    cell->infocardDescriptionLabel->setText(page ? page->infoCardDescription.value_or("") : "");
    cell->infocardCloseOrAcceptButton->setTitle(page ? page->infoCardButtontext : std::nullopt, ui::ControlStateNormal);
    roundButton(*cell->infocardCloseOrAcceptButton);
    // A picture fetched earlier is on the model already, so swiping back to the page starts no
    // second download.
    if (page && page->infoCardImage) {
        cell->infocardImageView->setImage(page->infoCardImage);
        cell->infoImageLoaderIndicator->stopAnimating();
        cell->infoImageLoaderIndicator->setHidden(true);
        return cell;
    }
    // A reused cell still holds the picture of its former page, which would show under the new
    // title until the download ends.
    cell->infocardImageView->setImage(nullptr);
    cell->infoImageLoaderIndicator->startAnimating();
    loadPicture(cell, page, row);
    return cell;
}

void P2BInfoCardViewController::loadPicture(const std::shared_ptr<P2BInfocardCollectionViewCell>& cell,
                                            const std::shared_ptr<P2BInfoCardPageModel>& page, int row) {
    // A null page gives an empty address and returns below, so the download block can use page
    // without a test.
    const std::string address = page ? page->infoCardImageURL.value_or("") : "";
    if (address.empty()) {
        cell->infoImageLoaderIndicator->stopAnimating();
        cell->infoImageLoaderIndicator->setHidden(true);
        return;
    }
    // The block holds the page but not the cell, so a cell that has gone away is not kept alive by
    // a slow download.
    std::weak_ptr<P2BInfocardCollectionViewCell> weakCell = cell;
    ui::PictureDownload::start(ConnectionUtility::transport(), address, [weakCell, row, page](ui::ImagePtr picture) {
        // A cell reused for another page meanwhile keeps what it shows, and
        // the late picture is not kept for its page either.
        auto shown = weakCell.lock();
        // If a cell was filled for row 0 and now has tag 2, the reply for row 0 stops here, before
        // the indicator, which now belongs to the load for row 2.
        if (!shown || shown->tag() != row) return;
        // A failed download still stops the indicator below. The page stays without a picture, so
        // the next time a cell is filled for it the download is tried again.
        if (picture) {
            shown->infocardImageView->setImage(picture);
            page->infoCardImage = picture;
        }
        shown->infoImageLoaderIndicator->stopAnimating();
        shown->infoImageLoaderIndicator->setHidden(true);
        shown->setNeedsLayout();
    });
}

std::shared_ptr<P2BInfocardCollectionViewCell> P2BInfoCardViewController::cellForPage(int row) const {
    return std::dynamic_pointer_cast<P2BInfocardCollectionViewCell>(CardPagerViewController::cellForPage(row));
}

void P2BInfoCardViewController::infocardNextOrFinishButtonTapped() {
    // With three pages the last index is 2: pages 0 and 1 move on, page 2 dismisses. A total of
    // zero also dismisses.
    if (newPage_ < totalNumberOfPages_ - 1) {
        showPage(newPage_ + 1);
        return;
    }
    dismissThenNavigate();
}

void P2BInfoCardViewController::infocardCloseButtonTapped() { dismissThenNavigate(); }

void P2BInfoCardViewController::dismissThenNavigate() {
    // A second tap while the card goes away changes nothing.
    if (closing_) return;
    // Set before the dismissal starts and not reset, so one screen object serves one showing.
    closing_ = true;
    // The strong pointer keeps the screen alive until the completion has run, even if the
    // presenter lets go of it first.
    auto self = sharedAs<P2BInfoCardViewController>();
    dismissViewControllerAnimated(false, [self] { self->navigateToMainPageFromInfoCards(); });
}

void P2BInfoCardViewController::navigateToMainPageFromInfoCards() {
    // Saved before the block runs, so whatever the block starts already finds the card in the
    // store.
    if (mainBusinessCumDataModel_)
        mainBusinessCumDataModel_->saveCardIDInLocalDBForCardID(mainBusinessCumDataModel_->infoCardIdString);
    runBlock();
}

void P2BInfoCardViewController::showActiveInfoCardDetailsOnViewController(
    const std::shared_ptr<ui::ViewController>& presenter, std::function<void()> completion) {
    presentOver(presenter, std::move(completion));
}

void P2BInfoCardViewController::setMainBusinessCumDataModel(std::shared_ptr<iSerializableProtocol> result) {
    // A result of another class leaves the card null, replacing any earlier one. The screen then
    // shows blank pages and records nothing when closed.
    mainBusinessCumDataModel_ = std::dynamic_pointer_cast<P2BInfoCardBMO>(result);
}

}  // namespace kesto
