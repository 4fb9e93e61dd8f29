#pragma once
// Callbacks bound to an owner they must not keep alive: a screen's button
// handler, an observer, the answer of a call the screen started. The callback
// runs only while the owner lives, with the owner locked for the length of the
// call; once the owner is gone it does nothing. It takes whatever arguments its
// caller hands it and passes them on to `f` after the owner, or, where `f`
// takes the owner alone (a member function without parameters, say), leaves
// them out.
//
//   center.observe(kReloadWatchData, whileAlive(weakSelf, &Screen::reload));
//   button->setHandler(whileAlive(weakSelf, [](Screen& self, Control&) { self.close(); }));

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
// Calls `f` with the owner alone. A template of the arguments it leaves out,
// so a compiler that checks a lambda's body as soon as `whileAlive` is
// instantiated (clang does) checks this call only where the arguments
// choose it.
template <typename F, typename Owner, typename... Dropped>
void invokeWithOwnerAlone(F& f, Owner& owner, const Dropped&...) {
    static_assert(std::is_invocable_v<F&, Owner&>, "whileAlive: f takes the owner, then the arguments or none");
    std::invoke(f, owner);
}
}  // namespace detail

template <typename Owner, typename F>
auto whileAlive(std::weak_ptr<Owner> owner, F f) {
    return [owner = std::move(owner), f = std::move(f)](auto&&... args) {
        const auto self = owner.lock();
        if (!self) return;
        if constexpr (std::is_invocable_v<F&, Owner&, decltype(args)...>) {
            std::invoke(f, *self, std::forward<decltype(args)>(args)...);
        } else {
            detail::invokeWithOwnerAlone(f, *self, args...);
        }
    };
}

template <typename Owner, typename F>
auto whileAlive(const std::shared_ptr<Owner>& owner, F f) {
    return whileAlive(std::weak_ptr<Owner>(owner), std::move(f));
}

}  // namespace platform
