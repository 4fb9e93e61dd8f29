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
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kesto::sim {

namespace {

using Clock = std::chrono::steady_clock;

void closeConnection(int socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// A request as the waiting room read it: the connection, its bytes (the
// whole request, and whatever the client sent after it), and how many more
// requests the connection may make.
struct WholeRequest {
    int socket = -1;
    std::string bytes;
    std::size_t left = 0;
};

// Where a request read so far ends.
struct RequestEnd {
    enum class Kind { Partial, Whole, Refused } kind = Kind::Partial;
    std::size_t size = 0;          // of the whole request
    const char* refusal = nullptr;  // the answer's status line when refused
    bool waitsToContinue = false;   // its header is in and it asks to be told to send its body
};

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmedValue(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.remove_suffix(1);
    return value;
}

// How much of `bytes` is the first request, read as the library reads it:
// the header up to its empty line and, for the methods whose body the
// library reads, as many bytes as its Content-Length says. A body of unknown
// length (chunked, or no length) would have to be read as it comes, so it is
// refused, as is a header or a body beyond what the page ever sends.
RequestEnd requestEnd(const std::string& bytes) {
    RequestEnd end;
    const auto headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string::npos) {
        if (bytes.size() > PageServer::kHeaderBytes) {
            end.kind = RequestEnd::Kind::Refused;
            end.refusal = "431 Request Header Fields Too Large";
        }
        return end;
    }
    const std::string_view header(bytes.data(), headerEnd + 2);
    const std::string_view method = header.substr(0, header.find(' '));
    bool chunked = false, continues = false;
    std::optional<std::string_view> length;
    for (std::size_t line = header.find("\r\n") + 2; line < header.size();) {
        const std::size_t next = header.find("\r\n", line);
        const std::string_view field = header.substr(line, next - line);
        line = next + 2;
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = field.substr(0, colon), value = trimmedValue(field.substr(colon + 1));
        if (sameName(name, "Content-Length") && !length) length = value;
        if (sameName(name, "Transfer-Encoding")) chunked = true;
        if (sameName(name, "Expect") && sameName(value, "100-continue")) continues = true;
    }
    std::size_t body = 0;
    if (method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI" || method == "DELETE") {
        if (chunked || !length) {
            end.kind = RequestEnd::Kind::Refused;
            end.refusal = "411 Length Required";
            return end;
        }
        const auto [last, problem] = std::from_chars(length->data(), length->data() + length->size(), body);
        if (problem != std::errc() || last != length->data() + length->size() || length->empty()) {
            end.kind = RequestEnd::Kind::Refused;
            end.refusal = "400 Bad Request";
            return end;
        }
        if (body > PageServer::kBodyBytes) {
            end.kind = RequestEnd::Kind::Refused;
            end.refusal = "413 Payload Too Large";
            return end;
        }
    }
    end.size = headerEnd + 4 + body;
    if (bytes.size() >= end.size) end.kind = RequestEnd::Kind::Whole;
    else end.waitsToContinue = continues;
    return end;
}

// A short answer sent from the waiting room, where nothing may block: a
// client that does not take it loses it.
void answerAndClose(int socket, const char* statusLine) {
    const std::string answer =
        std::string("HTTP/1.1 ") + statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] auto sent = ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    closeConnection(socket);
}

// A connection holds a worker only while a whole request of it is answered,
// up to PageServer::kWorkers at once; more wait for the first worker free.
// Everything before that happens in the waiting room, one thread polling
// every connection: it reads what each sends until a request is whole, then
// hands it to the workers. So a client that sends nothing, or sends its
// request a byte at a time, holds no worker, however many do it. A
// connection is closed when it sends nothing for the keep-alive time, when
// its request is not whole PageServer::kRequestSeconds after its first byte,
// or when PageServer::kWaitingConnections others wait and it has waited
// longest.
class ConnectionWorkers final : public httplib::TaskQueue {
public:
    using Serve = std::function<void(WholeRequest)>;

    ConnectionWorkers(Serve serve, Clock::duration keepAlive) : serve_(std::move(serve)), keepAlive_(keepAlive) {
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
        room_ = std::thread([this] { watch(); });
    }
    ~ConnectionWorkers() override {
        closeRoom();
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
    }

    // The library hands each connection it accepts here, on its listening
    // thread; the job only takes it into the waiting room, so it runs there
    // and then, and taking a connection never waits for a worker.
    void enqueue(std::function<void()> job) override { job(); }

    // `socket` waits in the room, holding no worker, until a request of it
    // is whole (`bytes` is what it sent after the last one): then it is
    // served on a worker, with `left` more requests allowed after it.
    void awaitRequest(int socket, std::string bytes, std::size_t left) {
        const RequestEnd end = requestEnd(bytes);
        if (end.kind == RequestEnd::Kind::Whole) {
            dispatch({socket, std::move(bytes), left});
            return;
        }
        if (end.kind == RequestEnd::Kind::Refused) {
            answerAndClose(socket, end.refusal);
            return;
        }
        const auto deadline = Clock::now() + (bytes.empty() ? keepAlive_ : kRequestTime);
        {
            platform::MutexLock lock(roomMutex_);
            if (!roomClosed_) {
                if (waiting_.size() >= PageServer::kWaitingConnections) {
                    closeConnection(waiting_.front().request.socket);
                    waiting_.pop_front();
                }
                waiting_.push_back({{socket, std::move(bytes), left}, deadline, false});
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
        // Requests handed over while the workers ended are not answered.
        platform::MutexLock lock(mutex_);
        for (const auto& request : requests_) closeConnection(request.socket);
        requests_.clear();
    }

private:
    static constexpr auto kRequestTime = std::chrono::seconds(PageServer::kRequestSeconds);

    struct Waiting {
        WholeRequest request;  // not whole yet
        Clock::time_point deadline;
        bool toldToContinue;
    };

    void dispatch(WholeRequest request) {
        platform::MutexLock lock(mutex_);
        if (stopping_) {
            closeConnection(request.socket);
            return;
        }
        requests_.push_back(std::move(request));
        if (requests_.size() > idle_ && threads_.size() < PageServer::kWorkers) {
            threads_.emplace_back([this] { work(); });
        } else {
            ready_.notify_one();
        }
    }

    void work() {
        pthread_setname_np(pthread_self(), "page-connection");
        platform::MutexLock lock(mutex_);
        for (;;) {
            ++idle_;
            while (!stopping_ && requests_.empty()) lock.wait(ready_);
            --idle_;
            if (requests_.empty()) return;
            auto request = std::move(requests_.front());
            requests_.pop_front();
            lock.unlock();
            serve_(std::move(request));
            lock.lock();
        }
    }

    void wake() const {
        const char byte = 1;
        if (wake_[1] >= 0) [[maybe_unused]] auto written = ::write(wake_[1], &byte, 1);
    }

    // Reads what `one` has sent. False when the connection is over: closed
    // by the client, refused, or its request whole (moved into `whole`).
    bool readInto(Waiting& one, std::vector<WholeRequest>& whole) {
        char bytes[4096];
        for (;;) {
            const ssize_t got = ::recv(one.request.socket, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (got <= 0) {
                closeConnection(one.request.socket);
                return false;
            }
            // The request's time runs from its first byte.
            if (one.request.bytes.empty()) one.deadline = Clock::now() + kRequestTime;
            one.request.bytes.append(bytes, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof bytes) break;
        }
        const RequestEnd end = requestEnd(one.request.bytes);
        if (end.kind == RequestEnd::Kind::Whole) {
            whole.push_back(std::move(one.request));
            return false;
        }
        if (end.kind == RequestEnd::Kind::Refused) {
            answerAndClose(one.request.socket, end.refusal);
            return false;
        }
        if (end.waitsToContinue && !one.toldToContinue) {
            // The library says it again when it reads the request; a client
            // takes any number of these interim answers.
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] auto sent =
                ::send(one.request.socket, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            one.toldToContinue = true;
        }
        return true;
    }

    // The waiting room's thread: polls every waiting socket (and the pipe
    // that says another came or the room closes), reads what comes, and
    // hands each request that is whole to the workers.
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
                    closeConnection(it->request.socket);
                    it = waiting_.erase(it);
                    continue;
                }
                until = std::min(until, it->deadline);
                polled.push_back(pollfd{it->request.socket, POLLIN, 0});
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
            // The sockets that can be read (one closed and its number taken
            // again meanwhile is read as the newcomer it now is, which at
            // worst finds nothing to read).
            std::vector<int> readable;
            for (std::size_t i = 1; i < polled.size(); ++i)
                if (polled[i].revents != 0) readable.push_back(polled[i].fd);
            std::sort(readable.begin(), readable.end());
            std::vector<WholeRequest> whole;
            lock.lock();
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                if (std::binary_search(readable.begin(), readable.end(), it->request.socket) && !readInto(*it, whole))
                    it = waiting_.erase(it);
                else
                    ++it;
            }
            lock.unlock();
            for (auto& request : whole) dispatch(std::move(request));
            lock.lock();
        }
        for (const auto& one : waiting_) closeConnection(one.request.socket);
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

    const Serve serve_;
    const Clock::duration keepAlive_;

    platform::Mutex mutex_;
    std::condition_variable ready_;
    std::deque<WholeRequest> requests_ KESTO_GUARDED_BY(mutex_);
    std::list<std::thread> threads_ KESTO_GUARDED_BY(mutex_);
    std::size_t idle_ KESTO_GUARDED_BY(mutex_) = 0;
    bool stopping_ KESTO_GUARDED_BY(mutex_) = false;

    platform::Mutex roomMutex_;
    std::list<Waiting> waiting_ KESTO_GUARDED_BY(roomMutex_);
    bool roomClosed_ KESTO_GUARDED_BY(roomMutex_) = false;
    int wake_[2] = {-1, -1};
    std::thread room_;
};

// One whole request as the library reads it: from the bytes the waiting
// room read, never from the socket, so answering it waits on no client.
// Answers are written to the socket (for at most the write time-out each).
class WholeRequestStream final : public httplib::Stream {
public:
    WholeRequestStream(int socket, std::string bytes, std::chrono::microseconds writeTimeout)
        : socket_(socket), bytes_(std::move(bytes)), writeTimeout_(writeTimeout) {}

    // What the client sent after the request the library read.
    std::string rest() && { return std::move(bytes_).substr(std::min(read_, bytes_.size())); }

    bool is_readable() const override { return read_ < bytes_.size(); }
    bool is_writable() const override { return waitFor(POLLOUT, writeTimeout_) > 0; }

    ssize_t read(char* out, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size() - read_);
        std::memcpy(out, bytes_.data() + read_, n);
        read_ += n;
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
    std::string bytes_;
    std::size_t read_ = 0;
    std::chrono::microseconds writeTimeout_;
};

// The library's server answering each connection's whole requests, read by
// the waiting room of its ConnectionWorkers, one at a time on a worker.
class PageHttpServer final : public httplib::Server {
public:
    PageHttpServer() {
        // Made on the listener's thread before it takes a connection; the
        // workers it feeds read it only after it handed them a job.
        new_task_queue = [this] {
            auto* workers = new ConnectionWorkers([this](WholeRequest request) { serve(std::move(request)); },
                                                  std::chrono::seconds(keep_alive_timeout_sec_));
            workers_.store(workers);
            return workers;
        };
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        auto* workers = workers_.load();
        if (!workers) {
            closeConnection(socket);
            return true;
        }
        workers->awaitRequest(socket, "", keep_alive_max_count_);
        return true;
    }

    // Answers one whole request; the connection goes back to the waiting
    // room for its next one (with what the client sent after this one).
    void serve(WholeRequest request) {
        WholeRequestStream stream(request.socket, std::move(request.bytes),
                                  std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
        bool closed = false;
        const bool served = process_request(stream, request.left <= 1, closed, [](httplib::Request&) {});
        auto* workers = workers_.load();
        if (!served || closed || request.left <= 1 || svr_sock_ == INVALID_SOCKET || !workers) {
            closeConnection(request.socket);
            return;
        }
        workers->awaitRequest(request.socket, std::move(stream).rest(), request.left - 1);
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

bool PageServer::isOwnAddress(std::string_view hostAndPort) const {
    const auto colon = hostAndPort.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view name = hostAndPort.substr(0, colon);
    return (name == "127.0.0.1" || name == "localhost") && hostAndPort.substr(colon + 1) == std::to_string(port_);
}

std::string PageServer::refusal(const httplib::Request& in) const {
    // One host and at most one origin: with two, the server would read the
    // first and another reader (a proxy, the browser's own checks) might go
    // by the second, so a page of another site could pass as this one's.
    if (in.get_header_value_count("Host") != 1 || in.get_header_value_count("Origin") > 1)
        return "a request names one host and at most one origin";
    if (in.remote_addr != "127.0.0.1" || !isOwnAddress(in.get_header_value("Host")))
        return "the phone's page answers only its own address on loopback";
    // A browser names the page a request comes from; a request of the page's
    // own address (or none, as a typed address or the page's own reads have)
    // is the page's.
    constexpr std::string_view kScheme = "http://";
    const std::string origin = in.get_header_value("Origin");
    if (!origin.empty() && !(origin.starts_with(kScheme) && isOwnAddress(std::string_view(origin).substr(kScheme.size()))))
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
    // whose request is not whole kRequestSeconds after its first byte
    // (ConnectionWorkers).
    server_->set_keep_alive_timeout(1);
    server_->set_write_timeout(5, 0);
    server_->set_payload_max_length(kBodyBytes);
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
        const std::string why = refusal(in);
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
