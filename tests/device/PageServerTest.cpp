// The browser page's server: loopback only, only its own page's actions
// (origin, JSON, the page's secret), actions answered by the thread that
// takes them (the device's main loop), the state's long poll, and no request
// held up by long polls, sockets that send nothing (which wait without a
// worker, a kept connection's next request answered) or clients that drip a
// request byte by byte (read by the waiting room, a worker taken only once
// a request is whole), and requests the room refuses before any worker.
#include "sim/device/PageServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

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
    // An action as the page sends it.
    httplib::Headers pageHeaders() const {
        return {{"Origin", "http://127.0.0.1:" + std::to_string(server.port())},
                {PageServer::kSecretHeader, server.secret()}};
    }
    std::vector<std::unique_ptr<PageServer::Action>> takeOne() {
        std::vector<std::unique_ptr<PageServer::Action>> taken;
        for (int i = 0; i < 5000 && taken.empty(); ++i) {
            taken = server.take();
            if (taken.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return taken;
    }
    PageServer server{"<html><meta name=\"kesto-secret\" content=\"%KESTO_PAGE_SECRET%\"></html>"};
};

// A socket to the server that sends nothing.
int silentSocket(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// The page fetched on a connection of its own, waiting at most `wait` to connect and to read.
httplib::Result pageOnANewConnection(int port, std::chrono::seconds wait) {
    httplib::Client fresh("127.0.0.1", port);
    fresh.set_connection_timeout(wait);
    fresh.set_read_timeout(wait);
    return fresh.Get("/");
}

// Whether the server closed `fd` within `seconds`.
bool closedByServer(int fd, double seconds) {
    pollfd one{fd, POLLIN, 0};
    if (::poll(&one, 1, static_cast<int>(seconds * 1000)) != 1) return false;
    char byte;
    return ::recv(fd, &byte, 1, 0) == 0;
}

TEST_F(PageServerTest, ServesThePageAndRefusesAForeignHost) {
    auto c = client();
    auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page carries the run's secret; another server's has another.
    ASSERT_EQ(server.secret().size(), 48u);
    EXPECT_EQ(page->body, "<html><meta name=\"kesto-secret\" content=\"" + server.secret() + "\"></html>");
    EXPECT_NE(PageServer("").secret(), server.secret());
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
        return c.Post("/act", pageHeaders(), R"({"do":"tap","x":1,"y":2})", "application/json; charset=utf-8");
    });
    // Nothing answers until the main loop takes the action.
    auto taken = takeOne();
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
        return c.Post("/act", pageHeaders(), R"({"do":"tap"})", "application/json");
    });
    for (int i = 0; i < 5000 && !server.hasActions(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.hasActions());
    server.stop();
    auto reply = posted.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
}

TEST_F(PageServerTest, OnlyThePagesOwnJsonActionsWithItsSecretReachThePhone) {
    const std::string port = std::to_string(server.port());
    struct Case {
        const char* what;
        std::string origin, contentType, secret;
        const char* why;
    };
    const Case cases[] = {
        {"another site", "https://evil.example", "text/plain", server.secret(), "another site"},
        {"another site, as JSON with the secret", "https://evil.example", "application/json", server.secret(),
         "another site"},
        {"another port of localhost", "http://localhost:1", "application/json", server.secret(), "another site"},
        {"an opaque origin", "null", "application/json", server.secret(), "another site"},
        {"plain text", "http://127.0.0.1:" + port, "text/plain", server.secret(), "application/json"},
        {"a form", "", "application/x-www-form-urlencoded", server.secret(), "application/json"},
        {"no secret", "http://127.0.0.1:" + port, "application/json", "", "secret"},
        {"a wrong secret", "", "application/json", std::string(server.secret().size(), '0'), "secret"},
    };
    auto c = client();
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        httplib::Headers headers;
        if (!one.origin.empty()) headers.emplace("Origin", one.origin);
        if (!one.secret.empty()) headers.emplace(PageServer::kSecretHeader, one.secret);
        auto reply = c.Post("/act", headers, R"({"do":"quit"})", one.contentType.c_str());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 403);
        EXPECT_NE(reply->body.find(one.why), std::string::npos) << reply->body;
        EXPECT_FALSE(server.hasActions());
    }
    // Another site cannot read the state either.
    auto state = c.Get("/state", {{"Origin", "http://localhost:1"}});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 403);
    // The page's own action, from localhost as well, is taken.
    auto posted = std::async(std::launch::async, [&] {
        auto own = client();
        return own.Post("/act",
                        {{"Origin", "http://localhost:" + port}, {PageServer::kSecretHeader, server.secret()}},
                        R"({"do":"quit"})", "Application/JSON");
    });
    auto taken = takeOne();
    ASSERT_EQ(taken.size(), 1u);
    taken[0]->answer.set_value({200, "{}"});
    EXPECT_EQ(posted.get()->status, 200);
}

TEST_F(PageServerTest, LongPollsAndSocketsThatSendNothingHoldUpNoOtherRequest) {
    using Clock = std::chrono::steady_clock;
    server.publish(1, R"({"version":1})");
    // More long polls than the server lets wait: the one past the bound is answered at once.
    std::vector<std::future<httplib::Result>> polls;
    for (int i = 0; i < PageServer::kPolls; ++i)
        polls.push_back(std::async(std::launch::async, [this] { return client().Get("/state?after=1"); }));
    // Every one of them waiting at the server (a slow machine takes a while to send them all).
    for (auto until = Clock::now() + std::chrono::seconds(5);
         server.pollsWaiting() < PageServer::kPolls && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.pollsWaiting(), PageServer::kPolls);
    for (auto& poll : polls) EXPECT_EQ(poll.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    auto c = client();
    auto started = Clock::now();
    auto extra = c.Get("/state?after=1");
    EXPECT_TRUE(extra && extra->body == R"({"version":1})");
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
    // Fifty sockets that send nothing, then the page.
    std::vector<int> silent;
    for (int i = 0; i < 50; ++i) {
        const int fd = silentSocket(server.port());
        EXPECT_GE(fd, 0);
        if (fd >= 0) silent.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Eight threads held up by the silent sockets for a second each made
    // this wait six seconds and more. Starting a worker for each silent socket
    // takes a while under the thread checker on a busy machine, hence the room.
    started = Clock::now();
    auto page = pageOnANewConnection(server.port(), std::chrono::seconds(6));
    EXPECT_TRUE(page && page->status == 200);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    // The silent sockets are closed by the server, not kept.
    for (int fd : silent) {
        EXPECT_TRUE(closedByServer(fd, 5));
        ::close(fd);
    }
    // The long polls still end, with the next state.
    server.publish(2, R"({"version":2})");
    for (auto& poll : polls) {
        auto reply = poll.get();
        EXPECT_TRUE(reply && reply->status == 200);
    }
}

// The answer to one request read off `fd` (its header, and as much of its
// body as its Content-Length says); "" when the connection ends first.
std::string readAnswer(int fd) {
    std::string got;
    for (;;) {
        const auto end = got.find("\r\n\r\n");
        if (end != std::string::npos) {
            const auto length = got.find("Content-Length: ");
            const std::size_t body = length == std::string::npos ? 0 : std::stoul(got.substr(length + 16));
            if (got.size() >= end + 4 + body) return got.substr(0, end + 4 + body);
        }
        pollfd one{fd, POLLIN, 0};
        char bytes[4096];
        if (::poll(&one, 1, 5000) != 1) return "";
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
        if (n <= 0) return "";
        got.append(bytes, static_cast<std::size_t>(n));
    }
}

TEST_F(PageServerTest, IdleConnectionsWaitWithoutAWorkerAndAKeptConnectionIsAnsweredAgain) {
    using Clock = std::chrono::steady_clock;
    // Several times as many sockets that send nothing as there are workers.
    // Each held a worker for its second of keep-alive, so they queued ahead
    // of the page: 300 of them kept it waiting about four seconds.
    std::vector<int> silent;
    for (int i = 0; i < 300; ++i) {
        const int fd = silentSocket(server.port());
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto started = Clock::now();
    auto page = pageOnANewConnection(server.port(), std::chrono::seconds(10));
    EXPECT_TRUE(page && page->status == 200);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    for (int fd : silent) {
        EXPECT_TRUE(closedByServer(fd, 5));
        ::close(fd);
    }

    // A connection kept open between two requests waits in between without
    // a worker, and its next request is answered on it.
    const int kept = silentSocket(server.port());
    ASSERT_GE(kept, 0);
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(::send(kept, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        const std::string answer = readAnswer(kept);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        EXPECT_NE(answer.find("kesto-secret"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ::close(kept);
}

// Whether the server ended `fd` within `seconds`, whatever it answered first.
bool endedByServerWithin(int fd, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd one{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&one, 1, static_cast<int>(left.count())) != 1) return false;
        char bytes[512];
        const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
        if (got <= 0) return true;
    }
}

TEST_F(PageServerTest, ClientsDrippingARequestAreCutAtItsDeadlineAndStarveNoOne) {
    using Clock = std::chrono::steady_clock;
    // More dripping clients than the server has workers, each sending one
    // byte of a long header every half second: each byte came well inside
    // the read time-out, so before the header had a deadline of its own they
    // held every worker for as long as they dripped.
    const std::string header = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                               "\r\nX-Slow: " + std::string(40, 'a') + "\r\n\r\n";
    std::vector<int> drips;
    for (std::size_t i = 0; i < PageServer::kWorkers + 2; ++i) {
        const int fd = silentSocket(server.port());
        ASSERT_GE(fd, 0);
        drips.push_back(fd);
    }
    const auto started = Clock::now();
    std::atomic<bool> stop{false};
    std::thread dripper([&] {
        for (std::size_t sent = 0; sent < header.size() && !stop; ++sent) {
            for (int fd : drips) ::send(fd, &header[sent], 1, MSG_NOSIGNAL);
            for (int i = 0; i < 50 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The page is served once the drippers' deadline has cut them, long
    // before their headers could end (about half a minute of drip).
    auto page = pageOnANewConnection(server.port(), std::chrono::seconds(10));
    EXPECT_TRUE(page && page->status == 200);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(PageServer::kRequestSeconds + 4));
    // Every dripping client is cut, though it goes on sending.
    const auto cutBy = started + std::chrono::seconds(PageServer::kRequestSeconds + 4);
    for (int fd : drips) {
        EXPECT_TRUE(endedByServerWithin(
            fd, std::max(std::chrono::duration_cast<std::chrono::milliseconds>(cutBy - Clock::now()),
                         std::chrono::milliseconds(1))));
    }
    stop = true;
    dripper.join();
    for (int fd : drips) ::close(fd);

    // A whole header sent at once is still answered.
    httplib::Client again("127.0.0.1", server.port());
    auto second = again.Get("/");
    EXPECT_TRUE(second && second->status == 200);
}

TEST_F(PageServerTest, TwoHundredClientsDrippingTheirRequestsHoldNoWorkerAndAreAnsweredWhenWhole) {
    using Clock = std::chrono::steady_clock;
    // Each sends a whole request one byte at a time, a byte every 15 ms:
    // steady enough to be whole well inside the request's time. Read by a
    // worker each, they took every worker for as long as they dripped and
    // the page waited seconds behind them.
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n";
    std::vector<int> drips;
    for (int i = 0; i < 200; ++i) {
        const int fd = silentSocket(server.port());
        ASSERT_GE(fd, 0);
        drips.push_back(fd);
    }
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> sentBytes{0};
    std::thread dripper([&] {
        for (std::size_t sent = 0; sent < request.size() && !stop; ++sent) {
            for (int fd : drips) ::send(fd, &request[sent], 1, MSG_NOSIGNAL);
            sentBytes = sent + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    });
    // The page, on connections of its own, while every one of them drips.
    while (sentBytes < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<Clock::duration> loads;
    for (int i = 0; i < 5; ++i) {
        const auto started = Clock::now();
        auto page = pageOnANewConnection(server.port(), std::chrono::seconds(10));
        loads.push_back(Clock::now() - started);
        EXPECT_TRUE(page && page->status == 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Behind workers held by the drippers, the first load alone waited for
    // their requests to end.
    const bool stillDripping = sentBytes < request.size();
    dripper.join();
    EXPECT_TRUE(stillDripping) << "five page loads took longer than the clients took to drip their requests";
    std::sort(loads.begin(), loads.end());
    const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count() / 1000.0; };
    RecordProperty("page_loads_ms", std::to_string(ms(loads.front())) + " to " + std::to_string(ms(loads.back())));
    EXPECT_LT(loads[loads.size() / 2], std::chrono::milliseconds(100))
        << "median page load " << ms(loads[loads.size() / 2]) << " ms";
    // Once whole, every dripped request is answered.
    int answered = 0;
    for (int fd : drips) {
        const std::string answer = readAnswer(fd);
        if (answer.rfind("HTTP/1.1 200", 0) == 0 && answer.find("kesto-secret") != std::string::npos) ++answered;
        ::close(fd);
    }
    EXPECT_EQ(answered, 200);
}

TEST_F(PageServerTest, RequestsWhoseEndCannotBeToldAreRefusedAtOnce) {
    // A body of unknown length would have to be read as it comes, one too
    // large or a header too long would only fill the room: each is answered
    // and its connection closed, before any worker or the main loop.
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"a chunked body", "POST /act HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\n", "411"},
        {"a body without its length", "POST /act HTTP/1.1\r\n" + host + "\r\n{}", "411"},
        {"a length that is no number", "POST /act HTTP/1.1\r\n" + host + "Content-Length: 1x\r\n\r\n", "400"},
        {"a body beyond the bound",
         "POST /act HTTP/1.1\r\n" + host + "content-length: " + std::to_string(PageServer::kBodyBytes + 1) +
             "\r\n\r\n",
         "413"},
        {"a header beyond the bound", "GET / HTTP/1.1\r\nX-Long: " + std::string(PageServer::kHeaderBytes, 'a'), "431"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const int fd = silentSocket(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, one.request.data(), one.request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(one.request.size()));
        const std::string answer = readAnswer(fd);
        EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + one.status, 0), 0u) << answer;
        EXPECT_TRUE(closedByServer(fd, 5));
        ::close(fd);
    }
    EXPECT_FALSE(server.hasActions());

    // Two requests sent at once on one connection, the second's body
    // following the first: both answered, in order.
    const int kept = silentSocket(server.port());
    ASSERT_GE(kept, 0);
    server.publish(3, R"({"version":3})");
    const std::string action = R"({"do":"tap"})";
    const std::string both = "GET /state HTTP/1.1\r\n" + host + "\r\nPOST /act HTTP/1.1\r\n" + host +
                             "Content-Type: application/json\r\n" + PageServer::kSecretHeader + ": " +
                             server.secret() + "\r\nContent-Length: " + std::to_string(action.size()) + "\r\n\r\n" +
                             action;
    ASSERT_EQ(::send(kept, both.data(), both.size(), MSG_NOSIGNAL), static_cast<ssize_t>(both.size()));
    const std::string state = readAnswer(kept);
    EXPECT_NE(state.find(R"({"version":3})"), std::string::npos) << state;
    auto taken = takeOne();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->body, action);
    taken[0]->answer.set_value({200, R"({"done":true})"});
    const std::string acted = readAnswer(kept);
    EXPECT_EQ(acted.rfind("HTTP/1.1 200", 0), 0u) << acted;
    EXPECT_NE(acted.find(R"({"done":true})"), std::string::npos);
    ::close(kept);
}

TEST_F(PageServerTest, ARequestNamingTwoHostsOrTwoOriginsIsRefusedWhicheverComesFirst) {
    // With two, the server would go by the first and another reader by the
    // second: another site's page could pass as the phone's own.
    const std::string port = std::to_string(server.port());
    const std::string own = "Host: 127.0.0.1:" + port + "\r\n";
    const std::string foreign = "Host: evil.example:" + port + "\r\n";
    const std::string ownOrigin = "Origin: http://127.0.0.1:" + port + "\r\n";
    const std::string foreignOrigin = "Origin: https://evil.example\r\n";
    const std::string action = R"({"do":"quit"})";
    const std::string asThePage = "Content-Type: application/json\r\n" + std::string(PageServer::kSecretHeader) +
                                  ": " + server.secret() + "\r\nContent-Length: " + std::to_string(action.size()) +
                                  "\r\n\r\n" + action;
    struct Case {
        const char* what;
        std::string request;
    };
    const Case cases[] = {
        {"its own host, then another's", "GET /state HTTP/1.1\r\n" + own + foreign + "\r\n"},
        {"another's host, then its own", "GET /state HTTP/1.1\r\n" + foreign + own + "\r\n"},
        {"its own host twice", "GET / HTTP/1.1\r\n" + own + own + "\r\n"},
        {"an action, its own origin, then another site's",
         "POST /act HTTP/1.1\r\n" + own + ownOrigin + foreignOrigin + asThePage},
        {"an action, another site's origin, then its own",
         "POST /act HTTP/1.1\r\n" + own + foreignOrigin + ownOrigin + asThePage},
        {"an action, two hosts differing in case", "POST /act HTTP/1.1\r\n" + own + "host: evil.example:" + port +
                                                       "\r\n" + ownOrigin + asThePage},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const int fd = silentSocket(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, one.request.data(), one.request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(one.request.size()));
        const std::string answer = readAnswer(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << answer;
        EXPECT_NE(answer.find("one host and at most one origin"), std::string::npos) << answer;
        ::close(fd);
    }
    EXPECT_FALSE(server.hasActions());
    // One host and one origin of its own: the page's action is taken.
    const int fd = silentSocket(server.port());
    ASSERT_GE(fd, 0);
    const std::string request = "POST /act HTTP/1.1\r\n" + own + ownOrigin + asThePage;
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    auto taken = takeOne();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->body, action);
    taken[0]->answer.set_value({200, "{}"});
    const std::string answer = readAnswer(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    ::close(fd);
}

}  // namespace
}  // namespace kesto::sim
