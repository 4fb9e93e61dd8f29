/*
 * Holds the process-wide tables of scene and nib factories and builds screens and views from them.
 * A Storyboard object carries only its name and looks its scenes up at each call, so it sees later
 * registrations and is affected by reset. Scenes must be registered before storyboardWithName is
 * called for their storyboard.
 */
#include "platform/ui/Storyboard.h"

#include <map>

#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace {
// Scenes are keyed by storyboard and then identifier, and `initial` maps a storyboard to an
// identifier; nibs have one flat set of names shared by the whole process.
struct Registry {
    std::map<std::string, std::map<std::string, Storyboard::SceneFactory>> scenes;
    std::map<std::string, std::string> initial;
    std::map<std::string, Storyboard::NibFactory> nibs;
};
// A function-local static is built on first use, so registrations made while other files' globals
// are being initialised still find a constructed registry.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, SceneFactory factory) {
    registry().scenes[storyboard][identifier] = std::move(factory);
}

void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier) {
    // The identifier is not checked here, so it may be set before its scene is registered; a wrong
    // one shows only when the initial scene is instantiated.
    registry().initial[storyboard] = identifier;
}

void Storyboard::registerNib(const std::string& name, NibFactory factory) { registry().nibs[name] = std::move(factory); }

bool Storyboard::hasScene(const std::string& storyboard, const std::string& identifier) {
    auto it = registry().scenes.find(storyboard);
    return it != registry().scenes.end() && it->second.count(identifier) != 0;
}

void Storyboard::reset() { registry() = Registry{}; }

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
    if (registry().scenes.count(name) == 0) {
        throw UnknownIdentifier("Could not find a storyboard named \"" + name + "\"");
    }
    return std::make_shared<Storyboard>(name);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
    const auto& scenes = registry().scenes[name_];
    auto it = scenes.find(identifier);
    // An empty factory counts as an unknown scene, since calling an empty std::function would
    // throw std::bad_function_call instead of naming the scene.
    if (it == scenes.end() || !it->second) {
        throw UnknownIdentifier("Storyboard \"" + name_ + "\" has no scene with identifier \"" + identifier + "\"");
    }
    auto controller = it->second();
    if (!controller) {
        throw UnknownIdentifier("Storyboard \"" + name_ + "\" made no screen for identifier \"" + identifier + "\"");
    }
    // The identifier is set after the factory has run, so code inside the factory cannot read it
    // yet.
    controller->setStoryboardIdentifier(identifier);
    return controller;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
    auto it = registry().initial.find(name_);
    if (it == registry().initial.end()) {
        throw UnknownIdentifier("Storyboard \"" + name_ + "\" has no initial scene");
    }
    return instantiateViewControllerWithIdentifier(it->second);
}

std::vector<std::shared_ptr<View>> Storyboard::loadNibNamed(const std::string& name) {
    auto it = registry().nibs.find(name);
    if (it == registry().nibs.end()) throw UnknownIdentifier("Could not load the nib named \"" + name + "\"");
    return it->second();
}

std::string Storyboard::wrongTypeMessage(const std::string& identifier) const {
    return "Storyboard \"" + name_ + "\" scene \"" + identifier + "\" is not of the expected screen class";
}

}  // namespace platform::ui
