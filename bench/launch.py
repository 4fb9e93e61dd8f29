#!/usr/bin/env python3
"""Launch time of the simulated device against the network's own cost.

Each of RUNS pairs measures, one right after the other on the same machine:
  device: kesto-device --scenario fresh-install, from its start to the first
          printed screen that draws the walkthrough (the first screen after
          the session opened; four HTTPS requests to its in-process double).
          Not the journey's later line that the walkthrough is shown: that
          waits for its pages from the tutorial feed, which the double sends
          after a delay of its own;
  curl:   four bare HTTPS round trips with curl, a fresh process and
          connection each, to the same double run on its own
          (kesto_bench_double), verified against the double's root authority.
Prints the medians and their ratio (device / curl).

usage: bench/launch.py [BUILD_DIR] [RUNS]   (defaults: build/release 15)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
device = os.path.join(build, "sim/device/kesto-device")
double = os.path.join(build, "bench/kesto_bench_double")
host = "rest.kesto.test"


# The line of a printed screen that names the walkthrough on top.
WALKTHROUGH = "screens: NavigationController > DemoViewController"


def time_device():
    start = time.perf_counter()
    proc = subprocess.Popen([device, "--scenario", "fresh-install"], stdout=subprocess.PIPE, text=True)
    drawn = None
    for line in proc.stdout:
        # The device prints each screen as it is drawn ("--- screen N" and its
        # text); the first that is the walkthrough marks the time. Later
        # screens show it again.
        if drawn is None and line.rstrip("\n") == WALKTHROUGH:
            drawn = time.perf_counter() - start
    if proc.wait() != 0 or drawn is None:
        sys.exit("kesto-device did not draw the walkthrough")
    return drawn


def time_curl(port, root):
    url = f"https://{host}:{port}/"
    start = time.perf_counter()
    for _ in range(4):
        subprocess.run(["curl", "-sS", "-o", "/dev/null", "--cacert", root,
                        "--resolve", f"{host}:{port}:127.0.0.1", url], check=True)
    return time.perf_counter() - start


with tempfile.TemporaryDirectory() as folder:
    root = os.path.join(folder, "root.pem")
    server = subprocess.Popen([double, root], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    port = int(server.stdout.readline().split()[1])
    time_device(), time_curl(port, root)  # warm the file cache
    devices, curls = [], []
    for _ in range(runs):
        devices.append(time_device())
        curls.append(time_curl(port, root))
    server.stdin.close()
    server.wait()

d, c = statistics.median(devices), statistics.median(curls)
print(f"runs: {runs}")
print(f"device start to walkthrough drawn: median {d * 1000:.1f} ms (min {min(devices) * 1000:.1f}, max {max(devices) * 1000:.1f})")
print(f"four curl round trips:              median {c * 1000:.1f} ms (min {min(curls) * 1000:.1f}, max {max(curls) * 1000:.1f})")
print(f"ratio device / curl: {d / c:.2f}")
