// Picture picking on the base screen: the photo-library permission before the
// picker shows, the reduction of a picked picture (only when both sides pass
// 120 points) and the JPEG handed to the screen, over the device's photo
// library stand-in as the app wires it.

#include <filesystem>
#include <optional>

#include "ScreenFixture.h"
#include "app/DeviceServices.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/PhotoLibrary.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Screen.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::PhotoLibrary;

// A screen that keeps the JPEG it was handed.
class PhotoScreen : public RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    void updateUserPhoto(const std::vector<uint8_t>& jpeg) override { photos.push_back(jpeg); }
    std::vector<std::vector<uint8_t>> photos;
};

class PicturePickingTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        DeviceServices::install();
        library = std::make_shared<PhotoLibrary>();
        PhotoLibrary::setShared(library);
        folder = environment->installFolder() / "photos";
        std::filesystem::create_directories(folder);
    }

    // A PNG of width x height pixels: left half red, right half blue.
    std::filesystem::path photo(int width, int height) {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                const bool left = x < width / 2;
                p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255, p[3] = 255;
            }
        auto png = platform::ImageCodec::encodePng(width, height, rgba);
        auto file = folder / (std::to_string(width) + "x" + std::to_string(height) + ".png");
        EXPECT_TRUE(png && platform::FileSystem::writeAtomically(file, *png));
        return file;
    }

    std::shared_ptr<ui::ImagePickerController> picker(const std::shared_ptr<PhotoScreen>& screen,
                                                      PhotoLibrary::Source source = PhotoLibrary::Source::photoLibrary) {
        auto p = std::make_shared<ui::ImagePickerController>();
        p->setSourceType(source);
        p->setDelegate(screen);
        return p;
    }

    std::shared_ptr<PhotoLibrary> library;
    std::filesystem::path folder;
};

TEST_F(PicturePickingTest, APickedPictureIsReducedOnlyWhenBothSidesPass120) {
    const double scale = ui::Screen::scale();
    struct Case {
        int width, height;
        int jpegWidth, jpegHeight;  // pixels of the JPEG handed over
    };
    const Case cases[] = {
        {121, 121, int(60 * scale), int(60 * scale)},
        {121, 120, 121, 120},  // one side at 120: sent as picked
        {120, 80, 120, 80},
        {2400, 1800, int(60 * scale), int(60 * scale)},  // a large photo
        {130, 2000, int(60 * scale), int(60 * scale)},   // a tall strip fills the square
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        library = std::make_shared<PhotoLibrary>();
        PhotoLibrary::setShared(library);
        library->setAuthorizationStatus(PhotoLibrary::Authorization::authorized);
        library->addPhoto(photo(c.width, c.height));
        library->setNextChoice(PhotoLibrary::Choice::choose(0));
        auto screen = pushScreen<PhotoScreen>();
        auto p = picker(screen);
        screen->checkStatusoftheOftheImageControllerForlabum(p);
        run();
        ASSERT_EQ(screen->photos.size(), 1u);
        auto decoded = platform::ImageCodec::decode(screen->photos[0]);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(platform::ImageCodec::formatOf(screen->photos[0].data(), screen->photos[0].size()),
                  platform::ImageCodec::Format::jpeg);
        EXPECT_EQ(decoded->width, c.jpegWidth);
        EXPECT_EQ(decoded->height, c.jpegHeight);
        // The picture is centred: red on the left edge, blue on the right.
        const auto& px = decoded->rgba;
        const size_t mid = static_cast<size_t>(decoded->height / 2) * decoded->width;
        EXPECT_GT(px[mid * 4 + 0], 200);
        EXPECT_LT(px[mid * 4 + 2], 60);
        const size_t right = (mid + decoded->width - 1) * 4;
        EXPECT_LT(px[right + 0], 60);
        EXPECT_GT(px[right + 2], 200);
        EXPECT_EQ(screen->presentedViewController(), nullptr) << "the picker goes away after the pick";
        rootNavigation()->popViewControllerAnimated(false);
    }
}

TEST_F(PicturePickingTest, ThePickerShowsOnlyWhenTheLibraryMayBeRead) {
    struct Case {
        PhotoLibrary::Authorization status;
        std::optional<bool> answer;  // the customer's answer when asked
        bool shown;
        int questions;
    };
    const Case cases[] = {
        {PhotoLibrary::Authorization::authorized, std::nullopt, true, 0},
        {PhotoLibrary::Authorization::restricted, std::nullopt, false, 0},
        {PhotoLibrary::Authorization::denied, std::nullopt, false, 0},
        {PhotoLibrary::Authorization::notDetermined, true, true, 1},
        {PhotoLibrary::Authorization::notDetermined, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        library = std::make_shared<PhotoLibrary>();
        PhotoLibrary::setShared(library);
        library->setAuthorizationStatus(c.status);
        if (c.answer) library->setAnswerToRequest(*c.answer);
        auto screen = pushScreen<PhotoScreen>();
        auto p = picker(screen);
        screen->checkStatusoftheOftheImageControllerForlabum(p);
        run();
        EXPECT_EQ(screen->presentedViewController() == p, c.shown);
        EXPECT_EQ(library->requestCount(), c.questions);
        EXPECT_TRUE(screen->photos.empty());
        if (c.answer) {
            EXPECT_EQ(library->authorizationStatus(), *c.answer ? PhotoLibrary::Authorization::authorized
                                                                 : PhotoLibrary::Authorization::denied);
        }
        screen->dismissViewControllerAnimated(false);
        rootNavigation()->popViewControllerAnimated(false);
    }
}

TEST_F(PicturePickingTest, CancelAndAMissingCameraHandNothingOverAndClose) {
    library->setAuthorizationStatus(PhotoLibrary::Authorization::authorized);
    library->addPhoto(photo(200, 200));

    // Cancelled: the picker closes itself, the screen hears nothing.
    library->setNextChoice(PhotoLibrary::Choice::cancel());
    auto screen = pushScreen<PhotoScreen>();
    auto p = picker(screen);
    screen->checkStatusoftheOftheImageControllerForlabum(p);
    run();
    EXPECT_TRUE(screen->photos.empty());
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // No camera on the device: the source is unavailable, and a camera picker
    // shown anyway takes no picture.
    library->setHasCamera(false);
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(PhotoLibrary::Source::camera));
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(PhotoLibrary::Source::photoLibrary));
    library->setNextChoice(PhotoLibrary::Choice::choose(0));
    auto camera = picker(screen, PhotoLibrary::Source::camera);
    screen->checkStatusoftheOftheImageControllerForlabum(camera);
    run();
    EXPECT_TRUE(screen->photos.empty());
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // With a camera, its picture is the one taken.
    library->setHasCamera(true);
    library->setCameraPicture(photo(100, 90));
    library->setNextChoice(PhotoLibrary::Choice::choose(0));
    camera = picker(screen, PhotoLibrary::Source::camera);
    screen->checkStatusoftheOftheImageControllerForlabum(camera);
    run();
    ASSERT_EQ(screen->photos.size(), 1u);
    auto decoded = platform::ImageCodec::decode(screen->photos[0]);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 100);
    EXPECT_EQ(decoded->height, 90);
}

TEST_F(PicturePickingTest, SquareAndSmallFillsTheSizeCentredAtTheScreenScale) {
    // A 300 x 100 picture into 60 x 60: scale 0.6, drawn 180 x 60 at x -60;
    // the middle third (red | blue split at the centre) is what remains.
    std::vector<uint8_t> rgba(300 * 100 * 4);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 300 + x) * 4];
            p[0] = x < 100 ? 0 : (x < 150 ? 255 : 0);
            p[1] = x < 100 ? 255 : 0;
            p[2] = x >= 150 && x < 200 ? 255 : 0;
            p[3] = 255;
        }
    auto image = ui::Image::withPixels(300, 100, rgba);
    auto out = BaseViewViewController::squareAndSmall(image, {60, 60});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), (ui::Size{60, 60}));
    EXPECT_EQ(out->scale(), ui::Screen::scale());
    const int w = out->pixelWidth();
    ASSERT_EQ(w, static_cast<int>(60 * ui::Screen::scale()));
    const auto& px = out->pixels();
    const auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    // The drawing filters smoothly, so the outermost column blends a little of
    // the cropped green at the cut; two pixels in, the colour is pure.
    EXPECT_EQ(at(2, w / 2)[0], 255) << "the green left third is cropped away";
    EXPECT_EQ(at(2, w / 2)[1], 0);
    EXPECT_GT(at(0, w / 2)[0], 200);
    EXPECT_LT(at(0, w / 2)[1], 64);
    EXPECT_EQ(at(w - 3, w / 2)[2], 255) << "the green right third is cropped away";
    EXPECT_EQ(at(w - 3, w / 2)[1], 0);
    EXPECT_GT(at(w - 1, w / 2)[2], 200);
    EXPECT_LT(at(w - 1, w / 2)[1], 64);
    // A picture without pixels draws nothing: a transparent context.
    auto named = BaseViewViewController::squareAndSmall(ui::Image::withSize({10, 10}), {5, 5});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->pixels()[3], 0);
}

}  // namespace
}  // namespace kesto::testing
