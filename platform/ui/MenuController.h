#pragma once
// The shared edit menu (cut, copy, paste); only whether it shows is kept.

namespace platform::ui {

class MenuController {
public:
    static MenuController& shared();
    static void reset() { shared() = MenuController{}; }
    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible, bool animated = false) {
        (void)animated;
        visible_ = visible;
        ++changes_;
    }
    int changeCount() const { return changes_; }

private:
    bool visible_ = false;
    int changes_ = 0;
};

}  // namespace platform::ui
