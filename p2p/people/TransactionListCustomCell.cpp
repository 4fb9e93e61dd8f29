/*
 * Builds a reusable row whose white front slides over a drawer of buttons, and fills it from
 * either a person or a merchant payment. make() constructs the row and build() creates the views,
 * ending in awakeFromNib(), which closes the row and sets the insets and corners that depend on
 * finished views. Both fills start with resetForFill() and then choose which drawer parts,
 * picture, texts and badge to show. The slide offset lives in centerView_, and placeFront() turns
 * it into the front's position.
 */
#include "p2p/people/TransactionListCustomCell.h"

#include <algorithm>
#include <cmath>

#include "foundation/Utils/Dates.h"
#include "model/Look.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasure.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// The badge is square, so half its side as corner radius (12) makes it a circle.
constexpr double kBadgeSide = 24;
// An unscaled picture spans 10 to 60, so texts starting at 70 leave a 10-point gap.
constexpr double kTextX = 70;

}  // namespace

// The constructor leaves the view members null, so a row must come through here before it is
// filled or slid.
std::shared_ptr<TransactionListCustomCell> TransactionListCustomCell::make(double width, double height) {
    auto cell = std::make_shared<TransactionListCustomCell>(width, height);
    cell->build();
    return cell;
}

TransactionListCustomCell::TransactionListCustomCell(double width, double height)
    : BaseTableViewCell(kReuseIdentifier), width_(width), height_(height) {
    setFrame({0, 0, width, height});
    centerView_ = std::make_shared<ui::LayoutConstraint>(0, "centerView");
}

void TransactionListCustomCell::build() {
    const double width = width_;
    const double height = height_;
    contentView()->setFrame({0, 0, width, height});

    // The drawer under the front: send on the left, request or accept and
    // reject on the right.
    viewBack_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    // The drawer is added before the front, so the front is drawn over it.
    contentView()->addSubview(viewBack_);
    sendMoneybtn_ = drawerButton({0, 0, kDrawerStep, height}, "SEND_TEXT", "send");
    viewBack_->addSubview(sendMoneybtn_);
    requestMoneybtn_ = drawerButton({width - kDrawerStep, 0, kDrawerStep, height}, "REQUEST_TEXT", "requestbtn");
    viewBack_->addSubview(requestMoneybtn_);
    // This container overlaps the request button: in a 320-point row it spans 180 to 320 and the
    // request button 250 to 320. The fills therefore show one and hide the other.
    pendIngTransaction_ =
        std::make_shared<ui::View>(ui::Rect{width - 2 * kDrawerStep, 0, 2 * kDrawerStep, height});
    viewBack_->addSubview(pendIngTransaction_);
    acceptMoneyRequest_ = drawerButton({0, 0, kDrawerStep, height}, "ACCEPT_TEXT", "icnAcceptCheck");
    pendIngTransaction_->addSubview(acceptMoneyRequest_);
    rejectMoneyRequest_ = drawerButton({kDrawerStep, 0, kDrawerStep, height}, "REJECT_TEXT", "icnrejectX");
    pendIngTransaction_->addSubview(rejectMoneyRequest_);

    viewFront_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    viewFront_->setBackgroundColor(ui::Color::whiteColor());
    contentView()->addSubview(viewFront_);
    // The zero y is provisional; updateUserImageFrame() centres the picture once the views exist.
    userImage_ = std::make_shared<AsyncImageView>(ui::Rect{10, 0, kPictureSide, kPictureSide});
    viewFront_->addSubview(userImage_);
    // The texts end 50 points before the right edge, clear of the badge that starts 40 points
    // before it. In a 60-point row the name takes 8 to 30 and the line below it 32 to 50.
    userName_ =
        CreatAlableWithFrame({kTextX, height / 2 - 22, width - kTextX - 50, 22}, "", ui::TextAlignment::Left,
                             ui::Color::black(), look::medium(18));
    viewFront_->addSubview(userName_);
    lastTransactionInfoLable_ =
        CreatAlableWithFrame({kTextX, height / 2 + 2, width - kTextX - 50, 18}, "", ui::TextAlignment::Left,
                             ui::Color::gray(), look::book(12));
    viewFront_->addSubview(lastTransactionInfoLable_);
    unreadCountView_ =
        std::make_shared<ui::View>(ui::Rect{width - 40, (height - kBadgeSide) / 2, kBadgeSide, kBadgeSide});
    unreadCountView_->setBackgroundColor(ui::Color::rgb(0, 153, 153));
    viewFront_->addSubview(unreadCountView_);
    unreadCount_ = CreatAlableWithFrame({0, 0, kBadgeSide, kBadgeSide}, "", ui::TextAlignment::Center,
                                        ui::Color::whiteColor(), look::medium(14));
    unreadCountView_->addSubview(unreadCount_);
    transactionTimeLabel_ =
        CreatAlableWithFrame({width - 130, 6, 90, 16}, "", ui::TextAlignment::Right, ui::Color::gray(),
                             look::book(11));
    viewFront_->addSubview(transactionTimeLabel_);
    // The arrow lies within the badge's area; showBadge() makes sure that only one of them is
    // visible.
    assosoryArrowImage_ = createImage({width - 30, (height - 14) / 2, 8, 14});
    assosoryArrowImage_->setImage(ui::Image::named("assosoryArrow"));
    viewFront_->addSubview(assosoryArrowImage_);
    awakeFromNib();
}

// The buttons get no tag here, because the tag depends on the row number and is set on each fill.
std::shared_ptr<ui::Button> TransactionListCustomCell::drawerButton(ui::Rect frame, const char* titleKey,
                                                                    const char* imageName) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(bridge::localized(titleKey), ui::ControlStateNormal);
    button->setImage(ui::Image::named(imageName), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::rgb(0, 153, 153));
    return button;
}

void TransactionListCustomCell::makeButtonImageAndTextCenterAllign(ui::Button& button) {
    // A button lays its picture and title side by side; the insets move the
    // picture up and right and the title down and left so that each stands
    // centred in the button, the picture above the title. The content is
    // widened by the picture's width so a title as wide as the button is
    // not squeezed beside a picture that no longer stands there.
    constexpr double kGap = 4;
    const auto image = button.currentImage();
    const ui::Size picture = image ? image->size() : ui::Size{};
    const ui::Size title = ui::TextMeasure::singleLine(button.currentTitle(), button.titleLabel()->font());
    const double titleWidth = std::ceil(title.width);
    // Insets run top, left, bottom, right. A 20 x 20 picture over a 40 x 17 title gives content
    // sides of -10, picture insets of -21 top and -40 right, and title insets of 24 top and -20
    // left. Without a picture its size counts as zero.
    button.setContentEdgeInsets({0, -picture.width / 2, 0, -picture.width / 2});
    button.setImageEdgeInsets({-(title.height + kGap), 0, 0, -titleWidth});
    button.setTitleEdgeInsets({picture.height + kGap, -picture.width, 0, 0});
}

// Needs every view from build(), since it reads the buttons, the front and the badge. The fills
// leave button titles and pictures unchanged, so their insets are computed here and not on each
// fill.
void TransactionListCustomCell::awakeFromNib() {
    centerView_->setConstant(0);
    for (const auto& button : {sendMoneybtn_, requestMoneybtn_, acceptMoneyRequest_, rejectMoneyRequest_})
        makeButtonImageAndTextCenterAllign(*button);
    placeFront();
    updateUserImageFrame();
    unreadCountView_->layer().cornerRadius = unreadCountView_->frame().height() / 2;
    setSeparatorInset({0, 0, 0, 0});
    setLayoutMargins({0, 0, 0, 0});
}

// Scales the picture by heightRatio() and centres it vertically. At a ratio of 1.2 in an 80-point
// row the side is 60, y is 10 and the radius 30. Clipping is what cuts the image to the round
// outline.
void TransactionListCustomCell::updateUserImageFrame() {
    const double side = kPictureSide * heightRatio();
    userImage_->setFrame({10, (height_ - side) / 2, side, side});
    userImage_->layer().cornerRadius = side / 2;
    userImage_->setClipsToBounds(true);
}

// All three fields must match; a person without a history item is not waiting.
bool TransactionListCustomCell::isWaitingReceivedRequest(const P2pUser& person) {
    const auto& item = person.objP2pTransactionHistory;
    return item && item->strType == "300" && item->strTransactionStatus == "5" &&
           item->strCategory == "Received";
}

void TransactionListCustomCell::resetForFill(ui::IndexPath indexPath) {
    updateUserImageFrame();
    assosoryArrowImage_->setHidden(true);
    unreadCountView_->setHidden(true);
    unreadCount_->setText("");
    transactionTimeLabel_->setHidden(true);
    const int row = indexPath.row;
    // Row 3 gives 103, 10003, 100003 and 10000003. The send and reject ranges stay apart for rows
    // below 9900.
    sendMoneybtn_->setTag(row + kSendTagOffset);
    rejectMoneyRequest_->setTag(row + kRejectTagOffset);
    acceptMoneyRequest_->setTag(row + kAcceptTagOffset);
    requestMoneybtn_->setTag(row + kRequestTagOffset);
}

// Zero or a negative count shows the arrow. The badge text is written only when it is visible, as
// resetForFill() has already emptied it.
void TransactionListCustomCell::showBadge(long count) {
    const bool unread = count > 0;
    assosoryArrowImage_->setHidden(unread);
    unreadCountView_->setHidden(!unread);
    if (unread) unreadCount_->setText(platform::format("%ld", count));
}

void TransactionListCustomCell::updateTableCellvalue(const std::shared_ptr<P2pUser>& person,
                                                     ui::IndexPath indexPath) {
    // Runs before the null check, so a row without a person still gets its own tags and shows
    // neither badge nor arrow.
    resetForFill(indexPath);
    if (!person) return;

    // Picture: the loaded file, or the placeholder until the person's picture
    // arrives; a row reused meanwhile for someone else is left alone.
    userImage_->setImage(ui::Image::named("kesto_contact"));
    // The row and the person both record the index path, so a late picture can be matched to the
    // row. If the view has moved on to row 7 while the person still records row 2, the picture is
    // dropped.
    userImage_->index = indexPath;
    person->index = indexPath;
    if (person->isImageAvailable()) {
        if (person->isImageLoaded() && person->profileImage) {
            userImage_->setImage(ui::Image::withContentsOfFile(*person->profileImage));
        } else {
            // A weak pointer keeps a waiting callback from holding the image view alive after its
            // row is gone.
            std::weak_ptr<AsyncImageView> weakImage = userImage_;
            person->addImageUpdateCallback(
                [weakImage](const std::shared_ptr<P2pUser>& who, const Text& path) {
                    auto image = weakImage.lock();
                    // Both indexes are read when the picture arrives, not when the callback was
                    // registered.
                    if (!image || !who || !who->isImageAvailable() || !path || who->index != image->index)
                        return;
                    image->setImage(ui::Image::withContentsOfFile(*path));
                });
        }
    }

    const std::string name = person->strUserName.value_or("");
    // The mobile number stands in for a missing or empty name; with neither, the label is cleared.
    userName_->setText(name.empty() ? person->strMobileNumber.value_or("") : name);
    lastTransactionInfoLable_->setText(person->strTempMessageToDisplay.value_or(""));

    const bool waiting = isWaitingReceivedRequest(*person);
    // Both parts are set on every fill, because a reused row may hold the opposite state.
    pendIngTransaction_->setHidden(!waiting);
    requestMoneybtn_->setHidden(waiting);
    sendMoneybtn_->setHidden(false);

    showBadge(static_cast<long>(person->intUnreadCount));
}

std::string TransactionListCustomCell::transactionTimeForHistoryTabForTransaction(
    const P2BTransactionBMO& item) {
    constexpr const char* kDayFormat = "dd.MM.yyyy";
    const std::string stamp = item.transaction ? item.transaction->transactionTimeStamp : std::string();
    // A stamp in the form "dd.MM.yyyy - HH:mm" has 18 characters, of which the first ten are the
    // day. A shorter stamp is kept whole, and one that cannot be read as a date is returned as
    // cut.
    const std::string day = stamp.substr(0, std::min<size_t>(stamp.size(), 10));
    const auto date = Utils::dateFromString(day, kDayFormat);
    if (date && Utils::relativeDateStringForDate(*date, kDayFormat) ==
                    Utils::relativeDateStringForDate(platform::Clock::current()->now(), kDayFormat))
        return bridge::localized("TODAY");
    return day;
}

void TransactionListCustomCell::updateTableCellvalue(const std::shared_ptr<P2BTransactionBMO>& item,
                                                     ui::IndexPath indexPath) {
    resetForFill(indexPath);
    if (!item) return;
    transactionTimeLabel_->setHidden(false);
    // A merchant row offers accept and reject whatever its pending count, so the overlapped
    // request button is hidden.
    requestMoneybtn_->setHidden(true);
    pendIngTransaction_->setHidden(false);
    sendMoneybtn_->setHidden(false);
    // The picture: a row reused from a person must not keep that person's.
    userImage_->index = indexPath;
    userImage_->setImage(ui::Image::named("icnbusinessmain"));
    // The item must carry its merchant and its transaction, as both are dereferenced below. A
    // logoId of 0 skips the logo lookup and keeps the general business picture.
    if (item->merchant->merchantImage.logoId != 0) userImage_->getImagefromCache(item->merchant->merchantImage.logoUrl, 2);
    userName_->setText(item->merchant->saleUnitName);
    lastTransactionInfoLable_->setText(item->purchaseSettlementText);
    showBadge(static_cast<long>(item->merchant->pendingRequestCount));
    transactionTimeLabel_->setText(
        Utils::relativeDateStringForDate(item->transaction->transactionTimeStamp, "dd.MM.yyyy - HH:mm", "dd.MM.yyyy"));
}

// An offset of 70 uncovers send, -70 the request button, and -140 both accept and reject. The
// frame is changed inside the animation block so that the move is animated.
void TransactionListCustomCell::swipeCell(double offset) {
    ui::View::animateWithDuration(kSlideDuration, [this, offset] {
        centerView_->setConstant(offset);
        placeFront();
    });
}

// Changes only x, keeping the front's y and size. Each change of the constant in this class is
// followed by this call, which keeps the frame and the drawer's visibility in step with it.
void TransactionListCustomCell::placeFront() {
    auto frame = viewFront_->frame();
    frame.origin.x = centerView_->constant();
    viewFront_->setFrame(frame);
    // A closed front covers the whole drawer.
    viewBack_->setHidden(centerView_->constant() == 0);
}

}  // namespace kesto
