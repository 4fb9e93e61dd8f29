// The share sheet shows what it shares over the screen it was opened from,
// and its Cancel closes it.
#include <gtest/gtest.h>

#include "platform/ImageCodec.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// A receipt-like picture: 120 x 200 pixels of one orange.
std::vector<uint8_t> orangeJpeg() {
    std::vector<uint8_t> rgba(120 * 200 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 240;
        rgba[i + 1] = 140;
        rgba[i + 2] = 20;
        rgba[i + 3] = 255;
    }
    return *ImageCodec::encodeJpeg(120, 200, rgba, 1.0);
}

TEST(ShareSheetTest, TheSheetShowsEachItemsKindAndThePicturesThumbnailOverTheScreen) {
    UiTestEnvironment env;
    auto receipt = std::make_shared<ViewController>();
    receipt->view()->setBackgroundColor(Color::rgb(0, 114, 114));
    auto window = testing::show(receipt);
    const auto jpeg = orangeJpeg();
    auto sheet = std::make_shared<ActivityViewController>(
        std::vector<ActivityItem>{{jpeg, ""}, {{}, "Kvittering fra Fjellkaffe"}});
    receipt->presentViewController(sheet, true);
    ASSERT_EQ(receipt->presentedViewController(), sheet);

    // What it shares, in words.
    const std::string dump = testing::dump();
    EXPECT_NE(dump.find("JPEG picture"), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::to_string((jpeg.size() + 500) / 1000) + " KB"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Text"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Kvittering fra Fjellkaffe"), std::string::npos) << dump;

    // The thumbnail shows the picture, and the receipt stays in sight, dimmed, above the sheet.
    auto thumbnail = testing::findFirst<ImageView>(sheet->view());
    ASSERT_TRUE(thumbnail);
    const auto picture = renderApplication(2);
    ASSERT_TRUE(picture);
    const Rect t{thumbnail->convertToWindow({0, 0}), thumbnail->bounds().size};
    EXPECT_TRUE(testing::sameColour(testing::colourAt(*picture, {t.midX(), t.midY()}), Color::rgb(240, 140, 20), 10));
    const Color dimmed = testing::colourAt(*picture, {160, 40});
    EXPECT_TRUE(testing::sameColour(dimmed, Color::rgb(0, 68, 68), 10))
        << dimmed.red * 255 << " " << dimmed.green * 255 << " " << dimmed.blue * 255;

    // Cancel, where it is drawn, closes the sheet; what was shown counts as shared.
    auto cancel = sheet->cancelButton();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitle(), "Cancel");
    const Point middle = cancel->convertToWindow({cancel->bounds().width() / 2, cancel->bounds().height() / 2});
    EXPECT_EQ(Application::shared()->tapAt(middle).view, cancel);
    EXPECT_EQ(receipt->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().back(), receipt->view());
    ASSERT_EQ(ActivityViewController::sharedItems().size(), 2u);
    EXPECT_EQ(ActivityViewController::sharedItems()[0].data, jpeg);
}

}  // namespace
}  // namespace platform::ui
