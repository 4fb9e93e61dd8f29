#pragma once
// What alerts and action sheets share: title, message, buttons by index with
// the cancel index, a tag that may be set before or after showing, and the
// visible flag. Shown alerts are kept alive by the AlertCenter until they are
// dismissed (the platform retains what it shows); delegates are weak.
//
// Two ways an alert goes away:
//   - a person presses a button (clickButtonAtIndex): the delegate hears
//     clickedButtonAtIndex, then willDismiss and didDismiss with that index;
//   - the app dismisses it (dismissWithClickedButtonIndex): only willDismiss
//     and didDismiss; no click is reported.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Alert : public std::enable_shared_from_this<Alert> {
public:
    virtual ~Alert() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::string& message() const { return message_; }
    void setMessage(std::string m) { message_ = std::move(m); }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // Appends a button; answers its index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // The title at `index`, or nullopt outside the buttons.
    std::optional<std::string> buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }
    int firstOtherButtonIndex() const { return firstOtherIndex_; }

    bool isVisible() const { return visible_; }
    void show();
    // The app takes the alert away: no click is reported.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A person presses button `index`: the click is reported, then the alert goes.
    void clickButtonAtIndex(int index);

    // "alert" or "action sheet", for dumps and messages.
    virtual std::string kindName() const = 0;
    std::string describe() const;

protected:
    virtual void notifyWillPresent() {}
    virtual void notifyClicked(int) {}
    virtual void notifyWillDismiss(int) {}
    virtual void notifyDidDismiss(int) {}

    std::string title_;
    std::string message_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    int firstOtherIndex_ = -1;
    int tag_ = 0;
    bool visible_ = false;
};

// The alerts and sheets on screen, in the order shown (the last is in front),
// and every one shown since the last reset. Process-wide.
class AlertCenter {
public:
    static AlertCenter& shared();
    static void reset();

    const std::vector<std::shared_ptr<Alert>>& visible() const { return visible_; }
    std::shared_ptr<Alert> frontmost() const { return visible_.empty() ? nullptr : visible_.back(); }
    const std::vector<std::shared_ptr<Alert>>& shown() const { return shown_; }
    // `then` runs once, after the next alert or sheet leaves the screen (its
    // delegate has heard it go), so one who waits for the screen to be free
    // of alerts hears of it rather than looking again and again. A reset
    // forgets the waits, none of them run.
    void afterNextGoes(std::function<void()> then);

private:
    friend class Alert;
    void went();
    std::vector<std::shared_ptr<Alert>> visible_;
    std::vector<std::shared_ptr<Alert>> shown_;
    std::vector<std::function<void()>> afterNextGoes_;
};

}  // namespace platform::ui
