#pragma once
// One row of the groups tab: the group picture inside its progress ring (a
// teal frame and no ring once settlement has started), the name, the
// progress line and the unread badge (the disclosure arrow when there is
// nothing unread). Filled by the groups tab; main thread only.
#include <memory>

#include "model/AsyncImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/TableViewCell.h"
#include "splitbill/GroupInfoBase.h"

namespace kesto {

class GroupTableViewCell : public platform::ui::TableViewCell {
public:
    static std::shared_ptr<GroupTableViewCell> make(double height);

    void updateGroupInfo(const GroupInfoBase& entry);
    // The picture and its frame as a new row shows them: the border of a
    // group not yet in settlement and an empty, hidden ring.
    void updateGroupImageFrame();

    std::shared_ptr<AsyncImageView> groupImage;
    std::shared_ptr<platform::ui::Label> groupName;
    std::shared_ptr<platform::ui::Label> groupSettlementMessage;
    std::shared_ptr<platform::ui::Label> lblUnreadCount;
    std::shared_ptr<platform::ui::View> unreadCountView;
    std::shared_ptr<platform::ui::ImageView> assesoryArrowImage;
    std::shared_ptr<platform::ui::View> imgOuterCircle;
    // The progress ring over the picture's frame: an arc from the bottom of
    // the circle, clockwise; hidden once settlement has started.
    std::shared_ptr<platform::ui::ShapeLayer> dotCashapelayer;

    GroupTableViewCell() : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, "GroupTableViewCell") {}
};

}  // namespace kesto
