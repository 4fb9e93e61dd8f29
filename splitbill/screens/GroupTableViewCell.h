#pragma once
// One row of the groups tab: the group picture inside its progress ring (a
// teal frame and no ring once settlement has started), the name, the
// progress line and the unread badge (the disclosure arrow when there is
// nothing unread). Filled by the groups tab; main thread only.
#include <memory>

#include "model/AsyncImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "splitbill/GroupInfoBase.h"

namespace kesto {

class GroupTableViewCell : public platform::ui::TableViewCell {
public:
    static std::shared_ptr<GroupTableViewCell> make(double height);

    void updateGroupInfo(const GroupInfoBase& entry);

    std::shared_ptr<AsyncImageView> groupImage;
    std::shared_ptr<platform::ui::Label> groupName;
    std::shared_ptr<platform::ui::Label> groupSettlementMessage;
    std::shared_ptr<platform::ui::Label> lblUnreadCount;
    std::shared_ptr<platform::ui::View> unreadCountView;
    std::shared_ptr<platform::ui::ImageView> assesoryArrowImage;
    std::shared_ptr<platform::ui::View> imgOuterCircle;
    // The ring's end angle (radians from the bottom of the circle), and
    // whether it shows.
    double ringAngle = 0;
    bool ringShown = false;

    GroupTableViewCell() : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, "GroupTableViewCell") {}
};

}  // namespace kesto
