#pragma once
// Storyboards and nibs as registries of factories. Each subsystem registers
// the screens ("scenes") of a storyboard by identifier, the storyboard's
// initial scene, and nib files by name; the app instantiates them by the same
// names it would use on the device ("MainStoryboard", "TabMenu", ...).
//
// An unknown storyboard, scene identifier or nib is a programming error and
// fails loudly: UnknownIdentifier (a std::logic_error) is thrown with a
// message naming what was asked for, so a test shows it and the app stops
// instead of carrying on with a missing screen.
//
// The registry is process-wide; reset() empties it between tests.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {

class ViewController;
class View;

class UnknownIdentifier : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Storyboard {
public:
    using SceneFactory = std::function<std::shared_ptr<ViewController>()>;
    using NibFactory = std::function<std::vector<std::shared_ptr<View>>()>;

    // Registration (the last registration of a name wins).
    static void registerScene(const std::string& storyboard, const std::string& identifier, SceneFactory factory);
    static void setInitialScene(const std::string& storyboard, const std::string& identifier);
    static void registerNib(const std::string& name, NibFactory factory);
    static bool hasScene(const std::string& storyboard, const std::string& identifier);
    static void reset();

    // Throws UnknownIdentifier for a storyboard with no registered scene.
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);
    // Throws UnknownIdentifier for an unknown identifier.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const;
    // The scene as the type the caller expects; throws UnknownIdentifier when
    // the scene is of another type.
    template <class T>
    std::shared_ptr<T> instantiate(const std::string& identifier) const {
        auto controller = instantiateViewControllerWithIdentifier(identifier);
        auto typed = std::dynamic_pointer_cast<T>(controller);
        if (!typed) throw UnknownIdentifier(wrongTypeMessage(identifier));
        return typed;
    }
    std::shared_ptr<ViewController> instantiateInitialViewController() const;
    const std::string& name() const { return name_; }

    // The top-level views of a nib; throws UnknownIdentifier for an unknown name.
    static std::vector<std::shared_ptr<View>> loadNibNamed(const std::string& name);

    explicit Storyboard(std::string name) : name_(std::move(name)) {}

private:
    std::string wrongTypeMessage(const std::string& identifier) const;
    std::string name_;
};

}  // namespace platform::ui
