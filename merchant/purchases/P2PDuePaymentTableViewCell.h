#pragma once
// One row of the due payments: the merchant's name, the amount, a calendar
// badge that tells whether the payment is due now, due in some days, expired
// or archived, the time of the request, and a drawer behind the row with up
// to two buttons chosen by merchant type and status. The row only shows and
// forwards: the list decides what a button does, through the row's delegate.
//
// The drawer lies on the right: the first button (tag 1) at the row's right
// edge, the second (tag 2) left of it; the front moves left by the drawer
// width (-140 both buttons, -70 the first only).
//
// Rows are reused: every fill sets everything again, the drawer included. A
// kind of row the drawer table leaves open (payment requests, invoices in
// other statuses) gets no drawer at all, so a reused row never offers an
// earlier row's buttons. Owned by its table; the delegate is not retained.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "model/merchant/P2BTransactionBMO.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "shell/widgets/BaseTableViewCell.h"

namespace kesto {

class paymentTableCellDelegate {
public:
    virtual ~paymentTableCellDelegate() = default;
    virtual void cellRightFirstButtonTapped(platform::ui::Button& button, platform::ui::IndexPath indexPath) = 0;
    virtual void cellRightSecondButtonTapped(platform::ui::Button& button, platform::ui::IndexPath indexPath) = 0;
};

// One drawer button: its title key, picture and colour.
struct DueDrawerButton {
    std::string titleKey;
    std::string imageName;
    platform::ui::Color color;
    bool operator==(const DueDrawerButton&) const = default;
};

// What the drawer of a row of that type and status offers.
struct DueDrawer {
    int width = 0;
    std::optional<DueDrawerButton> first;
    std::optional<DueDrawerButton> second;
};

// The calendar badge of a row: picture, status key, badge text with the
// length of its large part, and the colours of the name and the amount.
struct CalendarBadge {
    std::string imageName;
    std::string statusKey;
    std::string badgeText;
    size_t largeLength = 0;
    double largeFontSize = 0;
    platform::ui::Color nameColor = platform::ui::Color::black();
    platform::ui::Color amountColor = platform::ui::Color::black();
};

class P2PDuePaymentTableViewCell : public BaseTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "invoiceCellIdentifier";
    static constexpr double kSlideDuration = 0.4;
    static constexpr double kHideDuration = 0.3;
    static constexpr double kButtonWidth = 70;

    static std::shared_ptr<P2PDuePaymentTableViewCell> make(double width, double height);
    P2PDuePaymentTableViewCell(double width, double height);

    void awakeFromNib();
    void updateTableCellvalue(const std::shared_ptr<P2BTransactionBMO>& item, platform::ui::IndexPath indexPath);
    void animateCellMainViewForArchiveButtonVisibility(bool open);
    // Close the drawer in 0.3 s; the list closes its rows its own way.
    // Nothing in the app calls them.
    void hideArchiveButton();
    void closeRightShutterTohideArchiveButton() { hideArchiveButton(); }
    // The drawer shown open at once: a row drawn again while its drawer is open.
    void showDrawerOpen();
    void resetCellWithCellForTransaction(const P2BTransactionBMO& item);
    void updateCalenderViewForTransactionBMO(const P2BTransactionBMO& item);
    void rightFirstButtonTapped(platform::ui::Button& button);
    void rightSecondButtonTapped(platform::ui::Button& button);

    // The drawer of a row of merchant `type` in `status`.
    static DueDrawer drawerFor(MerchantType type, int status);
    // The calendar badge of an item; `smallPhone` is the 480-point-high phone.
    static CalendarBadge calendarBadgeFor(const P2BTransactionBMO& item, bool smallPhone);
    // "%d \n %@" of the absolute day count and "day" or "days".
    static std::string transactionPendingDays(const std::string& dueIn);
    // " HH:mm" for a time stamp of today, otherwise "dd.MM.yyyy".
    static std::string transactionDateTimeFromTimeStamp(const std::string& timeStamp);

    void setDelegate(std::weak_ptr<paymentTableCellDelegate> d) { delegate_ = std::move(d); }
    int cellRightDrawerWidth() const { return cellRightDrawerWidth_; }
    platform::ui::IndexPath cellIndexPath() const { return cellIndexPath_; }
    const std::shared_ptr<platform::ui::Button>& rightFirstButton() const { return rightFirstButton_; }
    const std::shared_ptr<platform::ui::Button>& rightSecondButton() const { return rightSecondButton_; }
    const std::shared_ptr<platform::ui::View>& mainView() const { return mainView_; }
    const std::shared_ptr<platform::ui::Label>& paymentNameLabel() const { return paymentNameLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& calenderImageView() const { return calenderImageView_; }
    const std::shared_ptr<platform::ui::Label>& paymentAmountLabel() const { return paymentAmountLabel_; }
    const std::shared_ptr<platform::ui::Label>& paymentDueDateLabel() const { return paymentDueDateLabel_; }
    const std::shared_ptr<platform::ui::Label>& paymentStatusLabel() const { return paymentStatusLabel_; }
    const std::shared_ptr<platform::ui::Label>& transactionTimeStampLabel() const { return transactionTimeStampLabel_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& cellMainViewCentreConstraint() const {
        return cellMainViewCentreConstraint_;
    }

private:
    static constexpr double kNameFontSize = 16;
    // Widens the name to the amount's text and shrinks it to fit there.
    void fitNameUpToTheAmount();
    void build();
    void makeButtonImageAndTextCenterAllign(platform::ui::Button& button, const DueDrawerButton& look);
    void placeMainView();
    // The calendar picture, its badge text and the status word under it, by the due status's constraint.
    void placeCalendar();
    static constexpr double kCalendarSide = 50;
    void slideMainView(double offset, double duration);

    double width_;
    double height_;
    int cellRightDrawerWidth_ = 0;
    platform::ui::IndexPath cellIndexPath_{0, 0};
    std::weak_ptr<paymentTableCellDelegate> delegate_;
    std::shared_ptr<platform::ui::View> drawer_;
    std::shared_ptr<platform::ui::Button> rightFirstButton_;
    std::shared_ptr<platform::ui::Button> rightSecondButton_;
    std::shared_ptr<platform::ui::View> mainView_;
    std::shared_ptr<platform::ui::Label> paymentNameLabel_;
    std::shared_ptr<platform::ui::ImageView> calenderImageView_;
    std::shared_ptr<platform::ui::Label> paymentAmountLabel_;
    std::shared_ptr<platform::ui::Label> paymentDueDateLabel_;
    std::shared_ptr<platform::ui::Label> paymentStatusLabel_;
    std::shared_ptr<platform::ui::Label> transactionTimeStampLabel_;
    std::shared_ptr<platform::ui::LayoutConstraint> cellMainViewCentreConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> dueStatusCentreConstraint_;
};

}  // namespace kesto
