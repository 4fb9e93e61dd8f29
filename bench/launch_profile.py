#!/usr/bin/env python3
"""Where the launch's time goes, by perf.

Records RUNS profiles of kesto-device --scenario fresh-install from its start
until it prints the first screen that draws the walkthrough (the point
bench/launch.py times; the device is ended there), and sorts the device's main
thread's samples by the step of the launch they fall in: the first step of the
list below found in a sample's call chain names it. Needs perf (Debian's
linux-perf) and may need kernel.perf_event_paranoid <= 1.

usage: bench/launch_profile.py [DEVICE] [RUNS] [FREQUENCY]
       (defaults: build/release/sim/device/kesto-device 3 4000)
"""
import collections
import os
import signal
import subprocess
import sys
import tempfile

WALKTHROUGH = "screens: NavigationController > DemoViewController"

# Each step and the frames that mark it, outermost first where steps nest.
STEPS = [
    ("process start: dynamic loading", ["_dl_start"]),
    ("trust store", ["TrustStore::create", "TrustStore::evaluate"]),
    ("the doubles' test certificates", ["TestPki::shared"]),
    ("the doubles' set-up", ["BackendDouble::BackendDouble", "startCollector", "HttpsServer"]),
    ("environment and install", ["AppEnvironment::AppEnvironment", "startEnvironment", "DeviceRun::setUp"]),
    ("fonts (text system set-up)", ["TextSystem::context"]),
    ("first layout (launch, storyboard)", ["LifecycleDriver::launch"]),
    ("screen checks (drawn text)", ["checkScreen"]),
    ("main loop: session chain, screens", ["drainTasks", "MainLoop::runUntil"]),
]


def record(device, out, frequency):
    perf = subprocess.Popen(["perf", "record", "-q", "-o", out, "-F", str(frequency), "--call-graph", "dwarf,8192",
                             "--", device, "--scenario", "fresh-install"], stdout=subprocess.PIPE, text=True)
    for line in perf.stdout:
        if line.rstrip("\n") == WALKTHROUGH:
            # The device is perf's one child: ended here, the profile ends with it.
            with open("/proc/%d/task/%d/children" % (perf.pid, perf.pid)) as children:
                for pid in children.read().split():
                    os.kill(int(pid), signal.SIGKILL)
            break
    perf.stdout.read()
    perf.wait()


def main_thread_steps(data):
    by_pid = subprocess.run(["perf", "report", "-i", data, "--no-children", "--sort", "pid", "--stdio", "-g", "none"],
                            capture_output=True, text=True).stdout
    rows = [row for row in by_pid.splitlines() if row.strip() and not row.startswith("#")]
    main = rows[0].split()[1].split(":")[0]  # the thread with the most samples
    chains = subprocess.run(["perf", "script", "-i", data, "--tid", main, "-F", "ip,sym"],
                            capture_output=True, text=True).stdout
    steps = collections.Counter()
    for chain in chains.split("\n\n"):
        if chain.strip():
            steps[next((name for name, frames in STEPS if any(f in chain for f in frames)), "other")] += 1
    return steps


device = sys.argv[1] if len(sys.argv) > 1 else "build/release/sim/device/kesto-device"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
frequency = int(sys.argv[3]) if len(sys.argv) > 3 else 4000
total = collections.Counter()
with tempfile.TemporaryDirectory() as folder:
    for run in range(runs):
        data = os.path.join(folder, "launch-%d.data" % run)
        record(device, data, frequency)
        total += main_thread_steps(data)
samples = sum(total.values())
print("main thread, %d samples at %d Hz over %d runs" % (samples, frequency, runs))
print("| step | samples | share |")
print("|---|---|---|")
for name in [name for name, _ in STEPS] + ["other"]:
    print("| %s | %d | %.0f %% |" % (name, total[name], 100.0 * total[name] / max(samples, 1)))
