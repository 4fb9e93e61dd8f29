// The app's own pictures that other views stand on: the launch picture under
// the start-up loader, and the walkthrough's pages under their caption band.
// Where the loader and the band lie is fixed by the screens; the pictures
// keep their marks (the wordmark, the phone and its coin) out of those places.
#include <gtest/gtest.h>

#include "app/AppPictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto {
namespace {

namespace ui = platform::ui;

ui::ImagePtr drawn(const std::string& name) {
    const ui::Size size = AppPictures::sizeOf(name);
    return AppPictures::drawingOf(name)->picture(size, static_cast<int>(size.width), static_cast<int>(size.height),
                                                 std::nullopt);
}

// The first point of `area` (whole points) whose colour `clear` refuses.
std::optional<ui::Point> firstInked(const ui::Image& picture, ui::Rect area,
                                    const std::function<bool(const ui::Color&)>& clear) {
    for (double y = area.minY(); y < area.maxY(); ++y)
        for (double x = area.minX(); x < area.maxX(); ++x)
            if (!clear(ui::testing::colourAt(picture, {x, y}))) return ui::Point{x, y};
    return std::nullopt;
}

// At start-up "Loading..." (100 x 50 around the middle, 25 points up) and its
// 50-point spinner (centred 40 points above the middle) stand on the launch
// picture: there it shows only its teal ground and its faint rings, nothing
// white like the wordmark.
TEST(LaunchPictureTest, TheLoaderStandsOnPlainGround) {
    ui::testing::UiTestEnvironment env;
    for (const char* name : {"splashScreen", "Default.png"}) {
        SCOPED_TRACE(name);
        const auto picture = drawn(name);
        ASSERT_TRUE(picture);
        const double w = picture->size().width, h = picture->size().height;
        const ui::Rect loader{{w / 2 - 50, h / 2 - 65}, {100, 90}};
        const auto inked = firstInked(*picture, loader, [](const ui::Color& c) { return c.red < 0.4; });
        EXPECT_FALSE(inked) << "the picture draws a mark at (" << inked->x << ", " << inked->y
                            << ") under the loader";
    }
}

// The walkthrough lays its caption band over each page from the carousel's
// height - 100 x the screen's height ratio - 5 down (ratio 1.18 for the tall
// pages, 1 for the square pages of 480-point screens): the band shows only
// the page's pale ground there, no part of the phone, its home button or its coin.
TEST(WalkthroughPictureTest, ThePhoneAndItsCoinStandAboveTheCaptionBand) {
    ui::testing::UiTestEnvironment env;
    struct Page {
        const char* name;
        double ratio;
    };
    const Page pages[] = {
        {"img1.jpg", 1.18},          {"tutorial_pay.jpg", 1.18},          {"tutorial_request.jpg", 1.18},
        {"tutorial_split.jpg", 1.18}, {"iPhone4_img1.jpg", 1},            {"iPhone4_tutorial_pay.jpg", 1},
        {"iPhone4_tutorial_request.jpg", 1}, {"iPhone4_tutorial_split.jpg", 1},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        const auto picture = drawn(page.name);
        ASSERT_TRUE(picture);
        const double w = picture->size().width, h = picture->size().height;
        const double top = std::floor(h - 100 * page.ratio - 5);
        const ui::Rect band{{0, top}, {w, 88 * page.ratio}};
        // The ground and the white behind the phone are pale; the phone's
        // teal and the coin's orange are not.
        const auto inked = firstInked(*picture, band, [](const ui::Color& c) { return c.red > 0.6 && c.green > 0.6; });
        EXPECT_FALSE(inked) << "the page draws part of its phone at (" << inked->x << ", " << inked->y
                            << ") in the caption band";
    }
}

}  // namespace
}  // namespace kesto
