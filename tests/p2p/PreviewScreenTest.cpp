// The preview as its window draws it: the outgoing bubble is the one row of
// its table, in the bubble picture stretched below its top cap, with the
// cell's fonts and a row as high as the message needs; the screen's lines in
// their fonts, the default card's logo before the card line, a white button
// with teal title, and for a request the whole note on where the money goes.
#include <gtest/gtest.h>

#include "SendMoneyFixture.h"
#include "model/Look.h"
#include "platform/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/ViewUtilities.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

const ui::Color kTeal = look::kBrand;

// Whether the label draws its whole text: its wrapped lines (no more than the
// label allows) are all the text's lines and fit in the label's height.
::testing::AssertionResult drawsWhole(const std::shared_ptr<ui::Label>& label) {
    const ui::Size box = label->frame().size;
    const auto lines = ui::TextMeasure::wrap(label->text(), label->font(), box.width);
    const int allowed = label->numberOfLines();
    const double height = ui::TextMeasure::boundingSize(label->text(), label->font(), {box.width, 100000}).height;
    if (allowed > 0 && static_cast<int>(lines.size()) > allowed)
        return ::testing::AssertionFailure() << "\"" << label->text() << "\" needs " << lines.size() << " lines, has "
                                             << allowed;
    if (height > box.height + 0.5)
        return ::testing::AssertionFailure() << "\"" << label->text() << "\" needs " << height << " points, has "
                                             << box.height;
    return ::testing::AssertionSuccess();
}

class PreviewScreenTest : public SendMoneyFixture {
protected:
    void openPreview(int paymentType, const std::string& amountText, const std::string& message) {
        openAmountScreen(person(paymentType));
        typeAmount(amountText);
        advance(1);
        amount->textviewMessage()->setText(message);
        amount->nextButtonClick();
        run();
        advance(0.1);
    }
};

TEST_F(PreviewScreenTest, APaymentIsOneBubbleRowWithTheCellsFontsAndTheDefaultCardsLogo) {
    const std::string message =
        "Takk for middagen i går, og for kaffen og kaken etterpå; neste gang er det jeg som lager maten";
    openPreview(1, "100", message);
    auto screen = preview();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->tblPreview(), nullptr);
    EXPECT_EQ(screen->tblPreview()->numberOfRowsInSection(0), 1);
    const auto bubbles = previewBubbles();
    ASSERT_EQ(bubbles.size(), 1u) << "one bubble row";
    const auto& cell = bubbles[0];

    const auto background = cell->transactionBackgroundImage()->image();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->name(), "background_chat_cell_right");
    ASSERT_TRUE(background->capInsets());
    EXPECT_EQ(background->capInsets()->top, 34);
    EXPECT_EQ(background->capInsets()->left, 0);
    EXPECT_NE(background->drawing(), nullptr) << "the app draws the bubble";

    EXPECT_EQ(cell->transactionHeaderlable()->font(), look::book(12));
    EXPECT_EQ(cell->transactionDateTimeLable()->font(), look::book(12));
    EXPECT_EQ(cell->transactionMessageLable()->font(), look::light(14));
    EXPECT_EQ(cell->transactionMessageLable()->text(), message);
    EXPECT_TRUE(drawsWhole(cell->transactionMessageLable()));
    EXPECT_TRUE(drawsWhole(cell->transactionHeaderlable()));

    // The row: the message measured within the screen less 58, plus 48 and 25.
    const double width = ui::Screen::mainBounds().size.width;
    const double measured =
        Utils::getSizeOftheString(message, look::light(14), {width - 58, 10000}).height;
    EXPECT_GT(measured, 20) << "the message takes more than one line";
    EXPECT_DOUBLE_EQ(cell->frame().size.height, measured + 48 + 25);

    // The picture's white ring, the lines' fonts, the logo and the button.
    EXPECT_EQ(screen->imgUser()->layer().borderWidth, 1.5);
    EXPECT_EQ(screen->imgUser()->layer().borderColor, ui::Color::whiteColor());
    EXPECT_EQ(screen->lblTransactionFee()->font(), look::book(12));
    EXPECT_EQ(screen->lblPaymentInfo()->font(), look::book(12));
    ASSERT_NE(screen->imgCard()->image(), nullptr);
    EXPECT_FALSE(screen->imgCard()->isHidden());
    EXPECT_EQ(screen->imgCard()->image(), profile->getCardType()) << "the default card's small logo";
    EXPECT_LE(screen->imgCard()->frame().maxX(),
              screen->lblPaymentInfo()->frame().midX() -
                  ui::TextMeasure::singleLine(screen->lblPaymentInfo()->text(), screen->lblPaymentInfo()->font()).width / 2)
        << "the logo stands before the card text, not over it";
    const auto button = screen->btnMakePayment();
    EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), kTeal);
    EXPECT_EQ(button->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(button->layer().cornerRadius, 3);
    EXPECT_EQ(button->titleLabel()->font(), look::light(18));
    EXPECT_LE(cell->convertToWindow({0, cell->frame().size.height}).y, screen->lblTransactionFee()->convertToWindow({0, 0}).y)
        << "the fee line stands below the bubble";
}

TEST_F(PreviewScreenTest, ARequestShowsTheWholeNoteOnWhereTheMoneyGoes) {
    openPreview(2, "250", "Kino");
    auto screen = preview();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(previewBubbles().size(), 1u);
    EXPECT_EQ(previewBubbles()[0]->transactionHeaderlable()->text(),
              platform::format(text("READY_TO_REQUEST %@ kr"), "250,00"));
    const auto note = screen->lblPaymentInfo();
    EXPECT_EQ(note->text(), text("MONEY_SENT_INFORMATION"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(drawsWhole(note));
    EXPECT_TRUE(screen->imgCard()->isHidden());
    EXPECT_TRUE(screen->lblTransactionFee()->isHidden());
}

// The amount screen before the preview: the card line shows by its arrow that
// it opens the cards, and the amount is typed at 25 points.
TEST_F(PreviewScreenTest, TheAmountScreensCardLineHasItsArrowAndTheAmountItsSize) {
    openAmountScreen(person(1));
    ASSERT_NE(amount->imgArrow(), nullptr);
    EXPECT_FALSE(amount->imgArrow()->isHidden());
    ASSERT_NE(amount->imgArrow()->image(), nullptr);
    EXPECT_EQ(amount->imgArrow()->superview(), amount->baseViewForAccountLabel());
    EXPECT_GT(amount->imgArrow()->frame().minX(), amount->baseViewForAccountLabel()->frame().width() / 2)
        << "at the line's right end";
    EXPECT_EQ(amount->txtFiledPrice()->font().pointSize, 25);
}

}  // namespace
}  // namespace kesto::testing
