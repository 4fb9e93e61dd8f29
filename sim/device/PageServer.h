#pragma once
// The server of the device's browser page: plain HTTP on 127.0.0.1 only, on a
// port it chooses (or the one asked for). Its listener threads never touch
// the app. A request that acts on the phone ("POST /act" with a JSON body)
// waits in a queue until the device's main loop takes it (take()) and
// answers it; the page's state and the picture of the screen are served
// from what the main loop last published, and a request for the state may
// wait (long poll) until the main loop publishes a newer one.
//
// Only the page itself may act on the phone, so no other site a browser has
// open can reach it: a request whose Host is not the loopback address and
// port, or that comes from elsewhere than loopback, or whose Origin is not
// the page's own, is refused; an action must also be JSON ("Content-Type:
// application/json", which another site cannot send without asking first)
// and carry the secret the page received when it loaded (a random one per
// run, in the page's text, which no other site can read; never in a URL).
// Refusals are answered 403 with the reason.
//
// A connection holds a worker of its own (at most kWorkers at once) only
// while one whole request of it is answered, so a long poll holds up no
// other request. Until its request is whole, and between requests, a
// connection waits in a waiting room that one thread polls and reads, so
// sockets that send nothing, or send their request a byte at a time, do not
// stand between the page and the workers, however many they are. One that
// sends nothing is closed after a second (and the one that waited longest
// once kWaitingConnections wait), one whose request is not whole
// kRequestSeconds after its first byte is closed (however steadily it drips),
// a request with a body of unknown length or beyond kBodyBytes, or a header
// beyond kHeaderBytes, is refused, and at most kPolls long polls wait at once
// (one more is answered at once).
#include "platform/ThreadSafety.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace kesto::sim {

// The answer to one action of the page.
struct PageAnswer {
    int status = 200;
    std::string body;  // JSON
};

class PageServer {
public:
    using Answer = PageAnswer;
    // One action of the page, for the main loop to carry out.
    struct Action {
        std::string body;  // the JSON the page sent
        std::promise<Answer> answer;
    };

    // `page` is the one HTML file served at "/"; the run's secret is put
    // where it says kSecretMark.
    explicit PageServer(std::string page);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: a free port); false when it cannot.
    bool start(int port = 0);
    // Ends the listener; actions still waiting are answered 503.
    void stop();
    int port() const { return port_; }
    // The secret an action carries in kSecretHeader.
    const std::string& secret() const { return secret_; }
    std::string address() const;

    // ---- main loop side
    // The actions that came since the last call, oldest first.
    std::vector<std::unique_ptr<Action>> take();
    bool hasActions() const;
    // How many long polls for the state wait now.
    int pollsWaiting() const;
    // Why requests were refused since the last call, oldest first, so the
    // device can tell it (at most kRefusalsKept are kept between calls).
    std::vector<std::string> takeRefusals();
    // A new state (a JSON object whose "version" is `version`) and, when
    // given, a new picture of the screen (PNG).
    void publish(std::uint64_t version, std::string state, std::shared_ptr<const std::string> png = nullptr);

    // How long a long poll for the state waits, and how long an action waits
    // for the main loop, in seconds.
    static constexpr int kPollSeconds = 10;
    static constexpr int kActionSeconds = 300;
    static constexpr int kPolls = 16;
    static constexpr int kRequestSeconds = 2;
    static constexpr std::size_t kHeaderBytes = 64 * 1024;
    static constexpr std::size_t kBodyBytes = 1 << 20;
    static constexpr std::size_t kRefusalsKept = 20;
    static constexpr std::size_t kWorkers = 64;
    static constexpr std::size_t kWaitingConnections = 512;
    static constexpr const char* kSecretMark = "%KESTO_PAGE_SECRET%";
    static constexpr const char* kSecretHeader = "X-Kesto-Secret";

private:
    // Whether "name:port" is this server's address on loopback.
    bool isOwnAddress(std::string_view hostAndPort) const;
    // Why a request is refused before it is routed; "" when it is the page's own.
    std::string refusal(const httplib::Request& in) const;
    std::string actionRefusal(const std::string& contentType, const std::string& secret) const;
    // Answers 403 with `why` and keeps it for takeRefusals().
    void refuse(const httplib::Request& in, httplib::Response& out, const std::string& why);

    std::string page_;
    std::string secret_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable platform::Mutex mutex_;
    std::condition_variable published_;
    bool stopping_ KESTO_GUARDED_BY(mutex_) = false;
    std::deque<std::unique_ptr<Action>> actions_ KESTO_GUARDED_BY(mutex_);
    int polling_ KESTO_GUARDED_BY(mutex_) = 0;
    std::vector<std::string> refusals_ KESTO_GUARDED_BY(mutex_);
    std::uint64_t version_ KESTO_GUARDED_BY(mutex_) = 0;
    std::string state_ KESTO_GUARDED_BY(mutex_) = "{\"version\":0}";
    std::shared_ptr<const std::string> png_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace kesto::sim
