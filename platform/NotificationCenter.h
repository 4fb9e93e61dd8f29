#pragma once
// Broadcasts named notifications inside the process. Observers register for a name
// and optionally one sender (nullptr: any sender), under an opaque owner pointer
// (usually the observing object's `this`); registration answers a token. Delivery is
// synchronous, on the posting thread, in registration order. Removing observers and
// adding new ones while a post is being delivered is safe: a removed observer is not
// called later in that post, an added one is first called by the next post.
// The centre holds its handlers strongly; an owner removes itself (by owner or
// token) before it goes away. Every post is logged for tests (name, sender, user
// info). The default centre is shared and resettable between tests.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Value;

struct Notification {
    std::string name;
    const void* sender = nullptr;              // opaque; nullptr when posted without one
    std::shared_ptr<const Value> userInfo;     // an object value, or nullptr (none)
};

class NotificationCenter {
public:
    using Token = uint64_t;  // 0 is never issued
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Registers `handler` for `name`, posted by `sender` (nullptr: by anyone).
    Token addObserver(const void* owner, std::string name, const void* sender, Handler handler);
    // Removes one registration; unknown tokens are ignored.
    void removeObserver(Token token);
    // Removes every registration of `owner`.
    void removeObserver(const void* owner);
    // Removes the registrations of `owner` for `name`; with a sender, only those
    // registered for that sender.
    void removeObserver(const void* owner, const std::string& name, const void* sender = nullptr);

    void post(const std::string& name, const void* sender = nullptr,
              std::shared_ptr<const Value> userInfo = nullptr);

    // Registrations currently listening to `name` (any sender).
    size_t observerCount(const std::string& name) const;
    size_t observerCount() const;
    // The posts since creation or clearPosts(), oldest first; only the latest
    // kPostLogLimit are kept, so a long-running app does not grow without end.
    std::vector<Notification> posts() const;
    // The names of the posts, oldest first.
    std::vector<std::string> postedNames() const;
    void clearPosts();

    static constexpr size_t kPostLogLimit = 1000;

    static NotificationCenter& defaultCenter();
    // Replaces the default centre by an empty one.
    static void resetDefaultCenter();

private:
    struct Observer;
    using ByToken = std::map<Token, std::shared_ptr<Observer>>;  // tokens rise: registration order
    // Drops one registration from every index (under the lock) and hands it back.
    std::shared_ptr<Observer> unregister(Token token);

    mutable std::mutex mutex_;
    std::unordered_map<Token, std::shared_ptr<Observer>> observers_;
    std::unordered_map<std::string, ByToken> byName_;
    std::unordered_map<const void*, std::set<Token>> byOwner_;
    std::deque<Notification> log_;
    Token nextToken_ = 1;
};

}  // namespace platform
