#pragma once
// The bubble row of the group chat: the sender, the text and the time in a
// bubble sized to the text, grey on the left for another member's message,
// white text on the right for the customer's own. Main thread only.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "splitbill/GroupChatBO.h"

namespace kesto {

class MessageCellTableViewCell : public platform::ui::TableViewCell {
public:
    static std::shared_ptr<MessageCellTableViewCell> make(double width, double height);
    // The height the message's text needs in the bubble's font within 230 points.
    static double textHeight(const GroupChatBO& message);

    void changeFrameOfEachCellToFitWithMessage(const GroupChatBO& message, double windowWidth);

    // The bubble and its labels are made with these two.
    static std::shared_ptr<platform::ui::ImageView> createImage(const platform::ui::Rect& frame);
    static std::shared_ptr<platform::ui::Label> CreatAlableWithFrame(const platform::ui::Rect& frame,
                                                                     const std::string& title,
                                                                     platform::ui::TextAlignment alignment,
                                                                     const platform::ui::Color& textColor,
                                                                     const platform::ui::Font& font);

    std::shared_ptr<platform::ui::ImageView> imageChatbackground;
    std::shared_ptr<platform::ui::Label> lblSender;
    std::shared_ptr<platform::ui::Label> lblMessage;
    std::shared_ptr<platform::ui::Label> lblTime;

    MessageCellTableViewCell()
        : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, "tableCellIndifier") {}
};

}  // namespace kesto
