#pragma once
// One speech bubble of a conversation, laid out in code: the head line, the
// message and the time inside the bubble, the status icon and text under it,
// the transparent detail control over the bubble's head strip (payments only:
// it opens the receipt and carries the row's status text and colour for it),
// and the accept and reject buttons of a request waiting for the customer.
// fill() applies the rules of ConversationBubble to one item; the screen
// connects the controls.
//
// Owned by the table (reused under "CellIdentifier"). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "p2p/conversation/ConversationBubble.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ViewUtilities.h"

namespace platform::ui {
class ImageView;
class Label;
class TextView;
class View;
}  // namespace platform::ui

namespace kesto {

class P2pTransactionHistory;

// The detail control: it carries the status line of its row to the receipt.
class MessageDetailButton : public platform::ui::Button {
public:
    using Button::Button;
    std::string statusTransfer;                           // "status_transfer_key"
    std::optional<platform::ui::Color> statusTransferColor;  // "status_transfer_color_key"
};

class MessageCustomTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellIdentifier";
    // The detail control's tag: row + section x this.
    static constexpr int kSectionTagFactor = 1000000;
    // Messages are measured in this font and width.
    static constexpr double kMeasureWidth = 240;

    MessageCustomTableViewCell();

    // The height the item's message takes (the light face at 17 in 240 points).
    static double messageHeight(const P2pTransactionHistory& item);
    // The same, each text measured once by `heights` (made by measuringMessages),
    // which holds the item and finds it again by its identity: a message's
    // text is not changed once it is shown.
    static double messageHeight(const std::shared_ptr<P2pTransactionHistory>& item, Utils::TextHeights& heights);
    static Utils::TextHeights measuringMessages();

    // Fills the bubble for `item` at (section, row) of a table `tableWidth` wide,
    // its message `messageHeight` high.
    void fill(const P2pTransactionHistory& item, double messageHeight, const BubblePerson& person,
              const BubbleCustomer& customer, double tableWidth, int section, int row);

    const std::shared_ptr<platform::ui::Label>& lblSendMoney() const { return lblSendMoney_; }
    const std::shared_ptr<platform::ui::ImageView>& imgBackground() const { return imgBackground_; }
    const std::shared_ptr<platform::ui::Label>& lblMessage() const { return lblMessage_; }
    const std::shared_ptr<platform::ui::Label>& lblLocation() const { return lblLocation_; }
    const std::shared_ptr<platform::ui::ImageView>& imgLocation() const { return imgLocation_; }
    const std::shared_ptr<platform::ui::Label>& lblTime() const { return lblTime_; }
    const std::shared_ptr<MessageDetailButton>& btnMessageDetail() const { return btnMessageDetail_; }
    const std::shared_ptr<platform::ui::ImageView>& imgArrow() const { return imgArrow_; }
    const std::shared_ptr<platform::ui::ImageView>& imgtail() const { return imgtail_; }
    const std::shared_ptr<platform::ui::View>& btnBackgroundView() const { return btnBackgroundView_; }
    const std::shared_ptr<platform::ui::Button>& btnAccept() const { return btnAccept_; }
    const std::shared_ptr<platform::ui::Button>& btnReject() const { return btnReject_; }
    // Declared beside the others; the bubble shows neither: imgSendMoney is
    // never made, imgUserSend is made with rounded corners and no content and
    // placed nowhere.
    const std::shared_ptr<platform::ui::ImageView>& imgSendMoney() const { return imgSendMoney_; }
    const std::shared_ptr<platform::ui::ImageView>& imgUserSend() const { return imgUserSend_; }
    // The status shown by the last fill.
    const BubbleStatus& status() const { return status_; }

protected:
    // Puts the message into the bubble: the label here, a text view in the second cell.
    virtual void showMessage(const std::string& text, platform::ui::Rect frame, platform::ui::Color ink);

private:
    void attachViews();

    std::shared_ptr<platform::ui::Label> lblSendMoney_;
    std::shared_ptr<platform::ui::ImageView> imgBackground_;
    std::shared_ptr<platform::ui::Label> lblMessage_;
    std::shared_ptr<platform::ui::Label> lblLocation_;
    std::shared_ptr<platform::ui::ImageView> imgLocation_;
    std::shared_ptr<platform::ui::Label> lblTime_;
    std::shared_ptr<MessageDetailButton> btnMessageDetail_;
    std::shared_ptr<platform::ui::ImageView> imgArrow_;
    std::shared_ptr<platform::ui::ImageView> imgtail_;
    std::shared_ptr<platform::ui::View> btnBackgroundView_;
    std::shared_ptr<platform::ui::Button> btnAccept_;
    std::shared_ptr<platform::ui::Button> btnReject_;
    std::shared_ptr<platform::ui::ImageView> imgSendMoney_;
    std::shared_ptr<platform::ui::ImageView> imgUserSend_;
    BubbleStatus status_;
};

// A second bubble cell, made as the conversation's is, whose message is a
// text view that cannot be edited (`txtMessage`, in place of the message
// label) and whose status line is set in the medium face at 11. Nothing in
// the app makes it.
class PreviewCustomTableViewCell : public MessageCustomTableViewCell {
public:
    // Nothing in the app calls it.
    PreviewCustomTableViewCell();

    // A clear text view that cannot be edited, with the given frame, text,
    // font, alignment and colour.
    // Nothing in the app calls it.
    static std::shared_ptr<platform::ui::TextView> createTextView(platform::ui::Rect frame,
                                                                  const std::string& text,
                                                                  const platform::ui::Font& font,
                                                                  platform::ui::TextAlignment alignment,
                                                                  platform::ui::Color color);

    const std::shared_ptr<platform::ui::TextView>& txtMessage() const { return txtMessage_; }

protected:
    void showMessage(const std::string& text, platform::ui::Rect frame, platform::ui::Color ink) override;

private:
    std::shared_ptr<platform::ui::TextView> txtMessage_;
};

}  // namespace kesto
