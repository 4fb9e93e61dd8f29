#include "platform/WeakCallback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Screen {
    std::vector<std::string> calls;
    void reload() { calls.push_back("reload"); }
    void show(const std::string& text, int count) { calls.push_back(text + std::to_string(count)); }
};

TEST(WhileAlive, CallsOnlyWhileTheOwnerLives) {
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weak = screen;
    // The shapes a caller hands over: a member function that takes the
    // arguments, one that takes none (the arguments are left out), a lambda.
    const std::vector<std::function<void(const std::string&, int)>> callbacks = {
        platform::whileAlive(weak, &Screen::show),
        platform::whileAlive(weak, &Screen::reload),
        platform::whileAlive(screen, [](Screen& self, const std::string& text, int) { self.calls.push_back(text); }),
    };
    for (const auto& callback : callbacks) callback("x", 2);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"x2", "reload", "x"}));

    screen.reset();
    ASSERT_TRUE(weak.expired());
    for (const auto& callback : callbacks) callback("y", 3);  // nothing to call, nothing touched
}

TEST(WhileAlive, HoldsTheOwnerForTheLengthOfTheCall) {
    // The callback lets go of the last other reference to its owner while it
    // runs: the owner stays until the call returns.
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weak = screen;
    bool aliveAfter = false;
    auto callback = platform::whileAlive(weak, [&](Screen& self) {
        screen.reset();
        self.reload();
        aliveAfter = !weak.expired();
    });
    callback();
    EXPECT_TRUE(aliveAfter);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
