// The app's named pictures, drawn by their drawings: at the pixels they cover,
// in their own ink or the tint of the tab they sit on, kept once drawn; a
// named picture without a drawing is a grey box the registry remembers; the
// icon font's glyphs are drawn from the icon font.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/ui/Canvas.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui::image_drawing_test {
namespace {

using testing::UiTestEnvironment;

struct Rgba {
    int r, g, b, a;
};

Rgba pixel(const Image& image, double x, double y) {
    const auto& p = image.pixels();
    const auto px = static_cast<std::size_t>(x * image.scale()), py = static_cast<std::size_t>(y * image.scale());
    const std::size_t i = (py * static_cast<std::size_t>(image.pixelWidth()) + px) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

bool near(Rgba p, const Color& c) {
    return std::abs(p.r - c.red255()) < 8 && std::abs(p.g - c.green255()) < 8 && std::abs(p.b - c.blue255()) < 8;
}

// A drawing that fills its box with its ink and counts how often it is drawn.
ImageDrawingPtr filling(const Color& own, std::shared_ptr<std::atomic<int>> draws) {
    return std::make_shared<ImageDrawing>(
        [draws](Canvas& canvas, Rect box, const Color& ink) {
            ++*draws;
            canvas.fillRect(box, ink);
        },
        own);
}

const Color kTeal = Color::rgb(0, 114, 114);
const Color kOrange = Color::rgb(231, 106, 11);
const Color kGrey = Color::rgb(88, 89, 91);

TEST(ImageDrawingTest, ANamedPictureIsDrawnByItsDrawingAtTheScreensScaleAndKept) {
    UiTestEnvironment env;
    auto draws = std::make_shared<std::atomic<int>>(0);
    auto& images = ImageRegistry::shared();
    images.add("mark", {20, 10});
    images.setDrawings([&](const std::string& name) { return name == "mark" ? filling(kTeal, draws) : nullptr; });
    auto view = std::make_shared<View>(Rect{0, 0, 100, 40});
    view->setBackgroundColor(Color::whiteColor());
    auto picture = std::make_shared<ImageView>(Image::named("mark"));
    picture->setFrame({10, 10, 20, 10});
    view->addSubview(picture);

    const auto drawn = renderView(*view, 2);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(near(pixel(*drawn, 11, 11), kTeal));
    EXPECT_TRUE(near(pixel(*drawn, 29.5, 19.5), kTeal));
    EXPECT_TRUE(near(pixel(*drawn, 31, 15), Color::whiteColor()));
    EXPECT_TRUE(images.drawnWithoutDrawing().empty());

    // Drawn again, the kept picture serves; at another scale it is drawn anew.
    renderView(*view, 2);
    EXPECT_EQ(draws->load(), 1);
    renderView(*view, 3);
    EXPECT_EQ(draws->load(), 2);
    const auto& drawing = Image::named("mark")->drawing();
    EXPECT_EQ(drawing->picture({20, 10}, 40, 20, std::nullopt), drawing->picture({20, 10}, 40, 20, std::nullopt));
    // Stretched, it is drawn at the size it covers, not scaled up.
    EXPECT_EQ(drawing->picture({200, 10}, 400, 20, std::nullopt)->pixelWidth(), 400);
}

TEST(ImageDrawingTest, ANamedPictureWithoutADrawingIsAGreyBoxAndRemembered) {
    UiTestEnvironment env;
    auto draws = std::make_shared<std::atomic<int>>(0);
    auto& images = ImageRegistry::shared();
    images.add("drawn", {10, 10});
    images.add("bare", {10, 10});
    images.setDrawings([&](const std::string& name) { return name != "bare" ? filling(kTeal, draws) : nullptr; });
    // Added after the drawings were given: found all the same.
    images.add("late", {10, 10});
    EXPECT_EQ(images.namesWithoutDrawing(), std::vector<std::string>{"bare"});

    auto view = std::make_shared<View>(Rect{0, 0, 60, 20});
    view->setBackgroundColor(Color::whiteColor());
    for (const auto& [name, x] : {std::pair{"drawn", 0.0}, {"bare", 20.0}, {"late", 40.0}}) {
        auto picture = std::make_shared<ImageView>(Image::named(name));
        picture->setFrame({x, 0, 10, 10});
        view->addSubview(picture);
    }
    const auto drawn = renderView(*view, 1);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(near(pixel(*drawn, 25, 5), Color::white(0.9)));
    EXPECT_EQ(images.drawnWithoutDrawing(), std::vector<std::string>{"bare"});
    // A picture made at run time without pixels is no name of the app's.
    auto blank = std::make_shared<ImageView>(Image::withSize({5, 5}));
    blank->setFrame({0, 12, 5, 5});
    view->addSubview(blank);
    renderView(*view, 1);
    EXPECT_EQ(images.drawnWithoutDrawing(), std::vector<std::string>{"bare"});
}

TEST(ImageDrawingTest, ATabsPictureIsTintedAsItsTitle) {
    UiTestEnvironment env;
    auto draws = std::make_shared<std::atomic<int>>(0);
    auto& images = ImageRegistry::shared();
    images.add("tab", {25, 25});
    images.setDrawings([&](const std::string&) { return filling(kTeal, draws); });
    auto tabs = std::make_shared<TabBarController>();
    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    for (const auto& screen : {first, second}) {
        auto item = std::make_shared<TabBarItem>("Tab", Image::named("tab"));
        TextAttributes selected, normal;
        selected.foregroundColor = kOrange;
        normal.foregroundColor = kGrey;
        item->setTitleTextAttributes(selected, ControlStateSelected);
        item->setTitleTextAttributes(normal, ControlStateNormal);
        screen->setTabBarItem(item);
    }
    tabs->setViewControllers({first, second});
    auto window = testing::show(tabs);
    const auto drawn = renderView(*window, 2);
    ASSERT_TRUE(drawn);
    const auto centreOf = [&](const std::shared_ptr<ViewController>& screen) {
        auto button = screen->tabBarItem()->view();
        return button->convertToWindow({button->bounds().size.width / 2, 4 + 12.5});
    };
    const Point selected = centreOf(first), other = centreOf(second);
    EXPECT_TRUE(near(pixel(*drawn, selected.x, selected.y), kOrange));
    EXPECT_TRUE(near(pixel(*drawn, other.x, other.y), kGrey));
}

TEST(ImageDrawingTest, ASymbolOfTheIconFontIsCentredInItsBoxByItsInk) {
    UiTestEnvironment env;
    // The icon font's cog is 6/7 of an em wide: another font's stand-in for a
    // character it lacks would not be.
    const std::string cog = "\xef\x80\x93";  // U+F013
    EXPECT_NEAR(TextMeasure::singleLine(cog, Font::named("FontAwesome", 28)).width, 24, 0.5);

    const auto drawn = drawInNewContext({40, 40}, 2, [&](Canvas& canvas) {
        canvas.drawSymbol(cog, Font::named("FontAwesome", 28), Color::black(), Rect{0, 0, 40, 40});
    });
    ASSERT_TRUE(drawn);
    // Ink on both sides of the middle, as much left as right, top as bottom.
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (pixel(*drawn, x / 2.0, y / 2.0).a < 128) continue;
            (x < 40 ? left : right)++;
            (y < 40 ? top : bottom)++;
        }
    }
    EXPECT_GT(left, 200);
    EXPECT_NEAR(left, right, left / 10);
    EXPECT_NEAR(top, bottom, top / 10);
    // Nothing near the edges: a 24-point glyph in a 40-point box.
    for (int i = 0; i < 80; ++i) {
        EXPECT_LT(pixel(*drawn, i / 2.0, 0.5).a, 10);
        EXPECT_LT(pixel(*drawn, 0.5, i / 2.0).a, 10);
    }
}

TEST(ImageDrawingTest, ANewContextDrawsANamedPicturesDrawing) {
    UiTestEnvironment env;
    auto draws = std::make_shared<std::atomic<int>>(0);
    const auto named = std::make_shared<Image>("mark", Size{10, 10}, 1)->withDrawing(filling(kTeal, draws));
    const auto drawn = drawImageInNewContext(named, Rect{0, 0, 30, 30}, {30, 30}, false, 2);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(near(pixel(*drawn, 15, 15), kTeal));
    EXPECT_EQ(pixel(*drawn, 15, 15).a, 255);
}

}  // namespace
}  // namespace platform::ui::image_drawing_test
