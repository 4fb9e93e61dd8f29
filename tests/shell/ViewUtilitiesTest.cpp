#include "shell/ViewUtilities.h"

#include "model/Look.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = platform::ui;

TEST(ViewUtilities, TextSizeWrapsWithinTheBoxAndNilMeasuresAsEmpty) {
    const ui::Font font = kesto::look::book(13);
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

// A chat's heights are kept by message: asked again in any order they come
// from the cache, and a message whose text changed, or another message at the
// same place, gets the height of its own text.
TEST(ViewUtilities, MessageHeightsFollowEachMessagesText) {
    const ui::Font font = kesto::look::light(17);
    const ui::Size within{240, 10000};
    auto fresh = [&](const std::string& text) { return kesto::Utils::getSizeOftheString(text, font, within).height; };
    const std::string shortText = "Ok";
    const std::string longText = "Takk for middagen i gar, jeg betaler deg tilbake for kinobillettene og pizzaen i morgen";
    ASSERT_GT(fresh(longText), fresh(shortText) + 10) << "the long text takes more than one line";

    kesto::Utils::TextHeights heights(font, within);
    std::vector<std::string> messages = {shortText, longText, shortText, longText};
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& message : messages) EXPECT_EQ(heights.of(&message, message), fresh(message));
    EXPECT_EQ(heights.of(&messages[3], messages[3]), fresh(longText)) << "out of order";
    EXPECT_EQ(heights.of(&messages[0], messages[0]), fresh(shortText)) << "out of order";
    EXPECT_EQ(heights.measured(), 2u) << "each text measured once";

    // The first message's text grows: its height follows, on the next pass too.
    messages[0] = longText + " og kaffen";
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& message : messages) EXPECT_EQ(heights.of(&message, message), fresh(message));
    EXPECT_EQ(heights.measured(), 3u);
    // Another message where the second was, with a short text.
    messages[1] = shortText;
    EXPECT_EQ(heights.of(&messages[1], messages[1]), fresh(shortText));
    EXPECT_EQ(heights.of(longText), fresh(longText)) << "a text asked for by itself";
    EXPECT_EQ(heights.measured(), 3u);
}

// Messages asked by shared pointer are held: asked again, in order or not,
// their text is not read; a message dropped by the list cannot leave its
// address to another, and a new message gets the height of its own text.
TEST(ViewUtilities, HeldMessagesAreAnsweredWithoutReadingThem) {
    const ui::Font font = kesto::look::light(17);
    const ui::Size within{240, 10000};
    auto fresh = [&](const std::string& text) { return kesto::Utils::getSizeOftheString(text, font, within).height; };
    const std::string shortText = "Ok";
    const std::string longText = "Takk for middagen i gar, jeg betaler deg tilbake for kinobillettene og pizzaen i morgen";
    ASSERT_GT(fresh(longText), fresh(shortText) + 10) << "the long text takes more than one line";

    kesto::Utils::TextHeights heights(font, within);
    int read = 0;
    auto textOf = [&read](const std::string& message) -> const std::string& {
        ++read;
        return message;
    };
    std::vector<std::shared_ptr<std::string>> messages;
    for (const auto& text : {shortText, longText, shortText, longText})
        messages.push_back(std::make_shared<std::string>(text));
    for (const auto& message : messages) EXPECT_EQ(heights.of(message, textOf), fresh(*message));
    EXPECT_EQ(read, 4);
    EXPECT_EQ(heights.measured(), 2u) << "each text measured once";
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& message : messages) EXPECT_EQ(heights.of(message, textOf), fresh(*message));
    EXPECT_EQ(heights.of(messages[3], textOf), fresh(longText)) << "out of order";
    EXPECT_EQ(heights.of(messages[0], textOf), fresh(shortText)) << "out of order";
    EXPECT_EQ(read, 4) << "a message asked again is not read";

    // The list lets the second message go; it stays held, so the next message
    // made is another object, measured by its own text.
    std::weak_ptr<std::string> gone = messages[1];
    messages.erase(messages.begin() + 1);
    EXPECT_FALSE(gone.expired()) << "held until the heights go";
    messages.push_back(std::make_shared<std::string>(shortText + " og kaffen"));
    for (const auto& message : messages) EXPECT_EQ(heights.of(message, textOf), fresh(*message));
    EXPECT_EQ(read, 5) << "only the new message is read";
    EXPECT_EQ(heights.measured(), 3u);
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
