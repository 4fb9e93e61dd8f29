#pragma once
// A window: the root of a view tree, holding the root view controller (whose
// view it shows) and its level. Windows start hidden; makeKeyAndVisible shows
// the window, adds it to the application's windows and makes it key. Setting
// the root of a visible window takes the old root off screen (its disappear
// calls run) and puts the new one on (its appear calls run). The window owns
// its root controller.

#include <memory>

#include "platform/ui/View.h"

namespace platform::ui {

class ViewController;

class Window : public View {
public:
    Window();
    explicit Window(Rect frame);

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> root);

    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;

    std::string dumpLine() const override { return "window"; }

private:
    std::shared_ptr<ViewController> root_;
    double windowLevel_ = 0;
};

}  // namespace platform::ui
