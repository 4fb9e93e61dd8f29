#pragma once
// The app's process entry in one place: the storyboard scenes the shell provides,
// the application object (InActivityLogout, so the idle timer sees every touch)
// with the application delegate as its delegate, and the services the shell
// reaches in the layers below. The device simulator and the launch tests start the
// app through here and then drive its lifecycle (platform::ui::LifecycleDriver).
// Main thread only.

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
// Registers the pictures the shell shows by name: the launch images, the
// task-switcher covers and the service-down screen's sad face.
void registerShellImages();
// Installs InActivityLogout as the process's application with the shared
// application delegate as its delegate; answers the application.
std::shared_ptr<InActivityLogout> installApplication();
// Installs the back end's session chain as the shell's session chain (the
// application delegate registers itself with the back end when it is made), and
// the shell manager as the picture disk-cache index.
void installBackendServices();

}  // namespace AppMain
}  // namespace kesto
