/*
 * Ties a root controller's appearance calls to its window's visibility. Swapping the root or
 * changing the hidden flag sends begin and end transitions in pairs, while a hidden window swaps
 * its views silently.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

Window::Window() : Window(Screen::mainBounds()) {}

// Starting hidden makes the first setHidden(false) a real change, which is what sends the root its
// appear calls.
Window::Window(Rect frame) : View(frame) { View::setHidden(true); }

void Window::setRootViewController(std::shared_ptr<ViewController> root) {
    if (root == root_) return;
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto old = root_;
    const bool visible = !isHidden();
    // The new view takes the old one's place: with the old view at 1 of three, it goes in at 1 and
    // the views above stay above.
    std::size_t index = subviews().size();
    if (old) {
        auto oldView = old->viewIfLoaded();
        for (std::size_t i = 0; oldView && i < subviews().size(); ++i) {
            if (subviews()[i] == oldView) index = i;
        }
    }
    if (root) root->view();
    if (visible && old) old->beginAppearanceTransition(false, false);
    root_ = root;
    if (root) {
        auto v = root->view();
        v->setFrame(bounds());
        insertSubview(v, index);
        if (visible) root->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (visible) old->endAppearanceTransition();
        // An appearance callback may have moved the old view elsewhere, so it is removed only from
        // this window.
        if (auto v = old->viewIfLoaded(); v && v->superview().get() == this) v->removeFromSuperview();
    }
    if (root && visible) root->endAppearanceTransition();
}

void Window::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    View::setHidden(hidden);
    if (!root_) return;
    auto keep = root_;
    keep->beginAppearanceTransition(!hidden, false);
    keep->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() {
    Application::shared()->makeWindowKey(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::shared()->keyWindow().get() == this; }

}  // namespace platform::ui
