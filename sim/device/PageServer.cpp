#include "sim/device/PageServer.h"

#include "platform/SecureRandom.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <optional>
#include <utility>
#include <vector>

namespace kesto::sim {

namespace {

using Clock = std::chrono::steady_clock;

void closeConnection(int socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// Each request gets a worker of its own, up to PageServer::kWorkers; more
// than that wait for the first worker free. A worker stays for the next
// request once its own is answered. A connection with no request to read
// holds no worker: it waits in the waiting room (one thread polling every
// such socket) until it sends something, when it goes back to the workers,
// or until its time is up, or until PageServer::kWaitingConnections others
// wait and it has waited longest, when it is closed.
class ConnectionWorkers final : public httplib::TaskQueue {
public:
    ConnectionWorkers() {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
        room_ = std::thread([this] { watch(); });
    }
    ~ConnectionWorkers() override {
        closeRoom();
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
    }

    void enqueue(std::function<void()> job) override {
        platform::MutexLock lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < PageServer::kWorkers) {
            threads_.emplace_back([this] { work(); });
        } else {
            ready_.notify_one();
        }
    }

    // `socket` waits, holding no worker, until it has something to read:
    // then `serve` runs on a worker. It is closed unread at `deadline`.
    void awaitRequest(int socket, Clock::time_point deadline, std::function<void()> serve) {
        {
            platform::MutexLock lock(roomMutex_);
            if (!roomClosed_) {
                if (waiting_.size() >= PageServer::kWaitingConnections) {
                    closeConnection(waiting_.front().socket);
                    waiting_.pop_front();
                }
                waiting_.push_back({socket, deadline, std::move(serve)});
                socket = -1;
            }
        }
        if (socket >= 0) {
            closeConnection(socket);
            return;
        }
        wake();
    }

    // Called once the listener has stopped taking connections.
    void shutdown() override {
        closeRoom();
        std::list<std::thread> threads;
        {
            platform::MutexLock lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
        }
        ready_.notify_all();
        for (auto& thread : threads) thread.join();
    }

private:
    struct Waiting {
        int socket;
        Clock::time_point deadline;
        std::function<void()> serve;
    };

    void work() {
        pthread_setname_np(pthread_self(), "page-connection");
        platform::MutexLock lock(mutex_);
        for (;;) {
            ++idle_;
            while (!stopping_ && jobs_.empty()) lock.wait(ready_);
            --idle_;
            if (jobs_.empty()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    void wake() const {
        const char byte = 1;
        if (wake_[1] >= 0) [[maybe_unused]] auto written = ::write(wake_[1], &byte, 1);
    }

    // The waiting room's thread: polls every waiting socket (and the pipe
    // that says another came or the room closes) until one can be read or
    // its time is up.
    void watch() {
        pthread_setname_np(pthread_self(), "page-waiting");
        std::vector<pollfd> polled;
        platform::MutexLock lock(roomMutex_);
        while (!roomClosed_) {
            const auto now = Clock::now();
            auto until = now + std::chrono::seconds(1);
            polled.assign(1, pollfd{wake_[0], POLLIN, 0});
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                if (it->deadline <= now) {
                    closeConnection(it->socket);
                    it = waiting_.erase(it);
                    continue;
                }
                until = std::min(until, it->deadline);
                polled.push_back(pollfd{it->socket, POLLIN, 0});
                ++it;
            }
            lock.unlock();
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            ::poll(polled.data(), polled.size(), static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
            if (polled[0].revents != 0) {
                char drained[64];
                while (::read(wake_[0], drained, sizeof drained) > 0) {
                }
            }
            // What can be read goes to the workers (a socket closed and its
            // number taken again meanwhile is looked at again there).
            std::vector<std::function<void()>> ready;
            lock.lock();
            for (std::size_t i = 1; i < polled.size(); ++i) {
                if (polled[i].revents == 0) continue;
                const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                             [&](const Waiting& one) { return one.socket == polled[i].fd; });
                if (it == waiting_.end()) continue;
                ready.push_back(std::move(it->serve));
                waiting_.erase(it);
            }
            lock.unlock();
            for (auto& job : ready) enqueue(std::move(job));
            lock.lock();
        }
        for (const auto& one : waiting_) closeConnection(one.socket);
        waiting_.clear();
    }

    void closeRoom() {
        {
            platform::MutexLock lock(roomMutex_);
            roomClosed_ = true;
        }
        wake();
        if (room_.joinable()) room_.join();
    }

    platform::Mutex mutex_;
    std::condition_variable ready_;
    std::list<std::function<void()>> jobs_ KESTO_GUARDED_BY(mutex_);
    std::list<std::thread> threads_ KESTO_GUARDED_BY(mutex_);
    std::size_t idle_ KESTO_GUARDED_BY(mutex_) = 0;
    bool stopping_ KESTO_GUARDED_BY(mutex_) = false;

    platform::Mutex roomMutex_;
    std::list<Waiting> waiting_ KESTO_GUARDED_BY(roomMutex_);
    bool roomClosed_ KESTO_GUARDED_BY(roomMutex_) = false;
    int wake_[2] = {-1, -1};
    std::thread room_;
};


// A connection's socket as the library reads and writes it, with one more
// limit: a deadline for the whole header of a request. The library's own read
// time-out starts again with every byte, so a client sending one header byte
// every half second held a worker for as long as it liked, and 66 of them
// held every worker.
class HeaderDeadlineStream final : public httplib::Stream {
public:
    HeaderDeadlineStream(int socket, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout)
        : socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    // The header of the next request must be in by `deadline`.
    void headerBy(Clock::time_point deadline) { headerDeadline_ = deadline; }
    void headerRead() { headerDeadline_.reset(); }
    // Whether a read ended because the header's deadline passed.
    bool headerLate() const { return headerLate_; }

    // Whether a request (or the end of the connection) can be read now.
    bool requestWaiting() const { return buffered() || waitFor(POLLIN, Clock::duration::zero()) != 0; }

    bool is_readable() const override {
        if (buffered()) return true;
        auto wait = std::chrono::duration_cast<Clock::duration>(readTimeout_);
        if (headerDeadline_) {
            const auto left = *headerDeadline_ - Clock::now();
            if (left <= wait) {
                if (left <= Clock::duration::zero() || waitFor(POLLIN, left) <= 0) {
                    headerLate_ = true;
                    return false;
                }
                return true;
            }
        }
        return waitFor(POLLIN, wait) > 0;
    }

    bool is_writable() const override { return waitFor(POLLOUT, writeTimeout_) > 0; }

    ssize_t read(char* out, std::size_t size) override {
        if (!buffered()) {
            if (!is_readable()) return -1;
            ssize_t got;
            do {
                got = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) return got;
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(out, buffer_.data() + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* data, std::size_t size) override {
        if (!is_writable()) return -1;
        ssize_t sent;
        do {
            sent = ::send(socket_, data, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    int socket() const override { return socket_; }

private:
    bool buffered() const { return begin_ < end_; }

    // poll(2) for `events`, again after a signal: >0 ready, 0 time out, <0 error.
    int waitFor(short events, Clock::duration wait) const {
        const auto until = Clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            pollfd one{socket_, events, 0};
            const int ready = ::poll(&one, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (ready >= 0 || errno != EINTR) return ready;
        }
    }

    // The page listens on IPv4 loopback alone.
    void address(int (*name)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_in where{};
        socklen_t length = sizeof where;
        char text[INET_ADDRSTRLEN] = {};
        if (name(socket_, reinterpret_cast<sockaddr*>(&where), &length) != 0 || where.sin_family != AF_INET ||
            !::inet_ntop(AF_INET, &where.sin_addr, text, sizeof text))
            return;
        ip = text;
        port = ntohs(where.sin_port);
    }

    int socket_;
    std::chrono::microseconds readTimeout_;
    std::chrono::microseconds writeTimeout_;
    std::optional<Clock::time_point> headerDeadline_;
    mutable bool headerLate_ = false;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// The library's server serving each connection through a HeaderDeadlineStream
// (a request whose header is not in kHeaderTime after its first byte ends
// its connection) while it has a request to read, and leaving it to the
// waiting room of its ConnectionWorkers between requests.
class PageHttpServer final : public httplib::Server {
public:
    static constexpr auto kHeaderTime = std::chrono::seconds(PageServer::kHeaderSeconds);

    PageHttpServer() {
        // Made on the listener's thread before it takes a connection; the
        // workers it feeds read it only after it handed them a job.
        new_task_queue = [this] {
            auto* workers = new ConnectionWorkers();
            workers_.store(workers);
            return workers;
        };
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        serve(socket, keep_alive_max_count_);
        return true;
    }

    // Answers the requests `socket` has sent, at most `left` more; when it
    // has none to read, it waits for the next in the waiting room (for the
    // keep-alive time, as the library waits), holding no worker.
    void serve(socket_t socket, std::size_t left) {
        using std::chrono::microseconds;
        using std::chrono::seconds;
        HeaderDeadlineStream stream(socket, seconds(read_timeout_sec_) + microseconds(read_timeout_usec_),
                                    seconds(write_timeout_sec_) + microseconds(write_timeout_usec_));
        for (; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
            if (!stream.requestWaiting()) {
                auto* workers = workers_.load();
                if (!workers) break;
                workers->awaitRequest(socket, Clock::now() + seconds(keep_alive_timeout_sec_),
                                      [this, socket, left] { serve(socket, left); });
                return;
            }
            stream.headerBy(Clock::now() + kHeaderTime);
            bool closed = false;
            const bool served =
                process_request(stream, left == 1, closed, [&stream](httplib::Request&) { stream.headerRead(); });
            if (!served || closed || stream.headerLate()) break;
        }
        closeConnection(socket);
    }

    std::atomic<ConnectionWorkers*> workers_{nullptr};
};

std::string randomSecret() {
    std::uint8_t bytes[24];
    platform::SystemRandomSource source;
    if (!source.fill(bytes, sizeof bytes)) return "";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string secret;
    for (std::uint8_t byte : bytes) {
        secret.push_back(kHex[byte >> 4]);
        secret.push_back(kHex[byte & 15]);
    }
    return secret;
}

// The same text, compared in a time that does not tell how much of it matched.
bool sameSecret(const std::string& given, const std::string& secret) {
    if (given.size() != secret.size() || secret.empty()) return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < secret.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return differ == 0;
}

// The media type of a Content-Type, lower case, without its parameters.
std::string mediaType(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

}  // namespace

void PageServer::refuse(const httplib::Request& in, httplib::Response& out, const std::string& why) {
    out.status = 403;
    out.set_header("Cache-Control", "no-store");
    out.set_content("{\"error\":\"" + why + "\"}", "application/json");
    platform::MutexLock lock(mutex_);
    if (refusals_.size() < kRefusalsKept) refusals_.push_back(in.method + " " + in.path + ": " + why);
}

PageServer::PageServer(std::string page) : page_(std::move(page)), secret_(randomSecret()) {
    // Without a secret no action could be told from another site's: none is taken.
    const auto mark = page_.find(kSecretMark);
    if (mark != std::string::npos) page_.replace(mark, std::string(kSecretMark).size(), secret_);
}

PageServer::~PageServer() { stop(); }

std::string PageServer::address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

bool PageServer::fromLoopback(const std::string& remote, const std::string& host) const {
    const std::string port = ":" + std::to_string(port_);
    return remote == "127.0.0.1" && (host == "127.0.0.1" + port || host == "localhost" + port);
}

std::string PageServer::refusal(const std::string& remote, const std::string& host, const std::string& origin) const {
    if (!fromLoopback(remote, host)) return "the phone's page answers only its own address on loopback";
    // A browser names the page a request comes from; a request of the page's
    // own address (or none, as a typed address or the page's own reads have)
    // is the page's.
    const std::string port = ":" + std::to_string(port_);
    if (!origin.empty() && origin != "http://127.0.0.1" + port && origin != "http://localhost" + port)
        return "a request from another site is refused";
    return "";
}

std::string PageServer::actionRefusal(const std::string& contentType, const std::string& secret) const {
    if (mediaType(contentType) != "application/json") return "an action is sent as application/json";
    if (!sameSecret(secret, secret_)) return "an action carries the secret of the phone's page";
    return "";
}

bool PageServer::start(int port) {
    if (server_) return true;
    server_ = std::make_unique<PageHttpServer>();
    server_->set_tcp_nodelay(true);
    // A socket that sends no request for a second is closed, and so is one
    // that stops sending in the middle of one for two, or whose request's
    // header is not in two seconds after its first byte (PageHttpServer).
    server_->set_keep_alive_timeout(1);
    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(5, 0);
    server_->set_payload_max_length(1 << 20);
    // The listening socket: the library's own options, and kept to give it a
    // longer queue of connections than the library's five once it listens
    // (a burst of connections would wait seconds for their turn).
    int listening = -1;
    server_->set_socket_options([&listening](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });
    server_->set_pre_routing_handler([this](const httplib::Request& in, httplib::Response& out) {
        const std::string why = refusal(in.remote_addr, in.get_header_value("Host"), in.get_header_value("Origin"));
        if (why.empty()) return httplib::Server::HandlerResponse::Unhandled;
        refuse(in, out, why);
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->Get("/", [this](const httplib::Request&, httplib::Response& out) {
        out.set_header("Cache-Control", "no-store");
        out.set_content(page_, "text/html; charset=utf-8");
    });
    server_->Get("/state", [this](const httplib::Request& in, httplib::Response& out) {
        std::uint64_t after = 0;
        if (in.has_param("after")) after = std::strtoull(in.get_param_value("after").c_str(), nullptr, 10);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPollSeconds);
        platform::MutexLock lock(mutex_);
        // Past kPolls waiting, a poll is answered at once.
        if (polling_ < kPolls) {
            ++polling_;
            while (!stopping_ && version_ <= after && lock.waitUntil(published_, deadline)) {
            }
            --polling_;
        }
        out.set_header("Cache-Control", "no-store");
        out.set_content(state_, "application/json");
    });
    server_->Get("/screen.png", [this](const httplib::Request&, httplib::Response& out) {
        std::shared_ptr<const std::string> png;
        {
            platform::MutexLock lock(mutex_);
            png = png_;
        }
        if (!png) {
            out.status = 404;
            return;
        }
        out.set_header("Cache-Control", "no-store");
        out.set_content(*png, "image/png");
    });
    server_->Post("/act", [this](const httplib::Request& in, httplib::Response& out) {
        if (const std::string why = actionRefusal(in.get_header_value("Content-Type"), in.get_header_value(kSecretHeader));
            !why.empty()) {
            refuse(in, out, why);
            return;
        }
        auto action = std::make_unique<Action>();
        action->body = in.body;
        auto answer = action->answer.get_future();
        {
            platform::MutexLock lock(mutex_);
            if (stopping_) {
                out.status = 503;
                return;
            }
            actions_.push_back(std::move(action));
        }
        if (answer.wait_for(std::chrono::seconds(kActionSeconds)) != std::future_status::ready) {
            out.status = 504;
            out.set_content("{\"error\":\"the phone did not answer in time\"}", "application/json");
            return;
        }
        const Answer reply = answer.get();
        out.status = reply.status;
        out.set_content(reply.body, "application/json");
    });
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        server_.reset();
        port_ = 0;
        return false;
    }
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the listener runs would not reach it.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PageServer::stop() {
    std::deque<std::unique_ptr<Action>> left;
    {
        platform::MutexLock lock(mutex_);
        stopping_ = true;
        left.swap(actions_);
    }
    published_.notify_all();
    for (auto& action : left) action->answer.set_value({503, "{\"error\":\"the phone was turned off\"}"});
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::vector<std::unique_ptr<PageServer::Action>> PageServer::take() {
    platform::MutexLock lock(mutex_);
    std::vector<std::unique_ptr<Action>> taken;
    while (!actions_.empty()) {
        taken.push_back(std::move(actions_.front()));
        actions_.pop_front();
    }
    return taken;
}

std::vector<std::string> PageServer::takeRefusals() {
    platform::MutexLock lock(mutex_);
    return std::exchange(refusals_, {});
}

int PageServer::pollsWaiting() const {
    platform::MutexLock lock(mutex_);
    return polling_;
}

bool PageServer::hasActions() const {
    platform::MutexLock lock(mutex_);
    return !actions_.empty();
}

void PageServer::publish(std::uint64_t version, std::string state, std::shared_ptr<const std::string> png) {
    {
        platform::MutexLock lock(mutex_);
        version_ = version;
        state_ = std::move(state);
        if (png) png_ = std::move(png);
    }
    published_.notify_all();
}

}  // namespace kesto::sim
