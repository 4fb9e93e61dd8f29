#pragma once
// The rows of the balance and limits screen.
//
// BalanceStatusTableViewCell: how much was sent (or received) this year
// against the limit: the kind's picture and title, the amount over the right
// end of a rounded bar, 0 kr under its left end and the limit under its right
// end. An amount above the limit is shown as the limit with a full bar. The
// bar survives any limit: zero (or below) shows a full bar, a limit that is
// missing or not a number shows an empty bar, no limit text and the amount
// as it is. A missing amount counts as 0.
//
// TransferLimitCell: the service's text about transfer limits on a white
// band; the using screen places and sizes the label.
//
// Both are made in code with everything they show. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "shell/widgets/BaseTableViewCell.h"

#include "platform/Decimal.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressView.h"

namespace kesto {

class BalanceStatusTableViewCell : public BaseTableViewCell {
public:
    // What the bar shows for an amount against a limit.
    struct Figures {
        platform::Decimal shownAmount;  // the amount, capped at a known limit
        std::string currentAmountText;  // "%@ kr", at least two decimals
        std::string totalAmountText;    // "%@ kr" of the limit without needless decimals; "" with no limit
        float progress = 0;             // 0 to 1
    };
    static Figures figuresFor(const std::optional<platform::Decimal>& currentAmount,
                              const std::optional<platform::Decimal>& totalAmount);

    BalanceStatusTableViewCell(const std::string& reuseIdentifier, platform::ui::Rect frame,
                               platform::ui::ImagePtr image, const std::string& transactionString,
                               const std::optional<platform::Decimal>& currentAmount,
                               const platform::Decimal& initialAmount,
                               const std::optional<platform::Decimal>& totalAmount,
                               platform::ui::Color progressBarTintColor, const std::string& transactionText,
                               platform::ui::Color progressBarTrackColor, platform::ui::Color backgroundColor);

    const std::shared_ptr<platform::ui::ImageView>& transactionTypeImage() const { return transactionTypeImage_; }
    const std::shared_ptr<platform::ui::Label>& transactionLabel() const { return transactionLabel_; }
    const std::shared_ptr<platform::ui::View>& progressBarView() const { return progressBarView_; }
    const std::shared_ptr<platform::ui::ProgressView>& progressBar() const { return progressBar_; }
    const std::shared_ptr<platform::ui::Label>& currentAmountLabel() const { return currentAmountLabel_; }
    const std::shared_ptr<platform::ui::Label>& initialAmountLabel() const { return initialAmountLabel_; }
    const std::shared_ptr<platform::ui::Label>& totalAmountLabel() const { return totalAmountLabel_; }

private:
    std::shared_ptr<platform::ui::ImageView> transactionTypeImage_;
    std::shared_ptr<platform::ui::Label> transactionLabel_;
    std::shared_ptr<platform::ui::View> progressBarView_;
    std::shared_ptr<platform::ui::ProgressView> progressBar_;
    std::shared_ptr<platform::ui::Label> currentAmountLabel_;
    std::shared_ptr<platform::ui::Label> initialAmountLabel_;
    std::shared_ptr<platform::ui::Label> totalAmountLabel_;
};

class TransferLimitCell : public BaseTableViewCell {
public:
    TransferLimitCell(const std::string& reuseIdentifier, platform::ui::Rect frame);

    const std::shared_ptr<platform::ui::Label>& txtViewTransferLimit() const { return txtViewTransferLimit_; }
    const std::shared_ptr<platform::ui::ImageView>& imgBackGround() const { return imgBackGround_; }

private:
    std::shared_ptr<platform::ui::Label> txtViewTransferLimit_;
    std::shared_ptr<platform::ui::ImageView> imgBackGround_;
};

}  // namespace kesto
