#pragma once
// The one place that puts the whole app together: every subsystem's services
// installed, every screen registered under its storyboard identifier, the
// pictures the shell shows by name, and the application object
// (InActivityLogout, so the idle timer sees every touch) with the application
// delegate as its delegate. The device simulator starts the app through
// start(); tests take the pieces they need and put recording fakes in place
// of the rest. Main thread only.

#include <memory>

namespace kesto {

class InActivityLogout;

namespace AppMain {

// Identifier of the main storyboard's first scene: a navigation controller over
// an empty screen, which the launch image covers until the first screen is chosen.
inline constexpr const char* kRootNavigationController = "RootNavigationController";

// Registers the shell's own scenes of "MainStoryboard" (the first scene and the
// service-down screen "KestoDownViewController").
void registerShellScenes();
// The onboarding screens: the walkthrough, passcode, verify-passcode and
// BankID screens, the registration and the roads of a customer without her
// passcode or on a new phone.
void registerOnboardingScreens();
// The person-to-person screens: the people tab of "TabMenu", the amount entry,
// the preview, the contact picker, the conversation and the receipt.
void registerP2pScreens();
// The three watch settings screens.
void registerWatchScreens();
// The profile, settings and loyalty screens.
void registerProfileScreens();
// The home tab bar of "TabMenu" with its three tabs.
void registerTabBar();
// Every scene of "MainStoryboard" and "TabMenu": the shell's and every
// subsystem's.
void registerScreens();
// Registers every picture the screens show by name, with its size and the
// drawing Kesto makes of it (AppPictures).
void registerImages();
// Installs InActivityLogout as the process's application with the shared
// application delegate as its delegate; answers the application.
std::shared_ptr<InActivityLogout> installApplication();
// Installs every subsystem's services: the back end's session chain as the
// shell's session chain (the application delegate registers itself with the
// back end when it is made), the picture-cache index, and the customer
// profile as the shell's profile service, with the shell as its host.
void installServices();
// All of the above: the app as the device starts it, ready for its launch.
std::shared_ptr<InActivityLogout> start();

}  // namespace AppMain
}  // namespace kesto
