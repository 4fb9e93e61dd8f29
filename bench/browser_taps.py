#!/usr/bin/env python3
"""How fast the device's browser page shows what a tap did, and what the
device costs while nobody looks at it.

  browser_taps.py [BUILD_DIR] [TAPS]

Starts `kesto-device --browser --returning` and speaks to its page as the
page's own script does (plain HTTP on loopback, the page's secret, its long
poll for the state), with no browser and no page open meanwhile:

1. idle: once the app shows its first screen (the PIN pad), the device's CPU
   time over 30 s of real time, read from /proc/PID/stat, as a share of one
   core;
2. taps: her PIN typed, then TAPS taps (20 unless told) on the tab bar, each on
   the tab she is not on, so every tap changes the screen. Each tap is timed
   from sending the action to having the first new picture (the state that
   names it, then the PNG itself), as the page sees it; the script prints each
   time, the median and how many were within 100 ms.

Standard library only. Exits 1 when the device or its page does not behave.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import threading
import time
import urllib.request

PIN = "1357"


class Page:
    def __init__(self, address):
        self.address = address.rstrip("/")
        host = self.address.split("//", 1)[1]
        self.origin = "http://" + host
        html = self.get("/").decode()
        self.secret = re.search(r'name="kesto-secret" content="([^"]+)"', html).group(1)
        self.version = 0
        self.state = {}

    def get(self, path, timeout=30):
        with urllib.request.urlopen(self.address + path, timeout=timeout) as reply:
            return reply.read()

    def act(self, action):
        request = urllib.request.Request(
            self.address + "/act", data=json.dumps(action).encode(), method="POST",
            headers={"Content-Type": "application/json", "X-Kesto-Secret": self.secret, "Origin": self.origin})
        with urllib.request.urlopen(request, timeout=60) as reply:
            return json.loads(reply.read() or b"{}")

    def poll(self):
        """The next state after the one last seen (the page's long poll)."""
        self.state = json.loads(self.get("/state?after=%d" % self.version))
        self.version = self.state.get("version", self.version)
        return self.state

    def wait(self, what, test, patience=60):
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            if test(self.state):
                return self.state
            self.poll()
        raise SystemExit("not shown in time: %s (the page shows %s)" % (what, self.state.get("chain")))

    def control(self, pattern, state=None):
        for control in (state or self.state).get("controls", []):
            text = " ".join([control["what"]] + control.get("texts", []))
            if re.search(pattern, text):
                return control
        return None


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line (counted from 1).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    taps = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    device = subprocess.Popen([os.path.join(build, "sim/device/kesto-device"), "--browser", "--returning"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    found = []
    ready = threading.Event()

    def read():
        for line in device.stdout:
            match = re.search(r"the phone's page: (http://127\.0\.0\.1:\d+/)", line)
            if match and not found:
                found.append(match.group(1))
                ready.set()

    threading.Thread(target=read, daemon=True).start()
    try:
        if not ready.wait(60):
            raise SystemExit("the device printed no page address")
        page = Page(found[0])
        page.wait("the PIN pad", lambda s: (s.get("editing") or {}).get("keyboard") == "number-pad")
        # Nobody looks: no poll waits while the device idles.
        time.sleep(2)
        start, cpu = time.monotonic(), cpu_seconds(device.pid)
        time.sleep(30)
        idle = (cpu_seconds(device.pid) - cpu) / (time.monotonic() - start)
        print("idle on the PIN pad, no page open: %.2f %% of a core (CPU time over 30 s)" % (100 * idle))

        page.act({"do": "type", "text": PIN})
        page.wait("the tab bar", lambda s: "HomeTabBarController" in s.get("chain", "")
                  and (page.control(r'alert button "Cancel"', s) or page.control(r"Anne Larsen", s)))
        if page.control(r'alert button "Cancel"'):
            button = page.control(r'alert button "Cancel"')
            page.act({"do": "tap", "x": button["x"] + button["width"] / 2, "y": button["y"] + button["height"] / 2})
            page.wait("the people tab", lambda s: page.control(r"Anne Larsen", s))
        tabs = [c for c in page.state.get("controls", []) if c["what"].startswith("tab ")]
        if len(tabs) < 2:
            raise SystemExit("fewer than two tabs on the screen: %s" % [c["what"] for c in tabs])
        # Let the first tab's list finish loading before timing.
        time.sleep(2)
        times = []
        for n in range(taps):
            tab = tabs[(n + 1) % 2]
            picture = page.state.get("picture", 0)
            sent = time.monotonic()
            page.act({"do": "tap", "x": tab["x"] + tab["width"] / 2, "y": tab["y"] + tab["height"] / 2})
            while page.state.get("picture", 0) == picture:
                page.poll()
            page.get("/screen.png?n=%d" % page.state["picture"])
            times.append(1000 * (time.monotonic() - sent))
            # The tab's own list may still arrive; the next tap comes once it rests.
            time.sleep(1)
            while True:
                try:
                    page.state = json.loads(page.get("/state?after=%d" % page.version, timeout=0.5))
                    page.version = page.state.get("version", page.version)
                except Exception:
                    break
        print("taps to their new picture (ms): " + " ".join("%.0f" % t for t in times))
        print("median %.0f ms; %d of %d within 100 ms" %
              (statistics.median(times), sum(1 for t in times if t <= 100), len(times)))
    finally:
        device.terminate()
        try:
            device.wait(30)
        except subprocess.TimeoutExpired:
            device.kill()


if __name__ == "__main__":
    main()
