// Text measurement with the kit's own fonts: the app's typefaces and the
// platform's have their stand-ins with their real widths, wrapping grows by
// whole lines and stops at a line limit.
#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSystem.h"

#include <cmath>

namespace platform::ui {
namespace {

TEST(TextMeasureTest, TheAppsTypefacesAndThePlatformsHaveTheirStandIns) {
    EXPECT_EQ(TextSystem::faceOf(Font::named("FedraSansStd-Light", 14)), "Open Sans 300");
    EXPECT_EQ(TextSystem::faceOf(Font::named("FedraSansStd-Medium", 14)), "Open Sans 600");
    EXPECT_EQ(TextSystem::faceOf(Font::named("FedraSansAltPro-Book", 14)), "Open Sans 400");
    EXPECT_EQ(TextSystem::faceOf(Font::named("Helvetica", 14)), "Liberation Sans 400");
    EXPECT_EQ(TextSystem::faceOf(Font::named("Helvetica-Bold", 14)), "Liberation Sans 700");
    // Liberation Sans keeps Helvetica's advance widths: K, e, s, t and o are
    // 667, 556, 500, 278 and 556 thousandths of the size.
    EXPECT_NEAR(TextMeasure::singleLine("Kesto", Font::named("Helvetica", 20)).width, 2.557 * 20, 0.01);
    // A face of its own: the app's typeface is not the platform's.
    EXPECT_NE(TextMeasure::singleLine("Kesto", Font::named("FedraSansAltPro-Book", 20)).width,
              TextMeasure::singleLine("Kesto", Font::named("Helvetica", 20)).width);
    // Heavier faces are wider.
    EXPECT_LT(TextMeasure::singleLine("Kesto", Font::named("FedraSansStd-Light", 20)).width,
              TextMeasure::singleLine("Kesto", Font::named("FedraSansStd-Medium", 20)).width);
}

TEST(TextMeasureTest, WrappedTextGrowsByWholeLinesAndStopsAtTheLineLimit) {
    const Font font = Font::named("FedraSansAltPro-Book", 14);
    const std::string text = "Takk for maten i går, det var veldig hyggelig å se deg igjen etter så lang tid";
    const double line = TextMeasure::lineHeight(font);
    ASSERT_GT(line, 14);
    const Size wide = TextMeasure::boundingSize(text, font, {1000, 0});
    EXPECT_DOUBLE_EQ(wide.height, line);
    const Size narrow = TextMeasure::boundingSize(text, font, {120, 0});
    EXPECT_LE(narrow.width, 120);
    EXPECT_GE(narrow.height, 4 * line);
    EXPECT_DOUBLE_EQ(std::fmod(narrow.height, line), 0);
    EXPECT_DOUBLE_EQ(TextMeasure::boundingSize(text, font, {120, 0}, 0, 2).height, 2 * line);
    EXPECT_DOUBLE_EQ(TextMeasure::boundingSize(text, font, {120, 0}, 20, 2).height, 40);
    // The lines are the text's words in order, none wider than the box.
    std::string joined;
    for (const auto& l : TextMeasure::wrap(text, font, 120)) {
        EXPECT_LE(TextMeasure::singleLine(l, font).width, 120.5) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(TextMeasure::boundingSize("", font, {120, 0}).height, 0);
}

TEST(TextMeasureTest, ALabelSizesItselfToWholePointsAndStyledRunsMeasureInTheirFonts) {
    Label label(Rect{0, 0, 100, 20});
    label.setFont(Font::named("Helvetica", 20));
    label.setText("Kesto");
    const Size fit = label.sizeThatFits({100, 0});
    EXPECT_EQ(fit.width, std::ceil(2.557 * 20));
    EXPECT_EQ(fit.height, std::ceil(TextMeasure::lineHeight(Font::named("Helvetica", 20))));

    TextAttributes small;
    small.font = Font::named("Helvetica", 10);
    TextAttributes big;
    big.font = Font::named("Helvetica", 20);
    AttributedString styled("Kesto", small);
    styled.addAttributes({0, 5}, big);
    EXPECT_NEAR(TextMeasure::boundingSize(styled, Font::named("Helvetica", 10), {}).width, 2.557 * 20, 0.01);
}

}  // namespace
}  // namespace platform::ui
