// Drawing and text: what is measured is what is drawn, views draw their
// content where they stand, alerts and badges show, pictures scale. Checked
// by where ink lands, not against stored pictures.
#include <gtest/gtest.h>

#include "platform/ui/AlertBox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSystem.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/ui/testing/UiTestKit.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const Image& image, int x, int y) {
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
            if (rect.contains(centre) == inside && isInk(pixelAt(image, x, y))) ++count;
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

TEST(DrawingTest, FramesOfOneSizeShareTheirBufferYetShowOnlyTheirOwnContent) {
    UiTestEnvironment env;
    // No background: whatever an earlier frame left behind would show.
    auto view = std::make_shared<View>(Rect{0, 0, 100, 50});
    auto box = std::make_shared<View>(Rect{10, 10, 20, 20});
    box->setBackgroundColor(Color::rgb(0, 0, 255));
    view->addSubview(box);
    const Rect before{{10, 10}, {20, 20}}, after{{60, 10}, {20, 20}};

    auto first = renderView(*view, 2);
    ASSERT_TRUE(first);
    box->setFrame(after);
    auto second = renderView(*view, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(countInk(*second, after, false, blue), 0) << "nothing of the frame before";
    EXPECT_GT(countInk(*second, after, true, blue), 1000);
    EXPECT_EQ(countInk(*first, before, false, blue), 0) << "a picture still held is not drawn over";
    EXPECT_GT(countInk(*first, before, true, blue), 1000);

    // Once nobody holds the last frame, the next one is drawn into its pixels.
    const uint8_t* buffer = second->pixels().data();
    first.reset();
    second.reset();
    box->setHidden(true);
    const auto third = renderView(*view, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->pixels().data(), buffer);
    EXPECT_EQ(countInk(*third, Rect{{0, 0}, {100, 50}}, true, [](Rgba p) { return p.a != 0; }), 0);
    // Another size (or scale) is a frame of its own, drawn whole.
    const auto other = renderView(*view, 1);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->pixelWidth(), 100);
}

// A picture's pixels are plain RGBA: opaque colours as they are, a
// translucent one with its own colour and alpha (not darkened by its alpha),
// nothing drawn as transparent, in one row and the next.
TEST(DrawingTest, PixelsKeepTheirColourAndAlpha) {
    UiTestEnvironment env;
    auto view = std::make_shared<View>(Rect{0, 0, 40, 2});
    const struct {
        Color color;
        Rgba expected;
    } cases[] = {{Color::rgb(200, 100, 50), {200, 100, 50, 255}},
                 {Color::rgb(200, 100, 50, 0.5), {200, 100, 50, 128}},
                 {Color::rgb(0, 0, 255, 0.25), {0, 0, 255, 64}}};
    double x = 0;
    for (const auto& c : cases) {
        auto box = std::make_shared<View>(Rect{x, 0, 10, 2});
        box->setBackgroundColor(c.color);
        view->addSubview(box);
        x += 10;
    }
    const auto picture = renderView(*view, 1);
    ASSERT_TRUE(picture);
    for (int row = 0; row < 2; ++row) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(::testing::Message() << "row " << row << ", box " << i);
            const Rgba p = pixelAt(*picture, static_cast<int>(i) * 10 + 5, row);
            EXPECT_NEAR(p.r, cases[i].expected.r, 2);
            EXPECT_NEAR(p.g, cases[i].expected.g, 2);
            EXPECT_NEAR(p.b, cases[i].expected.b, 2);
            EXPECT_NEAR(p.a, cases[i].expected.a, 1);
        }
        EXPECT_EQ(pixelAt(*picture, 35, row).a, 0) << "nothing drawn there";
    }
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
    const Rgba left = pixelAt(*small, 10, 20), right = pixelAt(*small, 70, 20);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 15);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 15);
    EXPECT_EQ(left.a, 255);
    // Names without pixels and empty sizes give nothing.
    EXPECT_FALSE(scaleImage(Image("logo", {10, 10}, 1), {5, 5}));
    EXPECT_FALSE(scaleImage(*original, {0, 20}));
}

// The rows (top, bottom) between which `isInk` finds ink inside `rect`;
// {0, 0} when there is none.
std::pair<double, double> inkRows(const Image& image, Rect rect, const std::function<bool(Rgba)>& isInk) {
    const double s = image.scale();
    double top = -1, bottom = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const Point centre{(x + 0.5) / s, (y + 0.5) / s};
            if (!rect.contains(centre) || !isInk(pixelAt(image, x, y))) continue;
            if (top < 0) top = centre.y;
            bottom = centre.y;
        }
    }
    return top < 0 ? std::pair{0.0, 0.0} : std::pair{top, bottom};
}

// How many bands of rows with ink (lines of text) `rect` holds.
int inkBands(const Image& image, Rect rect, const std::function<bool(Rgba)>& isInk) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.pixelWidth() && !ink; ++x) {
            const Point centre{(x + 0.5) / image.scale(), (y + 0.5) / image.scale()};
            ink = rect.contains(centre) && isInk(pixelAt(image, x, y));
        }
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

const std::string kLongText =
    "Betalingen på 1 250,00 kr til Kari Nordmann er sendt og kommer fram i morgen tidlig, før klokka ni";

TEST(DrawingTest, TextOfAnyNumberOfLinesWrapsOverTheRoomItHasBeforeItIsCut) {
    UiTestEnvironment env;
    WhiteScreen s;
    // A label of any number of lines that cuts its tail when it runs out of room.
    auto label = std::make_shared<Label>(Rect{40, 60, 200, 120});
    label->setText(kLongText);
    label->setFont(Font::named("Helvetica", 15));
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    s.screen->view()->addSubview(label);
    // An alert whose message takes several lines.
    auto alert = AlertView::make("Betaling sendt", kLongText + " " + kLongText, {}, "Avbryt", {"OK"});
    alert->show();
    const auto picture = renderApplication(2);
    ASSERT_TRUE(picture);
    const double line = TextMeasure::lineHeight(Font::named("Helvetica", 15));
    const auto [labelTop, labelBottom] = inkRows(*picture, label->frame(), dark);
    EXPECT_GT(labelBottom - labelTop, 2.5 * line) << "the label's text stands on several lines";

    const auto layout = layOutAlertBox(contentOf(*alert), Screen::mainBounds().size);
    const double messageLine = TextMeasure::lineHeight(Font::named("Helvetica", 13));
    ASSERT_GT(layout.message.height(), 3 * messageLine) << "the box makes room for the whole message";
    const auto [top, bottom] = inkRows(*picture, layout.message, dark);
    EXPECT_GT(bottom - top, layout.message.height() - 2 * messageLine) << "the message fills the room it was given";
    // The buttons stand below the taller message, drawn where a finger presses them.
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_GE(layout.buttons[1].minY(), layout.message.maxY());
    EXPECT_GT(countInk(*picture, layout.buttons[1], true, blue), 40);
    const Rect ok = layout.buttons[1];
    EXPECT_EQ(Application::shared()->tapAt({ok.midX(), ok.midY()}).alertButton, 1);
}

TEST(TextMeasureTest, ShrinkingTextTakesTheLargestSizeThatFitsItsBox) {
    const Font font = Font::named("FedraSansAltPro-Book", 18);
    const std::string shortText = "Kr 12,00";
    const std::string amount = "Kr 131 070,00 til sammen";
    struct Case {
        const char* name;
        const std::string& text;
        Size box;
        int lines;
        double smallestScale;
        bool shrinks;
    } cases[] = {
        {"one line that fits keeps its size", shortText, {100, 30}, 1, 0.5, false},
        {"one line too wide shrinks to the width", amount, {150, 30}, 1, 0.5, true},
        {"one line never below the smallest scale", amount, {40, 30}, 1, 0.5, true},
        {"any number of lines shrinks to the height", kLongText, {160, 60}, 0, 0.3, true},
        {"two lines at most shrink until two lines hold it", kLongText, {200, 60}, 2, 0.3, true},
        {"lines that fit keep their size", kLongText, {200, 400}, 0, 0.3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Font fitted = TextMeasure::shrunkToFit(c.text, font, c.box, c.lines, c.smallestScale);
        if (!c.shrinks) {
            EXPECT_EQ(fitted.pointSize, font.pointSize);
            continue;
        }
        EXPECT_LT(fitted.pointSize, font.pointSize);
        EXPECT_GE(fitted.pointSize, font.pointSize * c.smallestScale - 1e-9);
        const bool atSmallest = fitted.pointSize <= font.pointSize * c.smallestScale + 1e-9;
        if (c.lines == 1) {
            const double width = TextMeasure::singleLine(c.text, fitted).width;
            if (!atSmallest) {
                EXPECT_NEAR(width, c.box.width, 0.5) << "as large as the width allows";
            } else {
                EXPECT_GT(width, c.box.width);
            }
        } else {
            const auto wrapped = TextMeasure::wrap(c.text, fitted, c.box.width);
            EXPECT_LE(TextMeasure::boundingSize(c.text, fitted, {c.box.width, 0}).height, c.box.height + 0.01);
            if (c.lines > 0) {
                EXPECT_LE(wrapped.size(), static_cast<std::size_t>(c.lines));
            }
            // A tenth of a point larger would not fit.
            const Font larger = fitted.withSize(fitted.pointSize + 0.2);
            EXPECT_TRUE(TextMeasure::boundingSize(c.text, larger, {c.box.width, 0}).height > c.box.height ||
                        (c.lines > 0 && TextMeasure::wrap(c.text, larger, c.box.width).size() > static_cast<std::size_t>(c.lines)));
        }
    }
}

TEST(DrawingTest, ALabelOrButtonTitleThatAdjustsItsSizeIsDrawnSmallerToFit) {
    UiTestEnvironment env;
    WhiteScreen s;
    // Each case once with the shrink and once without, side by side: the
    // shrunk text's ink is lower, and stays inside its view.
    auto label = [&](Rect frame, int lines, bool shrink) {
        auto l = std::make_shared<Label>(frame);
        l->setText(lines == 1 ? "Kr 131 070,00 til sammen" : kLongText);
        l->setFont(Font::named("FedraSansAltPro-Book", 18));
        l->setNumberOfLines(lines);
        l->setAdjustsFontSizeToFitWidth(shrink);
        s.screen->view()->addSubview(l);
        return std::static_pointer_cast<View>(l);
    };
    auto button = [&](Rect frame, bool shrink) {
        auto b = std::make_shared<Button>(frame);
        b->setTitle("Turn off invoices in the bank", ControlStateNormal);
        b->setTitleColor(Color::black(), ControlStateNormal);
        b->titleLabel()->setFont(Font::named("FedraSansAltPro-Book", 18));
        b->titleLabel()->setAdjustsFontSizeToFitWidth(shrink);
        s.screen->view()->addSubview(b);
        return std::static_pointer_cast<View>(b);
    };
    const std::pair<std::shared_ptr<View>, std::shared_ptr<View>> pairs[] = {
        {label({10, 30, 140, 30}, 1, true), label({170, 30, 140, 30}, 1, false)},
        {label({10, 80, 140, 90}, 0, true), label({170, 80, 140, 90}, 0, false)},
        {button({10, 200, 140, 40}, true), button({170, 200, 140, 40}, false)},
    };
    const auto picture = renderView(*s.window, 2);
    ASSERT_TRUE(picture);
    for (const auto& [shrunk, plain] : pairs) {
        SCOPED_TRACE(shrunk->typeName() + " at y " + std::to_string(shrunk->frame().minY()));
        const auto [shrunkTop, shrunkBottom] = inkRows(*picture, shrunk->frame(), dark);
        const auto [plainTop, plainBottom] = inkRows(*picture, plain->frame(), dark);
        ASSERT_GT(shrunkBottom, shrunkTop);
        ASSERT_GT(plainBottom, plainTop);
        if (shrunk->typeName() == "Label" && std::static_pointer_cast<Label>(shrunk)->numberOfLines() == 0) {
            // Several lines: the shrunk text stands on more, lower lines in the same box.
            EXPECT_GT(inkBands(*picture, shrunk->frame(), dark), inkBands(*picture, plain->frame(), dark));
        } else {
            EXPECT_LT(shrunkBottom - shrunkTop, 0.9 * (plainBottom - plainTop));
        }
    }
}

TEST(DrawingTest, AButtonsImageMovesByHalfOfAOneSidedInset) {
    UiTestEnvironment env;
    WhiteScreen s;
    std::vector<uint8_t> rgba(10 * 10 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 3] = 255;
    }
    auto b = std::make_shared<Button>(Rect{100, 100, 60, 40});
    b->setImage(Image::withPixels(10, 10, std::move(rgba)), ControlStateNormal);
    b->setImageEdgeInsets({0, -20, 0, 0});
    s.screen->view()->addSubview(b);
    const auto picture = renderView(*s.window, 1);
    ASSERT_TRUE(picture);
    auto red = [](Rgba p) { return p.r > 200 && p.g < 80 && p.b < 80; };
    // Centred at 130 without the inset; the rectangle grows 20 points to the
    // left and the image stays centred in it, 10 points further left.
    EXPECT_EQ(countInk(*picture, Rect{{115, 115}, {10, 10}}, true, red), 100);
    EXPECT_EQ(countInk(*picture, Rect{{115, 115}, {10, 10}}, false, red), 0);
}

// The app gives its bar items white titles on the teal bar; a disabled item
// keeps its normal attributes, which the app dims itself.
// The application drawn with `item` on the right of an opaque teal bar.
ImagePtr onTealBar(const std::shared_ptr<BarButtonItem>& item) {
    auto screen = std::make_shared<ViewController>();
    screen->navigationItem().setRightBarButtonItem(item);
    auto nav = NavigationController::withRoot(screen);
    nav->navigationBar()->setBarTintColor(Color::rgb(0, 114, 114));
    nav->navigationBar()->setTranslucent(false);
    testing::show(nav);
    return renderApplication(1);
}

// The red channel is 0 in the teal and rises with white ink over it.
int brightestRed(const Image& picture, Rect box) {
    int brightest = 0;
    countInk(picture, box, true, [&](Rgba p) {
        brightest = std::max(brightest, p.r);
        return false;
    });
    return brightest;
}

TEST(DrawingTest, ABarItemsTitleIsDrawnInTheTitleAttributesOfItsState) {
    const struct {
        bool enabled;
        std::optional<double> disabledAlpha;
        int expectedWhite;  // the title's most opaque ink, 0-255 over the teal
    } cases[] = {{true, std::nullopt, 255}, {false, std::nullopt, 255}, {false, 0.5, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << ", own disabled look " << c.disabledAlpha.has_value());
        UiTestEnvironment env;
        auto item = std::make_shared<BarButtonItem>("Next", BarButtonItemStyle::Plain);
        TextAttributes white;
        white.foregroundColor = Color::whiteColor();
        item->setTitleTextAttributes(white, ControlStateNormal);
        if (c.disabledAlpha) {
            TextAttributes dimmed;
            dimmed.foregroundColor = Color::white(1, *c.disabledAlpha);
            item->setTitleTextAttributes(dimmed, ControlStateDisabled);
        }
        item->setEnabled(c.enabled);
        const auto picture = onTealBar(item);
        ASSERT_TRUE(picture);
        const auto view = item->view();
        ASSERT_TRUE(view);
        const Rect box{view->convertToWindow({0, 0}), view->bounds().size};
        EXPECT_NEAR(brightestRed(*picture, box), c.expectedWhite, 12);
        // Over the teal, white ink keeps green and blue equal; the default blue would not.
        EXPECT_EQ(countInk(*picture, box, true, [](Rgba p) { return p.b > p.g + 40; }), 0)
            << "no title in the default blue";
    }
}

// A custom button's picture on the teal bar, as the watch screens' sync button:
// lighter while its item is disabled, unless the button has a picture of its
// own for that state.
TEST(DrawingTest, ADisabledButtonsPictureIsDrawnLighterUnlessItHasOneForThatState) {
    const struct {
        const char* name;
        bool enabled;
        bool ownDisabledPicture;
        int expectedWhite;  // the picture's brightest red, 0-255 over the teal
    } cases[] = {
        {"enabled", true, false, 255},
        {"disabled", false, false, 102},
        {"disabled, with its own disabled picture", false, true, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        const auto white = Image::withPixels(20, 20, std::vector<uint8_t>(20 * 20 * 4, 255), 1);
        auto button = std::make_shared<Button>(Rect{0, 0, 40, 40});
        button->setImage(white, ControlStateNormal);
        if (c.ownDisabledPicture)
            button->setImage(Image::withPixels(20, 20, std::vector<uint8_t>(20 * 20 * 4, 255), 1), ControlStateDisabled);
        auto item = std::make_shared<BarButtonItem>(button);
        item->setEnabled(c.enabled);
        const auto picture = onTealBar(item);
        ASSERT_TRUE(picture);
        EXPECT_NEAR(brightestRed(*picture, Rect{button->convertToWindow({0, 0}), button->bounds().size}),
                    c.expectedWhite, 12);
    }
}

// A white segmented control on a teal screen, as the group screen's pivots:
// the chosen segment is white with its title in the teal behind it, the
// others teal with white titles.
TEST(DrawingTest, TheChosenSegmentsTitleShowsWhatLiesBehindTheControl) {
    UiTestEnvironment env;
    WhiteScreen s;
    auto teal = std::make_shared<View>(Rect{0, 100, 320, 60});
    teal->setBackgroundColor(Color::rgb(0, 114, 114));
    auto pivots = std::make_shared<SegmentedControl>(std::vector<std::string>{"Chat", "Expenses"});
    pivots->setFrame(Rect{20, 10, 280, 30});
    pivots->setTintColor(Color::whiteColor());
    pivots->setSelectedSegmentIndex(0);
    teal->addSubview(pivots);
    s.screen->view()->addSubview(teal);
    const auto picture = renderView(*s.window, 1);
    ASSERT_TRUE(picture);
    auto tealInk = [](Rgba p) { return p.r < 40 && p.g > 90 && p.g < 140 && std::abs(p.g - p.b) < 10; };
    auto whiteInk = [](Rgba p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    const Rect chosen{{24, 113}, {132, 24}}, other{{164, 113}, {132, 24}};
    EXPECT_GT(countInk(*picture, chosen, true, tealInk), 20) << "the chosen title in the teal";
    EXPECT_GT(countInk(*picture, other, true, whiteInk), 20) << "the other title in white";
}

// A blur panel frosts what lies behind it: a name under a light panel no
// longer reads (while the half of it outside the panel does), and a dark
// panel darkens the white behind it, even at the panel's own alpha.
TEST(DrawingTest, ABlurPanelFrostsWhatLiesBehindIt) {
    struct Case {
        const char* name;
        BlurEffectStyle style;
        bool darkPanel;
    };
    for (const Case& c : {Case{"extra light", BlurEffectStyle::ExtraLight, false},
                          Case{"light", BlurEffectStyle::Light, false}, Case{"dark", BlurEffectStyle::Dark, true}}) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        WhiteScreen s;
        auto label = std::make_shared<Label>(Rect{20, 100, 280, 30});
        label->setText("Kari Nordmann Kari Nordmann Kari");
        s.screen->view()->addSubview(label);
        const Rect covered{{20, 90}, {140, 50}};
        auto panel = std::make_shared<VisualEffectView>(c.style, covered);
        panel->setAlpha(0.847021);
        s.screen->view()->addSubview(panel);
        const auto picture = renderView(*s.window, 1);
        ASSERT_TRUE(picture);
        const Rect uncovered{{160, 100}, {140, 30}};
        EXPECT_GT(countInk(*picture, uncovered, true, dark), 20) << "the name beside the panel reads";
        const int area = static_cast<int>(covered.size.width * covered.size.height);
        if (c.darkPanel) {
            EXPECT_GT(countInk(*picture, covered, true, dark), area * 9 / 10);
        } else {
            EXPECT_EQ(countInk(*picture, covered, true, dark), 0) << "no letter shows through";
            auto whitish = [](Rgba p) { return p.r > 170 && p.g > 170 && p.b > 170; };
            EXPECT_EQ(countInk(*picture, covered, true, whitish), area);
        }
    }
}

// Behind the panel a sharp black bar is smeared over its neighbours: a
// little darker beside it than far from it, and never black.
TEST(DrawingTest, ABlurPanelSmearsWhatLiesBehindIt) {
    UiTestEnvironment env;
    WhiteScreen s;
    auto bar = std::make_shared<View>(Rect{60, 100, 10, 40});
    bar->setBackgroundColor(Color::black());
    s.screen->view()->addSubview(bar);
    auto panel = std::make_shared<VisualEffectView>(BlurEffectStyle::ExtraLight, Rect{20, 90, 200, 60});
    s.screen->view()->addSubview(panel);
    const auto picture = renderView(*s.window, 2);
    ASSERT_TRUE(picture);
    const Rgba onTheBar = pixelAt(*picture, 130, 240), beside = pixelAt(*picture, 150, 240), far = pixelAt(*picture, 300, 240);
    EXPECT_GT(onTheBar.r, 200) << "no black shows through";
    EXPECT_LT(beside.r, far.r) << "the bar's shade reaches beside it";
    EXPECT_LT(onTheBar.r, beside.r);
}

// A view's transform turns it, and everything in it, about its centre: a
// bar (with a dot at its right end, a picture in a subview of its own) stands
// as its transform puts it, as the plus turns into a cross while its menu is
// open.
TEST(DrawingTest, AViewIsDrawnTurnedByItsTransformAboutItsCentre) {
    UiTestEnvironment env;
    auto view = std::make_shared<View>(Rect{0, 0, 100, 100});
    view->setBackgroundColor(Color::whiteColor());
    // 60 x 10 centred on (50, 50); the dot covers its last 10 points.
    auto bar = std::make_shared<View>(Rect{20, 45, 60, 10});
    bar->setBackgroundColor(Color::rgb(0, 0, 255));
    // The dot is a picture of the app's kind, drawn by its drawing at the
    // pixels it covers (also when turned).
    auto dot = std::make_shared<ImageView>(Rect{50, 0, 10, 10});
    dot->setImage(std::make_shared<Image>("dot", Size{10, 10}, 1)
                      ->withDrawing(std::make_shared<ImageDrawing>(
                          [](Canvas& canvas, Rect box, const Color& ink) { canvas.fillRect(box, ink); },
                          Color::rgb(255, 0, 0))));
    bar->addSubview(dot);
    view->addSubview(bar);
    const Color blueInk = Color::rgb(0, 0, 255), redInk = Color::rgb(255, 0, 0), paper = Color::whiteColor();
    const double quarter = std::numbers::pi / 2, eighth = std::numbers::pi / 4;
    const struct {
        const char* name;
        Transform transform;
        std::vector<std::pair<Point, Color>> expected;
    } cases[] = {
        {"upright", Transform::identity(),
         {{{35, 50}, blueInk}, {{75, 50}, redInk}, {{50, 30}, paper}, {{50, 70}, paper}}},
        {"a quarter turn: the right end goes down",
         Transform::rotation(quarter),
         {{{50, 35}, blueInk}, {{50, 75}, redInk}, {{30, 50}, paper}, {{75, 50}, paper}}},
        {"an eighth turn: a diagonal", Transform::rotation(eighth),
         {{{40, 40}, blueInk}, {{67, 67}, redInk}, {{70, 50}, paper}, {{35, 50}, paper}}},
        {"half as wide", Transform::scale(0.5, 1),
         {{{40, 50}, blueInk}, {{63, 50}, redInk}, {{25, 50}, paper}, {{75, 50}, paper}}},
        {"moved down", Transform::translation(0, 30),
         {{{35, 80}, blueInk}, {{75, 80}, redInk}, {{35, 50}, paper}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setTransform(c.transform);
        const auto picture = renderView(*view, 2);
        ASSERT_TRUE(picture);
        for (const auto& [point, colour] : c.expected) {
            EXPECT_TRUE(testing::sameColour(testing::colourAt(*picture, point), colour, 20))
                << "at " << describe(point);
        }
        EXPECT_EQ(bar->frame(), (Rect{20, 45, 60, 10})) << "the frame stays the untransformed one";
    }
}

}  // namespace
}  // namespace platform::ui
