#pragma once
// The in-app push banner: one process-wide bar that slides down from the top of
// the main window with a push's text, stays five seconds and slides back. It keeps
// the messages shown and not yet closed, so a message that arrives while another
// is up comes back after it. Driven through class operations only; the bar itself
// is made on first use and kept for the process (moved off-screen, never removed).
// Timers and slides run on the main loop (the virtual clock in tests). Main
// thread only.

#include "platform/Timer.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class Button;
class Label;
}  // namespace platform::ui

namespace kesto {

// Told when the banner has appeared and before it goes; both optional.
class AGPushNoteViewDelegate {
public:
    virtual ~AGPushNoteViewDelegate() = default;
    virtual void pushNoteDidAppear() {}
    virtual void pushNoteWillDisappear() {}
};

class AGPushNoteView : public platform::ui::View {
public:
    static constexpr double kBannerHeight = 54;
    static constexpr double kShownY = 20;
    static constexpr double kSlideDownSeconds = 0.5;
    static constexpr double kSlideUpSeconds = 0.35;
    static constexpr double kCloseAfterSeconds = 5;

    // Made by sharedPushView() (as the interface file would: a bar with the
    // container, the label inside it and the close item).
    explicit AGPushNoteView(platform::ui::Rect frame);

    // ---- class operations
    static std::shared_ptr<AGPushNoteView> sharedPushView();
    // Drops the shared banner (tests).
    static void resetForTests();
    static void showWithNotificationMessage(const std::optional<std::string>& message);
    static void showWithNotificationMessage(const std::optional<std::string>& message,
                                            std::function<void()> completion);
    static void close();
    static void closeWitCompletion(std::function<void()> completion);
    static void setMessageAction(std::function<void(const std::optional<std::string>&)> action);
    // Nothing in the app calls it.
    static void setDelegateForPushNote(std::weak_ptr<AGPushNoteViewDelegate> delegate);

    // ---- instance
    // The bar behind the message, as a bar draws itself: its tint, opaque.
    void draw(platform::ui::Canvas& canvas) const override;
    void setUpUI();
    // A tap on the message: the tap action with the message, then close; without
    // a tap action nothing.
    void messageTapAction();
    void closeActionItem();
    void handlePendingPushJumpWitCompletion(std::function<void()> completion);

    const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<platform::ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<platform::ui::BarButtonItem>& pushCancelImage() const { return pushCancelImage_; }
    const std::shared_ptr<platform::Timer>& closeTimer() const { return closeTimer_.get(); }
    const std::optional<std::string>& currentMessage() const { return currentMessage_; }
    const std::vector<std::string>& pendingPushArr() const { return pendingPushArr_; }
    // Bar look (the bar is a toolbar).
    bool isTranslucent() const { return translucent_; }
    int barStyle() const { return barStyle_; }
    const std::optional<platform::ui::Color>& barTintColor() const { return barTintColor_; }

private:
    void show(const std::optional<std::string>& message, std::function<void()> completion);
    void closeBanner(std::function<void()> completion);
    void setMainWindowLevelNormal() const;

    std::shared_ptr<platform::ui::Label> messageLabel_;
    std::shared_ptr<platform::ui::View> containerView_;
    std::shared_ptr<platform::ui::BarButtonItem> pushCancelImage_;
    std::shared_ptr<platform::ui::Button> closeButton_;
    platform::TimerHandle closeTimer_;
    std::optional<std::string> currentMessage_;
    std::vector<std::string> pendingPushArr_;
    std::function<void(const std::optional<std::string>&)> messageTapActionBlock_;
    std::weak_ptr<AGPushNoteViewDelegate> pushNoteDelegate_;
    bool translucent_ = false;
    int barStyle_ = 0;
    std::optional<platform::ui::Color> barTintColor_;
};

}  // namespace kesto
