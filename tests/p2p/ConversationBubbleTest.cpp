// What each bubble shows: the status line by type, direction and status (with
// the person's and the customer's facts), the buttons of a waiting request,
// the head lines, the heights and the detail control.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Look.h"
#include "model/P2pTransactionHistory.h"
#include "p2p/MessageCustomTableViewCell.h"
#include "p2p/conversation/ConversationBubble.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "tests/support/TestTexts.h"

namespace kesto {
namespace {

using platform::Decimal;
namespace ui = platform::ui;

// Builds the expected text of a two-part status line. Both halves are looked up by key, so the
// tables below do not depend on the wording of the translations.
std::string dash(const char* a, const char* b) { return testing::text(a) + " - " + testing::text(b); }

using Item = std::shared_ptr<P2pTransactionHistory>;

// Builds one entry of the conversation. Amounts stay strings, as the entry holds them, so a case
// can also pass text that is not a number. The default id is non-empty because a payment without
// an id gets a different head line.
Item item(const std::string& category, const std::string& type, const std::string& status,
          const std::string& amount = "1000.50", const std::string& id = "42") {
    auto i = std::make_shared<P2pTransactionHistory>();
    i->strCategory = category;
    i->strType = type;
    i->strTransactionStatus = status;
    i->strTransactionAmount = amount;
    i->strTransactionId = id;
    i->strMessage = std::string("Pizza");
    i->strdateTime = std::string("14:05");
    return i;
}

// Short names for the status colours, which keep the table below readable; `none` means that the
// status has no colour at all.
enum class Ink { none, red, grey, teal };

// Returns an optional so that it compares directly with the cell's own colour. The switch has no
// default, which lets a compiler warn when a new name is added without a colour.
std::optional<ui::Color> colour(Ink ink) {
    switch (ink) {
        case Ink::red: return ConversationBubble::redColor();
        case Ink::grey: return ConversationBubble::greyColor();
        case Ink::teal: return ConversationBubble::tealColor();
        case Ink::none: break;
    }
    return std::nullopt;
}

TEST(ConversationBubbleTest, StatusLineTable) {
    // The person is called "Ola Hansen", while the status lines are expected to use the first name
    // only.
    const std::string ola = "Ola";
    // Each row gives the facts about the entry, the person and the customer, followed by what the
    // bubble must show. Type 200 is a payment and 300 a request. The same status can read
    // differently by direction: 4 without a profile is a rejection when sent, but shows nothing
    // when received.
    const struct {
        const char* category;
        const char* type;
        const char* status;
        // "0" means that the person has no profile. A sent payment with status 1 is then still
        // pending, while with "77" it counts as delivered; with status 3 it is delivered even for
        // "0".
        const char* profileId;
        // Decides the wording of a received payment with status 3: MONEY_RECEIVED when set,
        // MONEY_SENT_TEXT when not. Icon and colour are the same in both cases.
        bool qel;
        bool bankId;
        const char* amount;
        const char* icon;
        std::string text;
        Ink ink;
        // Expected only for a request with status 5 that was not sent by the customer.
        bool buttons;
    } cases[] = {
        // sent payments
        {"Sent", "200", "2", "77", false, false, "10", "rejected", dash("REFUNDED_TEXT", "MONEY_HAS_REFUNDED"), Ink::red, false},
        {"Sent", "200", "4", "0", false, false, "10", "rejected", dash("REJECTED_TEXT", "RECEIVER_DID_NOT_CREATE_PROFILE"), Ink::red, false},
        {"Sent", "200", "4", "77", false, false, "10", "rejected", dash("REJECTED_TEXT", "MONEY_WILL_REFUNDED"), Ink::red, false},
        {"Sent", "200", "1", "0", false, false, "10", "pending", dash("PENDING_TEXT", "RECEIVER_MUST_CREATE_PROFILE"), Ink::grey, false},
        {"Sent", "200", "1", "77", false, false, "10", "delivered", testing::text("MONEY_SENT_TEXT"), Ink::teal, false},
        {"Sent", "200", "3", "0", false, false, "10", "delivered", testing::text("MONEY_SENT_TEXT"), Ink::teal, false},
        // sent requests
        {"Sent", "300", "5", "77", false, false, "10", "pending", dash("PENDING_TEXT", "RECEIVER_MUST_ACCEPT"), Ink::grey, false},
        {"Sent", "300", "6", "77", false, false, "10", "delivered", ola + " " + testing::text("ACCEPTED_TEXT"), Ink::teal, false},
        {"Sent", "300", "7", "77", false, false, "10", "rejected", ola + " " + testing::text("REQUEST_REJECTED_TEXT"), Ink::red, false},
        {"Sent", "300", "9", "77", false, false, "10", "rejected", testing::text("MONEY_REQUEST_CANCELED"), Ink::red, false},
        {"Sent", "300", "8", "77", false, false, "10", "rejected", testing::text("MONEY_REQUEST_FAILED"), Ink::red, false},
        {"Sent", "300", "4", "77", false, false, "10", "", "", Ink::none, false},
        {"Sent", "100", "", "77", false, false, "", "", "", Ink::none, false},
        // received payments
        {"Received", "200", "2", "77", false, false, "10", "rejected", dash("REFUNDED_TEXT", "MONEY_HAS_REFUNDED"), Ink::red, false},
        {"Received", "200", "4", "77", false, false, "10", "rejected", dash("REJECTED_TEXT", "MONEY_WILL_REFUNDED"), Ink::red, false},
        {"Received", "200", "4", "0", false, false, "10", "", "", Ink::none, false},
        {"Received", "200", "3", "77", true, false, "10", "delivered", testing::text("MONEY_RECEIVED"), Ink::teal, false},
        {"Received", "200", "3", "77", false, false, "10", "delivered", testing::text("MONEY_SENT_TEXT"), Ink::teal, false},
        {"Received", "200", "1", "77", true, true, "5000", "delivered", testing::text("MONEY_RECEIVED"), Ink::teal, false},
        // not BankID-confirmed: 9000 received this year against a limit of 10000
        {"Received", "200", "1", "77", true, false, "1000.50", "pending", testing::text("MONEY_PENDING_LABEL_BANKID"), Ink::grey, false},
        {"Received", "200", "1", "77", true, false, "1000", "delivered", testing::text("MONEY_RECEIVED"), Ink::teal, false},
        // received requests
        {"Received", "300", "5", "77", false, false, "10", "pending", dash("PENDING_TEXT", "PLEASE_ACCEPT"), Ink::grey, true},
        {"Received", "300", "6", "77", false, false, "10", "delivered", testing::text("YOU_ACCEPTED_TEXT"), Ink::teal, false},
        {"Received", "300", "7", "77", false, false, "10", "rejected", testing::text("YOU_REJECTED_TEXT"), Ink::red, false},
        {"Received", "300", "9", "77", false, false, "10", "rejected", testing::text("MONEY_REQUEST_CANCELED"), Ink::red, false},
        {"Received", "300", "8", "77", false, false, "10", "rejected", testing::text("MONEY_REQUEST_FAILED"), Ink::red, false},
        {"Received", "300", "1", "77", false, false, "10", "", "", Ink::none, false},
        // anything but "Sent" is received: a waiting request has its buttons
        {"", "300", "5", "77", false, false, "10", "pending", dash("PENDING_TEXT", "PLEASE_ACCEPT"), Ink::grey, true},
        {"received", "300", "5", "77", false, false, "10", "pending", dash("PENDING_TEXT", "PLEASE_ACCEPT"), Ink::grey, true},
    };
    // With 9000 already received and a limit of 10000, a further 1000.50 makes 10000.50 and stays
    // pending, while 1000 makes exactly 10000 and is delivered, so reaching the limit is still
    // allowed. The 5000 case would go well beyond it but is delivered, because there the customer
    // is BankID-confirmed.
    BubbleCustomer customer;
    customer.yearlyReceiveAmount = Decimal::fromInteger(9000);
    customer.receiverbankIDAmountLimit = std::string("10000");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.type + " " + c.status + " " + c.amount);
        const BubblePerson person{std::string("Ola Hansen"), std::string(c.profileId), c.qel};
        // The customer is shared by all rows, so this flag has to be set in each round, or it
        // would carry over from the row before.
        customer.isBankIDAuthenticated = c.bankId;
        const auto it = item(c.category, c.type, c.status, c.amount);
        // A new cell for each row, so nothing shown for one case can make the next one pass.
        MessageCustomTableViewCell cell;
        cell.fill(*it, MessageCustomTableViewCell::messageHeight(*it), person, customer, 320, 0, 0);
        EXPECT_EQ(cell.status().icon, c.icon);
        EXPECT_EQ(cell.status().text, c.text);
        EXPECT_EQ(cell.status().color, colour(c.ink));
        // Payments and requests have their status line, empty when the
        // status tells nothing; no icon where there is none.
        const bool paymentOrRequest = std::string(c.type) == "200" || std::string(c.type) == "300";
        // An entry of another type, such as "100", hides the label. A payment or request with an
        // unknown status keeps it visible but empty.
        EXPECT_EQ(cell.lblLocation()->isHidden(), !paymentOrRequest);
        EXPECT_EQ(cell.lblLocation()->text(), c.text);
        if (std::string(c.icon).empty()) {
            EXPECT_EQ(cell.imgLocation()->image(), nullptr);
        }
        EXPECT_EQ(cell.btnAccept()->isHidden(), !c.buttons);
        EXPECT_EQ(cell.btnReject()->isHidden(), !c.buttons);
        // The receipt gets the same status text and colour.
        EXPECT_EQ(cell.btnMessageDetail()->statusTransfer, c.text);
        // Compared as optionals, so a status without a colour must reach the receipt as no colour
        // and not as some default.
        EXPECT_EQ(cell.btnMessageDetail()->statusTransferColor, colour(c.ink));
    }
}

TEST(ConversationBubbleTest, HeadLines) {
    const BubblePerson ola{std::string("Ola Hansen"), std::string("77"), false};
    // The name starts with a blank, so the part before it, the first name, is empty. The head line
    // then takes the whole name, blank included.
    const BubblePerson blankFirst{std::string(" Lund"), std::string("77"), false};
    // The thousands separator is a no-break space and the decimal sign a comma, with two decimals:
    // "1000.5" becomes 1 000,50. An ordinary space here would make the comparison fail.
    const std::string amount = "1\u00a0000,50";
    // An empty id turns a sent payment's line into the same "..." form as a plain message, even
    // though it has an amount. An amount that cannot be read, such as "abc", is shown as 0,00. For
    // received entries the sentence is spelled out here, for sent ones it comes from the texts.
    const struct {
        Item item;
        BubblePerson person;
        std::string line;
    } cases[] = {
        {item("Sent", "100", ""), ola, testing::text("YOU_TEXT") + "..."},
        {item("Sent", "200", "3", "1000.5", ""), ola, testing::text("YOU_TEXT") + "..."},
        {item("Sent", "200", "3", "1000.5"), ola, platform::format(testing::text("YOU_SENT_KR_%@"), amount)},
        {item("Sent", "300", "5", "1000.5"), ola, platform::format(testing::text("YOU_REQUEST_KR_%@"), amount)},
        {item("Received", "100", ""), ola, "Ola..."},
        {item("Received", "200", "3", "1000.5"), ola, "Ola sent kr " + amount},
        {item("Received", "200", "3", "1000.5"), blankFirst, " Lund sent kr " + amount},
        {item("Received", "300", "5", "abc"), ola, "Ola requested kr 0,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ConversationBubble::headLine(*c.item, c.person), c.line);
    }
}

TEST(ConversationBubbleTest, Heights) {
    // The height moves in steps: 70 below 32 and 80 from there to just under 40. At 40 and 60 it
    // is the message height plus 50, giving 90 and 110. The pairs 31.9/32 and 39.9/40 pin down on
    // which side each boundary falls.
    const struct {
        double h;
        double bubble;
    } bubbles[] = {{10, 70}, {31.9, 70}, {32, 80}, {35, 80}, {39.9, 80}, {40, 90}, {60, 110}};
    for (const auto& c : bubbles) EXPECT_EQ(ConversationBubble::bubbleHeight(c.h), c.bubble) << c.h;

    // The sums are left unadded to show their parts. The base is 120 for a waiting received
    // request and 80 otherwise, then 30 for payments and requests or 15 for a plain message, then
    // the message's share. That share is 10 for a height of 39, but 45 and 50 count in full.
    const struct {
        Item item;
        double h;
        double row;
    } rows[] = {
        {item("Received", "300", "5"), 10, 120 + 30 + 10},
        {item("Received", "300", "5"), 45, 120 + 30 + 45},
        {item("Sent", "300", "5"), 10, 80 + 30 + 10},
        {item("Sent", "200", "3"), 39, 80 + 30 + 10},
        {item("Sent", "100", ""), 50, 80 + 15 + 50},
    };
    for (const auto& c : rows) EXPECT_EQ(ConversationBubble::rowHeight(*c.item, c.h), c.row);

    // The waiting request's bubble is 40 points taller than its message asks.
    MessageCustomTableViewCell cell;
    // A received request with status 5 is the kind that shows the accept and reject buttons. Its
    // extra 40 points match the difference between the row bases 120 and 80 above.
    const auto waiting = item("Received", "300", "5");
    cell.fill(*waiting, MessageCustomTableViewCell::messageHeight(*waiting), {}, {}, 320, 0, 0);
    EXPECT_EQ(cell.imgBackground()->frame().height(),
              ConversationBubble::bubbleHeight(MessageCustomTableViewCell::messageHeight(*waiting)) + 40);
    // The status line's top is the bubble's height plus 10 from the row's top
    // (the bubble itself starts 2 points down), the icon level with it.
    const double bubble = cell.imgBackground()->frame().height();
    EXPECT_EQ(cell.lblLocation()->frame().y(), bubble + 10);
    EXPECT_EQ(cell.imgLocation()->frame().y(), bubble + 10 + 1);
    // The bubble's picture stretches below its 34-point head strip.
    platform::ui::ImageRegistry::shared().add("chat_combined", {263, 70});
    // Received and sent bubbles use different pictures, so both are registered before the cell is
    // filled; the loop below requires an image for either direction.
    platform::ui::ImageRegistry::shared().add("chat_combined_send", {263, 70});
    for (const char* category : {"Received", "Sent"}) {
        const auto one = item(category, "200", "3");
        cell.fill(*one, MessageCustomTableViewCell::messageHeight(*one), {}, {}, 320, 0, 0);
        ASSERT_NE(cell.imgBackground()->image(), nullptr) << category;
        // Fatal, because the next line reads the insets through the optional.
        ASSERT_TRUE(cell.imgBackground()->image()->capInsets()) << category;
        EXPECT_EQ(cell.imgBackground()->image()->capInsets()->top, 34) << category;
    }
    // The registry is shared by the whole process, so the two pictures are taken out again before
    // other tests run.
    platform::ui::ImageRegistry::reset();
}

TEST(ConversationBubbleTest, OnlyPaymentsCarryTheDetailControlTaggedByRowAndSection) {
    MessageCustomTableViewCell payment;
    const auto sent = item("Sent", "200", "3");
    // The last two numbers end up in the control's tag: 3 times 1000000 plus 17 is 3000017. Both
    // can be read back from the tag as long as the second stays below a million.
    payment.fill(*sent, MessageCustomTableViewCell::messageHeight(*sent), {}, {}, 320, 3, 17);
    EXPECT_FALSE(payment.btnMessageDetail()->isHidden());
    EXPECT_FALSE(payment.imgtail()->isHidden());
    EXPECT_EQ(payment.btnMessageDetail()->tag(), 3000017);
    // That is 43 for a row 320 points wide. The received bubble below starts at 10 whatever the
    // row's width.
    EXPECT_EQ(payment.imgBackground()->frame().x(), 320 - 277) << "sent bubbles sit on the right";

    MessageCustomTableViewCell request;
    const auto received = item("Received", "300", "5");
    // A request, although it has a status line, gets neither the detail control nor the tail
    // picture.
    request.fill(*received, MessageCustomTableViewCell::messageHeight(*received), {}, {}, 320, 0, 1);
    EXPECT_TRUE(request.btnMessageDetail()->isHidden());
    EXPECT_TRUE(request.imgtail()->isHidden());
    EXPECT_EQ(request.imgBackground()->frame().x(), 10);

    // A reused cell loses what the previous item showed.
    const auto plain = item("Sent", "100", "");
    // This cell has just shown a payment with its control and status line, so fill() has to hide
    // them explicitly; setting only what a plain message needs would leave them visible.
    payment.fill(*plain, MessageCustomTableViewCell::messageHeight(*plain), {}, {}, 320, 0, 0);
    EXPECT_TRUE(payment.btnMessageDetail()->isHidden());
    EXPECT_TRUE(payment.lblLocation()->isHidden());
}

// The second bubble cell is filled as the conversation's, but its message
// stands in a text view that cannot be edited and its status line is set in
// the medium face.
TEST(ConversationBubbleTest, TheSecondBubbleCellShowsItsMessageInATextView) {
    // A payment, a waiting request and a plain message cover the three layouts: with the detail
    // control, with the buttons, and with neither of them.
    const Item items[] = {item("Sent", "200", "3"), item("Received", "300", "5"), item("Sent", "100", "")};
    for (const auto& it : items) {
        SCOPED_TRACE(it->strCategory.value_or("") + " " + it->strType.value_or(""));
        // Set before the height is measured, because both cells are laid out with a height taken
        // from this message. The "å" also checks that a letter outside ASCII arrives unchanged.
        it->strMessage = std::string("Takk for pizzaen i går, den var god");
        const double h = MessageCustomTableViewCell::messageHeight(*it);
        // Both cells are filled from the same entry and height, so the conversation cell provides
        // the expected values, and the second cell may differ only where the checks say so.
        MessageCustomTableViewCell conversation;
        conversation.fill(*it, h, {}, {}, 320, 0, 0);
        PreviewCustomTableViewCell preview;
        preview.fill(*it, h, {}, {}, 320, 0, 0);

        ASSERT_NE(preview.txtMessage(), nullptr);
        EXPECT_EQ(preview.txtMessage()->superview(), preview.imgBackground());
        // The label still exists in this cell but belongs to no view, so the message is not drawn
        // twice.
        EXPECT_EQ(preview.lblMessage()->superview(), nullptr);
        EXPECT_FALSE(preview.txtMessage()->isEditable());
        EXPECT_EQ(preview.txtMessage()->text(), *it->strMessage);
        // The text view takes exactly the place the label has in the other cell, so the bubble's
        // measurements hold for both.
        EXPECT_EQ(preview.txtMessage()->frame(), conversation.lblMessage()->frame());
        EXPECT_EQ(preview.txtMessage()->font(), look::light(14));
        EXPECT_EQ(preview.txtMessage()->textColor(), conversation.lblMessage()->textColor());
        EXPECT_EQ(preview.lblLocation()->font(), look::medium(11));
        EXPECT_EQ(conversation.lblLocation()->font(), look::light(11));
        // From here on the two cells must agree: status text, visibility, bubble frame and buttons
        // come out the same, whatever view carries the message.
        EXPECT_EQ(preview.lblLocation()->text(), conversation.lblLocation()->text());
        EXPECT_EQ(preview.lblLocation()->isHidden(), conversation.lblLocation()->isHidden());
        EXPECT_EQ(preview.imgBackground()->frame(), conversation.imgBackground()->frame());
        EXPECT_EQ(preview.btnAccept()->isHidden(), conversation.btnAccept()->isHidden());
    }
    // Neither cell shows its two unused pictures.
    MessageCustomTableViewCell cell;
    EXPECT_EQ(cell.imgSendMoney(), nullptr);
    // Fatal, since the checks below go through this pointer. The picture view exists and has its
    // rounded corner, but without an image or a superview it draws nothing.
    ASSERT_NE(cell.imgUserSend(), nullptr);
    EXPECT_EQ(cell.imgUserSend()->layer().cornerRadius, 5);
    EXPECT_EQ(cell.imgUserSend()->image(), nullptr);
    EXPECT_EQ(cell.imgUserSend()->superview(), nullptr);
}

}  // namespace
}  // namespace kesto
