/*
 * Builds a card row in one go from plain values and draws the dashed outline of an expired card.
 * The constructor puts a tile into the content view and the logo, number and expiry into the tile.
 * The expired branch then overrides the border and expiry text set just before it, and the editing
 * branch shifts the finished tile. The outline is drawn by walking the tile's edge as one path of
 * straight lines and quarter circles.
 */
#include "cards/views/AddedPaymentSourceTableViewCell.h"

#include <algorithm>
#include <cctype>

#include "cards/views/CardNumberMask.h"
#include "model/Look.h"
#include "shell/ShellBridges.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace kesto {

namespace ui = platform::ui;

namespace {
std::string upperCase(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for negative char values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
}  // namespace

void DashedOutlineView::draw(ui::Canvas& canvas) const {
    const ui::Rect b = bounds();
    // A stroke is centred on its path, so the path runs half a line width inside the bounds: 2 for
    // a width of 4.
    const double inset = lineWidth / 2;
    const double x0 = b.minX() + inset, y0 = b.minY() + inset, x1 = b.maxX() - inset, y1 = b.maxY() - inset;
    // The radius shrinks with the inset, so a corner of 10 gives a path radius of 8 and the
    // stroke's outer edge keeps the rounding of 10.
    const double r = std::clamp(cornerRadius - inset, 0.0, std::min(x1 - x0, y1 - y0) / 2);
    if (x1 <= x0 || y1 <= y0 || dashOn <= 0) return;
    constexpr double pi = std::numbers::pi;
    // One piece of the outline: its length and what draws the part between
    // two distances along it.
    struct Piece {
        double length;
        std::function<void(double, double)> stroke;
    };
    auto line = [&](ui::Point from, ui::Point to) {
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        return Piece{length, [&canvas, this, from, to, length](double a, double b) {
                         auto at = [&](double s) {
                             return ui::Point{from.x + (to.x - from.x) * s / length, from.y + (to.y - from.y) * s / length};
                         };
                         canvas.strokeLine(at(a), at(b), lineWidth, strokeColor);
                     }};
    };
    // Distances along the quarter circle become angles by their share of its length, so half the
    // length lies pi / 4 past the start angle.
    auto arc = [&](ui::Point centre, double start) {
        const double length = r * pi / 2;
        return Piece{length, [&canvas, this, centre, start, length, radius = r](double a, double b) {
                         canvas.strokeArc(centre, radius, start + std::numbers::pi / 2 * a / length,
                                          start + std::numbers::pi / 2 * b / length,
                                          lineWidth, strokeColor);
                     }};
    };
    // Clockwise from the top left, each piece starting where the one before it ended. The order
    // matters because the dash distances are counted through all pieces.
    const Piece pieces[] = {
        line({x0 + r, y0}, {x1 - r, y0}), arc({x1 - r, y0 + r}, -pi / 2),
        line({x1, y0 + r}, {x1, y1 - r}), arc({x1 - r, y1 - r}, 0),
        line({x1 - r, y1}, {x0 + r, y1}), arc({x0 + r, y1 - r}, pi / 2),
        line({x0, y1 - r}, {x0, y0 + r}), arc({x0 + r, y0 + r}, pi),
    };
    // Dashes run on from piece to piece: dash k covers the distances from
    // k periods to k periods and a dash along the whole outline.
    const double period = dashOn + std::max(dashOff, 0.0);
    // With the default dash of 2 and gap of 1 the period is 3, so dashes cover 0 to 2, 3 to 5 and
    // so on.
    double start = 0;
    for (const auto& piece : pieces) {
        // A piece without length, such as an arc of radius 0, must be skipped because its stroke
        // divides by that length.
        if (piece.length <= 0) continue;
        const double end = start + piece.length;
        // Begins with the dash whose period holds the start of the piece. For a piece from 7 to 12
        // with period 3, k starts at 2 and its dash 6 to 8 is cut to 7 to 8; k = 3 then gives 9 to
        // 11.
        for (auto k = static_cast<long>(std::floor(start / period)); k * period < end; ++k) {
            const double a = std::max(k * period, start), b = std::min(k * period + dashOn, end);
            // When the piece begins inside a gap, b lies at or before a and nothing is stroked.
            if (b > a) piece.stroke(a - start, b - start);
        }
        start = end;
    }
}

AddedPaymentSourceTableViewCell::AddedPaymentSourceTableViewCell(
    const std::string& reuseIdentifier, ui::Rect frame, const std::string& expiryMonth, const std::string& expiryYear,
    const std::string& cardType, const std::string& cardNumber, bool editingMode, bool isCardExpired,
    bool /*isCardDeleted*/, bool isDefaultCard)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setFrame(frame);
    setBackgroundColor(ui::Color::clear());
    const double tileWidth = frame.size.width - 40;
    cardView_ = std::make_shared<ui::View>(ui::Rect{{frame.origin.x + 20, 10}, {tileWidth, 170}});
    cardView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    cardView_->layer().cornerRadius = 10;
    cardView_->setClipsToBounds(true);
    cardView_->layer().borderColor = isDefaultCard ? defaultBorderColor() : otherBorderColor();
    cardView_->layer().borderWidth = 2;

    const std::string brand = upperCase(cardType);
    ui::ImagePtr logo;
    if (brand == "VISA") logo = ui::Image::named("logo_visa_small");
    else if (brand == "MASTERCARD") logo = ui::Image::named("logo_mastercard_small");
    // A brand other than the two above has no logo, and the image view then gets a zero size
    // instead of reading a null image.
    const ui::Size logoSize = logo ? logo->size() : ui::Size{0, 0};
    cardImage_ = std::make_shared<ui::ImageView>(ui::Rect{{15, 15}, logoSize});
    cardImage_->setImage(logo);
    cardView_->addSubview(cardImage_);

    accountNumberLabel_ = std::make_shared<ui::Label>(ui::Rect{{100, 60}, {tileWidth - 120, 30}});
    accountNumberLabel_->setTextAlignment(ui::TextAlignment::Right);
    accountNumberLabel_->setText(cardNumber.empty() ? "" : cards::maskedCardNumberForRow(cardNumber));
    // The number keeps its right edge and grows to the left as far as its
    // text needs, at most to the logo's column (the logo stands above it), so
    // the masked number is never cut short.
    const double numberRight = tileWidth - 20;
    // Measured only after the text is set. In a row 320 wide the tile is 280 and the right edge
    // 260, so the width lies between 160 and 245 and the left edge between 100 and 15.
    const double numberWidth =
        std::min(std::max(tileWidth - 120, accountNumberLabel_->sizeThatFits({}).width), numberRight - 15);
    accountNumberLabel_->setFrame(ui::Rect{{numberRight - numberWidth, 60}, {numberWidth, 30}});
    cardView_->addSubview(accountNumberLabel_);

    cardExpiryLabel_ = std::make_shared<ui::Label>(ui::Rect{{100, 95}, {tileWidth - 120, 25}});
    cardExpiryLabel_->setTextAlignment(ui::TextAlignment::Right);
    cardExpiryLabel_->setTextColor(ui::Color::gray());
    // Both parts are needed, so half a date never shows as "05/".
    if (!expiryMonth.empty() && !expiryYear.empty()) cardExpiryLabel_->setText(expiryMonth + "/" + expiryYear);
    cardView_->addSubview(cardExpiryLabel_);

    if (isCardExpired) {
        // The solid border has to go, or it would show through the gaps between the dashes.
        cardView_->layer().borderWidth = 0;
        cardExpiryLabel_->setText(bridge::localized("CARD_EXPIRED_DISPLAY_TEXT"));
        cardExpiryLabel_->setTextColor(ui::Color::red_());
        cardExpiryLabel_->setFont(look::altMedium(15));
        dashedOutline_ = std::make_shared<DashedOutlineView>(ui::Rect{{0, 0}, cardView_->frame().size});
        dashedOutline_->setBackgroundColor(ui::Color::clear());
        cardView_->addSubview(dashedOutline_);
    }
    contentView()->addSubview(cardView_);

    if (editingMode) {
        btnCheckCard_ = std::make_shared<ui::Button>(ui::Rect{{10, 10}, {30, 30}});
        btnCheckCard_->setExclusiveTouch(true);
        btnCheckCard_->setImage(ui::Image::named("unchecked.png"), ui::ControlStateNormal);
        contentView()->addSubview(btnCheckCard_);
        // The tile moves from 20 to 40 for a row at x 0, just clear of the button that spans 10 to
        // 40. Its width stays the same, so its right edge then meets the row's edge.
        auto moved = cardView_->frame();
        moved.origin.x += 20;
        cardView_->setFrame(moved);
    }
}

}  // namespace kesto
