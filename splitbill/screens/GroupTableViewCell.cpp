/*
 * Builds a group row once and fills it again for each entry it is reused for. Every fill first
 * resets the border and the ring, so nothing of the previous group shows through. The settlement
 * flag then chooses between a coloured border and a progress arc, and the unread count between the
 * badge and the arrow. The ring's path must be set before the first fill, because the fill reads
 * it and changes only its end.
 */
#include "splitbill/screens/GroupTableViewCell.h"

#include <numbers>

#include "platform/ui/Image.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;

// The outer circle is 52 and the picture 48 times the ratio, with a common centre, which leaves a
// rim of 2 times the ratio all round. With a ratio of 1 the circle spans 15.5 to 67.5 and the
// picture 17.5 to 65.5. The circle is added first so that the picture lies over it.
std::shared_ptr<GroupTableViewCell> GroupTableViewCell::make(double height) {
    auto cell = std::make_shared<GroupTableViewCell>();
    const double r = SplitBillLook::ratio();
    const double side = 48 * r;
    auto content = cell->contentView();
    cell->imgOuterCircle = std::make_shared<ui::View>(ui::Rect{17.5 - 2 * r, (height - 52 * r) / 2, 52 * r, 52 * r});
    cell->imgOuterCircle->setBackgroundColor(ui::Color::whiteColor());
    cell->imgOuterCircle->layer().cornerRadius = 26 * r;
    content->addSubview(cell->imgOuterCircle);
    cell->groupImage = std::make_shared<AsyncImageView>(ui::Rect{17.5, (height - side) / 2, side, side});
    cell->groupImage->layer().cornerRadius = side / 2;
    cell->groupImage->setClipsToBounds(true);
    content->addSubview(cell->groupImage);
    // With a ratio of 1 the texts start at 80.5. The name ends at the middle of the row and the
    // message begins 2 below it; their width of 200 is fixed and does not follow the row.
    const double textX = 17.5 + side + 15;
    cell->groupName = std::make_shared<ui::Label>(ui::Rect{textX, height / 2 - 22, 200, 22});
    cell->groupName->setFont(SplitBillLook::medium(18));
    cell->groupName->setTextColor(ui::Color::black());
    content->addSubview(cell->groupName);
    cell->groupSettlementMessage = std::make_shared<ui::Label>(ui::Rect{textX, height / 2 + 2, 200, 18});
    cell->groupSettlementMessage->setFont(SplitBillLook::book(12));
    cell->groupSettlementMessage->setTextColor(ui::Color::rgb(88, 89, 91));
    content->addSubview(cell->groupSettlementMessage);
    // Badge and arrow share the same place, 210 to 232 and 215 to 223 from the text edge, so only
    // one of them may be visible at a time; updateGroupInfo sees to that.
    cell->unreadCountView = std::make_shared<ui::View>(ui::Rect{textX + 210, height / 2 - 11, 22, 22});
    cell->unreadCountView->setBackgroundColor(ui::Color::rgb(224, 84, 13));
    cell->unreadCountView->layer().cornerRadius = 11;
    cell->unreadCountView->setClipsToBounds(true);
    cell->lblUnreadCount = std::make_shared<ui::Label>(ui::Rect{0, 0, 22, 22});
    cell->lblUnreadCount->setFont(SplitBillLook::medium(14));
    cell->lblUnreadCount->setTextColor(ui::Color::whiteColor());
    cell->lblUnreadCount->setTextAlignment(ui::TextAlignment::Center);
    cell->unreadCountView->addSubview(cell->lblUnreadCount);
    content->addSubview(cell->unreadCountView);
    cell->assesoryArrowImage = std::make_shared<ui::ImageView>(ui::Rect{textX + 215, height / 2 - 7, 8, 14});
    cell->assesoryArrowImage->setImage(ui::Image::named("arrow"));
    content->addSubview(cell->assesoryArrowImage);
    cell->setSeparatorInset({});
    cell->setLayoutMargins({});
    // The ring lies on the row's own layer, over everything in the row.
    cell->dotCashapelayer = std::make_shared<ui::ShapeLayer>();
    cell->dotCashapelayer->setStrokeColor(ui::Color::rgb(224, 84, 13, 0.7));
    cell->dotCashapelayer->setLineWidth(1.9);
    cell->addSubview(cell->dotCashapelayer);
    // Gives the ring its first path, which updateGroupInfo dereferences without a check.
    cell->updateGroupImageFrame();
    return cell;
}

void GroupTableViewCell::updateGroupImageFrame() {
    imgOuterCircle->layer().borderColor = ui::Color::rgb(240, 189, 155, 0.6);
    imgOuterCircle->layer().borderWidth = 2;
    const ui::Rect picture = groupImage->frame();
    // The centre is the picture's left edge of 17.5 plus half its size, and the radius is 2 more
    // than that half: 41.5 and 26 with a ratio of 1. Start and end are both a quarter turn, the
    // bottom of the circle, so the arc has no length yet. If the left edge in make changes, the
    // 17.5 here must change with it.
    dotCashapelayer->setPath(ui::ArcPath{{picture.height() / 2 + 17.5, picture.midY()}, picture.height() / 2 + 2,
                                         std::numbers::pi / 2, std::numbers::pi / 2});
    dotCashapelayer->setHidden(true);
}

void GroupTableViewCell::updateGroupInfo(const GroupInfoBase& entry) {
    updateGroupImageFrame();
    groupName->setText(entry.strGroupName.value_or(""));
    groupSettlementMessage->setText(entry.strgroupSettleMent.value_or(""));
    SplitBillLook::showPicture(*groupImage, entry.strPhotoId.value_or(""), 3, "Default_Group");
    lblUnreadCount->setText("");
    // Any count other than zero shows the badge and hides the arrow. The text was emptied just
    // before, so a reused row keeps no old number.
    const bool unread = entry.totalUnreadMessage != 0;
    unreadCountView->setHidden(!unread);
    assesoryArrowImage->setHidden(unread);
    if (unread) lblUnreadCount->setText(std::to_string(entry.totalUnreadMessage));
    if (entry.isSettlement) {
        dotCashapelayer->setHidden(true);
        imgOuterCircle->layer().borderColor = ui::Color::rgb(0, 114, 114);
    } else {
        // From the bottom of the circle clockwise, as far as the group has come.
        ui::ArcPath ring = *dotCashapelayer->path();
        // The progress angle is added to the start angle: 0 draws nothing, pi ends at the top of
        // the circle, and 2 pi closes the ring.
        ring.endAngle = entry.angleForCircle + std::numbers::pi / 2;
        dotCashapelayer->setPath(ring);
        dotCashapelayer->setHidden(false);
        imgOuterCircle->layer().borderColor = ui::Color::rgb(240, 189, 155, 0.6);
    }
}

}  // namespace kesto
