#!/usr/bin/env python3
"""The device's --port: a port that is not a whole number from 0 to 65535 is
refused on the error stream before anything starts, and a port another program
holds is told on the error stream."""
import socket
import subprocess
import sys

device = sys.argv[1]
failures = []


def run(*args, timeout=120):
    return subprocess.run([device, *args], capture_output=True, text=True, timeout=timeout)


for port in ["abc", "80x", "", "-1", "65536", "99999999999", " 80"]:
    done = run("--browser", "--port", port)
    if done.returncode != 2 or "--port takes a number" not in done.stderr or done.stdout:
        failures.append(f"--port {port!r}: exit {done.returncode}, out {done.stdout!r}, err {done.stderr!r}")

with socket.socket() as taken:
    taken.bind(("127.0.0.1", 0))
    taken.listen(1)
    port = taken.getsockname()[1]
    done = run("--browser", "--port", str(port))
    if done.returncode != 1 or f"cannot listen on 127.0.0.1:{port}" not in done.stderr:
        failures.append(f"a taken port: exit {done.returncode}, err {done.stderr!r}")
    if "cannot listen" in done.stdout:
        failures.append(f"a taken port is told on the output stream: {done.stdout!r}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
