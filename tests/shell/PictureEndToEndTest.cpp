// Pictures end to end: an image view asks for a picture the back-end double
// serves from its world, over the app's real transport (libcurl, TLS, the
// picture loader's pin answer) on loopback HTTPS; the reply is decoded on the
// real background executor and the picture lands as a PNG file in the caches
// folder, indexed by the shell manager as after a launch. A person without a
// picture gets the type's placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppEnvironment.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/SessionValues.h"
#include "model/AsyncImageConnection.h"
#include "model/AsyncImageLoader.h"
#include "model/AsyncImageView.h"
#include "model/LruCacheIndex.h"
#include "platform/BackgroundExecutor.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Sandbox.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegateExtension.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"
#include "tests/backend/LoopbackTestSupport.h"

namespace kesto::testing {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

constexpr const char* kToken = "T-PICTURES-1";
constexpr const char* kPhotoPath = "/p2pMobileWebService/SplitBillGroup/fetchRequestedImage";
constexpr const char* kLogoPath = "/p2bMobileWebService/saleUnit/v1/image";

struct Loaded {
    int calls = 0;
    Text path;
};

class PictureEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppEnvironment::Options options;
        options.virtualClock = false;  // the transport and the decoder work on their own threads
        environment = std::make_unique<AppEnvironment>(options);
        // The real executor: decodes run on a thread of their own.
        platform::BackgroundExecutor::resetForTests();
        for (int type : {1, 2, 3, 7, 8})
            ui::ImageRegistry::shared().add(AsyncImageLoader::placeholderImageName(type), {40, 40});

        backend = std::make_shared<sim::BackendDouble>(sim::DiffieHellmanGroup::modp768());
        // A session the double knows: the picture service checks the token.
        backend->withWorld([](sim::World& world) { world.session.dataKeys[kToken] = std::vector<uint8_t>(32, 7); });
        Utils::setDeviceTokenId(std::string(kToken));

        https.start(backend);

        launch();
    }

    void TearDown() override {
        https.stop();
        environment.reset();
    }

    // What the launch does for the pictures: a fresh shell manager installed
    // as the cache index, built from the cache folder.
    void launch() {
        AppDelegateExtension::resetForTests();
        manager = AppDelegateExtension::sharedManager();
        LruCacheIndex::setShared(manager);
        manager->intilizeLruChache();
    }

    // Runs the main loop until the view's loaded block ran.
    void waitFor(const Loaded& loaded) {
        ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return loaded.calls > 0; }, 30))
            << "the load never ended";
    }

    static AsyncImageView::LoadedBlock recordInto(Loaded& loaded) {
        return [&loaded](const std::shared_ptr<AsyncImageView>&, const Text& path) {
            ++loaded.calls;
            loaded.path = path;
        };
    }

    // The pixels of a picture of the double's world, decoded from its file.
    static std::vector<uint8_t> pixelsOf(const std::string& file) {
        const auto bytes = platform::FileSystem::readAll(sim::World::standardFixture().parent_path() / "pictures" / file);
        auto decoded = platform::ImageCodec::decode(bytes.value_or(Bytes{}));
        return decoded ? decoded->rgba : std::vector<uint8_t>{};
    }

    // The ids the double was asked for on `path`, with the problems it found.
    std::vector<std::string> requestsTo(const std::string& path, const char* idKey) const {
        std::vector<std::string> seen;
        for (const auto& record : backend->records()) {
            if (record.path != path) continue;
            std::string line = record.json ? platform::describe(record.json->find(idKey)) : "not json";
            if (record.json && platform::describe(record.json->find("tokenID")) != kToken) line += " wrong token";
            for (const auto& problem : record.problems) line += " / " + problem;
            seen.push_back(line);
        }
        return seen;
    }

    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<sim::BackendDouble> backend;
    PinnedLoopback https;
    std::shared_ptr<AppDelegateExtension> manager;
};

TEST_F(PictureEndToEndTest, PhotoArrivesDecodedAndCachedAsPng) {
    auto view = std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60});
    Loaded loaded;
    view->getProfileImagefromCache(std::string("101"), 1, std::string("12.03.2016 10:11:12"), recordInto(loaded));
    waitFor(loaded);

    EXPECT_EQ(requestsTo(kPhotoPath, "photoId"), std::vector<std::string>{"101"});
    const fs::path file = platform::Sandbox::current()->caches() / "spiltbill" / "101_12032016101112_Userimage.png";
    ASSERT_EQ(loaded.path, std::optional<std::string>(file.string()));

    // On disk: a PNG holding the very picture the double's file holds.
    const auto stored = platform::FileSystem::readAll(file);
    ASSERT_TRUE(stored);
    const std::vector<uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GE(stored->size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), stored->begin()));
    const auto decoded = platform::ImageCodec::decode(*stored);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 48);
    EXPECT_EQ(decoded->rgba, pixelsOf("photo-1.png"));
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixels(), decoded->rgba);
    EXPECT_TRUE(AsyncImageLoader::sharedLoader()->connections().empty());

    // The shell manager's index holds the file as it is on disk, and so does
    // the index the next launch builds.
    ASSERT_EQ(manager->arrCacheFile().size(), 1u);
    EXPECT_EQ(manager->arrCacheFile()[0]->strFilename, file.string());
    EXPECT_EQ(manager->fileSize(), stored->size());
    launch();
    ASSERT_EQ(manager->arrCacheFile().size(), 1u);
    EXPECT_EQ(manager->arrCacheFile()[0]->strFilename, file.string());
    EXPECT_EQ(manager->fileSize(), stored->size());

    // Shown again from the cache: the double is not asked a second time.
    auto again = std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60});
    Loaded second;
    again->getProfileImagefromCache(std::string("101"), 1, std::string("12.03.2016 10:11:12"), recordInto(second));
    waitFor(second);
    EXPECT_EQ(second.path, loaded.path);
    EXPECT_EQ(requestsTo(kPhotoPath, "photoId").size(), 1u);
}

// The cache does not wait for the disk, so a crash may leave a picture's file
// cut short or empty: such a file is removed, and the picture fetched again
// and shown.
TEST_F(PictureEndToEndTest, ATornCacheFileIsFetchedAgainAndShown) {
    const fs::path file = platform::Sandbox::current()->caches() / "spiltbill" / "101_12032016101112_Userimage.png";
    auto first = std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60});
    Loaded loaded;
    first->getProfileImagefromCache(std::string("101"), 1, std::string("12.03.2016 10:11:12"), recordInto(loaded));
    waitFor(loaded);
    const auto whole = platform::FileSystem::readAll(file);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->size(), 16u);

    for (const size_t kept : {whole->size() / 2, size_t{0}}) {
        SCOPED_TRACE("a file cut at " + std::to_string(kept) + " bytes");
        {
            std::ofstream torn(file, std::ios::binary | std::ios::trunc);
            torn.write(reinterpret_cast<const char*>(whole->data()), static_cast<std::streamsize>(kept));
        }
        launch();  // the index the next launch reads counts the torn file
        ASSERT_EQ(manager->fileSize(), kept);
        backend->clearRecords();

        auto view = std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60});
        Loaded again;
        view->getProfileImagefromCache(std::string("101"), 1, std::string("12.03.2016 10:11:12"), recordInto(again));
        waitFor(again);
        EXPECT_EQ(requestsTo(kPhotoPath, "photoId"), std::vector<std::string>{"101"});
        EXPECT_EQ(again.path, std::optional<std::string>(file.string()));
        ASSERT_NE(view->image(), nullptr);
        EXPECT_EQ(view->image()->pixels(), pixelsOf("photo-1.png"));
        EXPECT_EQ(platform::FileSystem::readAll(file), whole);
        ASSERT_EQ(manager->arrCacheFile().size(), 1u);
        EXPECT_EQ(manager->fileSize(), whole->size());
    }
}

TEST_F(PictureEndToEndTest, MerchantJpegLogoArrivesInItsEnvelope) {
    auto view = std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60});
    Loaded loaded;
    view->getImagefromCache(std::string("302/20160312101112"), 2, recordInto(loaded));
    waitFor(loaded);

    EXPECT_EQ(requestsTo(kLogoPath, "logoId"), std::vector<std::string>{"302"});
    const fs::path file = AsyncImageConnection::imageCachePath() / "302_20160312101112.png";
    ASSERT_EQ(loaded.path, std::optional<std::string>(file.string()));
    const auto decoded = platform::ImageCodec::decode(platform::FileSystem::readAll(file).value_or(Bytes{}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, pixelsOf("logo-2.jpg"));
}

TEST_F(PictureEndToEndTest, PersonWithoutAPictureGetsThePlaceholder) {
    struct Case {
        const char* what;
        std::string key;
        int type;
        std::string placeholder;
    } cases[] = {
        {"contact", "104", 1, "kesto_contact"},
        {"own photo on the profile screen", "104", 8, "kesto_myprofile_default_image"},
        {"group", "202", 3, "icngroupdefault"},
        {"merchant", "303", 2, "icnbusinessmain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::NotificationCenter::defaultCenter().clearPosts();
        auto view = std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60});
        Loaded loaded;
        view->getImagefromCache(c.key, c.type, recordInto(loaded));
        waitFor(loaded);
        EXPECT_EQ(loaded.path, std::nullopt);
        ASSERT_NE(view->image(), nullptr);
        EXPECT_EQ(view->image()->name(), c.placeholder);
        EXPECT_EQ(platform::NotificationCenter::defaultCenter().postedNames(),
                  std::vector<std::string>{"AsyncImageLoadDidFail"});
        EXPECT_FALSE(platform::FileSystem::exists(AsyncImageConnection::imageCachePath() /
                                                  AsyncImageConnection::cacheFileName(c.key)));
    }
    // Each load asked the double, which found nothing wrong with the requests.
    EXPECT_EQ(requestsTo(kPhotoPath, "photoId"), (std::vector<std::string>{"104", "104", "202"}));
    EXPECT_EQ(requestsTo(kLogoPath, "logoId"), std::vector<std::string>{"303"});
    EXPECT_TRUE(manager->arrCacheFile().empty());
    EXPECT_EQ(manager->fileSize(), 0u);
}

}  // namespace
}  // namespace kesto::testing
