// The browser page's server: loopback only, actions answered by the thread
// that takes them (the device's main loop), the state's long poll.
#include "sim/device/PageServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

namespace kesto::sim {
namespace {

class PageServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server.port());
        c.set_read_timeout(std::chrono::seconds(PageServer::kPollSeconds + 5));
        return c;
    }
    PageServer server{"<html>the page</html>"};
};

TEST_F(PageServerTest, ServesThePageAndRefusesAForeignHost) {
    auto c = client();
    auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>the page</html>");
    // Another site's page that a browser resolves to loopback names its own host.
    auto foreign = c.Get("/state", {{"Host", "evil.example:" + std::to_string(server.port())}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    auto wrongPort = c.Get("/", {{"Host", "127.0.0.1:1"}});
    ASSERT_TRUE(wrongPort);
    EXPECT_EQ(wrongPort->status, 403);
    auto localhost = c.Get("/", {{"Host", "localhost:" + std::to_string(server.port())}});
    ASSERT_TRUE(localhost);
    EXPECT_EQ(localhost->status, 200);
    EXPECT_EQ(server.address(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
}

TEST_F(PageServerTest, AnActionWaitsForTheMainLoopsAnswer) {
    auto posted = std::async(std::launch::async, [this] {
        auto c = client();
        return c.Post("/act", R"({"do":"tap","x":1,"y":2})", "application/json");
    });
    // Nothing answers until the main loop takes the action.
    std::vector<std::unique_ptr<PageServer::Action>> taken;
    for (int i = 0; i < 5000 && taken.empty(); ++i) {
        taken = server.take();
        if (taken.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->body, R"({"do":"tap","x":1,"y":2})");
    EXPECT_EQ(posted.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    taken[0]->answer.set_value({409, R"({"error":"no"})"});
    auto reply = posted.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 409);
    EXPECT_EQ(reply->body, R"({"error":"no"})");
    EXPECT_FALSE(server.hasActions());
}

TEST_F(PageServerTest, TheStateWaitsForANewerVersionAndThePictureIsTheLastPublished) {
    auto c = client();
    EXPECT_EQ(c.Get("/screen.png")->status, 404);
    server.publish(1, R"({"version":1})", std::make_shared<const std::string>("png-1"));
    // A state already newer than the page's comes at once.
    auto first = c.Get("/state?after=0");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, R"({"version":1})");
    // One the page has waits for the next.
    auto polled = std::async(std::launch::async, [this] {
        auto c = client();
        return c.Get("/state?after=1");
    });
    EXPECT_EQ(polled.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    server.publish(2, R"({"version":2})");
    auto second = polled.get();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, R"({"version":2})");
    // A state without a picture keeps the last one.
    auto png = c.Get("/screen.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->body, "png-1");
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
}

TEST_F(PageServerTest, StoppingAnswersTheActionsStillWaiting) {
    auto posted = std::async(std::launch::async, [this] {
        auto c = client();
        return c.Post("/act", R"({"do":"tap"})", "application/json");
    });
    for (int i = 0; i < 5000 && !server.hasActions(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.hasActions());
    server.stop();
    auto reply = posted.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
}

}  // namespace
}  // namespace kesto::sim
