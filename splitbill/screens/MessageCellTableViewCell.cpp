/*
 * Builds a chat bubble row once and refits it to each message it shows. make gives the bubble and
 * its three labels provisional frames; changeFrameOfEachCellToFitWithMessage then measures the
 * message and sets the bubble picture, the frames and the text colours for the sending side. It
 * has to run again whenever a row takes another message. It leaves the label texts alone, so they
 * are set through the public label fields.
 */
#include "splitbill/screens/MessageCellTableViewCell.h"

#include "platform/ui/Image.h"
#include "shell/ViewUtilities.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;

// Both arguments are ignored: the frames here are fixed. The labels are children of the bubble, so
// their frames count from its corner and they move with it when it changes sides.
std::shared_ptr<MessageCellTableViewCell> MessageCellTableViewCell::make(double, double) {
    auto cell = std::make_shared<MessageCellTableViewCell>();
    cell->imageChatbackground = createImage({12, 2, 263, 76});
    cell->lblSender = CreatAlableWithFrame({18, 3, 240, 30}, "", ui::TextAlignment::Natural, ui::Color::black(), SplitBillLook::book(12));
    cell->lblSender->setNumberOfLines(0);
    cell->lblMessage =
        CreatAlableWithFrame({18, 38, 230, 20}, "", ui::TextAlignment::Natural, ui::Color::black(), SplitBillLook::light(14));
    cell->lblMessage->setNumberOfLines(0);
    cell->lblTime = CreatAlableWithFrame({213, 3, 40, 32}, "", ui::TextAlignment::Right, ui::Color::black(), SplitBillLook::book(12));
    for (const auto& label : {cell->lblSender, cell->lblMessage, cell->lblTime})
        cell->imageChatbackground->addSubview(label);
    cell->contentView()->addSubview(cell->imageChatbackground);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

std::shared_ptr<ui::ImageView> MessageCellTableViewCell::createImage(const ui::Rect& frame) {
    return std::make_shared<ui::ImageView>(frame);
}

std::shared_ptr<ui::Label> MessageCellTableViewCell::CreatAlableWithFrame(const ui::Rect& frame,
                                                                          const std::string& title,
                                                                          ui::TextAlignment alignment,
                                                                          const ui::Color& textColor,
                                                                          const ui::Font& font) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(title);
    label->setTextAlignment(alignment);
    label->setTextColor(textColor);
    label->setFont(font);
    return label;
}

// The height limit of 1e6 leaves the text free to wrap over as many lines as 230 points of width
// require. A message without text is measured as an empty string.
double MessageCellTableViewCell::textHeight(const GroupChatBO& message) {
    return Utils::getSizeOftheString(message.strMessagedetail.value_or(""), SplitBillLook::light(15), {230, 1e6}).height;
}

void MessageCellTableViewCell::changeFrameOfEachCellToFitWithMessage(const GroupChatBO& message,
                                                                     double windowWidth) {
    const double h = textHeight(message);
    // Text under 15 points high gets a fixed 76. Otherwise the bubble follows the text: with h at
    // 40 it is 91 high, and the message label runs from 38 to 83, leaving 8 points below it.
    const double bubbleHeight = h < 15 ? 76 : h + 51;
    if (message.senderMessageType == GroupChatBO::kOthersMessage) {
        imageChatbackground->setImage(ui::Image::named("chat_combined"));
        imageChatbackground->setFrame({12, 2, 263, bubbleHeight});
        lblSender->setFrame({18, 3, 240, 30});
        lblMessage->setFrame({18, 38, 230, h + 5});
        lblTime->setFrame({213, 3, 40, 32});
        // The colours are set on both sides, not just in make, because a reused row may last have
        // shown a message from the other side. A message of neither type leaves the row as it was.
        for (const auto& label : {lblSender, lblMessage, lblTime}) label->setTextColor(ui::Color::darkGray());
    } else if (message.senderMessageType == GroupChatBO::kOwnMessage) {
        imageChatbackground->setImage(ui::Image::named("chat_combined_send"));
        // The left edge depends on the window: at a width of 320 it is 46, so the bubble ends at
        // 309, 11 points from the right edge.
        imageChatbackground->setFrame({windowWidth - 274, 2, 263, bubbleHeight});
        lblSender->setFrame({8, 3, 168, 30});
        lblMessage->setFrame({8, 38, 240, h + 5});
        lblTime->setFrame({203, 3, 40, 32});
        for (const auto& label : {lblSender, lblMessage, lblTime}) label->setTextColor(ui::Color::whiteColor());
    }
}

}  // namespace kesto
