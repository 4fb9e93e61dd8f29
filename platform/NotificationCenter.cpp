#include "platform/NotificationCenter.h"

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
    byName_[observer->name].emplace(observer->token, observer);
    byOwner_[owner].insert(observer->token);
    observers_.emplace(observer->token, observer);
    return observer->token;
}

std::shared_ptr<NotificationCenter::Observer> NotificationCenter::unregister(Token token) {
    const auto found = observers_.find(token);
    if (found == observers_.end()) return nullptr;
    std::shared_ptr<Observer> observer = std::move(found->second);
    observers_.erase(found);
    if (auto named = byName_.find(observer->name); named != byName_.end()) {
        named->second.erase(token);
        if (named->second.empty()) byName_.erase(named);
    }
    if (auto owned = byOwner_.find(observer->owner); owned != byOwner_.end()) {
        owned->second.erase(token);
        if (owned->second.empty()) byOwner_.erase(owned);
    }
    return observer;
}

void NotificationCenter::removeObserver(Token token) {
    std::shared_ptr<Observer> removed;
    {
        std::lock_guard lock(mutex_);
        removed = unregister(token);
    }
    if (removed) removed->active = false;
}

void NotificationCenter::removeObserver(const void* owner) {
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(mutex_);
        const auto owned = byOwner_.find(owner);
        if (owned == byOwner_.end()) return;
        const std::set<Token> tokens = owned->second;
        for (Token token : tokens) removed.push_back(unregister(token));
    }
    for (auto& o : removed) o->active = false;
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name, const void* sender) {
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(mutex_);
        const auto owned = byOwner_.find(owner);
        if (owned == byOwner_.end()) return;
        std::vector<Token> matching;
        for (Token token : owned->second) {
            const Observer& o = *observers_.at(token);
            if (o.name == name && (sender == nullptr || o.sender == sender)) matching.push_back(token);
        }
        for (Token token : matching) removed.push_back(unregister(token));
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
        if (const auto named = byName_.find(name); named != byName_.end()) {
            for (const auto& [token, o] : named->second) {
                if (o->sender == nullptr || o->sender == sender) targets.push_back(o);
            }
        }
    }
    // The snapshot keeps each handler alive while it runs, even if it removes itself.
    for (const auto& o : targets) {
        if (o->active && o->handler) o->handler(note);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto named = byName_.find(name);
    return named == byName_.end() ? 0 : named->second.size();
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
