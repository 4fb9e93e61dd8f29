#include "sim/device/PageServer.h"

#include <httplib.h>

#include <chrono>

namespace kesto::sim {

PageServer::PageServer(std::string page) : page_(std::move(page)) {}

PageServer::~PageServer() { stop(); }

std::string PageServer::address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

bool PageServer::fromLoopback(const std::string& remote, const std::string& host) const {
    const std::string port = ":" + std::to_string(port_);
    return remote == "127.0.0.1" && (host == "127.0.0.1" + port || host == "localhost" + port);
}

bool PageServer::start(int port) {
    if (server_) return true;
    server_ = std::make_unique<httplib::Server>();
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_timeout(1);
    server_->set_payload_max_length(1 << 20);
    server_->set_pre_routing_handler([this](const httplib::Request& in, httplib::Response& out) {
        if (fromLoopback(in.remote_addr, in.get_header_value("Host"))) return httplib::Server::HandlerResponse::Unhandled;
        out.status = 403;
        out.set_content("loopback only\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->Get("/", [this](const httplib::Request&, httplib::Response& out) {
        out.set_header("Cache-Control", "no-store");
        out.set_content(page_, "text/html; charset=utf-8");
    });
    server_->Get("/state", [this](const httplib::Request& in, httplib::Response& out) {
        std::uint64_t after = 0;
        if (in.has_param("after")) after = std::strtoull(in.get_param_value("after").c_str(), nullptr, 10);
        std::unique_lock lock(mutex_);
        published_.wait_for(lock, std::chrono::seconds(kPollSeconds), [&] { return stopping_ || version_ > after; });
        out.set_header("Cache-Control", "no-store");
        out.set_content(state_, "application/json");
    });
    server_->Get("/screen.png", [this](const httplib::Request&, httplib::Response& out) {
        std::shared_ptr<const std::string> png;
        {
            std::lock_guard lock(mutex_);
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
        auto action = std::make_unique<Action>();
        action->body = in.body;
        auto answer = action->answer.get_future();
        {
            std::lock_guard lock(mutex_);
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
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() before the listener runs would not reach it.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PageServer::stop() {
    std::deque<std::unique_ptr<Action>> left;
    {
        std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    std::vector<std::unique_ptr<Action>> taken;
    while (!actions_.empty()) {
        taken.push_back(std::move(actions_.front()));
        actions_.pop_front();
    }
    return taken;
}

bool PageServer::hasActions() const {
    std::lock_guard lock(mutex_);
    return !actions_.empty();
}

void PageServer::publish(std::uint64_t version, std::string state, std::shared_ptr<const std::string> png) {
    {
        std::lock_guard lock(mutex_);
        version_ = version;
        state_ = std::move(state);
        if (png) png_ = std::move(png);
    }
    published_.notify_all();
}

}  // namespace kesto::sim
