#pragma once
// The newer alert: a controller presented like any screen, with a title, a
// message and actions (title, style, handler). When a person picks an action
// the controller is dismissed first and the action's handler runs after.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void(const AlertAction&)> handler;
    bool enabled = true;
};

class AlertController : public ViewController {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style = AlertControllerStyle::Alert)
        : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {}

    const std::string& alertTitle() const { return alertTitle_; }
    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }
    void addAction(AlertAction action) { actions_.push_back(std::move(action)); }
    const std::vector<AlertAction>& actions() const { return actions_; }

    // A person picks action `index`: dismiss, then the handler. Answers
    // whether there was such an enabled action.
    bool selectAction(std::size_t index);

    void loadView() override;
    std::string describe() const;

private:
    std::string alertTitle_;
    std::string message_;
    AlertControllerStyle style_;
    std::vector<AlertAction> actions_;
};

}  // namespace platform::ui
