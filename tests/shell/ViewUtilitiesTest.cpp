#include "shell/ViewUtilities.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace {

namespace ui = platform::ui;

TEST(ViewUtilities, TextSizeWrapsWithinTheBoxAndNilMeasuresAsEmpty) {
    const ui::Font font = ui::Font::named("FedraSansAltPro-Book", 13);
    const ui::Size box{200, 40};
    EXPECT_EQ(kesto::Utils::getSizeOftheString(std::nullopt, font, box),
              kesto::Utils::getSizeOftheString(std::string(), font, box));

    const ui::Size oneLine = kesto::Utils::getSizeOftheString(std::string("Back"), font, box);
    EXPECT_GT(oneLine.width, 0);
    EXPECT_LE(oneLine.width, box.width);

    // Too long for one line: wrapped, never wider than the box, and the last
    // visible line is cut at the box's height.
    const ui::Size wrapped =
        kesto::Utils::getSizeOftheString(std::string(80, 'x') + " " + std::string(80, 'y'), font, box);
    EXPECT_LE(wrapped.width, box.width);
    EXPECT_GT(wrapped.height, oneLine.height);
    EXPECT_LE(wrapped.height, box.height);
}

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel pixelAt(const ui::Image& image, int x, int y) {
    const auto& p = image.pixels();
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.pixelWidth()) + static_cast<size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST(ViewUtilities, CaptureShowsTheWholeContentAndRestoresTheView) {
    struct Row {
        double screenScale;
        double imageScale;
    };
    for (const Row row : {Row{2.0, 2.0}, Row{3.0, 2.0}, Row{1.0, 1.0}}) {
        SCOPED_TRACE(row.screenScale);
        ui::Screen::configure(ui::Size{320, 568}, row.screenScale);
        auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{10, 20, 100, 50});
        scroll->setBackgroundColor(ui::Color::rgb(255, 255, 255));
        scroll->setContentSize(ui::Size{100, 200});
        // Far below the visible part of the content.
        auto stripe = std::make_shared<ui::View>(ui::Rect{0, 150, 100, 50});
        stripe->setBackgroundColor(ui::Color::rgb(200, 0, 0));
        scroll->addSubview(stripe);
        auto hidden = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 10});
        hidden->setBackgroundColor(ui::Color::rgb(0, 0, 255));
        hidden->setHidden(true);
        scroll->addSubview(hidden);
        scroll->setContentOffset(ui::Point{0, 60});

        const auto image = kesto::Utils::captureScreen(*scroll);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), row.imageScale);
        EXPECT_EQ(image->pixelWidth(), static_cast<int>(100 * row.imageScale));
        EXPECT_EQ(image->pixelHeight(), static_cast<int>(200 * row.imageScale));
        const int s = static_cast<int>(row.imageScale);
        EXPECT_EQ(pixelAt(*image, 5 * s, 5 * s), (Pixel{255, 255, 255, 255}));     // not the hidden view
        EXPECT_EQ(pixelAt(*image, 50 * s, 175 * s), (Pixel{200, 0, 0, 255}));     // the stripe
        EXPECT_EQ(pixelAt(*image, 50 * s, 149 * s), (Pixel{255, 255, 255, 255}));  // just above it

        EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, 60}));
        EXPECT_EQ(scroll->frame(), (ui::Rect{10, 20, 100, 50}));
    }
    ui::Screen::reset();
}

}  // namespace
