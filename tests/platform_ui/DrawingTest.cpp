// Drawing and text: what is measured is what is drawn, views draw their
// content where they stand, alerts and badges show, pictures scale. Checked
// by where ink lands, not against stored pictures.
#include <gtest/gtest.h>

#include "platform/ui/AlertBox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSystem.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"

#include <cmath>

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(const Image& image, int x, int y) {
    const auto& p = image.pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.pixelWidth()) + static_cast<std::size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// Pixels inside (or, with `inside` false, outside) `rect` (points) that
// `isInk` accepts.
int countInk(const Image& image, Rect rect, bool inside, const std::function<bool(Rgba)>& isInk) {
    const double s = image.scale();
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const Point centre{(x + 0.5) / s, (y + 0.5) / s};
            if (rect.contains(centre) == inside && isInk(pixel(image, x, y))) ++count;
        }
    }
    return count;
}

bool dark(Rgba p) { return p.r < 160 && p.g < 160 && p.b < 160; }
bool blue(Rgba p) { return p.b > 180 && p.r < 150; }

struct WhiteScreen {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window;
    WhiteScreen() {
        screen->view()->setBackgroundColor(Color::whiteColor());
        window = testing::show(screen);
        window->setBackgroundColor(Color::whiteColor());
    }
};

TEST(DrawingTest, ALabelsTextLeavesInkInsideItsFrameAndNoneOutside) {
    struct Case {
        const char* name;
        const char* text;
        TextAlignment alignment;
        int lines;
        Rect frame;
    };
    const std::string longText = "Betalingen på 1 250,00 kr til Kari Nordmann er sendt og kommer fram i morgen tidlig";
    const Case cases[] = {
        {"short, centred", "150 kr", TextAlignment::Center, 1, {40, 100, 240, 30}},
        {"right aligned", "x.1234", TextAlignment::Right, 1, {40, 100, 240, 30}},
        {"too long for one line: cut", longText.c_str(), TextAlignment::Left, 1, {40, 100, 150, 24}},
        {"wrapped over several lines", longText.c_str(), TextAlignment::Left, 0, {40, 100, 150, 140}},
        {"two lines at most", longText.c_str(), TextAlignment::Center, 2, {40, 100, 150, 42}},
        {"taller than its frame", longText.c_str(), TextAlignment::Left, 0, {40, 100, 150, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        WhiteScreen s;
        auto label = std::make_shared<Label>(c.frame);
        label->setText(c.text);
        label->setFont(Font::named("FedraSansAltPro-Book", 17));
        label->setTextAlignment(c.alignment);
        label->setNumberOfLines(c.lines);
        s.screen->view()->addSubview(label);
        for (double scale : {1.0, 2.0}) {
            const auto picture = renderView(*s.window, scale);
            ASSERT_TRUE(picture);
            EXPECT_GT(countInk(*picture, c.frame, true, dark), 30 * scale * scale);
            EXPECT_EQ(countInk(*picture, c.frame, false, dark), 0);
        }
    }
}

TEST(DrawingTest, AlignmentPutsTheInkOnItsSide) {
    UiTestEnvironment env;
    WhiteScreen s;
    auto label = std::make_shared<Label>(Rect{0, 100, 320, 30});
    label->setText("42");
    s.screen->view()->addSubview(label);
    const Rect left{{0, 100}, {160, 30}};
    label->setTextAlignment(TextAlignment::Left);
    auto picture = renderView(*s.window, 1);
    EXPECT_GT(countInk(*picture, left, true, dark), 10);
    EXPECT_EQ(countInk(*picture, left, false, dark), 0);
    label->setTextAlignment(TextAlignment::Right);
    picture = renderView(*s.window, 1);
    EXPECT_EQ(countInk(*picture, left, true, dark), 0);
}

TEST(DrawingTest, AnAlertDrawsItsTitleAndButtonsWhereAFingerFindsThem) {
    UiTestEnvironment env;
    WhiteScreen s;
    auto alert = AlertView::make("Betaling sendt", "Kari har fått pengene.", {}, "Avbryt", {"OK"});
    alert->show();
    const auto picture = renderApplication(2);
    ASSERT_TRUE(picture);
    const auto layout = layOutAlertBox(contentOf(*alert), Screen::mainBounds().size);
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_GT(countInk(*picture, layout.title, true, dark), 100);
    EXPECT_GT(countInk(*picture, layout.message, true, dark), 100);
    for (const Rect& button : layout.buttons) EXPECT_GT(countInk(*picture, button, true, blue), 40);
    // Nothing of the box's text lies outside it.
    EXPECT_EQ(countInk(*picture, layout.box, false, blue), 0);

    // A finger on the second button presses that one.
    const Rect ok = layout.buttons[1];
    const TouchTarget target = Application::shared()->tapAt({ok.midX(), ok.origin.y + ok.size.height / 2});
    EXPECT_EQ(target.alertButton, 1);
    EXPECT_FALSE(alert->isVisible());
}

TEST(DrawingTest, ABadgeDrawsOverItsTab) {
    UiTestEnvironment env;
    auto tabs = std::make_shared<TabBarController>();
    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    first->setTabBarItem(std::make_shared<TabBarItem>("Hjem", nullptr));
    second->setTabBarItem(std::make_shared<TabBarItem>("Meldinger", nullptr));
    tabs->setViewControllers({first, second});
    auto window = testing::show(tabs);
    second->tabBarItem()->setBadgeValue("3");
    auto badge = second->tabBarItem()->badgeView();
    ASSERT_TRUE(badge);
    const Point origin = badge->convertToWindow({0, 0});
    const Rect onScreen{origin, badge->bounds().size};
    const auto picture = renderView(*window, 2);
    ASSERT_TRUE(picture);
    auto red = [](Rgba p) { return p.r > 200 && p.g < 100 && p.b < 100; };
    auto white = [](Rgba p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    EXPECT_GT(countInk(*picture, onScreen, true, red), static_cast<int>(onScreen.size.width * onScreen.size.height));
    // The digit in white on the red.
    const Rect middle{{onScreen.origin.x + 4, onScreen.origin.y + 3}, {onScreen.size.width - 8, onScreen.size.height - 6}};
    EXPECT_GT(countInk(*picture, middle, true, white), 8);
    // No badge on the first tab.
    EXPECT_EQ(countInk(*picture, Rect{{0, onScreen.origin.y}, {160, onScreen.size.height}}, true, red), 0);
}

TEST(DrawingTest, APictureScalesThroughTheDrawingKeepingItsColours) {
    // Left half red, right half blue, 200 x 100 pixels.
    std::vector<uint8_t> rgba(200 * 100 * 4);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 4];
            p[0] = x < 100 ? 255 : 0;
            p[2] = x < 100 ? 0 : 255;
            p[3] = 255;
        }
    }
    const auto original = Image::withPixels(200, 100, std::move(rgba));
    const auto small = scaleImage(*original, {40, 20}, 2);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 80);
    EXPECT_EQ(small->pixelHeight(), 40);
    EXPECT_EQ(small->size().width, 40);
    const Rgba left = pixel(*small, 10, 20), right = pixel(*small, 70, 20);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 15);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 15);
    EXPECT_EQ(left.a, 255);
    // Names without pixels and empty sizes give nothing.
    EXPECT_FALSE(scaleImage(Image("logo", {10, 10}, 1), {5, 5}));
    EXPECT_FALSE(scaleImage(*original, {0, 20}));
}

}  // namespace
}  // namespace platform::ui
