#include "platform/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

struct NotificationCenter::Observer {
    Token token;
    const void* owner;
    std::string name;
    const void* sender;
    Handler handler;
    std::atomic<bool> active{true};  // cleared on removal, also mid-post
};

NotificationCenter::Token NotificationCenter::addObserver(const void* owner, std::string name,
                                                          const void* sender, Handler handler) {
    auto observer = std::make_shared<Observer>();
    observer->owner = owner;
    observer->name = std::move(name);
    observer->sender = sender;
    observer->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    observer->token = nextToken_++;
    observers_.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(Token token) {
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::stable_partition(observers_.begin(), observers_.end(),
                                        [&](const auto& o) { return o->token != token; });
        removed.assign(std::make_move_iterator(it), std::make_move_iterator(observers_.end()));
        observers_.erase(it, observers_.end());
    }
    for (auto& o : removed) o->active = false;
}

void NotificationCenter::removeObserver(const void* owner) {
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::stable_partition(observers_.begin(), observers_.end(),
                                        [&](const auto& o) { return o->owner != owner; });
        removed.assign(std::make_move_iterator(it), std::make_move_iterator(observers_.end()));
        observers_.erase(it, observers_.end());
    }
    for (auto& o : removed) o->active = false;
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name, const void* sender) {
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::stable_partition(observers_.begin(), observers_.end(), [&](const auto& o) {
            return !(o->owner == owner && o->name == name && (sender == nullptr || o->sender == sender));
        });
        removed.assign(std::make_move_iterator(it), std::make_move_iterator(observers_.end()));
        observers_.erase(it, observers_.end());
    }
    for (auto& o : removed) o->active = false;
}

void NotificationCenter::post(const std::string& name, const void* sender,
                              std::shared_ptr<const Value> userInfo) {
    Notification note{name, sender, std::move(userInfo)};
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(note);
        if (log_.size() > kPostLogLimit) log_.pop_front();
        for (const auto& o : observers_) {
            if (o->name == name && (o->sender == nullptr || o->sender == sender)) targets.push_back(o);
        }
    }
    // The snapshot keeps each handler alive while it runs, even if it removes itself.
    for (const auto& o : targets) {
        if (o->active && o->handler) o->handler(note);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o->name == name; }));
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return observers_.size();
}

std::vector<Notification> NotificationCenter::posts() const {
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
}

std::vector<std::string> NotificationCenter::postedNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(log_.size());
    for (const auto& n : log_) names.push_back(n.name);
    return names;
}

void NotificationCenter::clearPosts() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

namespace {

struct DefaultCenter {
    std::mutex mutex;
    std::shared_ptr<NotificationCenter> center;
};

DefaultCenter& defaultState() {
    static DefaultCenter s;
    return s;
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    auto& s = defaultState();
    std::lock_guard lock(s.mutex);
    if (!s.center) s.center = std::make_shared<NotificationCenter>();
    return *s.center;
}

void NotificationCenter::resetDefaultCenter() {
    std::shared_ptr<NotificationCenter> old;
    {
        auto& s = defaultState();
        std::lock_guard lock(s.mutex);
        old = std::exchange(s.center, std::make_shared<NotificationCenter>());
    }
}

}  // namespace platform
