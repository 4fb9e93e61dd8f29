#pragma once
// One row of the people tab (and, filled from a merchant payment, of the
// purchase list): the person's round picture, name, the line of
// the last item and the unread badge (or an arrow when nothing is unread),
// on a front that slides sideways over a drawer of action buttons: send on
// the left, request (or accept and reject for a received open request) on
// the right.
//
// The drawer buttons carry tags made from the row number r, so that the
// list's actions find their item again: send r + 100, reject r + 10000,
// accept r + 100000, request r + 10000000.
//
// Rows are reused: every fill resets what the previous person left (badge,
// arrow, tags, drawer parts, picture); the slide offset is the list's to
// close. A picture that arrives after the row was reused for another person
// leaves the row alone. Owned by its table; main thread only.
#include <memory>
#include <string>

#include "model/AsyncImageView.h"
#include "model/P2pUser.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "shell/widgets/BaseTableViewCell.h"

namespace kesto {

class TransactionListCustomCell : public BaseTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TransactionListCustomCell";
    // Tag offsets of the drawer buttons.
    static constexpr int kSendTagOffset = 100;
    static constexpr int kRejectTagOffset = 10000;
    static constexpr int kAcceptTagOffset = 100000;
    static constexpr int kRequestTagOffset = 10000000;
    // The slide of one drawer part, and the seconds a slide takes.
    static constexpr double kDrawerStep = 70;
    static constexpr double kSlideDuration = 0.4;
    static constexpr double kPictureSide = 50;

    // A row `width` x `height` points, built and closed. (Made through make:
    // the row's views join it only once it is owned.)
    static std::shared_ptr<TransactionListCustomCell> make(double width, double height);
    TransactionListCustomCell(double width, double height);

    // Appearance of a closed row.
    void awakeFromNib();
    // Fills the row with `person` shown at `indexPath`.
    void updateTableCellvalue(const std::shared_ptr<P2pUser>& person, platform::ui::IndexPath indexPath);
    // Fills the row with the merchant of a purchase list item: its logo, name,
    // the purchase line, the merchant's pending requests as the badge and the
    // day of the newest transaction.
    void updateTableCellvalue(const std::shared_ptr<P2BTransactionBMO>& item, platform::ui::IndexPath indexPath);
    // Slides the front to `offset` points (0 closed, < 0 left, > 0 right).
    void swipeCell(double offset);
    // The picture keeps its size on every fill: nothing to do here.
    // Nothing in the app calls it.
    void updateTableCellImageHeight() {}
    // The day of a merchant payment for a history list: the first ten
    // characters of its time stamp, or the text of "TODAY" when that day,
    // read as "dd.MM.yyyy", is today. No list of the app shows it.
    // Nothing in the app calls it.
    static std::string transactionTimeForHistoryTabForTransaction(const P2BTransactionBMO& item);
    void updateUserImageFrame();
    // Stands the button's picture centred above its title.
    static void makeButtonImageAndTextCenterAllign(platform::ui::Button& button);

    const std::shared_ptr<platform::ui::LayoutConstraint>& centerView() const { return centerView_; }
    void setCenterView(std::shared_ptr<platform::ui::LayoutConstraint> c) { centerView_ = std::move(c); }
    const std::shared_ptr<platform::ui::View>& viewFront() const { return viewFront_; }
    const std::shared_ptr<platform::ui::View>& viewBack() const { return viewBack_; }
    const std::shared_ptr<AsyncImageView>& userImage() const { return userImage_; }
    const std::shared_ptr<platform::ui::Label>& userName() const { return userName_; }
    const std::shared_ptr<platform::ui::Label>& lastTransactionInfoLable() const {
        return lastTransactionInfoLable_;
    }
    const std::shared_ptr<platform::ui::View>& unreadCountView() const { return unreadCountView_; }
    const std::shared_ptr<platform::ui::Label>& unreadCount() const { return unreadCount_; }
    const std::shared_ptr<platform::ui::Label>& transactionTimeLabel() const { return transactionTimeLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& assosoryArrowImage() const { return assosoryArrowImage_; }
    const std::shared_ptr<platform::ui::Button>& sendMoneybtn() const { return sendMoneybtn_; }
    const std::shared_ptr<platform::ui::Button>& requestMoneybtn() const { return requestMoneybtn_; }
    const std::shared_ptr<platform::ui::View>& pendIngTransaction() const { return pendIngTransaction_; }
    const std::shared_ptr<platform::ui::Button>& acceptMoneyRequest() const { return acceptMoneyRequest_; }
    const std::shared_ptr<platform::ui::Button>& rejectMoneyRequest() const { return rejectMoneyRequest_; }

    // Whether the person's last item is a received money request still
    // waiting for the customer (the drawer then offers accept and reject).
    static bool isWaitingReceivedRequest(const P2pUser& person);

private:
    void build();
    // What every fill resets first.
    void resetForFill(platform::ui::IndexPath indexPath);
    void showBadge(long count);
    std::shared_ptr<platform::ui::Button> drawerButton(platform::ui::Rect frame, const char* titleKey,
                                                       const char* imageName);
    void placeFront();

    double width_;
    double height_;
    std::shared_ptr<platform::ui::LayoutConstraint> centerView_;
    std::shared_ptr<platform::ui::View> viewFront_;
    std::shared_ptr<platform::ui::View> viewBack_;
    std::shared_ptr<AsyncImageView> userImage_;
    std::shared_ptr<platform::ui::Label> userName_;
    std::shared_ptr<platform::ui::Label> lastTransactionInfoLable_;
    std::shared_ptr<platform::ui::View> unreadCountView_;
    std::shared_ptr<platform::ui::Label> unreadCount_;
    std::shared_ptr<platform::ui::Label> transactionTimeLabel_;
    std::shared_ptr<platform::ui::ImageView> assosoryArrowImage_;
    std::shared_ptr<platform::ui::Button> sendMoneybtn_;
    std::shared_ptr<platform::ui::Button> requestMoneybtn_;
    std::shared_ptr<platform::ui::View> pendIngTransaction_;
    std::shared_ptr<platform::ui::Button> acceptMoneyRequest_;
    std::shared_ptr<platform::ui::Button> rejectMoneyRequest_;
};

}  // namespace kesto
