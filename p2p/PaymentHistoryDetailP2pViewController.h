#pragma once
// The receipt of one person-to-person payment: who the counter-party is, when,
// the transaction id, the amount with its fee, the message, the status as the
// conversation showed it, and the card that paid (outgoing) or the account
// that was credited (incoming). The whole receipt can be shared as a JPEG
// picture through the share sheet. Everything shown was fetched before the
// screen opens; it sends nothing and shows no alerts.
//
// The opener sets the person (whose current item is the payment), the status
// text and its colour before the view loads. The last picture made for
// sharing stays process-wide until the next one replaces it.
//
// Owned by the conversation's navigation controller; the person is shared.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/P2pUser.h"
#include "platform/ui/Image.h"
#include "shell/BaseViewViewController.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextView;
}  // namespace platform::ui

namespace kesto {

inline constexpr const char* kPaymentHistoryDetailP2pViewController = "PaymentHistoryDetailP2pViewController";

class PaymentHistoryDetailP2pViewController : public BaseViewViewController {
public:
    static constexpr int kNameTag = 123457;
    static constexpr int kNumberTag = 123458;

    void setObjSeleteduser(std::shared_ptr<P2pUser> person) { objSeleteduser_ = std::move(person); }
    const std::shared_ptr<P2pUser>& objSeleteduser() const { return objSeleteduser_; }
    void setStrStatus(std::string status) { strStatus_ = std::move(status); }
    void setStatusColor(std::optional<platform::ui::Color> color) { statusColor_ = color; }

    void viewDidLoad() override;
    void BackButtonClickForHome() override;
    void shareReceipt();
    void shareCapturedScreenshot(const platform::ui::ImagePtr& picture);
    // The small brand logo: "logo_mastercard_small", "logo_visa_small", or nil.
    static platform::ui::ImagePtr getCardType(const Text& brand);

    // The picture made by the last share, nil before the first.
    // Nothing in the app calls it.
    static platform::ui::ImagePtr capturedScreenshot();
    static void resetCapturedScreenshot();

    // ---- display rules, as the receipt applies them
    // "1503.12.34567" for an account of more than ten characters, else unchanged.
    static std::string accountNumberText(const std::string& account);
    // The kroner and the decimals of an amount text ("250,5" gives {"250", "5"};
    // "250" gives {"250", "00"}).
    static std::pair<std::string, std::string> amountParts(const std::string& amount);
    // "(<INITIAL_TRANSACTION_FEE_TEXT> kr 2,50)"; "" for no fee.
    static std::string feeText(const Text& fee);

    // ---- views (for tests and the device)
    const std::shared_ptr<platform::ui::ScrollView>& scrTransactionDetail() const { return scrTransactionDetail_; }
    const std::shared_ptr<platform::ui::View>& card() const { return card_; }
    const std::shared_ptr<platform::ui::Label>& lblDate() const { return lblDate_; }
    const std::shared_ptr<platform::ui::Label>& lblId() const { return lblId_; }
    const std::shared_ptr<platform::ui::Label>& lblKroner() const { return lblKroner_; }
    const std::shared_ptr<platform::ui::Label>& lblDecimals() const { return lblDecimals_; }
    const std::shared_ptr<platform::ui::Label>& lblFee() const { return lblFee_; }
    const std::shared_ptr<platform::ui::Label>& lblStatus() const { return lblStatus_; }
    const std::shared_ptr<platform::ui::Label>& lblMeansLabel() const { return lblMeansLabel_; }
    const std::shared_ptr<platform::ui::Label>& lblMeans() const { return lblMeans_; }
    const std::shared_ptr<platform::ui::ImageView>& imgBrand() const { return imgBrand_; }
    const std::shared_ptr<platform::ui::Button>& btnShare() const { return btnShare_; }

private:
    void designScreen();
    // The receipt's blocks, top to bottom; each answers where the next begins.
    double designCardAndPicture(double width);
    void designDateAndId(const P2pTransactionHistory& item, double cardWidth);
    double designNameBlock(const P2pUser& person, double cardWidth);
    double designAmountAndFee(const P2pTransactionHistory& item, double cardWidth, double y);
    double designMessage(const P2pTransactionHistory& item, double cardWidth, double y);
    double designStatusAndMeans(const P2pTransactionHistory& item, double cardWidth, double y);
    void addSeparator(double y, double cardWidth);
    // A row's icon and title at `y`, on the card.
    std::shared_ptr<platform::ui::Label> addRowTitle(const char* iconName, const std::string& title, double y);

    std::shared_ptr<P2pUser> objSeleteduser_;
    std::string strStatus_;
    std::optional<platform::ui::Color> statusColor_;
    std::shared_ptr<platform::ui::ScrollView> scrTransactionDetail_;
    std::shared_ptr<platform::ui::View> card_;
    std::shared_ptr<platform::ui::Label> lblDate_;
    std::shared_ptr<platform::ui::Label> lblId_;
    std::shared_ptr<platform::ui::Label> lblKroner_;
    std::shared_ptr<platform::ui::Label> lblDecimals_;
    std::shared_ptr<platform::ui::Label> lblFee_;
    std::shared_ptr<platform::ui::Label> lblStatus_;
    std::shared_ptr<platform::ui::Label> lblMeansLabel_;
    std::shared_ptr<platform::ui::Label> lblMeans_;
    std::shared_ptr<platform::ui::ImageView> imgBrand_;
    std::shared_ptr<platform::ui::Button> btnShare_;
};

}  // namespace kesto
