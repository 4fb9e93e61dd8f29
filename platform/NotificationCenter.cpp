/*
 * Keeps registrations in reusable slots, each linked into one chain for its name and one for its
 * owner, and delivers posts to them. A post picks its targets and counts itself into their slots
 * under mutex_, runs the handlers with the lock released, then counts itself out. A removal in
 * between only deactivates a slot; the last post holding it frees it. Subscriptions reach the
 * centre through the Lifeline, whose lock is taken before mutex_. Dropped handlers collect in a
 * `released` vector declared ahead of the lock, so they are destroyed after it is let go.
 */
#include "platform/NotificationCenter.h"

#include "platform/ThreadCheck.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

namespace {

constexpr uint32_t kChunkBits = 8;  // 256 slots a chunk
constexpr uint32_t kChunkSize = uint32_t{1} << kChunkBits;

}  // namespace

// One slot. `registered` tells whether its token is still good, `deliveries` whether posts still
// need its handler; the slot goes back to the free list only when the first is false and the
// second is 0.
struct NotificationCenter::Observer {
    uint32_t index = 0;               // its own slot
    uint32_t generation = 0;          // changes each time the slot is freed
    bool registered = false;          // under the lock
    bool anyThread = false;           // observeOnAnyThread()
    uint32_t deliveries = 0;          // posts under way that hold it (under the lock)
    std::atomic<bool> active{false};  // cleared on removal, also mid-post
    const void* owner = nullptr;
    const void* sender = nullptr;
    NameEntry* name = nullptr;        // its chain in byName_ (elements there never move)
    OwnerEntry* ownedBy = nullptr;    // its chain in byOwner_
    Handler handler;
    Links byName;
    Links byOwner;
};

// The subscriptions' way to their centre: cleared when the centre goes, under
// a lock a subscription holds while it removes its registration, so that the
// centre cannot go away in between.
struct NotificationCenter::Lifeline {
    Mutex mutex;
    NotificationCenter* center KESTO_GUARDED_BY(mutex) = nullptr;
};

NotificationCenter::NotificationCenter() : lifeline_(std::make_shared<Lifeline>()) {
    MutexLock lock(lifeline_->mutex);
    lifeline_->center = this;
}

// Waits for a subscription that is just removing its registration. The lock is let go before the
// members are destroyed, so a subscription held by one of the handlers can still end then, and
// finds no centre.
NotificationCenter::~NotificationCenter() {
    MutexLock lock(lifeline_->mutex);
    lifeline_->center = nullptr;
}

NotificationCenter::Subscription::Subscription(std::shared_ptr<Lifeline> lifeline, Token token)
    : lifeline_(std::move(lifeline)), token_(token) {}

NotificationCenter::Subscription::Subscription(Subscription&& other) noexcept
    : lifeline_(std::move(other.lifeline_)), token_(std::exchange(other.token_, 0)) {}

NotificationCenter::Subscription& NotificationCenter::Subscription::operator=(Subscription&& other) noexcept {
    // Without this test, moving a subscription onto itself would drop its registration in reset().
    if (this != &other) {
        reset();
        lifeline_ = std::move(other.lifeline_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

NotificationCenter::Subscription::~Subscription() { reset(); }

void NotificationCenter::Subscription::reset() {
    // Both members are emptied first, so a further reset(), even one reached while the handler is
    // destroyed, finds nothing to do.
    const auto lifeline = std::move(lifeline_);
    const Token token = std::exchange(token_, 0);
    if (!lifeline || token == 0) return;
    // The handler goes after both locks are let go: destroying what it holds
    // may end other subscriptions.
    std::vector<Handler> released;
    MutexLock lock(lifeline->mutex);
    if (lifeline->center) lifeline->center->release(token, released);
}

NotificationCenter::Observer& NotificationCenter::slot(uint32_t index) const {
    // Slot 300 is entry 44 of chunk 1: 300 >> 8 is 1 and 300 & 255 is 44.
    return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
}

// The low 32 bits of a token hold index + 1, which keeps 0 free, and the high 32 bits the
// generation. Slot 0 first gives token 1; once freed and reused it gives (1 << 32) | 1, and the
// old token no longer matches.
uint32_t NotificationCenter::slotOf(Token token) const {
    const uint64_t place = token & 0xFFFFFFFFu;
    if (place == 0 || place > slotCount_) return kNone;
    const auto index = static_cast<uint32_t>(place - 1);
    const Observer& o = slot(index);
    return o.registered && o.generation == static_cast<uint32_t>(token >> 32) ? index : kNone;
}

// Appends at the tail, which is what gives delivery its registration order. `links` selects the
// slot's byName or byOwner pair, so the same code serves both kinds of chain.
void NotificationCenter::link(Chain& chain, uint32_t index, Links Observer::*links) {
    Links& l = slot(index).*links;
    l.previous = chain.tail;
    l.next = kNone;
    if (chain.tail != kNone) (slot(chain.tail).*links).next = index;
    else chain.head = index;
    chain.tail = index;
    ++chain.count;
}

void NotificationCenter::unlink(Chain& chain, uint32_t index, Links Observer::*links) {
    // In a chain of slots 3, 5, 8, removing 5 sets the next of 3 to 8 and the previous of 8 to 3.
    // At either end the chain's head or tail is moved instead.
    const Links l = slot(index).*links;
    if (l.previous != kNone) (slot(l.previous).*links).next = l.next;
    else chain.head = l.next;
    if (l.next != kNone) (slot(l.next).*links).previous = l.previous;
    else chain.tail = l.previous;
    --chain.count;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* owner, std::string name,
                                                          const void* sender, Handler handler) {
    KESTO_MAIN_THREAD_ONLY();
    return add(owner, std::move(name), sender, std::move(handler), false);
}

NotificationCenter::Token NotificationCenter::add(const void* owner, std::string name, const void* sender,
                                                  Handler handler, bool anyThread) {
    MutexLock lock(mutex_);
    uint32_t index;
    // A freed slot is taken before a new one; freeSlot() has already raised its generation.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // Keeps every index below kNone and index + 1 within the low half of the token.
        if (slotCount_ == kNone - 1) throw std::length_error("NotificationCenter: too many observers");
        // True at slots 0, 256, 512 and so on. Growing the vector moves only the pointers to the
        // chunks, so references to slots stay valid.
        if ((slotCount_ & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Observer[]>(kChunkSize));
        index = slotCount_++;
    }
    Observer& o = slot(index);
    o.index = index;
    o.registered = true;
    o.anyThread = anyThread;
    o.active = true;
    o.owner = owner;
    o.sender = sender;
    o.handler = std::move(handler);
    // An unordered_map keeps its elements in place when it rehashes, so the slot can point at its
    // entry until the emptied chain is erased.
    o.name = &*byName_.try_emplace(std::move(name)).first;
    link(o.name->second, index, &Observer::byName);
    o.ownedBy = &*byOwner_.try_emplace(owner).first;
    link(o.ownedBy->second, index, &Observer::byOwner);
    ++registrations_;
    return (Token{o.generation} << 32) | (index + 1);
}

// Needs a slot that is still registered, since only then are `name` and `ownedBy` set.
void NotificationCenter::unregister(uint32_t index, std::vector<Handler>& released) {
    Observer& o = slot(index);
    o.registered = false;
    o.active = false;
    unlink(o.name->second, index, &Observer::byName);
    // Erased by iterator: erasing by key would pass a key that lives in the
    // element being erased.
    if (o.name->second.count == 0) byName_.erase(byName_.find(o.name->first));
    unlink(o.ownedBy->second, index, &Observer::byOwner);
    if (o.ownedBy->second.count == 0) byOwner_.erase(byOwner_.find(o.ownedBy->first));
    o.name = nullptr;
    o.ownedBy = nullptr;
    --registrations_;
    // Otherwise endPost() frees the slot once the last post lets go of it.
    if (o.deliveries == 0) freeSlot(index, released);
}

void NotificationCenter::freeSlot(uint32_t index, std::vector<Handler>& released) {
    Observer& o = slot(index);
    if (o.handler) released.push_back(std::move(o.handler));
    // A moved-from std::function has unspecified content, so it is emptied explicitly.
    o.handler = nullptr;
    ++o.generation;
    freeSlots_.push_back(index);
}

NotificationCenter::Subscription NotificationCenter::observe(std::string name, const void* sender, Handler handler) {
    return {lifeline_, addObserver(lifeline_.get(), std::move(name), sender, std::move(handler))};
}

NotificationCenter::Subscription NotificationCenter::observeOnAnyThread(std::string name, Handler handler) {
    // Goes straight to add(), because addObserver() insists on the main thread.
    return {lifeline_, add(lifeline_.get(), std::move(name), nullptr, std::move(handler), true)};
}

NotificationCenter::Subscription NotificationCenter::observe(std::string name, Handler handler) {
    return observe(std::move(name), nullptr, std::move(handler));
}

void NotificationCenter::release(Token token, std::vector<Handler>& released) {
    MutexLock lock(mutex_);
    if (const uint32_t index = slotOf(token); index != kNone) unregister(index, released);
}

void NotificationCenter::removeObserver(Token token) {
    std::vector<Handler> released;
    release(token, released);
}

void NotificationCenter::removeObserver(const void* owner) {
    KESTO_MAIN_THREAD_ONLY();
    std::vector<Handler> released;
    MutexLock lock(mutex_);
    const auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    // The owner's chain goes away with its last registration: walk it ahead.
    for (uint32_t index = owned->second.head; index != kNone;) {
        const uint32_t next = slot(index).byOwner.next;
        unregister(index, released);
        index = next;
    }
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name, const void* sender) {
    KESTO_MAIN_THREAD_ONLY();
    std::vector<Handler> released;
    MutexLock lock(mutex_);
    const auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    for (uint32_t index = owned->second.head; index != kNone;) {
        const Observer& o = slot(index);
        const uint32_t next = o.byOwner.next;
        // A null `sender` removes registrations for whatever sender; a given one leaves those made
        // with a null sender in place.
        if (o.name->first == name && (sender == nullptr || o.sender == sender)) unregister(index, released);
        index = next;
    }
}

void NotificationCenter::endPost(const std::vector<Observer*>& targets) {
    std::vector<Handler> released;
    MutexLock lock(mutex_);
    for (Observer* o : targets) {
        // If a handler's nested post reaches that same handler and it then removes itself, the
        // count is 2: the inner post lowers it to 1, the outer one to 0, and only then is the slot
        // freed.
        if (--o->deliveries == 0 && !o->registered) freeSlot(o->index, released);
    }
}

void NotificationCenter::post(const std::string& name, const void* sender,
                              std::shared_ptr<const Value> userInfo) {
    post(name, sender, std::move(userInfo), {});
}

void NotificationCenter::post(const std::string& name, const void* sender, std::shared_ptr<const Value> userInfo,
                              UserObjects userObjects) {
    Notification note{name, sender, std::move(userInfo), std::move(userObjects)};
    std::vector<Observer*> targets;
    bool reachesTheMainThreads = false;
    {
        MutexLock lock(mutex_);
        // The logged copy shares the user info and objects, which therefore live at least until
        // the entry is dropped.
        log_.push_back(note);
        if (log_.size() > kPostLogLimit) log_.pop_front();
        if (const auto named = byName_.find(name); named != byName_.end()) {
            for (uint32_t index = named->second.head; index != kNone; index = slot(index).byName.next) {
                Observer& o = slot(index);
                if (o.sender == nullptr || o.sender == sender) {
                    // Counted under the same lock as the lookup, so a removal on another thread
                    // cannot free the slot before its handler is called.
                    ++o.deliveries;
                    targets.push_back(&o);
                    reachesTheMainThreads = reachesTheMainThreads || !o.anyThread;
                }
            }
        }
    }
    // A target's slot is not freed or reused until this post is done with it,
    // so its handler stays in place while it runs, even one that removes itself.
    struct End {
        NotificationCenter& center;
        const std::vector<Observer*>& targets;
        // Being a destructor, this also runs when a handler throws, so the counts still come down.
        ~End() { center.endPost(targets); }
    } end{*this, targets};
    // A main thread's observer reached from another thread: the post should
    // have hopped to the main loop first.
    if (reachesTheMainThreads) KESTO_MAIN_THREAD_ONLY();
    for (Observer* o : targets) {
        // Asked just before the call, since an earlier handler may have removed this observer. It
        // is read without the lock, hence the atomic. As mutex_ is not held here, handlers may
        // post, register and remove.
        if (o->active && o->handler) o->handler(note);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    MutexLock lock(mutex_);
    const auto named = byName_.find(name);
    // Emptied chains are erased, so a name without registrations has no entry.
    return named == byName_.end() ? 0 : named->second.count;
}

size_t NotificationCenter::observerCount() const {
    MutexLock lock(mutex_);
    return registrations_;
}

std::vector<Notification> NotificationCenter::posts() const {
    MutexLock lock(mutex_);
    return {log_.begin(), log_.end()};
}

std::vector<std::string> NotificationCenter::postedNames() const {
    MutexLock lock(mutex_);
    std::vector<std::string> names;
    names.reserve(log_.size());
    for (const auto& n : log_) names.push_back(n.name);
    return names;
}

void NotificationCenter::clearPosts() {
    MutexLock lock(mutex_);
    log_.clear();
}

namespace {

struct DefaultCenter {
    Mutex mutex;
    std::shared_ptr<NotificationCenter> center KESTO_GUARDED_BY(mutex);
};

// Made on first use, so it does not depend on the order in which static objects are initialised.
DefaultCenter& defaultState() {
    static DefaultCenter s;
    return s;
}

}  // namespace

// The reference holds only until resetDefaultCenter() destroys this centre, so it must not be kept
// across a reset.
NotificationCenter& NotificationCenter::defaultCenter() {
    auto& s = defaultState();
    MutexLock lock(s.mutex);
    if (!s.center) s.center = std::make_shared<NotificationCenter>();
    return *s.center;
}

void NotificationCenter::resetDefaultCenter() {
    // Declared outside the locked block so that the old centre dies after the lock is let go:
    // destroying its handlers may lead back to defaultCenter(), which takes the same mutex.
    std::shared_ptr<NotificationCenter> old;
    {
        auto& s = defaultState();
        MutexLock lock(s.mutex);
        old = std::exchange(s.center, std::make_shared<NotificationCenter>());
    }
}

}  // namespace platform
