#pragma once
// The cards and month headers of the history with one merchant.
//
// TransactionHistoryCollectionViewCell: one payment as a small receipt card:
// the status picture in a white circle over the card, the date, the amount
// split into "Kr", the integer part and the decimals, all in the status
// colour, and under it the paying card's picture, or a pill with the status
// text (orange with "pending request" for a request still waiting).
//
// TransactionHistoryCollectionReusableView: the month label centred on a
// thin line that stops on both sides of the text.
//
// LoaderP2bTableCell: a table row showing only a grey spinner, turning in
// the middle of a clear view as wide as the window; no list makes one.
//
// Owned by their grid; reused for other payments and months. Main thread only.
#include <memory>
#include <string>
#include <utility>

#include "model/merchant/P2BTransactionInfo.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace kesto {

class TransactionHistoryCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "staticCell";
    explicit TransactionHistoryCollectionViewCell(platform::ui::Rect frame);

    void updateTransactionDetail(const P2BTransactionInfo& transaction);
    // The integer part and the decimals of an amount text ("1.234,50" gives
    // "1" and "234": only the first two pieces count; no decimals give "00").
    static std::pair<std::string, std::string> splitAmount(const std::string& amount);

    const std::shared_ptr<platform::ui::Label>& lblTransactionDate() const { return lblTransactionDate_; }
    const std::shared_ptr<platform::ui::Label>& lblTransactionAmount() const { return lblTransactionAmount_; }
    const std::shared_ptr<platform::ui::Label>& lblkr() const { return lblkr_; }
    const std::shared_ptr<platform::ui::Label>& lblSpiltAmount() const { return lblSpiltAmount_; }
    const std::shared_ptr<platform::ui::Label>& lblPendingRequest() const { return lblPendingRequest_; }
    const std::shared_ptr<platform::ui::View>& imgPendingRequest() const { return imgPendingRequest_; }
    const std::shared_ptr<platform::ui::ImageView>& imgCard() const { return imgCard_; }
    const std::shared_ptr<platform::ui::ImageView>& imgTransactionResultStatus() const {
        return imgTransactionResultStatus_;
    }

private:
    std::shared_ptr<platform::ui::Label> lblTransactionDate_;
    std::shared_ptr<platform::ui::Label> lblTransactionAmount_;
    std::shared_ptr<platform::ui::Label> lblkr_;
    std::shared_ptr<platform::ui::Label> lblSpiltAmount_;
    std::shared_ptr<platform::ui::Label> lblPendingRequest_;
    std::shared_ptr<platform::ui::ImageView> imgCard_;
    std::shared_ptr<platform::ui::ImageView> imgTransactionResultStatus_;
    std::shared_ptr<platform::ui::ImageView> imgbackgroud_;
    std::shared_ptr<platform::ui::View> imgBackgroundInfo_;
    std::shared_ptr<platform::ui::View> imgPendingRequest_;
    std::shared_ptr<platform::ui::View> viewTransactionAmount_;
};

class TransactionHistoryCollectionReusableView : public platform::ui::View {
public:
    static constexpr const char* kReuseIdentifier = "staticHeader";
    explicit TransactionHistoryCollectionReusableView(platform::ui::Rect frame);
    void updateHeaderView(const std::string& month);
    const std::shared_ptr<platform::ui::Label>& lblheaderInfo() const { return lblheaderInfo_; }

private:
    std::shared_ptr<platform::ui::View> imgLine_;
    std::shared_ptr<platform::ui::Label> lblheaderInfo_;
    std::shared_ptr<platform::ui::View> imgHeaderInfo_;
};

class LoaderP2bTableCell : public platform::ui::TableViewCell {
public:
    // `width` is not used: the spinner's view takes the window's width.
    // Nothing in the app calls it.
    LoaderP2bTableCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier, double width,
                       double height);

    std::shared_ptr<platform::ui::ActivityIndicatorView> activityController;
};

}  // namespace kesto
