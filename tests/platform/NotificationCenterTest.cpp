/*
 * Checks how NotificationCenter registers observers, delivers posts, logs them and lets go of
 * handlers. Most tests register handlers that write to a local list, post, and compare that list
 * with the order expected. Two tables run the same steps over many cases: one changes the
 * observers from inside a delivery, the other creates, moves and ends Subscription objects.
 * Observers are removed by token, by owner, with or without a name and sender, or by the end of a
 * Subscription. Weak pointers show when a removed handler is really destroyed.
 */
#include "platform/NotificationCenter.h"

#include "platform/Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::Value;

namespace {

// Three observers "a", "b", "c" (owners ownerA..C) listen to "ping"; "a" does
// something during delivery. Then "ping" is posted twice.
struct DuringPostCase {
    const char* name;
    // Run by observer "a" on each post it hears, so it must bear being run twice.
    std::function<void(NotificationCenter&, std::map<std::string, NotificationCenter::Token>&,
                       std::vector<std::string>& calls, const void* const owners[3])>
        actionOfA;
    // What is heard while the action of "a" takes effect for the first time. The second list shows
    // what the action left behind: when "a" removes itself, it is heard in the first post and not
    // in the second.
    std::vector<std::string> firstPost;
    std::vector<std::string> secondPost;
};

// The cases fix one rule: a removal counts at once for observers not yet reached, while an
// addition waits for the next post. The handler that is running finishes either way.
TEST(NotificationCenter, RemovalAndAdditionDuringAPostAreSafe) {
    int ownerA = 0, ownerB = 0, ownerC = 0;
    // Owners are told apart by address alone; the values of the ints play no part.
    const void* const owners[3] = {&ownerA, &ownerB, &ownerC};
    const std::vector<DuringPostCase> cases = {
        {"nothing happens", [](auto&, auto&, auto&, auto) {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a removes b by token",
         [](NotificationCenter& nc, auto& tokens, auto&, auto) { nc.removeObserver(tokens["b"]); },
         {"a", "c"},
         {"a", "c"}},
        {"a removes the owner of c",
         [](NotificationCenter& nc, auto&, auto&, const void* const o[3]) { nc.removeObserver(o[2]); },
         {"a", "b"},
         {"a", "b"}},
        {"a removes itself",
         [](NotificationCenter& nc, auto& tokens, auto&, auto) { nc.removeObserver(tokens["a"]); },
         {"a", "b", "c"},
         {"b", "c"}},
        {"a removes everyone, itself included",
         [](NotificationCenter& nc, auto&, auto&, const void* const o[3]) {
             // "a" is already running and stays in the log, while "b" and "c" are removed before
             // their turn. The second post finds nobody.
             for (int i = 0; i < 3; ++i) nc.removeObserver(o[i], "ping");
         },
         {"a"},
         {}},
        {"a adds d once: d hears only the next post",
         [](NotificationCenter& nc, auto& tokens, std::vector<std::string>& calls, const void* const o[3]) {
             // "a" hears both posts, so without this check the second one would register another
             // "d" and overwrite the token of the first.
             if (tokens.count("d")) return;
             tokens["d"] = nc.addObserver(o[0], "ping", nullptr,
                                          [&calls](const Notification&) { calls.push_back("d"); });
         },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationCenter nc;
        std::map<std::string, NotificationCenter::Token> tokens;
        std::vector<std::string> calls;
        // The handler refers to the centre, the tokens and the case, so the action can change the
        // very list being delivered. All of them outlive both posts.
        tokens["a"] = nc.addObserver(owners[0], "ping", nullptr, [&](const Notification&) {
            calls.push_back("a");
            c.actionOfA(nc, tokens, calls, owners);
        });
        tokens["b"] = nc.addObserver(owners[1], "ping", nullptr,
                                     [&](const Notification&) { calls.push_back("b"); });
        tokens["c"] = nc.addObserver(owners[2], "ping", nullptr,
                                     [&](const Notification&) { calls.push_back("c"); });
        nc.post("ping");
        EXPECT_EQ(calls, c.firstPost);
        // Each expected list covers one post only.
        calls.clear();
        nc.post("ping");
        EXPECT_EQ(calls, c.secondPost);
    }
}

TEST(NotificationCenter, ReusedRegistrationsKeepOrderAndOldTokensLoseTheirPower) {
    // Registrations come and go in a mixed order; the ones left hear a post in
    // the order they registered, whatever place their removed predecessors
    // left for them, and the token of a removed registration never removes a
    // later one.
    NotificationCenter nc;
    // Forty owners for fifty ids: ids 40 to 49 share the owners of 0 to 9, which lets one removal
    // by owner hit two registrations.
    std::vector<int> owners(40);
    std::vector<int> heard;
    std::map<int, NotificationCenter::Token> tokens;
    const auto add = [&](int id) {
        tokens[id] = nc.addObserver(&owners[static_cast<size_t>(id % 40)], "tick", nullptr,
                                    [&heard, id](const Notification&) { heard.push_back(id); });
    };
    for (int id = 0; id < 40; ++id) add(id);
    std::vector<NotificationCenter::Token> stale;
    // Removes ids 0, 3, 6 up to 39, fourteen in all, and leaves gaps spread over the whole range.
    for (int id = 0; id < 40; id += 3) {
        stale.push_back(tokens[id]);
        nc.removeObserver(tokens[id]);
        tokens.erase(id);
    }
    for (int id = 40; id < 50; ++id) add(id);
    // Comes after the ten additions on purpose: if a new registration took over an old place, a
    // token that named only the place would now remove the wrong observer.
    for (NotificationCenter::Token token : stale) nc.removeObserver(token);  // all used up: ignored
    // 44 % 40 is 4, so both ids have this owner, and 4 is still registered as it is not a multiple
    // of 3.
    nc.removeObserver(&owners[4]);  // removes 4 and 44 (same owner)
    tokens.erase(4);
    tokens.erase(44);

    nc.post("tick");
    std::vector<int> expected;
    for (const auto& [id, token] : tokens) expected.push_back(id);  // ids rise in registration order
    EXPECT_EQ(heard, expected);
    // 40 - 14 + 10 - 2 leaves 34. A stale token that still worked would make the count smaller.
    EXPECT_EQ(nc.observerCount("tick"), expected.size());
    EXPECT_EQ(nc.observerCount(), expected.size());
}

TEST(NotificationCenter, HandlersRemovedDuringAPostAreReleasedOnceItEnds) {
    NotificationCenter nc;
    int owner = 0;
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    NotificationCenter::Token self = 0;
    bool aliveInside = false;
    // The token is known only once addObserver() has returned, so the handler holds it by
    // reference. It holds the shared int by value and becomes its only owner after the reset
    // below.
    self = nc.addObserver(&owner, "once", nullptr, [&nc, &self, &aliveInside, &watch, held](const Notification&) {
        nc.removeObserver(self);
        aliveInside = !watch.expired();  // its own captures live on while it runs
    });
    held.reset();
    nc.post("once");
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(watch.expired());  // let go of once the post ended
    EXPECT_EQ(nc.observerCount(), 0u);

    // An observer that the post under way does not deliver to is let go of at
    // once when removed from inside it.
    auto bystander = std::make_shared<int>(2);
    // The weak pointer now follows the int held by the second handler.
    watch = bystander;
    const NotificationCenter::Token other =
        nc.addObserver(&owner, "other", nullptr, [bystander](const Notification&) {});
    bystander.reset();
    bool releasedInside = false;
    nc.addObserver(&owner, "outer", nullptr, [&](const Notification&) {
        // "other" takes no part in the delivery of "outer", so its handler is not in use and can
        // be destroyed inside this call. The line after it checks that before the post ends.
        nc.removeObserver(other);
        releasedInside = watch.expired();
    });
    nc.post("outer");
    EXPECT_TRUE(releasedInside);
}

TEST(NotificationCenter, DeliversByNameAndSender) {
    NotificationCenter nc;
    int owner = 0, senderX = 0, senderY = 0;
    std::vector<std::string> calls;
    nc.addObserver(&owner, "updateCard", nullptr, [&](const Notification& n) {
        // Writes down which sender came with the post, to show that an observer registered without
        // a sender hears all three posts.
        calls.push_back(n.sender == &senderX ? "any<-x" : n.sender == &senderY ? "any<-y" : "any<-none");
    });
    // Bound to one sender: it hears only the first post, and comes after the general observer
    // because it registered later.
    nc.addObserver(&owner, "updateCard", &senderX, [&](const Notification&) { calls.push_back("x-only"); });
    // Differs from the posted name only in its first letter and must stay silent, as names are
    // compared with regard to case.
    nc.addObserver(&owner, "UpdateCard", nullptr, [&](const Notification&) { calls.push_back("other case"); });
    nc.addObserver(&owner, "updateCard", nullptr, nullptr);  // no handler: heard by nobody, breaks nothing

    nc.post("updateCard", &senderX);
    nc.post("updateCard", &senderY);
    nc.post("updateCard");
    EXPECT_EQ(calls, (std::vector<std::string>{"any<-x", "x-only", "any<-y", "any<-none"}));

    // Removing by owner and name with a sender leaves the observer for any sender.
    calls.clear();
    nc.removeObserver(&owner, "updateCard", &senderX);
    // The two left are the observer for any sender and the one without a handler, which still
    // counts as registered.
    EXPECT_EQ(nc.observerCount("updateCard"), 2u);
    nc.post("updateCard", &senderX);
    EXPECT_EQ(calls, (std::vector<std::string>{"any<-x"}));

    // Takes every name of this owner, including the one spelled with a capital letter.
    nc.removeObserver(&owner);
    EXPECT_EQ(nc.observerCount(), 0u);
    nc.removeObserver(NotificationCenter::Token{999});  // unknown: ignored
}

TEST(NotificationCenter, LogsEveryPostWithItsUserInfo) {
    NotificationCenter nc;
    int sender = 0;
    Value info = Value::object({{"url", Value("https://example.invalid/a.png")}, {"status", Value(404)}});
    std::shared_ptr<const Value> seen;
    // A null owner is accepted. The handler keeps the shared user info, which can then be examined
    // after the post.
    nc.addObserver(nullptr, "AsyncImageLoadDidFail", nullptr,
                   [&](const Notification& n) { seen = n.userInfo; });
    nc.post("AsyncImageLoadDidFail", &sender, std::make_shared<const Value>(info));
    nc.post("gotoHome");  // no observer: still logged

    ASSERT_TRUE(seen);
    // Compares contents, not addresses: the posted value is a copy of info.
    EXPECT_EQ(*seen, info);
    const auto posts = nc.posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].name, "AsyncImageLoadDidFail");
    EXPECT_EQ(posts[0].sender, &sender);
    ASSERT_TRUE(posts[0].userInfo);
    EXPECT_EQ(*posts[0].userInfo, info);
    EXPECT_EQ(posts[1].sender, nullptr);
    EXPECT_FALSE(posts[1].userInfo);
    EXPECT_EQ(nc.postedNames(), (std::vector<std::string>{"AsyncImageLoadDidFail", "gotoHome"}));
    // Also empties the log for the limit check below, which counts on starting from nothing.
    nc.clearPosts();
    EXPECT_TRUE(nc.posts().empty());

    // Only the latest posts are kept.
    for (size_t i = 0; i <= NotificationCenter::kPostLogLimit; ++i) nc.post("tick" + std::to_string(i));
    // The loop above runs to the limit inclusive and so makes one post too many for the log. The
    // oldest entry, "tick0", has to give way, which leaves "tick1" at the front.
    const auto kept = nc.postedNames();
    ASSERT_EQ(kept.size(), NotificationCenter::kPostLogLimit);
    EXPECT_EQ(kept.front(), "tick1");
    EXPECT_EQ(kept.back(), "tick" + std::to_string(NotificationCenter::kPostLogLimit));
}

// Each case ends up with the subscriptions in `kept` and posts "ping" once:
// exactly the ones named in `heard` hear it.
struct SubscriptionCase {
    const char* name;
    // Gets the centre, the vector that keeps subscriptions alive until after the post, and a
    // function that subscribes a named listener to "ping".
    std::function<void(NotificationCenter&, std::vector<NotificationCenter::Subscription>& kept,
                       const std::function<NotificationCenter::Subscription(const char*)>& subscribe)>
        arrange;
    // Its size is also the number of observers that must still be registered at the end.
    std::vector<std::string> heard;
};

TEST(NotificationCenter, ASubscriptionRemovesItsObserverWhenItGoes) {
    using Subscription = NotificationCenter::Subscription;
    // The cases go through the life of a move-only handle: wherever it is moved, exactly one
    // object may remove the observer, and it does so once.
    const std::vector<SubscriptionCase> cases = {
        {"kept", [](auto&, auto& kept, auto& subscribe) { kept.push_back(subscribe("a")); }, {"a"}},
        {"destroyed", [](auto&, auto&, auto& subscribe) { Subscription gone = subscribe("a"); }, {}},
        {"reset", [](auto&, auto& kept, auto& subscribe) {
             kept.push_back(subscribe("a"));
             kept.back().reset();
             EXPECT_FALSE(kept.back());
         }, {}},
        {"moved, then the moved-from one destroyed", [](auto&, auto& kept, auto& subscribe) {
             // This local is destroyed when the case returns, before the post. If the move left it
             // with its registration, "a" would be removed and not heard.
             Subscription first = subscribe("a");
             kept.push_back(std::move(first));
             EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): what is left holds nothing
         }, {"a"}},
        {"assigned another: the one it held goes", [](auto&, auto& kept, auto& subscribe) {
             kept.push_back(subscribe("a"));
             // The new subscription exists before the old one is let go of, so both are registered
             // for a moment. Only "b" is left when the post is made.
             kept.back() = subscribe("b");
         }, {"b"}},
        {"assigned an empty one", [](auto&, auto& kept, auto& subscribe) {
             kept.push_back(subscribe("a"));
             kept.back() = Subscription();
         }, {}},
        {"moved into itself", [](auto&, auto& kept, auto& subscribe) {
             kept.push_back(subscribe("a"));
             // The second name makes the next line a real move onto itself. An assignment that
             // first ended what it held would lose the observer here.
             Subscription& same = kept.back();
             kept.back() = std::move(same);
         }, {"a"}},
        {"an owner's removal of all it observes leaves subscriptions alone", [](auto& nc, auto& kept, auto& subscribe) {
             kept.push_back(subscribe("a"));
             // observe() takes no owner, so neither a null owner nor the centre's own address may
             // match its registration.
             nc.removeObserver(static_cast<const void*>(nullptr));
             nc.removeObserver(static_cast<const void*>(&nc));
         }, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationCenter nc;
        std::vector<std::string> heard;
        // The handler keeps the pointer, not a copy of the text. The cases pass string literals,
        // which last as long as the program.
        const std::function<Subscription(const char*)> subscribe = [&](const char* who) {
            return nc.observe("ping", [&heard, who](const Notification&) { heard.push_back(who); });
        };
        // Declared after the centre and the list, so it is destroyed first and the subscriptions
        // end while both still exist.
        std::vector<Subscription> kept;
        kept.reserve(4);
        c.arrange(nc, kept, subscribe);
        nc.post("ping");
        EXPECT_EQ(heard, c.heard);
        // Shows that an ended subscription is really unregistered and not merely skipped in
        // delivery.
        EXPECT_EQ(nc.observerCount("ping"), c.heard.size());
    }
}

TEST(NotificationCenter, ASubscriptionEndsInsideItsHandlerAndOutlivesItsCentre) {
    // A handler that ends its own subscription finishes its run, and is not
    // called again; a subscription let go of after its centre removes nothing.
    auto nc = std::make_unique<NotificationCenter>();
    int calls = 0;
    // Declared before it is assigned so that the handler can refer to it.
    NotificationCenter::Subscription once;
    once = nc->observe("ping", [&](const Notification&) {
        // Ends the subscription whose handler is running. The increment after it still uses the
        // handler's captures, so the centre must keep the handler alive until it returns.
        once.reset();
        ++calls;
    });
    nc->post("ping");
    nc->post("ping");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nc->observerCount(), 0u);

    NotificationCenter::Subscription late = nc->observe("ping", [](const Notification&) {});
    // A handler that holds the subscription of another observer ends it when
    // the centre lets go of the handler.
    auto inner = std::make_shared<NotificationCenter::Subscription>(nc->observe("pong", [](const Notification&) {}));
    NotificationCenter::Subscription outer = nc->observe("ping", [inner](const Notification&) {});
    // Leaves the handler of "outer" as the only holder of the "pong" subscription.
    inner.reset();
    // Removing one observer destroys its handler, which ends the inner subscription and calls back
    // into the centre to remove another. The centre has to bear this nested removal.
    outer.reset();
    EXPECT_EQ(nc->observerCount("pong"), 0u);
    nc.reset();
    // A subscription still tests true after its centre is destroyed: the test tells whether it was
    // let go of, not whether the centre exists.
    EXPECT_TRUE(late);
    late.reset();  // the centre is gone: nothing to remove, nothing touched
    EXPECT_FALSE(late);
}

TEST(NotificationCenter, DefaultCenterIsResettable) {
    int owner = 0;
    // The reference is not used after the reset below; the centre is asked for again instead.
    auto& first = NotificationCenter::defaultCenter();
    first.addObserver(&owner, "timeOut", nullptr, [](const Notification&) {});
    first.post("timeOut");
    EXPECT_EQ(&first, &NotificationCenter::defaultCenter());
    NotificationCenter::resetDefaultCenter();
    auto& fresh = NotificationCenter::defaultCenter();
    // The reset drops both the observers and the log of posts, so tests that share the default
    // centre can start clean.
    EXPECT_EQ(fresh.observerCount("timeOut"), 0u);
    EXPECT_TRUE(fresh.posts().empty());
}

}  // namespace
