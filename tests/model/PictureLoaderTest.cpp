// The picture loader: the photo key and cache file rule, the request of each
// image type, the queue (newest first, two more per pass, the cancel family),
// the reply rules before decoding, delivery of a real picture through the
// disk cache, the view that asks for a later key, the placeholders on every
// failure (invalid loads included), and the disk cache's budget.
#include <gtest/gtest.h>

#include "KestoTestData.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/SessionValues.h"
#include "model/AsyncImageConnection.h"
#include "model/AsyncImageLoader.h"
#include "model/AsyncImageView.h"
#include "model/ImageMemoryCache.h"
#include "model/LruCacheIndex.h"
#include "model/testing/MemoryLruCacheIndex.h"
#include "platform/BackgroundExecutor.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/ManualExecutor.h"
#include "platform/NotificationCenter.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/Value.h"
#include "platform/VirtualClock.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/UserDefaults.h"
#include "backend/road/DeletionHold.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using kesto::AsyncImageConnection;
using kesto::AsyncImageLoader;
using kesto::AsyncImageView;
using kesto::Bytes;
using kesto::ImageKey;
using kesto::Text;
using platform::testing::FakeReply;
using platform::testing::FakeUrlTransport;

// The three addresses are written out in full, so a change to the service base or a path in the
// loader shows up as a failing comparison here.
constexpr const char* kPhotoUrl = "https://rest.kesto.test/p2pMobileWebService/SplitBillGroup/fetchRequestedImage";
constexpr const char* kLogoUrl = "https://rest.kesto.test/p2bMobileWebService/saleUnit/v1/image";
constexpr const char* kLoyaltyUrl = "https://rest.kesto.test/p2bMobileWebService/loyalty/image";

// A file that cannot be read gives empty bytes instead of stopping the test. The failure then
// shows later, when the picture does not decode.
Bytes pictureFile(const std::string& name) {
    return platform::FileSystem::readAll(std::string(KESTO_TEST_DATA_DIR) + "/data/pictures/" + name).value_or(Bytes{});
}

// The reply form of the photo types 1, 3, 7 and 8. Base64 has no characters that JSON must escape,
// so the text can be put between the quotes as it is.
std::string photoReply(const Bytes& picture) {
    return R"({"requestedImage":")" + kesto::TFLEncodeDecode::encodeByBase64(picture) + R"("})";
}

// The merchant logo of type 2 lies one level deeper and comes with a response code, which is given
// here as text. The loader must accept it in that form as well as a number.
std::string logoReply(const Bytes& picture) {
    return R"({"responseInfo":{"responseCode":"9000"},"result":{"logo":")" +
           kesto::TFLEncodeDecode::encodeByBase64(picture) + R"("}})";
}

// The id the request asked for, from its JSON body.
std::string requestedId(const platform::UrlRequest& request) {
    // Photo requests name the picture photoId and logo requests logoId, so both keys are tried. A
    // body that is not JSON, or has neither key, gives "", which matches none of the ids the tests
    // answer for.
    const std::string body(request.body.begin(), request.body.end());
    auto parsed = platform::Json::read(body);
    if (!parsed.ok()) return "";
    for (const char* key : {"photoId", "logoId"})
        if (auto id = parsed.value->get(key)) return id->describe();
    return "";
}

// The path starts out absent, and a failed load also reports an absent path. Only the counter
// tells a block that was called with no path from one that was not called at all.
struct Loaded {
    int calls = 0;
    Text path;
};

class PictureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The transport must exist before the environment is built, since the options hand it
        // over. From then on every request of the loader ends up here and none reaches a network.
        transport = std::make_shared<FakeUrlTransport>();
        kesto::AppEnvironment::Options options;
        options.transport = transport;
        environment = std::make_unique<kesto::AppEnvironment>(options);
        // This token shows up as tokenID in the request bodies, which the tests compare as whole
        // strings.
        kesto::Utils::setDeviceTokenId(std::string("TOKEN-1"));
        // The cache folder is looked up through the current sandbox, so moving the sandbox into
        // the temporary folder keeps each test's pictures apart from those of the others.
        platform::Sandbox::setCurrent(platform::Sandbox::create(folder.path() / "sandbox"));
        index = std::make_shared<kesto::testing::MemoryLruCacheIndex>();
        kesto::LruCacheIndex::setShared(index);
        executor = std::make_shared<platform::ManualExecutor>();
        // With the manual executor a decode waits until drain() is called. That lets a test stop
        // between the arrival of an answer and its decoding.
        platform::BackgroundExecutor::setShared(executor);
        // The placeholders are found by name and so have to be registered before a load fails.
        // Types 4 and 5 share the name of type 2, and types 6 and 9 show no picture, so these five
        // cover the tests.
        for (int type : {1, 2, 3, 7, 8})
            ui::ImageRegistry::shared().add(AsyncImageLoader::placeholderImageName(type), {40, 40});
    }

    void TearDown() override {
        // The write failure is a setting of the whole process. It is cleared here, so that a test
        // which sets it cannot break the next one, even when it stops early at an ASSERT.
        platform::FileSystem::setWriteFailureForTests(std::nullopt);
        environment.reset();
    }

    // Answers every photo request for `id` with `reply`.
    void answerPhoto(const std::string& id, FakeReply reply) {
        // The id is copied into the matcher, because the transport keeps the matcher after this
        // call has returned. The type of the picture plays no part: an answer for "10" serves
        // photo and logo requests alike.
        transport->respond([id](const platform::UrlRequest& r) { return requestedId(r) == id; }, std::move(reply));
    }

    // Network answers, decodes, hand-backs and loaded blocks, until nothing is left.
    void settle() {
        // Runs the main loop and the executor in turn, since each can create work for the other,
        // and stops after a round in which neither ran anything. An answer that is held does not
        // count as work, so settle() returns while such a load is still on its way.
        for (int round = 0; round < 10; ++round) {
            const size_t ran = platform::MainLoop::main().runUntilIdle() + executor->drain();
            if (ran == 0) return;
        }
    }

    // The frame of 60 by 60 puts the centre at (30, 30), which is where the activity indicator is
    // expected.
    std::shared_ptr<AsyncImageView> makeView() { return std::make_shared<AsyncImageView>(ui::Rect{0, 0, 60, 60}); }

    // The block keeps a reference, so the Loaded object must live until the load has been
    // delivered or dropped. A second call overwrites the path but still shows in the counter.
    AsyncImageView::LoadedBlock recordInto(Loaded& loaded) {
        return [&loaded](const std::shared_ptr<AsyncImageView>&, const Text& path) {
            ++loaded.calls;
            loaded.path = path;
        };
    }

    std::vector<std::string> posted() const { return platform::NotificationCenter::defaultCenter().postedNames(); }
    std::shared_ptr<AsyncImageLoader> loader() const { return AsyncImageLoader::sharedLoader(); }
    fs::path cacheFolder() const { return AsyncImageConnection::imageCachePath(); }

    // Members are destroyed in reverse order, so the folder, declared first, goes last, after
    // everything that may still use files in it.
    platform::testing::TemporaryFolder folder{"kesto-pictures"};
    std::unique_ptr<kesto::AppEnvironment> environment;
    std::shared_ptr<kesto::testing::MemoryLruCacheIndex> index;
    std::shared_ptr<platform::ManualExecutor> executor;
    std::shared_ptr<FakeUrlTransport> transport;
};

// ---------------------------------------------------------------- keys and requests

TEST_F(PictureLoaderTest, PhotoKeyAndCacheFileRule) {
    // The key is the id, the digits of the date and "Userimage", joined by slashes. Dots, space
    // and colons fall away, so "12.03.2016 10:11:12" becomes 12032016101112. A new photo date
    // gives a new key and with it a new cache file.
    EXPECT_EQ(AsyncImageView::profileImageKey(std::string("42"), std::string("12.03.2016 10:11:12")),
              "42/12032016101112/Userimage");
    EXPECT_EQ(AsyncImageConnection::cacheFileName("42/12032016101112/Userimage"), "42_12032016101112_Userimage.png");
    EXPECT_EQ(AsyncImageView::profileImageKey(std::string(""), std::string("1.2")), "/12/Userimage");
    // An absent id or date is written as "(null)" and the key still has three parts. An empty id
    // differs from that: it leaves the part before the first slash empty.
    EXPECT_EQ(AsyncImageView::profileImageKey(std::nullopt, std::nullopt), "(null)/(null)/Userimage");
    EXPECT_EQ(AsyncImageConnection::cacheFileName("7"), "7.png");
    EXPECT_EQ(cacheFolder(), platform::Sandbox::current()->caches() / "spiltbill");

    struct {
        std::string key;
        std::string id;
    } ids[] = {{"42/1/Userimage", "42"}, {"/12/Userimage", ""}, {"105", "105"}, {"", ""}, {"x7/y", "x7"}};
    // The id is the part before the first slash, or the whole key when there is none. It is what
    // the request asks for, so the date in the key stays on the phone.
    for (const auto& c : ids) EXPECT_EQ(AsyncImageConnection::pictureId(c.key), c.id) << c.key;

    // The view finds a key's file only when it exists.
    EXPECT_EQ(AsyncImageView::imageCachePath(std::string("42/1/Userimage")), std::nullopt);
    // The folder does not exist in a new sandbox. The same key is asked for before and after its
    // file is written, so the changed answer can only come from the file.
    ASSERT_TRUE(platform::FileSystem::createDirectories(cacheFolder()));
    ASSERT_TRUE(platform::FileSystem::writeAtomically(cacheFolder() / "42_1_Userimage.png", pictureFile("tiny.png")));
    EXPECT_EQ(AsyncImageView::imageCachePath(std::string("42/1/Userimage")),
              (cacheFolder() / "42_1_Userimage.png").string());
    EXPECT_EQ(AsyncImageView::imageCachePath(std::nullopt), std::nullopt);
}

// Types 1, 3, 7 and 8 ask the photo service, 2 and 6 their own logo services, and 0, 4, 5 and 9
// ask none. The id must begin with a number other than zero: "12abc" is sent as it stands, while
// "abc", "0" and an empty id are not sent.
TEST_F(PictureLoaderTest, EachImageTypeSendsItsRequestOrNone) {
    struct Case {
        ImageKey key;
        int type;
        std::optional<std::string> url;  // nullopt: nothing is sent
        std::string body;
    } cases[] = {
        {std::string("42/120316/Userimage"), 1, kPhotoUrl, R"({"tokenID":"TOKEN-1","photoId":"42"})"},
        {std::string("17"), 2, kLogoUrl, R"({"tokenID":"TOKEN-1","logoId":"17"})"},
        {std::string("9"), 3, kPhotoUrl, R"({"tokenID":"TOKEN-1","photoId":"9"})"},
        {std::string("31"), 6, kLoyaltyUrl, R"({"tokenID":"TOKEN-1","logoId":"31"})"},
        {std::string("5/1/Userimage"), 7, kPhotoUrl, R"({"tokenID":"TOKEN-1","photoId":"5"})"},
        {std::string("5/1/Userimage"), 8, kPhotoUrl, R"({"tokenID":"TOKEN-1","photoId":"5"})"},
        {std::string("12abc"), 1, kPhotoUrl, R"({"tokenID":"TOKEN-1","photoId":"12abc"})"},
        {std::string("17"), 4, std::nullopt, ""},
        {std::string("17"), 5, std::nullopt, ""},
        {std::string("17"), 0, std::nullopt, ""},
        {std::string("17"), 9, std::nullopt, ""},
        {std::string("0"), 1, std::nullopt, ""},
        {std::string("abc"), 2, std::nullopt, ""},
        {std::string("/1203/Userimage"), 1, std::nullopt, ""},
        {std::nullopt, 1, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.value_or("(no key)") + " type " + std::to_string(c.type));
        auto request = AsyncImageConnection::requestFor(c.key, c.type, 60.0);
        // Comparing the two presences covers both directions: a request that should not be there
        // and one that is lacking. Rows without a request end at the next line.
        ASSERT_EQ(request.has_value(), c.url.has_value());
        if (!request) continue;
        EXPECT_EQ(request->url, *c.url);
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(request->timeoutSeconds, 60.0);
        EXPECT_EQ(std::string(request->body.begin(), request->body.end()), c.body);
        EXPECT_EQ(request->valueForHeader("User-Agent"), "Kesto");
        // The header must match the length of the body in bytes, so it is computed from the
        // expected body and not written into the table.
        EXPECT_EQ(request->valueForHeader("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(request->valueForHeader("Content-Type"), "application/json");
    }
}

// The shortest text accepted differs by one between the forms: 30 characters for a photo, 31 for a
// logo. A logo also needs the response code 9000, as a number or as text; a null code, another
// number or a list holding 9000 is refused.
TEST_F(PictureLoaderTest, ReplyRulesBeforeDecoding) {
    const std::string text29(29, 'A');
    const std::string text30(30, 'A');
    const std::string text31(31, 'A');
    struct Case {
        const char* what;
        int type;
        std::string reply;
        bool decoded;
    } cases[] = {
        {"photo of 30 characters", 1, R"({"requestedImage":")" + text30 + R"("})", true},
        {"photo of 29 characters", 1, R"({"requestedImage":")" + text29 + R"("})", false},
        {"group picture", 3, R"({"requestedImage":")" + text30 + R"("})", true},
        {"home photo", 7, R"({"requestedImage":")" + text30 + R"("})", true},
        {"profile photo", 8, R"({"requestedImage":")" + text30 + R"("})", true},
        {"missing", 1, R"({"other":")" + text30 + R"("})", false},
        {"empty", 1, R"({"requestedImage":""})", false},
        {"null", 1, R"({"requestedImage":null})", false},
        {"null as text", 1, R"({"requestedImage":"<null>"})", false},
        {"a newline", 1, R"({"requestedImage":"\n"})", false},
        {"the word Base64", 1, R"({"requestedImage":"Base64"})", false},
        {"not JSON", 1, "requestedImage=" + text30, false},
        {"logo of 31 characters", 2,
         R"({"responseInfo":{"responseCode":9000},"result":{"logo":")" + text31 + R"("}})", true},
        {"logo code as text", 2,
         R"({"responseInfo":{"responseCode":"9000"},"result":{"logo":")" + text31 + R"("}})", true},
        {"logo of 30 characters", 2,
         R"({"responseInfo":{"responseCode":9000},"result":{"logo":")" + text30 + R"("}})", false},
        {"logo with another code", 2,
         R"({"responseInfo":{"responseCode":8000},"result":{"logo":")" + text31 + R"("}})", false},
        {"logo with a null code", 2,
         R"({"responseInfo":{"responseCode":null},"result":{"logo":")" + text31 + R"("}})", false},
        {"logo with a list as code", 2,
         R"({"responseInfo":{"responseCode":[9000]},"result":{"logo":")" + text31 + R"("}})", false},
        {"logo result not an object", 2, R"({"responseInfo":{"responseCode":9000},"result":")" + text31 + R"("})",
         false},
        {"loyalty logo", 6, R"({"requestedImage":")" + text31 + R"(","logo":")" + text31 + R"("})", false},
        {"type without a request", 4, R"({"requestedImage":")" + text31 + R"("})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Text text = AsyncImageConnection::pictureTextOfReply(kesto::bytesOf(c.reply), c.type);
        EXPECT_EQ(text.has_value(), c.decoded);
        if (c.decoded) {
            // The text must come back whole. The accepted rows use exactly the shortest length of
            // their form, 31 for the logo and 30 for the photos.
            EXPECT_EQ(text->size(), c.type == 2 ? 31u : 30u);
        }
    }
}

// ---------------------------------------------------------------- the queue

TEST_F(PictureLoaderTest, QueueStartsNewestFirstTwoMorePerPass) {
    for (const char* id : {"1", "2", "3", "4", "5"}) {
        FakeReply reply = FakeReply::body(200, photoReply(pictureFile("tiny.png")));
        // A held answer keeps its load running until releaseHeld(), so the test can count running
        // loads and cancel them midway.
        reply.held = true;
        answerPhoto(id, reply);
    }
    auto l = loader();
    std::map<std::string, std::shared_ptr<AsyncImageView>> views;
    auto queue = [&](const std::string& id) {
        views[id] = makeView();
        l->loadImageWithURL(std::string(id), 1, views[id], &AsyncImageView::setImageName);
    };
    auto state = [&] {
        std::string order;
        int waiting = 0, running = 0;
        // Sums up the list as counts and keys in list order, such as "2 waiting, 0 running: 21". A
        // load that is cancelled but still listed appears among the keys and in neither count,
        // which is how the test tells marking from removing.
        for (const auto& c : l->connections()) {
            order += *c->URL();
            if (!c->isLoading()) ++waiting;
            else if (!c->isCancelled()) ++running;
        }
        return std::to_string(waiting) + " waiting, " + std::to_string(running) + " running: " + order;
    };
    auto sent = [&] {
        std::string ids;
        for (const auto& r : transport->requests()) ids += requestedId(r);
        return ids;
    };

    // With a limit of zero the loads are queued but not started, so their order can be seen before
    // a pass begins.
    l->concurrentLoads = 0;
    queue("1");
    queue("2");
    EXPECT_EQ(state(), "2 waiting, 0 running: 21");
    l->concurrentLoads = 2;
    // The pass takes from the front, where the newest stands, so 2 is started before 1.
    l->updateQueue();
    EXPECT_EQ(state(), "0 waiting, 2 running: 21");

    l->concurrentLoads = 0;
    queue("3");
    queue("4");
    queue("5");
    // New loads are put ahead of the waiting ones but behind those already running: 2 and 1 stay
    // in front, followed by 5, 4 and 3.
    EXPECT_EQ(state(), "3 waiting, 2 running: 21543");
    l->concurrentLoads = 2;
    l->updateQueue();
    // The limit applies to each pass and not to the total. Two loads are still running, yet the
    // pass starts two more, which makes four; the next pass starts the last one.
    EXPECT_EQ(state(), "1 waiting, 4 running: 21543");
    l->updateQueue();
    EXPECT_EQ(state(), "0 waiting, 5 running: 21543");
    settle();
    EXPECT_EQ(sent(), "21543");

    // Cancel by key (with or without target) removes; cancel by target only marks.
    l->cancelLoadingURL(std::string("4"));
    l->cancelLoadingURL(std::string("3"), views["3"].get());
    l->cancelLoadingURL(std::string("2"), views["1"].get(), &AsyncImageView::setImageName);  // not 2's view
    EXPECT_EQ(state(), "0 waiting, 3 running: 215");
    // Cancelling by view marks 5 and 1 but keeps them listed, so the keys do not change while the
    // running count falls from three to one.
    l->cancelLoadingImagesForTarget(views["5"].get());
    l->cancelLoadingImagesForTarget(views["1"].get(), &AsyncImageView::setImageName);
    EXPECT_EQ(state(), "0 waiting, 1 running: 215");
    // The marked load of 5 is still found through its view. The load of 4 was removed, so its view
    // has no key any more.
    EXPECT_EQ(l->URLForTarget(views["5"].get()), std::optional<std::string>("5"));
    EXPECT_EQ(views["2"]->imageURL(), std::optional<std::string>("2"));
    EXPECT_EQ(views["4"]->imageURL(), std::nullopt);
    // A pass leaves the cancelled ones alone.
    l->updateQueue();
    EXPECT_EQ(sent(), "21543");

    // Only 2 still runs: its answer is the only one delivered.
    transport->releaseHeld();
    settle();
    EXPECT_EQ(views["2"]->image() ? views["2"]->image()->pixelWidth() : 0, 8);
    for (const char* id : {"1", "3", "4", "5"}) EXPECT_EQ(views[id]->image(), nullptr) << id;
    // All answers have been released by now, but those for 1 and 5 belonged to marked loads, so
    // these stay listed and only 2 has left.
    EXPECT_EQ(state(), "0 waiting, 0 running: 15");
    // A target-cancelled load leaves with a finish of its own key, and its
    // view is sent the picture too.
    l->loadImageWithURL(std::string("5"), 1, makeView(), &AsyncImageView::setImageName);
    settle();
    transport->releaseHeld();
    settle();
    EXPECT_EQ(state(), "0 waiting, 0 running: 1");
    EXPECT_NE(views["5"]->image(), nullptr);
}

// ---------------------------------------------------------------- delivery

TEST_F(PictureLoaderTest, RealPictureIsDecodedCachedAndShown) {
    // The picture comes as a JPEG of 16 by 8 and is kept as a PNG, whatever form it arrived in.
    answerPhoto("42", FakeReply::body(200, photoReply(pictureFile("tiny.jpg"))));
    auto view = makeView();
    Loaded loaded;
    view->getProfileImagefromCache(std::string("42"), 1, std::string("12.03.2016 10:11:12"), recordInto(loaded));
    // The indicator is there as soon as the call returns, before any answer, and is gone after the
    // delivery below.
    ASSERT_NE(view->activityView(), nullptr);
    EXPECT_TRUE(view->activityView()->isAnimating());
    EXPECT_EQ(view->activityView()->center(), (ui::Point{30, 30}));
    EXPECT_EQ(view->imageURL(), std::optional<std::string>("42/12032016101112/Userimage"));

    settle();
    const fs::path file = cacheFolder() / "42_12032016101112_Userimage.png";
    ASSERT_TRUE(platform::FileSystem::exists(file));
    auto stored = platform::ImageCodec::decode(platform::FileSystem::readAll(file).value_or(Bytes{}));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->width, 16);
    EXPECT_EQ(stored->height, 8);
    ASSERT_NE(view->image(), nullptr);
    // The view is compared with the stored file and not with the JPEG. A view that shows the
    // picture now and one that reads it from the disk later must have the same pixels.
    EXPECT_EQ(view->image()->pixels(), stored->rgba);
    EXPECT_EQ(view->strImageString(), file.string());
    EXPECT_EQ(view->activityView(), nullptr);
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.path, file.string());
    EXPECT_TRUE(loader()->connections().empty());
    const auto notifications = platform::NotificationCenter::defaultCenter().posts();
    // The finish is posted once, with the view as its sender, so a listener can tell which view
    // was filled. The path comes with it in the user info.
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].name, "AsyncImageLoadDidFinish");
    EXPECT_EQ(notifications[0].sender, view.get());
    EXPECT_EQ(notifications[0].userInfo->get("imageCachePath")->describe(), file.string());

    // The index counts the file as it is on disk.
    ASSERT_EQ(index->arrCacheFile().size(), 1u);
    EXPECT_EQ(index->arrCacheFile()[0]->strFilename, file.string());
    // The size is read from the file system, since the budget is kept against what the PNG takes
    // up on the disk and not against the length of the reply.
    EXPECT_EQ(index->fileSize(), platform::FileSystem::attributes(file)->size);

    // A second view of the key reads the file: no request, the block still runs.
    auto again = makeView();
    Loaded second;
    again->getProfileImagefromCache(std::string("42"), 1, std::string("12.03.2016 10:11:12"), recordInto(second));
    // The request count is still the one from the first view. The picture is set before the call
    // returns, while the block waits for a turn of the loop, so callers hear it later in the
    // cached case too.
    EXPECT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(again->image()->pixels(), stored->rgba);
    EXPECT_EQ(second.calls, 0);  // on a later turn
    settle();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.path, file.string());
}

TEST_F(PictureLoaderTest, MerchantLogoArrivesInItsReplyForm) {
    // The answer is bound to the logo address, so a request to the photo service would not get it.
    // A plain key without a date gives the plain file name 77.png.
    transport->respondToUrl(kLogoUrl, FakeReply::body(200, logoReply(pictureFile("palette.png"))));
    auto view = makeView();
    view->getImagefromCache(std::string("77"), 2);
    settle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixelWidth(), 4);
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "77.png"));
}

TEST_F(PictureLoaderTest, ALaterKeyForTheSameViewCancelsTheEarlierLoads) {
    // The two pictures differ in width, 8 for key 1 and 16 for key 2, so the width alone tells
    // which one a view shows.
    FakeReply slow = FakeReply::body(200, photoReply(pictureFile("tiny.png")));  // 8 x 6
    slow.held = true;
    answerPhoto("1", slow);
    answerPhoto("2", FakeReply::body(200, photoReply(pictureFile("tiny.jpg"))));  // 16 x 8
    auto view = makeView();
    auto other = makeView();
    Loaded loaded;
    view->getImagefromCache(std::string("1"), 1, recordInto(loaded));
    other->getImagefromCache(std::string("1"), 1);
    view->getImagefromCache(std::string("2"), 1, recordInto(loaded));
    // The view's load of 1 is cancelled but still listed, beside its load of 2 and the other
    // view's load of 1. It leaves when 2 is finished.
    ASSERT_EQ(loader()->connections().size(), 3u);

    settle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixelWidth(), 16);
    // Both loads of this view were given the same recorder. One call means that the block of the
    // cancelled load was not run.
    EXPECT_EQ(loaded.calls, 1);
    // Only the view's own earlier load went; the other view still waits for 1.
    ASSERT_EQ(loader()->connections().size(), 1u);
    EXPECT_EQ(loader()->connections()[0]->target(), other);

    // Now the late answer for 1 arrives. It must fill the other view and leave this one at 16
    // pixels, with no second call of its block.
    transport->releaseHeld();
    settle();
    EXPECT_EQ(view->image()->pixelWidth(), 16);
    EXPECT_EQ(loaded.calls, 1);
    ASSERT_NE(other->image(), nullptr);
    EXPECT_EQ(other->image()->pixelWidth(), 8);
    EXPECT_TRUE(loader()->connections().empty());
}

// ---------------------------------------------------------------- failures

TEST_F(PictureLoaderTest, EveryFailureShowsTheTypesPlaceholder) {
    const Bytes png = pictureFile("tiny.png");
    // The first half of a real PNG starts like a picture and breaks off, so it is the decoding
    // that has to refuse it. The noise below fails the same way without any likeness to a picture.
    const Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Bytes noise(64);
    // The bytes follow a fixed rule, 3, 32, 61 and so on, so the test sees the same noise in every
    // run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 29 + 3);
    transport->respond([](const platform::UrlRequest& r) { return requestedId(r) == "10"; },
                       FakeReply::failure(platform::UrlErrorCode::timedOut));
    transport->respond([&](const platform::UrlRequest& r) { return requestedId(r) == "11"; },
                       FakeReply::body(200, photoReply(truncated)));
    transport->respond([&](const platform::UrlRequest& r) { return requestedId(r) == "12"; },
                       FakeReply::body(200, photoReply(noise)));
    // This is a well-formed logo reply with code 9000. It is asked for with type 6, whose replies
    // are not decoded in any form, so the load fails all the same.
    transport->respond([&](const platform::UrlRequest& r) { return requestedId(r) == "13"; },
                       FakeReply::body(200, logoReply(png)));
    transport->respond([&](const platform::UrlRequest& r) { return requestedId(r) == "14"; },
                       FakeReply::body(500, "<html>down</html>"));
    // A reply the transport cut off for its length, and a picture whose file
    // passes the loader's cap (a real picture, padded past 8 MiB).
    transport->respond([](const platform::UrlRequest& r) { return requestedId(r) == "16"; },
                       FakeReply::failure(platform::UrlErrorCode::dataLengthExceedsMaximum));
    Bytes oversized = png;
    // The zeros stand after a complete PNG, so it is the size that must refuse this file and not a
    // damaged picture.
    oversized.resize(png.size() + 8u * 1024u * 1024u, 0);
    transport->respond([&](const platform::UrlRequest& r) { return requestedId(r) == "17"; },
                       FakeReply::body(200, photoReply(oversized)));

    struct Case {
        const char* what;
        ImageKey key;
        int type;
        std::string placeholder;  // "" for no picture
        // Rows with 0 are refused before sending. They must end exactly like a failed request:
        // with the placeholder, one failure notification and one call of the block.
        size_t requests;          // how many requests the load sends
    } cases[] = {
        {"time-out, contact", std::string("10"), 1, "kesto_contact", 1},
        {"time-out, merchant", std::string("10"), 2, "icnbusinessmain", 1},
        {"time-out, group", std::string("10"), 3, "icngroupdefault", 1},
        {"time-out, home photo", std::string("10"), 7, "kesto_homepage_default_image", 1},
        {"time-out, profile photo", std::string("10"), 8, "kesto_myprofile_default_image", 1},
        {"loyalty logo reply", std::string("13"), 6, "", 1},
        {"cut-off picture", std::string("11"), 1, "kesto_contact", 1},
        {"bytes that are no picture", std::string("12"), 3, "icngroupdefault", 1},
        {"server error page", std::string("14"), 8, "kesto_myprofile_default_image", 1},
        {"reply cut off for its length", std::string("16"), 1, "kesto_contact", 1},
        {"picture past the cap", std::string("17"), 1, "kesto_contact", 1},
        {"type 4", std::string("15"), 4, "icnbusinessmain", 0},
        {"type 5", std::string("15"), 5, "icnbusinessmain", 0},
        {"type 9", std::string("15"), 9, "", 0},
        {"id 0", std::string("0"), 2, "icnbusinessmain", 0},
        {"id not a number", std::string("abc"), 1, "kesto_contact", 0},
        {"photo key of an empty id", std::string("/12032016/Userimage"), 7, "kesto_homepage_default_image", 0},
        {"no key", std::nullopt, 8, "kesto_myprofile_default_image", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The notification centre keeps its posts from row to row, so they are cleared before each
        // load. The requests cannot be cleared that way and are counted from before.
        platform::NotificationCenter::defaultCenter().clearPosts();
        const size_t before = transport->requests().size();
        auto view = makeView();
        Loaded loaded;
        view->getImagefromCache(c.key, c.type, recordInto(loaded));
        settle();
        EXPECT_EQ(transport->requests().size() - before, c.requests);
        if (c.placeholder.empty()) {
            EXPECT_EQ(view->image(), nullptr);
        } else {
            ASSERT_NE(view->image(), nullptr);
            EXPECT_EQ(view->image()->name(), c.placeholder);
        }
        // Both ends are allowed: the indicator may be gone or merely stopped. What must not happen
        // is that it goes on turning over a placeholder.
        EXPECT_TRUE(view->activityView() == nullptr || !view->activityView()->isAnimating());
        EXPECT_EQ(posted(), std::vector<std::string>{"AsyncImageLoadDidFail"});
        EXPECT_EQ(loaded.calls, 1);
        EXPECT_EQ(loaded.path, std::nullopt);
        EXPECT_TRUE(loader()->connections().empty());
        // No row may leave a file behind, as the next view of the key would take it from the cache
        // instead of asking again.
        EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / AsyncImageConnection::cacheFileName(c.key.value_or(""))));
    }
    EXPECT_TRUE(index->arrCacheFile().empty());
    EXPECT_EQ(index->fileSize(), 0u);
}

// A picture's request carries her session token: while her deletion is
// under way none is sent and the load fails as one that could not fetch.
TEST_F(PictureLoaderTest, WhileHerDeletionIsUnderwayNoPictureIsAsked) {
    // An answer is ready, so the failure below can only come from the deletion flag and not from a
    // lack of a reply.
    answerPhoto("42", FakeReply::body(200, photoReply(pictureFile("tiny.png"))));
    auto defaults = platform::UserDefaults::standard();
    defaults->setBool(true, kesto::DeletionHold::kUnderwayKey);
    auto held = makeView();
    Loaded loaded;
    held->getImagefromCache(std::string("42"), 1, recordInto(loaded));
    settle();
    EXPECT_TRUE(transport->requests().empty());
    // The held load does not wait for the deletion to end. It fails at once in the usual way: one
    // call of the block without a path, and the placeholder of type 1.
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_EQ(loaded.path, std::nullopt);
    ASSERT_NE(held->image(), nullptr);
    EXPECT_EQ(held->image()->name(), "kesto_contact");

    // The flag is looked up for each load: once it is removed, a new view of the same key gets the
    // picture, without the loader being set up again.
    defaults->removeObjectForKey(kesto::DeletionHold::kUnderwayKey);
    auto after = makeView();
    after->getImagefromCache(std::string("42"), 1);
    settle();
    EXPECT_EQ(transport->requests().size(), 1u);
    ASSERT_NE(after->image(), nullptr);
    EXPECT_NE(after->image()->name(), "kesto_contact");
}

TEST_F(PictureLoaderTest, FailureReachesEveryViewOfTheKeyOnly) {
    FakeReply held = FakeReply::body(200, photoReply(pictureFile("tiny.png")));
    held.held = true;
    answerPhoto("2", held);
    answerPhoto("1", FakeReply::failure(platform::UrlErrorCode::notConnectedToInternet));
    auto first = makeView();
    auto second = makeView();
    auto bystander = makeView();
    first->getImagefromCache(std::string("1"), 1);
    // The same key is asked for with type 3, so the two views must end with different
    // placeholders: each takes the one of its own type.
    second->getImagefromCache(std::string("1"), 3);
    bystander->getImagefromCache(std::string("2"), 1);
    settle();
    EXPECT_EQ(first->image()->name(), "kesto_contact");
    EXPECT_EQ(second->image()->name(), "icngroupdefault");
    EXPECT_EQ(bystander->image(), nullptr);
    EXPECT_TRUE(bystander->activityView()->isAnimating());
    // Both loads of key 1 are gone and the load of key 2 is untouched. A failure is matched by key
    // and does not clear the whole list.
    ASSERT_EQ(loader()->connections().size(), 1u);
    EXPECT_EQ(loader()->connections()[0]->target(), bystander);
}

TEST_F(PictureLoaderTest, APictureThatCannotBeStoredIsStillShown) {
    answerPhoto("42", FakeReply::body(200, photoReply(pictureFile("tiny.png"))));
    // The write breaks off at the renaming, the last moment before the file would appear under its
    // own name.
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::renaming);
    auto view = makeView();
    Loaded loaded;
    view->getImagefromCache(std::string("42"), 1, recordInto(loaded));
    settle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixelWidth(), 8);
    EXPECT_EQ(loaded.calls, 1);
    // The load counts as finished, not failed, because the picture is shown. The absent path tells
    // the block that there is no file to refer to.
    EXPECT_EQ(loaded.path, std::nullopt);
    EXPECT_EQ(posted(), std::vector<std::string>{"AsyncImageLoadDidFinish"});
    // Nothing reached the disk, and the index says so.
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / "42.png"));
    EXPECT_TRUE(index->arrCacheFile().empty());
    EXPECT_EQ(index->fileSize(), 0u);
    EXPECT_EQ(loader()->cache->count(), 0u);
    EXPECT_TRUE(loader()->connections().empty());
}

TEST_F(PictureLoaderTest, APictureOverTheBudgetIsShownButNotStored) {
    // Pixels that do not compress: the PNG is larger than the whole cache.
    const int width = 1200, height = 1100;
    // 1200 by 1100 pixels of four bytes make 5,280,000 bytes. As noise hardly shrinks, the PNG
    // stays near that size: more than the whole cache holds, but still under the loader's cap of 8
    // MiB, so it is shown.
    Bytes rgba(static_cast<size_t>(width) * height * 4);
    uint32_t seed = 12345;
    for (auto& b : rgba) {
        seed = seed * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after a few steps,
        // and a repeating pattern would compress well.
        b = static_cast<uint8_t>(seed >> 24);
    }
    auto png = platform::ImageCodec::encodePng(width, height, rgba);
    ASSERT_TRUE(png.has_value());
    // The test means nothing if the PNG fits into the budget, so this is made certain before
    // anything is loaded.
    ASSERT_GT(png->size(), AsyncImageConnection::kCacheBudget);
    answerPhoto("42", FakeReply::body(200, photoReply(*png)));
    auto view = makeView();
    view->getImagefromCache(std::string("42"), 1);
    settle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixelWidth(), width);
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / "42.png"));
    EXPECT_EQ(index->fileSize(), 0u);
}

// ---------------------------------------------------------------- the budget

class PictureCacheBudgetTest : public PictureLoaderTest {
protected:
    // A cache file of `size` bytes written at `date`, indexed as the launch would.
    void preload(const std::string& name, uint64_t size, double date) {
        ASSERT_TRUE(platform::FileSystem::createDirectories(cacheFolder()));
        const fs::path path = cacheFolder() / name;
        { std::ofstream(path).put('x'); }
        // One byte is written and the file then stretched, which gives a file of any size without
        // producing its content. This has to come before the date is set, since changing the size
        // also changes the modification time.
        fs::resize_file(path, size);
        ASSERT_TRUE(platform::FileSystem::setModificationDate(path, date));
        auto entry = std::make_shared<kesto::LruCacheBO>();
        entry->strFilename = path.string();
        entry->dateCreated = date;
        entry->fileSizeofFile = size;
        index->addCacheFile(entry);
        // The index keeps its total apart from its entries. Adding an entry does not raise it, so
        // both must be changed together, or the budget is worked out from a wrong sum.
        index->setFileSize(index->fileSize() + size);
    }

    // Gives the bare file names in the order of the index, so that a comparison shows both which
    // files are left and how they are ranked.
    std::vector<std::string> indexed() const {
        std::vector<std::string> names;
        for (const auto& e : index->arrCacheFile()) names.push_back(fs::path(e->strFilename).filename().string());
        return names;
    }

    // Stores the tiny picture under `key`; answers the PNG's length.
    uint64_t store(const std::string& key, Text* path = nullptr) {
        auto image = ui::Image::withData(pictureFile("tiny.png"));
        // The connection has a key and a type but no cache, view or block, which is enough to save
        // a picture directly, without the queue or a request.
        AsyncImageConnection connection(key, 1, nullptr, nullptr, nullptr, nullptr);
        const Text written = connection.saveImageTocacheDirectory(image);
        if (path) *path = written;
        // Encodes the picture once more to learn its length. That length stands for the stored
        // file, so the encoder has to give the same result each time.
        return platform::ImageCodec::encodePng(image->pixelWidth(), image->pixelHeight(), image->pixels())->size();
    }
};

TEST_F(PictureCacheBudgetTest, ReachingTheBudgetExactlyEvictsTheOldestFirst) {
    const uint64_t budget = AsyncImageConnection::kCacheBudget;
    // The cases below are built around this length. The trial file is then taken out of the
    // folder, the index and the total, all three, so that it does not count towards any case.
    const uint64_t length = store("probe");  // learn the PNG's length
    ASSERT_TRUE(platform::FileSystem::removeItem(cacheFolder() / "probe.png"));
    index->removeCacheFile(index->arrCacheFile().at(0));
    index->setFileSize(0);

    struct Case {
        const char* what;
        // With the new file added, the rows come to the budget less one byte, exactly the budget,
        // and the budget plus 2,000,000. The first fits. The second evicts b, as reaching the
        // budget is already too much. In the third, removing b only brings the total back to the
        // budget, so a has to go as well.
        uint64_t before;  // bytes already cached
        std::vector<std::string> left;
    } cases[] = {
        {"one byte short of the budget", budget - length - 1, {"b.png", "a.png", "c.png", "new.png"}},
        {"exactly at the budget", budget - length, {"a.png", "c.png", "new.png"}},
        {"past the budget by a second file", budget - length + 2000000, {"c.png", "new.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Folder, entries and total are reset together; the index does not notice files that
        // disappear from the disk.
        fs::remove_all(cacheFolder());
        while (!index->arrCacheFile().empty()) index->removeCacheFile(index->arrCacheFile().front());
        index->setFileSize(0);
        // Found in the order b, a, c; written in the order b, a, c as well.
        preload("b.png", 2000000, 1000);
        preload("a.png", 2000000, 2000);
        // b and a take 2,000,000 bytes each and c gets the rest, so the three add up to exactly
        // c.before.
        preload("c.png", c.before - 4000000, 3000);
        ASSERT_EQ(index->fileSize(), c.before);

        Text path;
        store("new", &path);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(indexed(), c.left);
        uint64_t onDisk = 0;
        for (const auto& entry : fs::directory_iterator(cacheFolder())) onDisk += entry.file_size();
        // The total is checked against the files themselves, which would uncover a file deleted
        // without being taken off the total, or the other way round.
        EXPECT_EQ(index->fileSize(), onDisk);
        EXPECT_LT(index->fileSize(), budget);
        EXPECT_EQ(platform::FileSystem::exists(cacheFolder() / "b.png"), c.left.size() == 4);
    }
}

TEST_F(PictureCacheBudgetTest, ReplacingAKeysFileCountsItOnce) {
    Text first;
    const uint64_t length = store("42", &first);
    Text second;
    store("42", &second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(indexed(), std::vector<std::string>{"42.png"});
    // The second store replaces the file, so the old length has to be taken off before the new one
    // is added. Counting both would give twice the length and evict pictures too early.
    EXPECT_EQ(index->fileSize(), length);

    // A failed write keeps the old file and its entry.
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::writing);
    Text failed;
    store("42", &failed);
    EXPECT_EQ(failed, std::nullopt);
    EXPECT_EQ(indexed(), std::vector<std::string>{"42.png"});
    EXPECT_EQ(index->fileSize(), length);
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "42.png"));
}

TEST_F(PictureLoaderTest, MemoryWarningEmptiesTheMemoryCache) {
    auto l = loader();
    l->cache->setObject(ui::Image::withSize({1, 1}), "k");
    // The connection is given the loader's own memory cache, so isInCache() looks at the same
    // entries that the warning is to clear.
    AsyncImageConnection connection(std::string("k"), 1, l->cache, nullptr, nullptr, nullptr);
    EXPECT_TRUE(connection.isInCache());
    // The loader reacts while the notification is being posted, so the cache is empty on the next
    // line without a turn of the loop.
    platform::NotificationCenter::defaultCenter().post(ui::kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(l->cache->count(), 0u);
    EXPECT_FALSE(connection.isInCache());
}

}  // namespace

namespace {

// The phone forgets every picture at once: what is cached on the disk (and
// what an earlier emptying, cut short, left aside), the memory cache, the
// index, and the loads on their way, whose pictures are stored nowhere when
// they come: one still at the network, one decoding in the background.
TEST_F(PictureLoaderTest, EmptyingTheCachesForgetsEveryPictureAndStoresNoneOnItsWay) {
    answerPhoto("42", FakeReply::body(200, photoReply(pictureFile("tiny.jpg"))));
    // The view is not kept by the test. The load only serves to put a real file and an index entry
    // in place for the emptying.
    makeView()->getImagefromCache(std::string("42"), 1);
    settle();
    ASSERT_TRUE(platform::FileSystem::exists(cacheFolder() / "42.png"));
    ASSERT_EQ(index->arrCacheFile().size(), 1u);
    // The hidden folder beside the cache is where an emptying puts the pictures before they are
    // deleted. Photos left there by an interrupted run must go too.
    const fs::path leftAside = cacheFolder().parent_path() / ".spiltbill.emptied";
    ASSERT_TRUE(platform::FileSystem::createDirectories(leftAside));
    ASSERT_TRUE(platform::FileSystem::writeAtomically(leftAside / "7.png", std::string("an earlier photo")));
    loader()->cache->setObject(ui::Image::withSize({1, 1}), "k");

    FakeReply slow = FakeReply::body(200, photoReply(pictureFile("tiny.png")));
    slow.held = true;
    // The two loads are caught at different points. The answer for 43 is held, so it is still at
    // the network, while 44 is answered at once.
    answerPhoto("43", slow);
    answerPhoto("44", FakeReply::body(200, photoReply(pictureFile("tiny.png"))));
    makeView()->getImagefromCache(std::string("43"), 1);
    makeView()->getImagefromCache(std::string("44"), 1);
    // Only the main loop is run here and the executor is not drained, so 44 stays undecoded.
    // Calling settle() would finish it and spoil the case.
    platform::MainLoop::main().runUntilIdle();  // 44 has come and waits to be decoded
    ASSERT_EQ(loader()->connections().size(), 2u);

    EXPECT_TRUE(AsyncImageLoader::emptyCaches());
    // The folder itself is gone and not just its files, so whoever stores the next picture has to
    // create it again.
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder()));
    EXPECT_FALSE(platform::FileSystem::exists(leftAside));
    EXPECT_EQ(loader()->cache->count(), 0u);
    EXPECT_TRUE(index->arrCacheFile().empty());
    EXPECT_EQ(index->fileSize(), 0u);
    EXPECT_TRUE(loader()->connections().empty());

    // Now the held answer comes in and the waiting decode runs. Neither may write a file, an index
    // entry or a memory entry, otherwise a forgotten picture would return after the emptying.
    transport->releaseHeld();
    settle();
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / "43.png"));
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / "44.png"));
    EXPECT_TRUE(index->arrCacheFile().empty());
    EXPECT_EQ(loader()->cache->count(), 0u);
}

}  // namespace
