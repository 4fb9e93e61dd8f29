#include "splitbill/screens/MessageCellTableViewCell.h"

#include "platform/ui/Image.h"
#include "shell/ViewUtilities.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using namespace SplitBillLook;

std::shared_ptr<MessageCellTableViewCell> MessageCellTableViewCell::make(double, double) {
    auto cell = std::make_shared<MessageCellTableViewCell>();
    cell->imageChatbackground = std::make_shared<ui::ImageView>(ui::Rect{12, 2, 263, 76});
    cell->lblSender = std::make_shared<ui::Label>(ui::Rect{18, 3, 240, 30});
    cell->lblSender->setFont(book(12));
    cell->lblSender->setNumberOfLines(0);
    cell->lblMessage = std::make_shared<ui::Label>(ui::Rect{18, 38, 230, 20});
    cell->lblMessage->setFont(light(14));
    cell->lblMessage->setNumberOfLines(0);
    cell->lblTime = std::make_shared<ui::Label>(ui::Rect{213, 3, 40, 32});
    cell->lblTime->setFont(book(12));
    cell->lblTime->setTextAlignment(ui::TextAlignment::Right);
    for (const auto& label : {cell->lblSender, cell->lblMessage, cell->lblTime})
        cell->imageChatbackground->addSubview(label);
    cell->contentView()->addSubview(cell->imageChatbackground);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

double MessageCellTableViewCell::textHeight(const GroupChatBO& message) {
    return Utils::getSizeOftheString(message.strMessagedetail.value_or(""), light(15), {230, 1e6}).height;
}

void MessageCellTableViewCell::changeFrameOfEachCellToFitWithMessage(const GroupChatBO& message,
                                                                     double windowWidth) {
    const double h = textHeight(message);
    const double bubbleHeight = h < 15 ? 76 : h + 51;
    if (message.senderMessageType == GroupChatBO::kOthersMessage) {
        imageChatbackground->setImage(ui::Image::named("chat_combined"));
        imageChatbackground->setFrame({12, 2, 263, bubbleHeight});
        lblSender->setFrame({18, 3, 240, 30});
        lblMessage->setFrame({18, 38, 230, h + 5});
        lblTime->setFrame({213, 3, 40, 32});
        for (const auto& label : {lblSender, lblMessage, lblTime}) label->setTextColor(ui::Color::darkGray());
    } else if (message.senderMessageType == GroupChatBO::kOwnMessage) {
        imageChatbackground->setImage(ui::Image::named("chat_combined_send"));
        imageChatbackground->setFrame({windowWidth - 274, 2, 263, bubbleHeight});
        lblSender->setFrame({8, 3, 168, 30});
        lblMessage->setFrame({8, 38, 240, h + 5});
        lblTime->setFrame({203, 3, 40, 32});
        for (const auto& label : {lblSender, lblMessage, lblTime}) label->setTextColor(ui::Color::whiteColor());
    }
}

}  // namespace kesto
