#pragma once
// Broadcasts named notifications inside the process. Observers register for a name
// and optionally one sender (nullptr: any sender), under an opaque owner pointer
// (usually the observing object's `this`); registration answers a token. Delivery is
// synchronous, on the posting thread, in registration order. Removing observers and
// adding new ones while a post is being delivered is safe: a removed observer is not
// called later in that post, an added one is first called by the next post.
// The centre holds its handlers strongly. An observer registered with observe()
// is held by the Subscription it answers and goes away with it; one registered
// with addObserver() is removed by its owner (by owner or token) before the owner
// goes away. Every post is logged for tests (name, sender, user info). The
// default centre is shared and resettable between tests.
//
// Threads: an observer is the main thread's unless it was registered with
// observeOnAnyThread(); a post that would reach a main thread's observer from
// another thread stops a sanitizer build (KESTO_MAIN_THREAD_ONLY), as do
// registering an observer and removing an owner's observers off the main
// thread. A subscription may still end on any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "platform/ThreadSafety.h"

namespace platform {

class Value;

// Entries of the user information that are objects of the app rather than
// property-list values (a person, a card), by key; the receiver knows the type.
using UserObjects = std::vector<std::pair<std::string, std::shared_ptr<void>>>;

struct Notification {
    std::string name;
    const void* sender = nullptr;              // opaque; nullptr when posted without one
    std::shared_ptr<const Value> userInfo;     // an object value, or nullptr (none)
    UserObjects userObjects;                   // object entries of the user information

    // The object entry under `key` as a `T`, or nullptr.
    template <typename T>
    std::shared_ptr<T> userObject(const std::string& key) const {
        for (const auto& [name, object] : userObjects)
            if (name == key) return std::static_pointer_cast<T>(object);
        return nullptr;
    }
};

class NotificationCenter {
    struct Lifeline;

public:
    using Token = uint64_t;  // 0 is never issued
    using Handler = std::function<void(const Notification&)>;

    // One observer's registration, removed when the subscription is destroyed,
    // reset or assigned another one. Move-only: the moved-from subscription
    // holds nothing and removes nothing. A subscription may outlive its centre
    // (the default one is replaced between tests): it then has nothing to remove.
    // It may be destroyed on any thread, and from inside its own handler.
    class [[nodiscard]] Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

        // Removes the registration now; afterwards the subscription holds nothing.
        void reset();
        // Whether it holds a registration (one its centre may since have dropped).
        explicit operator bool() const { return token_ != 0; }

    private:
        friend class NotificationCenter;
        Subscription(std::shared_ptr<Lifeline> lifeline, Token token);

        std::shared_ptr<Lifeline> lifeline_;
        Token token_ = 0;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Registers `handler` for `name`, posted by `sender` (nullptr: by anyone).
    Token addObserver(const void* owner, std::string name, const void* sender, Handler handler);
    // Registers `handler` for `name`, posted by `sender` (nullptr: by anyone),
    // for as long as the answered subscription lives.
    Subscription observe(std::string name, const void* sender, Handler handler);
    Subscription observe(std::string name, Handler handler);
    // For a handler that keeps to its own locks and may run on whatever
    // thread posts (the analytics library's, reached from its network and
    // send threads); it may also be registered on any thread.
    Subscription observeOnAnyThread(std::string name, Handler handler);
    // Removes one registration; unknown tokens are ignored.
    void removeObserver(Token token);
    // Removes every registration of `owner`.
    void removeObserver(const void* owner);
    // Removes the registrations of `owner` for `name`; with a sender, only those
    // registered for that sender.
    void removeObserver(const void* owner, const std::string& name, const void* sender = nullptr);

    void post(const std::string& name, const void* sender = nullptr,
              std::shared_ptr<const Value> userInfo = nullptr);
    // A post whose user information holds objects of the app.
    void post(const std::string& name, const void* sender, std::shared_ptr<const Value> userInfo,
              UserObjects userObjects);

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
    // Registrations live in slots of fixed chunks (their addresses never move)
    // and are found by token in constant time: the token holds the slot and
    // the slot's generation, which a reused slot changes. Each name and each
    // owner chains its registrations through their slots, in registration
    // order, so that adding and removing one touches only its neighbours.
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Chain {
        uint32_t head = kNone;
        uint32_t tail = kNone;
        size_t count = 0;
    };
    struct Links {
        uint32_t previous = kNone;
        uint32_t next = kNone;
    };
    struct Observer;
    using NameEntry = std::pair<const std::string, Chain>;
    using OwnerEntry = std::pair<const void* const, Chain>;

    Token add(const void* owner, std::string name, const void* sender, Handler handler, bool anyThread)
        KESTO_EXCLUDES(mutex_);
    Observer& slot(uint32_t index) const KESTO_REQUIRES(mutex_);
    // The slot of a registered token, or kNone.
    uint32_t slotOf(Token token) const KESTO_REQUIRES(mutex_);
    void link(Chain& chain, uint32_t index, Links Observer::*links) KESTO_REQUIRES(mutex_);
    void unlink(Chain& chain, uint32_t index, Links Observer::*links) KESTO_REQUIRES(mutex_);
    // Drops one registration from its chains (under the lock). Its slot is freed
    // and its handler handed to `released`, to be destroyed outside the lock;
    // a slot that posts under way are delivering to waits until the last of
    // them is done with it, since its handler may be running.
    void unregister(uint32_t index, std::vector<Handler>& released) KESTO_REQUIRES(mutex_);
    void freeSlot(uint32_t index, std::vector<Handler>& released) KESTO_REQUIRES(mutex_);
    // Ends a post: lets go of its targets, freeing those removed meanwhile.
    void endPost(const std::vector<Observer*>& targets) KESTO_EXCLUDES(mutex_);
    // Drops one registration and hands its handler to `released`.
    void release(Token token, std::vector<Handler>& released) KESTO_EXCLUDES(mutex_);

    // Also guards the fields of each Observer that say "under the lock".
    mutable Mutex mutex_;
    std::vector<std::unique_ptr<Observer[]>> chunks_ KESTO_GUARDED_BY(mutex_);
    uint32_t slotCount_ KESTO_GUARDED_BY(mutex_) = 0;  // slots handed out so far
    std::vector<uint32_t> freeSlots_ KESTO_GUARDED_BY(mutex_);
    size_t registrations_ KESTO_GUARDED_BY(mutex_) = 0;
    std::unordered_map<std::string, Chain> byName_ KESTO_GUARDED_BY(mutex_);
    std::unordered_map<const void*, Chain> byOwner_ KESTO_GUARDED_BY(mutex_);
    std::deque<Notification> log_ KESTO_GUARDED_BY(mutex_);
    // Shared with the subscriptions, which reach the centre through it while it
    // lives; it also stands as the owner of every subscribed registration, so
    // that no removal by an app object's owner pointer touches them.
    std::shared_ptr<Lifeline> lifeline_;
};

}  // namespace platform
