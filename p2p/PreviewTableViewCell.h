#pragma once
// The preview's one row: the outgoing speech bubble ("background_chat_cell_right",
// stretched below its 34-point top cap) with the header ("Ready to send …"),
// the message and the time, in the cell's fonts. Owned by the preview's table;
// it keeps no person, only the texts it was filled with. Main thread only.
#include <memory>
#include <string>

#include "foundation/Types.h"

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace kesto {

class P2pUser;

// An amount of the preview (the bubble's and the fee): the text read as a
// decimal number in the Norwegian form with at least two decimals; "" when it
// is no number.
std::string previewAmountText(const Text& amount);

class PreviewTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellIdentifier";

    PreviewTableViewCell();

    // The bubble for the person's current transaction, laid out for a row
    // `rowHeight` points high in a table `width` points wide.
    void setTransactionInfo(const P2pUser& person, double width, double rowHeight);

    // The row's height for the message: the message measured within the
    // screen's width less 58, plus room for the header and time (48) and the
    // gap below the bubble (25).
    static double rowHeight(const P2pUser& person, double screenWidth);

    const std::shared_ptr<platform::ui::Label>& transactionHeaderlable() const { return transactionHeaderlable_; }
    const std::shared_ptr<platform::ui::Label>& transactionMessageLable() const { return transactionMessageLable_; }
    const std::shared_ptr<platform::ui::Label>& transactionDateTimeLable() const { return transactionDateTimeLable_; }
    const std::shared_ptr<platform::ui::ImageView>& transactionBackgroundImage() const {
        return transactionBackgroundImage_;
    }

private:
    std::shared_ptr<platform::ui::ImageView> transactionBackgroundImage_;
    std::shared_ptr<platform::ui::Label> transactionHeaderlable_;
    std::shared_ptr<platform::ui::Label> transactionMessageLable_;
    std::shared_ptr<platform::ui::Label> transactionDateTimeLable_;
};

}  // namespace kesto
