#pragma once
// The app's process-wide services in one scoped object, for tests and the
// simulated device. Made, it installs every one of them afresh: the clock (a
// virtual one that the test or the run moves, or the system clock), the main
// loop on it, the notification centre, the UI kit's state (application,
// windows, alerts, storyboards, named pictures, screen), the device facts,
// the background executor and random source, a sandbox in the install
// folder, user defaults and keychain (in memory, or as files in the install
// folder as on the device), the resources, the session values, the back-end
// hosts and port, the transport every road uses, the reachability provider,
// and the shared instances of the back end (session host, application
// delegate services, lock-screen token holder) and the shell (its services,
// application delegate, manager, loading overlay). Destroyed, it first ends
// the network in order (endNetwork), then puts every one of them back as a fresh process has them and removes a temporary
// install folder.
//
// One environment at a time: making a second while one lives throws
// std::logic_error. The app itself is put together afterwards by AppMain (or
// by a test's fakes). Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/DeviceInfo.h"
#include "platform/NetworkReachability.h"
#include "platform/UrlLoading.h"

namespace platform {
class VirtualClock;
}

namespace kesto {

class SimulatedNetwork;

class AppEnvironment {
public:
    enum class Stores {
        Memory,  // user defaults and keychain in memory (tests)
        Files,   // as on the device: files in the install folder
    };

    struct Options {
        // A virtual clock that only moves when told (tests, the idle
        // scenario); otherwise the system clock and a loop in real time.
        bool virtualClock = true;
        // Where a virtual clock starts, in seconds since 1970; nullopt: a
        // fixed day early in 2017, so that tests read the same dates every run.
        std::optional<double> virtualClockStart;
        Stores stores = Stores::Memory;
        // Where the install lives (sandbox/, keychain/); empty: a temporary
        // folder, removed when the environment ends.
        std::filesystem::path installFolder;
        // The texts and the endpoint list; nullopt: the resources the app ships.
        std::optional<std::filesystem::path> resourceFolder;
        // The network every reachability object reads; null: a
        // SimulatedNetwork, reachable.
        std::shared_ptr<platform::NetworkReachabilityProvider> network;
        // The transport every road uses; null: none installed.
        std::shared_ptr<platform::UrlTransport> transport;
        // The device's screen; nullopt: the default device's.
        std::optional<platform::DeviceInfo::Screen> screen;
        // Readies the text system (its font set) on a thread of its own while
        // the rest of the process starts, as a phone has its fonts before an
        // app draws; the first text laid out waits only for what is not done.
        // The thread is joined when the environment ends.
        bool readyTextEarly = false;
    };

    AppEnvironment();
    explicit AppEnvironment(Options options);
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // The virtual clock; null with the system clock.
    platform::VirtualClock* clock() const { return clock_.get(); }
    // The simulated network; null when the options gave another provider.
    const std::shared_ptr<SimulatedNetwork>& network() const { return network_; }
    const std::filesystem::path& installFolder() const { return folder_; }

    // The orderly end of the app's network, on the main thread: the installed
    // transport cancels every transfer (no callback follows), stops and joins
    // its threads, and is uninstalled; only then may the main loop go. The
    // environment's end does this first; the simulated device calls it before
    // it stops the server the app talks to.
    void endNetwork();

    // The main loop's turns: runs what is due, or moves the virtual clock.
    size_t runUntilIdle();
    size_t advance(double seconds);

    // Puts every process-wide service back as a fresh process has it.
    static void resetProcessState();

private:
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<SimulatedNetwork> network_;
    std::filesystem::path folder_;
    bool ownsFolder_ = false;
    std::thread textReadying_;
};

}  // namespace kesto
