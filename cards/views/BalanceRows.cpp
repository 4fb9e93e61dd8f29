/*
 * Builds two table rows in code: one shows an amount against a limit as a bar with labels, the
 * other holds a label over a background image. For the first, figuresFor turns the optional
 * amounts into capped figures and finished texts, and the constructor only lays these out.
 * Positions build on each other: the title starts from the picture's right edge and the amount
 * labels from the bar's frame, so those views must exist first.
 */
#include "cards/views/BalanceRows.h"

#include "foundation/Utils/Amounts.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace kesto {

namespace ui = platform::ui;
using platform::Decimal;

namespace {

const ui::Color kGrey = ui::Color::rgb(101, 102, 105);

std::string kroner(const std::string& amount) { return amount + " kr"; }

// Treats an absent value and NaN alike, so neither reaches the comparison and the division in
// figuresFor.
bool isNumber(const std::optional<Decimal>& value) { return value && !value->isNaN(); }

}  // namespace

// Needs no row and touches no view, so the figures can be worked out on their own.
BalanceStatusTableViewCell::Figures BalanceStatusTableViewCell::figuresFor(const std::optional<Decimal>& currentAmount,
                                                                           const std::optional<Decimal>& totalAmount) {
    Figures figures;
    figures.shownAmount = isNumber(currentAmount) ? *currentAmount : Decimal();
    if (isNumber(totalAmount)) {
        // The cap comes before the division, which keeps the ratio from passing 1 for a positive
        // limit: 1200 against 1000 is cut to 1000 and gives 1, while 250 gives 0.25.
        const Decimal& limit = *totalAmount;
        // An amount equal to the limit stays; only a greater one is replaced.
        if (figures.shownAmount > limit) figures.shownAmount = limit;
        figures.totalAmountText = kroner(Utils::convertCurrencyToLocaleWithoutFraction(limit));
        // A limit of zero (or below) is reached at once: the bar is full. The
        // ratio is a display fraction only, never an amount.
        figures.progress = limit.isZero() || limit.isNegative()
                               ? 1.0f
                               : static_cast<float>((figures.shownAmount / limit).toDouble());
    }
    // Formatted after the cap, so 1200 against a limit of 1000 reads as 1000.
    figures.currentAmountText = kroner(Utils::convertCurrencyToLocale(figures.shownAmount));
    return figures;
}

BalanceStatusTableViewCell::BalanceStatusTableViewCell(const std::string& reuseIdentifier, ui::Rect frame,
                                                       ui::ImagePtr image, const std::string& transactionString,
                                                       const std::optional<Decimal>& currentAmount,
                                                       const Decimal& initialAmount,
                                                       const std::optional<Decimal>& totalAmount,
                                                       ui::Color progressBarTintColor,
                                                       const std::string& transactionText,
                                                       ui::Color progressBarTrackColor, ui::Color backgroundColor)
    : BaseTableViewCell(reuseIdentifier) {
    (void)transactionString;  // the untranslated kind; not shown
    setFrame(frame);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = frame.size.width;
    const Figures figures = figuresFor(currentAmount, totalAmount);

    // Without a picture the image view has no size, and the title then starts at 15 (10 + 0 + 5).
    const ui::Size imageSize = image ? image->size() : ui::Size{0, 0};
    transactionTypeImage_ = createImage({{10, 20}, imageSize});
    transactionTypeImage_->setImage(image);
    addSubview(transactionTypeImage_);

    transactionLabel_ = CreatAlableWithFrame({{transactionTypeImage_->frame().maxX() + 5, 0}, {110, 60}},
                                             transactionText, ui::TextAlignment::Left, ui::Color::black(),
                                             ui::Font::systemFont(13));
    transactionLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(transactionLabel_);

    progressBarView_ = std::make_shared<ui::View>(ui::Rect{{10, 50}, {width - 20, 20}});
    progressBarView_->setBackgroundColor(backgroundColor);
    // Half the height of 20, which makes both ends of the bar full half circles; the clipping
    // trims the progress view to that shape.
    progressBarView_->layer().cornerRadius = 10;
    progressBarView_->setClipsToBounds(true);
    addSubview(progressBarView_);

    // The frame is relative to the rounded container: 2 high and 9 down puts it in the middle of
    // the 20.
    progressBar_ = std::make_shared<ui::ProgressView>(ui::Rect{{0, 9}, {width - 20, 2}});
    progressBar_->setProgressTintColor(progressBarTintColor);
    progressBar_->setTrackTintColor(progressBarTrackColor);
    progressBar_->setProgress(figures.progress, true);
    progressBarView_->addSubview(progressBar_);

    // In a row 320 wide the container spans 10 to 310, so both labels at the right end span 250 to
    // 310 and line up with the bar.
    const double trackRight = progressBarView_->frame().maxX();
    currentAmountLabel_ = CreatAlableWithFrame({{trackRight - 60, 15}, {60, 30}}, figures.currentAmountText,
                                               ui::TextAlignment::Right, progressBarTintColor,
                                               ui::Font::systemFont(15));
    currentAmountLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(currentAmountLabel_);

    // The bar ends at 70 and the labels under it are 30 high, so the row needs a height of at
    // least 100 to hold them.
    const double below = progressBarView_->frame().maxY();
    initialAmountLabel_ = CreatAlableWithFrame({{10, below}, {50, 30}},
                                               kroner(Utils::convertCurrencyToLocaleWithoutFraction(initialAmount)),
                                               ui::TextAlignment::Left, kGrey, ui::Font::systemFont(12));
    addSubview(initialAmountLabel_);

    totalAmountLabel_ = CreatAlableWithFrame({{trackRight - 60, below}, {60, 30}}, figures.totalAmountText,
                                             ui::TextAlignment::Right, kGrey, ui::Font::systemFont(12));
    totalAmountLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(totalAmountLabel_);
}

TransferLimitCell::TransferLimitCell(const std::string& reuseIdentifier, ui::Rect frame)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame(frame);
    imgBackGround_ = createImage({{0, 0}, {frame.size.width, 37}});
    addSubview(imgBackGround_);
    // The label starts with height 0 and clips its content, so no text shows until the using
    // screen gives it a height. With any number of lines allowed, that height has to follow the
    // text.
    txtViewTransferLimit_ = std::make_shared<ui::Label>(ui::Rect{{10, 10}, {frame.size.width - 20, 0}});
    txtViewTransferLimit_->setTextAlignment(ui::TextAlignment::Left);
    txtViewTransferLimit_->setNumberOfLines(0);
    txtViewTransferLimit_->setClipsToBounds(true);
    txtViewTransferLimit_->setFont(ui::Font::systemFont(12));
    addSubview(txtViewTransferLimit_);
}

}  // namespace kesto
