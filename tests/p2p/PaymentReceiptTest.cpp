// The receipt's display rules: title and means row by direction, the name
// block, the split amount, the fee line, the id line's alignment, the account
// dots, the brand logo, and a card number shorter than the mask.
#include <gtest/gtest.h>

#include "SendMoneyFixture.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "platform/Resources.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using Receipt = PaymentHistoryDetailP2pViewController;

class PaymentReceiptTest : public SendMoneyFixture {
protected:
    // Both a card and an account number are filled in whatever the category, so a receipt that
    // picks the wrong one for its direction is noticed. The amount has a comma and the fee a
    // point.
    std::shared_ptr<P2pUser> payee(const std::string& name, const std::string& category) {
        auto who = person(1, "48123456", name);
        auto item = std::make_shared<P2pTransactionHistory>();
        item->strCategory = category;
        item->strTransactionId = std::string("9001");
        item->strTransactionAmount = std::string("250,5");
        item->strTransactionFee = std::string("2.5");
        item->strCardType = std::string("visa");
        item->strCardNumber = std::string("x.1234");
        item->strAccountNumber = std::string("16021234561");
        item->strMessage = std::string("Middag");
        item->strTransactiondetailtime = std::string("14.03.2017-14:05");
        item->strdateTime = std::string("14:05");
        who->objP2pTransactionHistory = item;
        return who;
    }
    // The person and the status are set before the push, so they are in place when the screen
    // comes up. Each call pushes a new receipt on the same root, so one test can open several.
    std::shared_ptr<Receipt> open(const std::shared_ptr<P2pUser>& who) {
        auto receipt = ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiate<Receipt>(kPaymentHistoryDetailP2pViewController);
        receipt->setObjSeleteduser(who);
        receipt->setStrStatus("Money sent");
        root->pushViewController(receipt, false);
        run();
        return receipt;
    }
    // "(none)" stands both for a tag without a view and for a view that is not a label, since the
    // cast yields null either way. A label without text gives "", so an empty line and an absent
    // one stay apart.
    static std::string textOf(const std::shared_ptr<ui::View>& view) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        return label ? label->text() : "(none)";
    }
};

TEST_F(PaymentReceiptTest, DirectionDecidesTitleAndMeansRow) {
    auto sent = open(payee("Ola Hansen", "Sent"));
    EXPECT_EQ(sent->navigationItem().title(), text("PAYMENT_TO_TEXT"));
    EXPECT_EQ(sent->lblMeansLabel()->text(), text("PAYMENT_CARD_TEXT"));
    EXPECT_EQ(sent->lblMeans()->text(), "x.1234");
    EXPECT_EQ(sent->imgBrand()->image(), ui::Image::named("logo_visa_small"));
    // "250,5" is split at the comma and its single decimal is not padded, while the fee "2.5" is
    // filled up to two digits and reads 2,50.
    EXPECT_EQ(sent->lblKroner()->text(), "250");
    EXPECT_EQ(sent->lblDecimals()->text(), ",5");
    EXPECT_EQ(sent->lblFee()->text(), "(" + text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 2,50)");
    EXPECT_FALSE(sent->lblFee()->isHidden());
    EXPECT_EQ(sent->lblStatus()->text(), "Money sent");

    auto received = open(payee("Ola Hansen", "Received"));
    EXPECT_EQ(received->navigationItem().title(), text("PAYMENT_FROM_TEXT"));
    EXPECT_EQ(received->lblMeansLabel()->text(), text("AMOUNT_CREDITED_TO_TEXT"));
    EXPECT_EQ(received->lblMeans()->text(), "1602.12.34561");
    // A received payment has no brand view at all, whereas a sent one with an unknown brand keeps
    // the view and has no picture in it.
    EXPECT_EQ(received->imgBrand(), nullptr);
}

TEST_F(PaymentReceiptTest, NameBlock) {
    const struct {
        const char* name;
        std::string nameLine;    // the view tagged 123457
        std::string numberLine;  // the view tagged 123458
    } cases[] = {
        {"Ola Hansen", "Ola Hansen", "+47 48123456"},
        {"", "+47 48123456", "(none)"},
        {"Unknown Contact", "(none)", "(none)"},
    };
    // With an empty name the number moves up into the name's view and its own view is absent. The
    // name "Unknown Contact" leaves out both lines, the number included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto receipt = open(payee(c.name, "Sent"));
        EXPECT_EQ(textOf(receipt->card()->viewWithTag(Receipt::kNameTag)), c.nameLine);
        EXPECT_EQ(textOf(receipt->card()->viewWithTag(Receipt::kNumberTag)), c.numberLine);
    }
}

TEST_F(PaymentReceiptTest, EmptyValuesAndTheIdLine) {
    auto who = payee("Ola Hansen", "Sent");
    // This refers to the history the person holds, so a change made here shows in the next receipt
    // opened for the same person.
    auto& item = *who->objP2pTransactionHistory;
    item.strTransactionFee = std::string();
    item.strCardType = std::string("AMEX");
    item.strCardNumber = std::string();
    item.strTransactionAmount = std::string("250");
    auto receipt = open(who);
    EXPECT_TRUE(receipt->lblFee()->isHidden());
    EXPECT_EQ(receipt->imgBrand()->image(), nullptr);
    EXPECT_EQ(receipt->lblDecimals()->text(), ",00");
    EXPECT_EQ(receipt->lblId()->text(), "ID: 9001");
    EXPECT_EQ(receipt->lblId()->textAlignment(), ui::TextAlignment::Right);

    // These 34 characters turn the line to the left and give it a height of 30, where the short
    // "9001" stays on the right.
    item.strTransactionId = std::string("9001-4411-2286-7710-5523-0098-3311");
    receipt = open(who);
    EXPECT_EQ(receipt->lblId()->textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(receipt->lblId()->frame().height(), 30);
}

TEST(PaymentReceiptRules, AmountsFeesAccountsBrandsAndShortCards) {
    const struct {
        const char* amount;
        const char* kroner;
        const char* decimals;
    } amounts[] = {{"250,5", "250", "5"}, {"250", "250", "00"}, {"250.75", "250", "75"}, {"", "", "00"}};
    // The decimals come back without the comma that the screen puts before them. Comma and point
    // both split; without either, the decimals are "00", even for an empty amount.
    for (const auto& a : amounts) {
        EXPECT_EQ(Receipt::amountParts(a.amount), std::make_pair(std::string(a.kroner), std::string(a.decimals))) << a.amount;
    }
    EXPECT_EQ(Receipt::feeText(std::string("2.5")), "(" + text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 2,50)");
    EXPECT_EQ(Receipt::feeText(std::string()), "");
    EXPECT_EQ(Receipt::feeText(std::nullopt), "");
    // Eleven digits are grouped as 4, 2 and 5; ten digits come back unchanged.
    EXPECT_EQ(Receipt::accountNumberText("15031234567"), "1503.12.34567");
    EXPECT_EQ(Receipt::accountNumberText("1503123456"), "1503123456");
    EXPECT_EQ(Receipt::accountNumberText(""), "");
    // This test has no fixture, so it registers the logos it compares against and empties the
    // shared registry afterwards, which keeps them out of other tests.
    ui::ImageRegistry::shared().add("logo_visa_small", {36, 12});
    ui::ImageRegistry::shared().add("logo_mastercard_small", {30, 18});
    for (const char* visa : {"visa", "VISA", "Visa"})
        EXPECT_EQ(Receipt::getCardType(std::string(visa)), ui::Image::named("logo_visa_small")) << visa;
    EXPECT_EQ(Receipt::getCardType(std::string("MasterCard")), ui::Image::named("logo_mastercard_small"));
    EXPECT_EQ(Receipt::getCardType(std::string("Diners")), nullptr);
    ui::ImageRegistry::reset();
    // A deciphered card number shorter than four digits is shown whole.
    for (const auto& [plain, shown] : {std::pair{"12", "x.12"}, {"1234", "x.1234"}, {"", ""}})
        EXPECT_EQ(P2pTransactionHistory::maskedCardNumber(std::string(plain)), shown);
}

}  // namespace
}  // namespace kesto::testing
