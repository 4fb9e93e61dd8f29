#pragma once
// What one speech bubble of a conversation shows, decided from the item's
// type, direction and status and a few facts about the person and the
// customer: the head line, the status line under the bubble (icon, text,
// colour), whether the accept and reject buttons show, and the bubble and row
// heights. The bubble cell and the receipt read these; nothing here draws.
//
// Direction: category "Sent" is the customer's own item; anything else counts
// as received, the buttons of a waiting request included. Texts are the
// localized ones. Stateless; main thread (texts come from the resources).
#include <optional>
#include <string>

#include "foundation/Types.h"
#include "platform/Decimal.h"
#include "platform/ui/Color.h"

namespace kesto {

class P2pTransactionHistory;

// What the status and head lines read of the person.
struct BubblePerson {
    Text strUserName;
    Text strProfileId;  // "0": the person has no profile
    bool isQELAccount = false;
};

// What the received-payment status reads of the customer.
struct BubbleCustomer {
    bool isBankIDAuthenticated = false;
    std::optional<platform::Decimal> yearlyReceiveAmount;
    Text receiverbankIDAmountLimit;
};

struct BubbleStatus {
    std::string icon;  // "delivered", "pending", "rejected"; "" for none
    std::string text;  // "" for none
    std::optional<platform::ui::Color> color;

    bool shown() const { return !icon.empty(); }
};

namespace ConversationBubble {

platform::ui::Color redColor();    // refunded, rejected, cancelled, failed
platform::ui::Color greyColor();   // pending
platform::ui::Color tealColor();   // delivered, accepted, received

bool isSent(const P2pTransactionHistory& item);
// A money request still waiting for the customer: it has the accept and reject buttons.
bool isWaitingForCustomer(const P2pTransactionHistory& item);
// A payment or request with a transaction id; only payments open a receipt.
bool hasTransaction(const P2pTransactionHistory& item);
bool opensReceipt(const P2pTransactionHistory& item);

// The text before the first blank of the person's name.
std::string firstName(const Text& userName);
// The amount as the head lines show it: two decimals, nb_NO grouping; a text
// that is no number shows as zero.
std::string amountText(const Text& amount);

std::string headLine(const P2pTransactionHistory& item, const BubblePerson& person);
BubbleStatus status(const P2pTransactionHistory& item, const BubblePerson& person, const BubbleCustomer& customer);

// The bubble's height for a message measured `h` points high (before the buttons).
double bubbleHeight(double h);
// The row's height for the item whose message measures `h` points.
double rowHeight(const P2pTransactionHistory& item, double h);

}  // namespace ConversationBubble

}  // namespace kesto
