#pragma once
// A layout constraint as screens use it: an outlet whose constant is read
// and changed, after which the view is laid out again. There is no solver;
// the owner applies the constant to frames itself.

#include <memory>
#include <string>

namespace platform::ui {

class View;

class LayoutConstraint {
public:
    explicit LayoutConstraint(double constant = 0, std::string identifier = "")
        : constant_(constant), identifier_(std::move(identifier)) {}
    double constant() const { return constant_; }
    void setConstant(double c) { constant_ = c; }
    const std::string& identifier() const { return identifier_; }
    double multiplier() const { return multiplier_; }
    void setMultiplier(double m) { multiplier_ = m; }
    bool isActive() const { return active_; }
    void setActive(bool a) { active_ = a; }

private:
    double constant_;
    std::string identifier_;
    double multiplier_ = 1;
    bool active_ = true;
};

}  // namespace platform::ui
