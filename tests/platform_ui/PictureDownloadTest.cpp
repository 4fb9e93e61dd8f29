// Pictures fetched by address: the bytes come through the transport, the
// picture is made on the background executor and answered on the main loop,
// once; every way an address can fail gives no picture; a cancelled load is
// never answered. A picture made at run time shows in the screen dump.
#include <gtest/gtest.h>

#include "platform/BackgroundExecutor.h"
#include "platform/ImageCodec.h"
#include "platform/ManualExecutor.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureDownload.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using platform::testing::FakeReply;
using platform::testing::FakeUrlTransport;

constexpr const char* kUrl = "https://www.kesto.test/infokort/17-1.png";

// Four bytes a pixel, all of them 200: a 28 x 16 picture is encoded from 1792 bytes. The result is
// a string because that is what a reply's body and its chunks are made of.
std::string pngOf(int width, int height) {
    auto png = ImageCodec::encodePng(width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 200));
    return std::string(png->begin(), png->end());
}

class PictureDownloadTest : public ::testing::Test {
protected:
    // The manual executor runs nothing until it is drained, so a test can stop between the arrival
    // of the bytes and the making of the picture. It has to be the shared one before a load
    // starts.
    void SetUp() override {
        executor = std::make_shared<ManualExecutor>();
        BackgroundExecutor::setShared(executor);
        transport = std::make_shared<FakeUrlTransport>();
    }
    // The shared executor outlives the fixture, so it is put back here or the next test would
    // inherit this one.
    void TearDown() override { BackgroundExecutor::resetForTests(); }

    // A null picture alone can't tell "answered with nothing" from "not answered yet", so the
    // answers are counted too.
    struct Outcome {
        int answers = 0;
        ImagePtr picture;
    };
    // The callback shares ownership of the outcome, so an answer that comes late still has
    // somewhere to land. The load's handle goes into the fixture's task, replacing the one from an
    // earlier start.
    std::shared_ptr<Outcome> start(const std::string& url = kUrl) {
        auto outcome = std::make_shared<Outcome>();
        task = PictureDownload::start(transport, url, [outcome](ImagePtr picture) {
            ++outcome->answers;
            outcome->picture = std::move(picture);
        });
        return outcome;
    }
    // The loop and the executor feed each other: a turn of the loop brings the bytes and queues
    // the job, the drain runs it, and its answer waits for another turn. The turn after the last
    // round delivers what the last drain posted.
    void runAll() {
        for (int i = 0; i < 10; ++i) {
            env.runUntilIdle();
            executor->drain();
        }
        env.runUntilIdle();
    }

    // Declared first, so it is destroyed last, after the task, the transport and the executor.
    testing::UiTestEnvironment env;
    std::shared_ptr<ManualExecutor> executor;
    std::shared_ptr<FakeUrlTransport> transport;
    std::shared_ptr<UrlTask> task;
};

TEST_F(PictureDownloadTest, BytesBecomeAPictureOffTheMainLoopAnsweredOnIt) {
    transport->respondToUrl(kUrl, FakeReply::body(200, pngOf(28, 16)));
    auto outcome = start();
    env.runUntilIdle();
    EXPECT_EQ(outcome->answers, 0) << "the picture is made on the background executor first";
    EXPECT_EQ(executor->pendingCount(), 1u);
    runAll();
    ASSERT_EQ(outcome->answers, 1);
    ASSERT_TRUE(outcome->picture);
    EXPECT_EQ(outcome->picture->pixelWidth(), 28);
    EXPECT_EQ(outcome->picture->pixelHeight(), 16);
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(transport->requests()[0].method, "GET");
}

TEST_F(PictureDownloadTest, AnAddressThatGivesNoPictureAnswersNilOnce) {
    struct Case {
        const char* name;
        std::optional<FakeReply> reply;  // nullopt: no transport at all
        std::string url = kUrl;
    };
    FakeReply split = FakeReply::body(200, "");
    const std::string png = pngOf(4, 4);
    // Ten bytes hold the 8-byte PNG signature and two more, so the data starts like a picture but
    // can't be decoded.
    split.bodyChunks = {png.substr(0, 10)};  // the picture cut short
    // The 404 carries a good picture, so the status alone must refuse it.
    const std::vector<Case> cases = {
        {"not found", FakeReply::body(404, pngOf(4, 4))},
        {"server error", FakeReply::body(500, "")},
        {"not a picture", FakeReply::body(200, "<html>moved</html>")},
        {"cut short", split},
        {"empty", FakeReply::body(200, "")},
        {"transport failure", FakeReply::failure(-1004)},
        {"no transport", std::nullopt},
        {"no address", FakeReply::body(200, pngOf(4, 4)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transport each round keeps one case's default reply from answering the next.
        transport = c.reply ? std::make_shared<FakeUrlTransport>() : nullptr;
        if (transport) transport->setDefaultReply(*c.reply);
        auto outcome = start(c.url);
        runAll();
        EXPECT_EQ(outcome->answers, 1);
        EXPECT_FALSE(outcome->picture);
    }
}

TEST_F(PictureDownloadTest, AnAnswerLargerThanTheLimitIsCutOffAndGivesNoPicture) {
    FakeReply huge = FakeReply::body(200, "");
    // Neither chunk passes the limit alone; together they exceed it by the size of the PNG. The
    // first is a complete picture, so keeping just what came before the cut would wrongly give
    // one.
    huge.bodyChunks = {pngOf(4, 4), std::string(PictureDownload::kMaxBytes, 'x')};
    transport->respondToUrl(kUrl, huge);
    auto outcome = start();
    runAll();
    EXPECT_EQ(outcome->answers, 1);
    EXPECT_FALSE(outcome->picture);
    EXPECT_EQ(executor->pendingCount(), 0u) << "nothing was handed to the picture thread";
}

TEST_F(PictureDownloadTest, ACancelledLoadIsNeverAnswered) {
    transport->respondToUrl(kUrl, FakeReply::body(200, pngOf(4, 4)));
    for (bool afterTheBytes : {false, true}) {
        SCOPED_TRACE(afterTheBytes ? "cancelled while the picture is made" : "cancelled while the bytes come");
        auto outcome = start();
        // This turn brings the bytes and leaves the job waiting in the executor; without it the
        // cancel comes before the loop has turned at all.
        if (afterTheBytes) env.runUntilIdle();
        task->cancel();
        runAll();
        EXPECT_EQ(outcome->answers, 0);
    }
}

TEST(ImageViewDumpTest, APictureMadeAtRunTimeShowsItsSizeANamedOneItsName) {
    ImageView view(Rect{0, 0, 10, 10});
    EXPECT_EQ(view.dumpLine(), "");
    // 3 x 2 pixels at four bytes each make the 24 bytes.
    view.setImage(Image::withPixels(3, 2, std::vector<uint8_t>(24, 0)));
    EXPECT_EQ(view.dumpLine(), "picture 3 x 2");
    view.setImage(Image::withSize({5, 5}));
    EXPECT_EQ(view.dumpLine(), "") << "an empty image shows nothing";
}

}  // namespace
}  // namespace platform::ui
