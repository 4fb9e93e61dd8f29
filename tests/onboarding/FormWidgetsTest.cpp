// The onboarding forms' row colours and the labelled text-field row.
#include <gtest/gtest.h>

#include "DrawnText.h"

#include "onboarding/forms/ErrorCell.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/forms/TextFieldCustomCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

TEST(ErrorCellTest, MarkingColoursTheRowsOwnLabelsAndClearingGivesBlackOnWhite) {
    auto cell = std::make_shared<ui::TableViewCell>();
    auto title = std::make_shared<ui::Label>();
    title->setTextColor(ui::Color::gray());
    auto nested = std::make_shared<ui::Label>();
    nested->setTextColor(ui::Color::gray());
    auto holder = std::make_shared<ui::View>();
    cell->addSubview(title);
    cell->addSubview(holder);
    holder->addSubview(nested);

    EXPECT_EQ(ErrorCell::errorCellView(cell), cell);
    EXPECT_EQ(title->textColor(), ErrorCell::errorTextColor());
    EXPECT_EQ(cell->backgroundColor(), ErrorCell::errorBackgroundColor());
    // Only labels straight in the cell are the row's titles.
    EXPECT_EQ(nested->textColor(), ui::Color::gray());

    EXPECT_EQ(ErrorCell::removeErrorView(cell), cell);
    // The grey the title had before is not remembered.
    EXPECT_EQ(title->textColor(), ui::Color::black());
    EXPECT_EQ(cell->textLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(cell->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(nested->textColor(), ui::Color::gray());
}

// On the narrowest phone every form's title reads whole beside its field.
TEST(FormRowTest, TheTitleIsNeverCutAndTheInputKeepsItsRightEnd) {
    for (const char* key : {"Account_Number_Title", "ASSOCIATED_BANK_NAME_TEXT", "SMS_CODE_TEXT", "IDENTITY_NUMBER_TEXT",
                            "FIRST_NAME", "LAST_NAME_TEXT", "MOBILE_NUMBER"}) {
        const std::string title = text(key);
        SCOPED_TRACE(title);
        auto input = std::make_shared<ui::TextField>();
        auto row = forms::makeFormRow("cell", title, input, 320);
        std::shared_ptr<ui::Label> label;
        for (const auto& v : row->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && l->text() == title) label = l;
        ASSERT_TRUE(label);
        EXPECT_GE(label->frame().width(), ui::TextMeasure::singleLine(title, label->font()).width) << "not cut";
        EXPECT_LE(label->frame().maxX(), input->frame().minX());
        EXPECT_EQ(input->frame().maxX(), 310);
        EXPECT_GE(input->frame().minX(), 140) << "a short title leaves the input where it stands";
    }
}

// Every message the forms show on their message line reads whole on the
// narrowest phone, within the line's 30 points; the line is the screen's
// width, red, centred and hidden until a message comes.
TEST(MessageLineTest, EveryFormMessageIsShownWhole) {
    auto screen = std::make_shared<ui::View>(ui::Rect{{0, 0}, {320, 480}});
    auto line = forms::makeMessageLine(screen, std::nullopt, 236);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->frame(), (ui::Rect{{0, 480 - 236 - 30}, {320, 30}}));
    EXPECT_EQ(line->textColor(), ui::Color::rgb(224, 0, 118));
    for (const char* key :
         {"ERROR_NATIONAL_IDENTITY_SSN_NUMBER", "ERROR_EMPTY_NATIONAL_IDENTITY_NUMBER", "ERROR_NATIONAL_IDENTITY_11_DIGIT",
          "ERROR_EMPTY_MOBILE_NUMBER", "ERROR_MOBILE_NUMBER_8_DIGIT", "ERROR_MOBILE_NUMBER_VALID", "ERROR_FIRST_NAME",
          "ERROR_LAST_NAME", "ERROR_FIRST_NAME_LENGTH_EXCEEDED", "ERROR_LAST_NAME_LENGTH_EXCEEDED", "ACCOUNT_NOT_VALID",
          "ERROR_VALID_EMAILID", "Please enter valid name"}) {
        const std::string message = text(key);
        SCOPED_TRACE(message);
        forms::showMessage(*line, message);
        EXPECT_FALSE(line->isHidden());
        EXPECT_TRUE(drawnWhole(*line));
    }
}

// A form row stands on white from the start, as after an error is cleared:
// editing one row does not make it the only white one.
TEST(FormRowTest, RowsStartOnTheWhiteAnEditGivesBack) {
    auto plain = forms::makeFormRow("cell", "Title", std::make_shared<ui::TextField>(), 320);
    auto labelled = TextFieldCustomCell::make(ui::TableViewCellStyle::Default, "row", 320, 45);
    for (const std::shared_ptr<ui::TableViewCell>& row : {plain, std::static_pointer_cast<ui::TableViewCell>(labelled)}) {
        ASSERT_TRUE(row->backgroundColor());
        EXPECT_EQ(*row->backgroundColor(), ui::Color::whiteColor());
        ErrorCell::errorCellView(row);
        ErrorCell::removeErrorView(row);
        EXPECT_EQ(*row->backgroundColor(), ui::Color::whiteColor());
    }
}

TEST(ErrorCellTest, ANullCellIsLeftAlone) {
    EXPECT_EQ(ErrorCell::errorCellView(nullptr), nullptr);
    EXPECT_EQ(ErrorCell::removeErrorView(nullptr), nullptr);
}

TEST(TextFieldCustomCellTest, TheLabelStandsInTheFieldAndTheFieldInTheRow) {
    auto cell = TextFieldCustomCell::make(ui::TableViewCellStyle::Default, "row", 320, 45);
    EXPECT_EQ(cell->lblterm()->frame().size.width, 120);
    EXPECT_EQ(cell->txtInputFields()->frame().size.width, 300);
    EXPECT_EQ(cell->txtInputFields()->frame().size.height, 45);
    EXPECT_EQ(cell->txtInputFields()->leftView(), cell->lblterm());
    EXPECT_EQ(cell->txtInputFields()->leftViewMode(), ui::TextFieldViewMode::Always);
    EXPECT_EQ(cell->txtInputFields()->superview().get(), cell.get());
    EXPECT_EQ(cell->imgViewCard()->superview().get(), cell.get());
    EXPECT_EQ(cell->imgViewCard()->frame().origin.x, 300 - 25);
    // The field refuses the edit menu.
    EXPECT_FALSE(cell->txtInputFields()->canPerformAction("paste:"));
}

}  // namespace
}  // namespace kesto::testing
