#!/usr/bin/env python3
"""Drives the simulated device's browser page in headless Chromium.

Starts `kesto-device --browser`, opens the page it prints in Chromium (headless,
a throwaway profile, the DevTools protocol over --remote-debugging-pipe), and
plays a person at the page: clicks on the drawn screen, drags, key presses.
Where to click is read from the controls the page's state lists (what a finger
can reach and where), as a person reads the screen. Standard library only.

  phone_page.py --device PATH signup     the walkthrough's sign-up, an identity number typed
  phone_page.py --device PATH register   a new customer registers to the tab bar and pays a contact
                                         100 kr through the "+" menu; the bank records it
  phone_page.py --device PATH payment    a returning customer logs on and pays 100 kr to a person
  phone_page.py --device PATH profile    her photo in the header opens her profile, whose photo opens
                                         its menu; a photo from her library becomes her photo
  phone_page.py --device PATH split      an expense in her group split on the split screen by Kr, then %
  phone_page.py --device PATH merchant   a hotel's app asks for a payment by URL; then the idle log-out
  phone_page.py --device PATH recovery   the app ended and launched again; a forgotten PIN and BankID
  phone_page.py --device PATH card       a forgotten PIN confirmed with her card's digits tapped on the keys
  phone_page.py --device PATH crosssite  pages of other sites try every action on the phone: nothing happens
  phone_page.py --device PATH webshop    a web shop's order paid at her card issuer's page: Failed, Cancel, then OK
  phone_page.py --device PATH request    money requests pushed to her: a wrong press refused; Reject and Accept
                                         pressed from away, each bringing the app to the front; the bank records both
  phone_page.py --device PATH picture --out FILE   the payment, then a picture of the page (for the README)

Exits 0 when the walk went as expected; otherwise 1 with what went wrong and the
device's transcript. Both programs are ended whatever happens.
"""
import argparse
import base64
import fcntl
import http.server
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request


def secret_told(secrets, text, typing_secret=()):
    """What `text` tells of `secrets` (what she typed or tapped into her PIN,
    SMS code, identity, card or account number fields), or None:
    - a secret whole, its digits together or grouped by dots or spaces, as a
      number of its own (addresses carry port numbers and device ids random
      hex, which may hold any digits, so a match inside a longer word or
      number is not the secret);
    - four or more of a secret's digits as a field's text or as what she typed;
    - a key named as one she tapped, dragged or swiped while she typed into a
      secret input: `typing_secret` lists the (first, end) ranges of the
      lines of `text` told then. A key named at another time is a key of
      another field (her mobile number tapped on the same keys after her
      identity number), so it tells nothing of a secret."""
    lines = [re.sub(r"https?://\S+", "", line) for line in text.split("\n")]
    text = "\n".join(lines)
    for secret in secrets:
        grouped = r"[ .]?".join(re.escape(c) for c in secret)
        found = re.search(r"(?<![\w-])" + grouped + r"(?![\w-])", text)
        if found:
            return "a secret whole: %r" % found.group(0)
    for found in re.finditer(r'(?:field|she types|"text":) ?"([^"]*)"', text):
        digits = re.sub(r"[ .]", "", found.group(1))
        if len(digits) >= 4 and any(digits in secret for secret in secrets):
            return "a secret's digits: %r" % found.group(0)
    for first, end in typing_secret:
        for line in lines[first:end]:
            found = re.search(r'she (?:taps|drags|swipes)[^\n]*key "(.)"', line)
            if found:
                return "a key she tapped into a secret: %r" % found.group(0)
    return None


def check_secret_told():
    """secret_told on transcripts written for it: a leak told one key per line
    while she typed her identity number is caught; her mobile number tapped
    on the same keys afterwards is not taken for it."""
    identity, mobile = "15058510170", "41234567"
    tap = 'kesto-device: she taps at (160, %d): key "%s"'
    before = ['kesto-device: she taps at (160, 200): field placeholder "11 digits"']
    leaked = before + [tap % (400 + i, key) for i, key in enumerate(identity)]
    told = secret_told([identity], "\n".join(leaked), [(1, len(leaked))])
    if not told or "a key she tapped into a secret" not in told:
        raise Failure("a leak told one key per line was not caught: %s" % told)
    # The same lines, but no secret was being edited when they were told.
    if secret_told([identity], "\n".join(leaked)) is not None:
        raise Failure("keys told while no secret was edited were taken for a secret")
    kept = before + ["kesto-device: she types %d characters she keeps to herself" % len(identity),
                     'kesto-device: she taps at (160, 260): field placeholder " 99 88 77 66"']
    typed = kept + [tap % (400 + i, key) for i, key in enumerate(mobile)]
    told = secret_told([identity], "\n".join(typed), [(1, 2)])
    if told is not None:
        raise Failure("her mobile number's keys were taken for her identity number: %s" % told)
    # Her secret whole among them is still told, whenever it was.
    if secret_told([identity], "\n".join(typed + ["kesto-device: the field shows 15058510170"])) is None:
        raise Failure("her identity number whole was not caught")


class Failure(Exception):
    pass


class Device:
    """The simulated device in browser mode, its output collected."""

    def __init__(self, program, extra, patience):
        self.lines = []
        self.address = queue.Queue()
        self.process = subprocess.Popen(
            [program, "--browser", "--patience", str(patience)] + extra,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))
            found = re.search(r"the phone's page: (http://127\.0\.0\.1:\d+/)", line)
            if found:
                self.address.put(found.group(1))

    def page(self, timeout):
        try:
            return self.address.get(timeout=timeout)
        except queue.Empty:
            raise Failure("the device printed no page address")

    def transcript(self):
        return "\n".join(self.lines)

    def end(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            return None

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise Failure("no chromium on this machine (scripts/lib.sh installs it)")


def high_fd(fd):
    """`fd` moved to a number of 10 or more."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class Browser:
    """Headless Chromium spoken to over its DevTools pipe (fd 3 in, fd 4 out)."""

    def __init__(self, url, width, height, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="kesto-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # Out of the way of 3 and 4, where Chromium expects them.
        to_browser_r, from_browser_w = high_fd(to_browser_r), high_fd(from_browser_w)
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                 "--disable-extensions", "--disable-background-networking", "--disable-sync",
                 "--disable-component-update", "--disable-dev-shm-usage", "--mute-audio",
                 "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
                 "--window-size=%d,%d" % (width, height)] + list(extra_flags)
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        # The shell puts the two pipe ends where Chromium looks for them.
        script = 'exec "$0" "$@" 3<&%d 4>&%d %d<&- %d>&-' % (to_browser_r, from_browser_w, to_browser_r, from_browser_w)
        self.process = subprocess.Popen(["bash", "-c", script, find_chromium()] + flags + [url],
                                        pass_fds=(to_browser_r, from_browser_w),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.replies = {}
        self.arrived = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.session = None

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.from_browser, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                with self.arrived:
                    self.replies[None] = "closed"
                    self.arrived.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                reply = json.loads(message)
                if "id" in reply:
                    with self.arrived:
                        self.replies[reply["id"]] = reply
                        self.arrived.notify_all()

    def call(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.arrived:
            while ident not in self.replies:
                if None in self.replies:
                    raise Failure("Chromium went away during " + method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure("Chromium did not answer " + method)
                self.arrived.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise Failure("%s: %s" % (method, reply["error"]))
        return reply.get("result", {})

    def attach(self, url):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            targets = self.call("Target.getTargets", session=False)["targetInfos"]
            pages = [t for t in targets if t["type"] == "page" and t["url"].startswith(url)]
            if pages:
                self.session = self.call("Target.attachToTarget",
                                         {"targetId": pages[0]["targetId"], "flatten": True},
                                         session=False)["sessionId"]
                return
            time.sleep(0.2)
        raise Failure("the page never opened in Chromium")

    def open_tab(self, url):
        """A second tab on `url`; answers its DevTools session."""
        target = self.call("Target.createTarget", {"url": url}, session=False)["targetId"]
        return self.call("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]

    def evaluate(self, expression, session=None):
        if session:
            saved, self.session = self.session, session
            try:
                return self.evaluate(expression)
            finally:
                self.session = saved
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise Failure("the page could not evaluate %s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def close(self):
        try:
            if self.process.poll() is None:
                os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            pass
        for fd in (self.to_browser, self.from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """The phone's page as a person uses it."""

    def __init__(self, browser, patience, log):
        self.browser = browser
        self.patience = patience
        self.log = log
        # What she typed or tapped into secret fields; each state the page
        # shows is looked through for them.
        self.secrets = []
        self.checked = None
        # The device (set by main) and the ranges of its lines told while
        # she tapped keys into a secret input.
        self.device = None
        self.typing_secret = []

    def state(self):
        state = self.browser.evaluate("window.kesto ? window.kesto.state() : null") or {}
        if self.secrets and state.get("version") != self.checked:
            self.checked = state.get("version")
            editing = state.get("editing") or {}
            shown = "\n".join([state.get("dump", "")] + state.get("narration", []) +
                              ['"text": "%s"' % editing.get("text", "")] +
                              [" ".join([c["what"]] + c.get("texts", [])) for c in state.get("controls", [])])
            told = secret_told(self.secrets, shown)
            if told:
                raise Failure("the page's state tells what she keeps to herself: " + told)
        return state

    def act(self, action):
        """Sends `action` as the page does; answers [status, body]."""
        return self.browser.evaluate(
            "(async () => { const secret = document.querySelector('meta[name=\"kesto-secret\"]').content;"
            " const r = await fetch('/act', {method: 'POST', headers: {'Content-Type': 'application/json',"
            " 'X-Kesto-Secret': secret}, body: JSON.stringify(%s)}); return [r.status, await r.text()]; })()"
            % json.dumps(action))

    def idle(self):
        return bool(self.browser.evaluate("window.kesto && window.kesto.idle()"))

    def wait(self, what, test, patience=None):
        """Waits until the page is idle and test(state) holds."""
        deadline = time.monotonic() + (patience or self.patience)
        while time.monotonic() < deadline:
            if self.idle():
                state = self.state()
                if state and test(state):
                    self.log("shown: " + what)
                    return state
            time.sleep(0.1)
        raise Failure("not shown in time: %s (the page shows %s)" % (what, self.state().get("chain")))

    def screen_box(self):
        return self.browser.evaluate(
            "(() => { const b = document.getElementById('screen').getBoundingClientRect();"
            " return {x: b.left, y: b.top, width: b.width, height: b.height}; })()")

    def screenshot(self, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        return base64.b64decode(self.browser.call("Page.captureScreenshot", params)["data"])

    def drawn_screen(self):
        """The phone's screen as the browser shows it."""
        return self.screenshot(self.screen_box())

    def drawn_change(self, before, what):
        """The phone's screen once the browser shows something other than
        `before`: the page fetches a new picture after a change, so the first
        look after a tap can still find the old one."""
        deadline = time.monotonic() + self.patience
        while time.monotonic() < deadline:
            shown = self.drawn_screen()
            if shown != before:
                return shown
            time.sleep(0.1)
        raise Failure("the drawn screen did not change after " + what)

    def control(self, state, pattern, nth=0):
        """The `nth` control (from 0, in the screen's order) whose description matches."""
        for control in state.get("controls", []):
            text = " ".join([control["what"]] + control.get("texts", []))
            if re.search(pattern, text):
                if nth == 0:
                    return control
                nth -= 1
        return None

    def _mouse(self, kind, x, y):
        self.browser.call("Input.dispatchMouseEvent",
                          {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def at_rest(self, state, pattern, nth=0):
        """The control as it stands once it no longer moves (a screen sliding in
        moves its controls with it) and nothing covers it (a loading overlay
        may come over the screen for a while)."""
        control = self.control(state, pattern, nth)
        deadline = time.monotonic() + self.patience
        frame = lambda c: c and (c["x"], c["y"], c["width"], c["height"])
        while time.monotonic() < deadline:
            time.sleep(0.25)
            again = self.control(self.state(), pattern, nth)
            if again and frame(again) == frame(control):
                return again
            control = again
        return None

    def resting(self, state, pattern, nth=0):
        """The control at rest, or a failure that lists what the screen offers."""
        control = self.at_rest(state, pattern, nth)
        if not control:
            now = self.state()
            raise Failure("nothing on the screen matches %r: %s (picture %s, then %s: %s)" % (
                pattern, [(c["what"], c.get("texts")) for c in state.get("controls", [])], state.get("picture"),
                now.get("picture"), [(c["what"], c.get("texts")) for c in now.get("controls", [])]))
        return control

    def click_at(self, control, fraction_x, what):
        """A click on the control, `fraction_x` of its width from its left edge, half-way down."""
        box = self.screen_box()
        x = box["x"] + control["x"] + control["width"] * fraction_x
        y = box["y"] + control["y"] + control["height"] / 2
        self.log("click on %s" % what)
        self._mouse("mouseMoved", x, y)
        self._mouse("mousePressed", x, y)
        self._mouse("mouseReleased", x, y)

    def click(self, state, pattern, nth=0):
        control = self.resting(state, pattern, nth)
        self.click_at(control, 0.5, control["what"])

    def click_segment(self, state, title):
        """A click on the segment titled `title` where it is drawn: the segments
        share the control's width in the order the control lists them."""
        control = self.resting(state, r'^segments .*"%s"' % re.escape(title))
        titles = re.findall(r'\[\*?"([^"]*)"\]', control["what"])
        index = titles.index(title)
        self.click_at(control, (index + 0.5) / len(titles), "the segment %s of %s" % (title, control["what"]))

    def drag(self, state, pattern, dx, dy):
        control = self.at_rest(state, pattern)
        if not control:
            raise Failure("nothing on the screen matches %r" % pattern)
        box = self.screen_box()
        # The finger goes down on the control's middle (whatever lies beside
        # it, the tab bar under the last row) and moves from there.
        x = box["x"] + control["x"] + control["width"] / 2
        y = box["y"] + control["y"] + control["height"] / 2
        self.log("drag on %s by (%d, %d)" % (control["what"], dx, dy))
        self._mouse("mousePressed", x, y)
        for step in range(1, 6):
            self._mouse("mouseMoved", x + dx * step / 5, y + dy * step / 5)
        self._mouse("mouseReleased", x + dx, y + dy)

    def type(self, text, secret=False):
        if secret:
            self.secrets.append(text)
        for key in text:
            self.browser.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": key, "text": key})
            self.browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key})

    def click_keys(self, keys, secret=True):
        """Clicks the keys the phone's keyboard draws on the screen, one by one
        (the walks click them for what she keeps to herself)."""
        if secret:
            self.secrets.append(keys)
        for key in keys:
            state = self.state()
            control = self.control(state, r'^key "%s"$' % re.escape(key))
            if not control:
                raise Failure("the drawn keyboard has no key %s: %s" % (
                    key, [c["what"] for c in state.get("controls", []) if c["what"].startswith("key ")]))
            into_secret = (state.get("editing") or {}).get("secret") is True
            first = len(self.device.lines)
            self.click_at(control, 0.5, control["what"])
            if into_secret:
                self._secret_key_told(first, state.get("narration", []))

    def _secret_key_told(self, first, narration_before):
        """Once the device told the tap on a key of the secret input, keeps
        the lines it printed since `first` as told while she typed a secret,
        and looks through them at once."""
        deadline = time.monotonic() + self.patience
        while True:
            narration = self.state().get("narration", [])
            if narration and narration != narration_before:
                break
            if time.monotonic() > deadline:
                raise Failure("a tap on a key of a secret input was not told")
            time.sleep(0.02)
        # The device's printing is read on a thread of its own, a little
        # behind the page: wait for the new lines it printed (the page's
        # own lines about screens are not printed).
        printed = [line for line in narration if line not in narration_before
                   and not line.startswith("screen ") and not line.startswith("(")]
        until = time.monotonic() + 5
        while time.monotonic() < until and not all(
                any(told.endswith(line) for told in self.device.lines[first:]) for line in printed):
            time.sleep(0.01)
        end = len(self.device.lines)
        self.typing_secret.append((first, end))
        told = secret_told(self.secrets, "\n".join(self.device.lines[first:end]), [(0, end - first)])
        if told:
            raise Failure("the device tells what she keeps to herself: " + told)

    def press(self, action):
        self.press_button("button[data-do=%s]" % action)

    def press_button(self, selector):
        self.browser.evaluate("document.querySelector('%s').click()" % selector)


def on_top(name):
    return lambda state: state.get("top") == name


def tap_on_pad(page, state, field, what, keys):
    """Clicks `field` and, once the number pad is up, taps `keys` on its
    drawn keys: what she keeps to herself."""
    page.click(state, field)
    page.wait("the number pad for " + what,
              lambda s: (s.get("editing") or {}).get("keyboard") == "number-pad" and page.control(s, r'^key "0"$'))
    page.click_keys(keys)


def signup(page, device):
    state = page.wait("the walkthrough", lambda s: on_top("DemoViewController")(s) and page.control(s, r'"Sign up"'))
    before = page.drawn_screen()
    page.click(state, r'button "Sign up"')
    state = page.wait("the customer identification", on_top("CustomerIdentificationViewController"))
    form = page.drawn_change(before, "the tap on Sign up")
    # Her identity number, tapped on the drawn keys: the field and the
    # narration show how many digits, never which.
    tap_on_pad(page, state, r'field placeholder "11 digits"', "the identity number", "15058510170")
    state = page.wait("the identity number in its field, as stars",
                      lambda s: 'field "***********" (editing)' in s.get("dump", "")
                      and (s.get("editing") or {}).get("secret") is True)
    page.drawn_change(form, "typing the identity number")
    if not told(state, r"^she types 11 characters she keeps to herself$"):
        raise Failure("the narration does not tell that she typed 11 characters: %s" % state.get("narration", [])[-5:])
    # A letter is no key of the number pad: the field keeps its digits.
    page.type("x")
    page.wait("the field unchanged by a key the pad does not have",
              lambda s: 'field "***********" (editing)' in s.get("dump", "")
              and any("has no key" in line for line in s.get("narration", [])))


def told(state, pattern):
    """The first match of `pattern` in the narration, or None."""
    for line in state.get("narration", []):
        found = re.search(pattern, line)
        if found:
            return found
    return None


def settled(state):
    """Nothing on the screen is loading."""
    return "spinner" not in state.get("dump", "")


def log_on(page):
    """The returning customer types her PIN on the page's pad and is on the
    people tab (a question after the log-on answered Cancel)."""
    page.wait("the PIN screen", lambda s: on_top("PasscodeNewViewController")(s)
              and (s.get("editing") or {}).get("keyboard") == "number-pad")
    page.click_keys("1357")
    state = page.wait("the home tab bar", lambda s: "HomeTabBarController" in s.get("chain", "")
                      and (page.control(s, r'alert button "Cancel"') or page.control(s, r"Anne Larsen")))
    if page.control(state, r'alert button "Cancel"'):
        page.click(state, r'alert button "Cancel"')
        state = page.wait("the people tab", lambda s: page.control(s, r"Anne Larsen"))
    return state


def pay_100(page, name):
    """On the amount entry: 100 kr, Next, Send on the preview; the conversation
    follows and the bank records the payment to `name`."""
    state = page.wait("the amount entry", lambda s: on_top("InitiatePaymentViewController")(s) and settled(s)
                      and (s.get("editing") or {}).get("keyboard") == "number-pad")
    # A text with a character the pad has no key for is typed whole or not
    # at all: "1.5" does not become 15.
    answer = page.act({"do": "type", "text": "1.5"})
    if answer[0] != 409 or 'no key for \\".\\"' not in answer[1] or "nothing is typed" not in answer[1]:
        raise Failure("typing 1.5 on the number pad was answered %s" % answer)
    state = page.wait("the amount still empty", lambda s: (s.get("editing") or {}).get("text") == ""
                      and told(s, r"has no key for \"\.\"; nothing is typed"))
    if told(state, r'she types "15?"'):
        raise Failure("part of 1.5 was typed: %s" % state.get("narration", [])[-5:])
    page.type("100")
    state = page.wait("the amount and the Next button", lambda s: (s.get("editing") or {}).get("text") == "100"
                      and page.control(s, r'bar button "Next"$'))
    page.click(state, r'bar button "Next"$')
    state = page.wait("the preview", lambda s: on_top("PreviewViewController")(s) and page.control(s, r'button "Send"'))
    page.click(state, r'button "Send"')
    return page.wait("the conversation after the payment",
                     lambda s: on_top("MessageViewController")(s)
                     and told(s, r"the bank recorded with %s: a payment of 100 kr" % re.escape(name)))


def payment(page, device):
    state = log_on(page)
    # A drag up the list scrolls it: the rows move up with the finger; back down again.
    row_at = lambda s: (page.control(s, r"^row .*Anne Larsen") or {}).get("y")
    before = row_at(state)
    page.drag(state, r"^row .*Jan Olsen", 0, -80)
    page.wait("the list scrolled up", lambda s: row_at(s) is not None and row_at(s) < before - 40)
    state = page.state()
    page.drag(state, r"^row .*Anne Larsen", 0, 80)
    state = page.wait("the list back at its top", lambda s: row_at(s) is not None and abs(row_at(s) - before) < 1)
    list_shown = page.drawn_screen()
    page.drag(state, r"^row .*Anne Larsen", 120, 0)
    state = page.wait("the row's Send button", lambda s: page.control(s, r'button "Send"'))
    page.drawn_change(list_shown, "the swipe")
    page.click(state, r'button "Send"')
    pay_100(page, "Anne Larsen")


def register(page, device):
    """A new customer registers on the page to the tab bar and pays a person
    from her address book through the "+" menu; the bank records the payment."""
    signup(page, device)
    state = page.state()
    for placeholder, text in (("Your first name", "Nora"), ("Your last name", "Ødegård"), (" 99 88 77 66", "41234567")):
        page.click(state, r'^field placeholder "%s"' % re.escape(placeholder))
        state = page.wait("the field %r being edited" % placeholder,
                          lambda s: 'field placeholder "%s" (editing)' % placeholder in s.get("dump", ""))
        if text.isdigit():
            # Her mobile number tapped on the drawn keys, the keys her
            # identity number was tapped on: not a secret, told key by key.
            state = page.wait("the keys for the mobile number", lambda s: page.control(s, r'^key "4"$'))
            page.click_keys(text, secret=False)
        else:
            page.type(text)
        state = page.wait("%s in its field" % text, lambda s: 'field "%s" (editing)' % text in s.get("dump", ""))
    state = page.wait("Next offered", lambda s: page.control(s, r'^bar button "Next"$'))
    page.click(state, r'^bar button "Next"$')
    state = page.wait("the SMS-code screen with the SMS on its way",
                      lambda s: on_top("VeriFyMobileNumberViewController")(s) and settled(s)
                      and (s.get("editing") or {}).get("keyboard") == "number-pad"
                      and told(s, r"an SMS arrives on 41234567 with the code (\d+)"))
    page.type(told(state, r"an SMS arrives on 41234567 with the code (\d+)").group(1))
    state = page.wait("Next offered for the code", lambda s: page.control(s, r'^bar button "Next"$'))
    page.click(state, r'^bar button "Next"$')
    state = page.wait("the payout account", lambda s: on_top("AccountNumberViewController")(s) and settled(s)
                      and (s.get("editing") or {}).get("keyboard") == "number-pad")
    page.type("15032748217", secret=True)
    state = page.wait("her bank beside the account number",
                      lambda s: "Kesto Sparebank" in s.get("dump", "") and page.control(s, r'^bar button "Next"$'))
    page.click(state, r'^bar button "Next"$')
    page.wait("the card processor's page", lambda s: on_top("CardDetailsViewController")(s) and s.get("web"))
    page.browser.evaluate("document.querySelector('button[data-web=loaded]').click()")
    page.browser.evaluate("document.querySelector('button[data-web=OK]').click()")
    state = page.wait("her first card", lambda s: on_top("PaymentSourceViewController")(s) and settled(s)
                      and page.control(s, r'^bar button "Next"$'))
    page.click(state, r'^bar button "Next"$')
    page.wait("the new PIN", lambda s: "Choose a four-digit PIN" in s.get("dump", "")
              and (s.get("editing") or {}).get("keyboard") == "number-pad")
    page.click_keys("2580")
    page.wait("the new PIN again", lambda s: "Enter the PIN again" in s.get("dump", "")
              and (s.get("editing") or {}).get("keyboard") == "number-pad")
    page.click_keys("2580")
    state = page.wait("the terms of service", lambda s: on_top("TermsAndConditionViewController")(s) and settled(s)
                      and page.control(s, r'^field placeholder "name@example.no"'))
    for nth in (0, 1):
        page.click(state, r'^field placeholder "name@example.no"', 0)
        page.type("nora.odegard@epost.no")
        state = page.wait("the e-mail address typed", lambda s: s.get("dump", "").count('field "nora.odegard@epost.no"') == nth + 1)
    # The acceptance box, an empty box beside "I accept the terms of service".
    page.click(state, r'^button image "uncheckBold"$')
    state = page.wait("Create profile offered", lambda s: page.control(s, r'^button "Create profile"$'))
    page.click(state, r'^button "Create profile"$')
    state = page.wait("the welcome on the tab bar", lambda s: "HomeTabBarController" in s.get("chain", "")
                      and page.control(s, r'^alert button "OK"'))
    page.click(state, r'^alert button "OK"')
    state = page.wait("her people tab, her name in the header",
                      lambda s: on_top("PeopleViewController")(s) and settled(s) and "Nora Ødegård" in s.get("dump", "")
                      and not page.control(s, r'^alert button'))

    # The "+" menu: she sends money to a person from her address book.
    page.click(state, r'^button image "plussbutton"$')
    state = page.wait("the plus menu", lambda s: page.control(s, r'^row .*Send money'))
    page.click(state, r'^row .*Send money')
    state = page.wait("her contacts, a few of them shown", lambda s: on_top("ContactListViewController")(s)
                      and settled(s) and page.control(s, r'^button "Show more"'))
    page.click(state, r'^button "Show more"')
    state = page.wait("all her contacts", lambda s: page.control(s, r'^row .*Ola Hansen'))
    page.click(state, r'^row .*Ola Hansen')
    pay_100(page, "Ola Hansen")


def profile(page, device):
    """From her photo in the header to her profile, where her photo opens its
    menu: she chooses a photo from her library, and the profile and the header
    show it."""
    state = log_on(page)
    page.click(state, r'^image "kesto_homepage_default_image"$')
    state = page.wait("her profile with the default photo", lambda s: on_top("MyProfileViewController")(s) and settled(s)
                      and page.control(s, r'^image "kesto_myprofile_default_image"$'))
    page.browser.evaluate("document.querySelector('button[data-photos=allow]').click()")
    page.click(state, r'^image "kesto_myprofile_default_image"$')
    state = page.wait("the photo menu", lambda s: page.control(s, r'^alert button "Choose a photo"$')
                      and page.control(s, r'^alert button "Cancel"$'))
    page.click(state, r'^alert button "Choose a photo"$')
    page.wait("the photo picker", lambda s: s.get("picker"))
    page.browser.evaluate("document.querySelector('button[data-picker=choose]').click()")
    state = page.wait("her profile with her own photo",
                      lambda s: on_top("MyProfileViewController")(s) and settled(s) and not s.get("picker")
                      and not page.control(s, r'^image "kesto_myprofile_default_image"')
                      and page.control(s, r"^picture \d+ x \d+$"))
    page.click(state, r'^button "Home"$')
    page.wait("her own photo in the header", lambda s: on_top("PeopleViewController")(s) and settled(s)
              and not page.control(s, r'^image "kesto_homepage_default_image"')
              and page.control(s, r"^picture \d+ x \d+$"))


def split(page, device):
    """An expense of 300 kr in her group: on the split screen she chooses Kr and
    then %, types the members' shares and saves the expense."""
    state = log_on(page)
    page.click(state, r'^tab "Groups"')
    state = page.wait("her groups", lambda s: page.control(s, r'^row .*Hyttetur Hemsedal'))
    page.click(state, r'^row .*Hyttetur Hemsedal')
    state = page.wait("the group", lambda s: on_top("SplitBillMessageViewController")(s) and settled(s))
    page.click(state, r'^button image "plussbutton"$')
    state = page.wait("the expense entry", lambda s: on_top("ExpensesViewController")(s) and settled(s)
                      and (s.get("editing") or {}).get("keyboard") == "number-pad")
    page.type("300")
    state = page.wait("the amount in its field", lambda s: (s.get("editing") or {}).get("text") == "300")
    page.click(state, r'^field placeholder "What was it for\?"')
    state = page.wait("the description being edited",
                      lambda s: 'field placeholder "What was it for?" (editing)' in s.get("dump", ""))
    page.type("Middag")
    state = page.wait("the description typed", lambda s: 'field "Middag" (editing)' in s.get("dump", ""))
    page.click(state, r'^button "Split equally"$')
    state = page.wait("the split screen, equal shares",
                      lambda s: on_top("SplitAmountViewController")(s) and page.control(s, r'^segments \[\*"Equally"\]')
                      and page.control(s, r"^row 0\.3 .*Kr 75,00"))
    members = 4
    page.click_segment(state, "Kr")
    state = page.wait("a share in kroner for each member",
                      lambda s: page.control(s, r'^segments .*\[\*"Kr"\]')
                      and "Remaining kr 300,00 of kr 300,00" in s.get("dump", "")
                      and page.control(s, r"^row 0\.%d .*Kr" % (members - 1)))
    page.click_segment(state, "%")
    state = page.wait("a share in per cent for each member",
                      lambda s: page.control(s, r'^segments .*\[\*"%"\]') and page.control(s, r"^field$", members - 1))
    # Each member's row has its field, in the rows' order; she types into the
    # first empty one, dragging the list up while the total bar standing on
    # the keyboard covers the next.
    for share in ("40", "30", "20", "10"):
        for _ in range(4):
            if page.control(state, r"^field$"):
                break
            page.drag(state, r"^row 0\.", 0, -80)
            time.sleep(0.5)
            state = page.state()
        page.click(state, r"^field$")
        page.type(share)
        state = page.wait("%s %% typed" % share, lambda s: (s.get("editing") or {}).get("text") == share)
    state = page.wait("the shares adding up", lambda s: "TOTAL kr 300,00" in s.get("dump", "")
                      and page.control(s, r'^bar button "Done"$'))
    page.click(state, r'^bar button "Done"$')
    state = page.wait("the expense split by per cent", lambda s: on_top("ExpensesViewController")(s)
                      and page.control(s, r'^button "Split %"$') and page.control(s, r'^bar button "Save"$'))
    page.click(state, r'^bar button "Save"$')
    page.wait("her expenses with the new one", lambda s: settled(s) and "Middag" in s.get("dump", "")
              and not on_top("ExpensesViewController")(s))


def merchant(page, device):
    """A hotel's app asks for a payment by URL from the side panel; she logs on and
    pays; the hotel's app gets its answer. Then the phone's clock moves past the
    idle period and she is logged out."""
    page.wait("the PIN screen", lambda s: on_top("PasscodeNewViewController")(s) and s.get("merchantUrl"))
    page.browser.evaluate("document.getElementById('openUrl').click()")
    page.wait("the hotel's payment URL opened",
              lambda s: any("opens kesto://inapp?" in line for line in s.get("narration", [])))
    page.click_keys("1357")
    state = page.wait("the confirm-and-pay screen",
                      lambda s: on_top("P2bProcessPaymentViewController")(s)
                      and (page.control(s, r'alert button "Cancel"') or page.control(s, r'button "Pay"')))
    if page.control(state, r'alert button "Cancel"'):
        page.click(state, r'alert button "Cancel"')
        state = page.wait("the Pay button", lambda s: page.control(s, r'button "Pay"'))
    page.click(state, r'button "Pay"')
    state = page.wait("the hotel's app answered",
                      lambda s: any(a.startswith("bryggen://payment-done?status=100&transactionId=")
                                    for a in s.get("merchantAnswers", [])))
    shown = page.browser.evaluate("document.getElementById('answers').textContent")
    if "status=100" not in shown:
        raise Failure("the merchant panel does not show the answer: %r" % shown)
    page.wait("the narration telling the hotel's payment at the bank",
              lambda s: told(s, r"the bank recorded a payment of \d+\.\d\d kr to Hotell Bryggen, paid"))
    page.browser.evaluate("document.getElementById('advanceBy').value = '400'")
    page.browser.evaluate("document.getElementById('advance').click()")
    page.wait("the PIN screen after the idle period", lambda s: on_top("PasscodeNewViewController")(s)
              and any("moves on 400 seconds" in line for line in s.get("narration", [])))


# The web shop's order as the bank pushes it, and how the bank's record tells it.
WEB_SHOP_ORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sim", "device", "pushes",
                              "fjellsport-order.json")
WEB_SHOP_RECORDED = re.compile(r"the bank recorded a payment of 2499\.00 kr to Fjellsport Nettbutikk, (\w+)")
ORDER_PAGE = "https://3ds.kesto.test/acs/TX-2002"


def web_shop(page, device):
    """A web shop's order, pushed to her, paid with her card: the card issuer's
    page ends with Failed (she leaves its page with Cancel), then with Cancel,
    then with OK. The two that fail tell her so and the bank pays nothing;
    the OK pays the order once and shows its receipt."""
    state = log_on(page)
    with open(WEB_SHOP_ORDER) as file:
        push = file.read()

    def recorded():
        return [found.group(1) for found in map(WEB_SHOP_RECORDED.search, device.lines) if found]

    def to_the_issuers_page():
        answer = page.act({"do": "push", "payload": push})
        if answer[0] != 200:
            raise Failure("the web shop's push was answered %s" % answer)
        state = page.wait("the web shop's order on the confirm-and-pay screen",
                          lambda s: on_top("P2bProcessPaymentViewController")(s) and settled(s)
                          and "Fjellsport Nettbutikk" in s.get("dump", "") and page.control(s, r'^button "Pay"$'))
        page.click(state, r'^button "Pay"$')
        page.wait("the card issuer's page of the order",
                  lambda s: on_top("D3SecureVerifyViewController")(s) and (s.get("web") or {}).get("url") == ORDER_PAGE)
        page.browser.evaluate("document.querySelector('button[data-web=loaded]').click()")
        page.wait("the issuer's page loaded", lambda s: (s.get("web") or {}).get("loading") is False)

    def issuer_ends(outcome):
        answer = page.act({"do": "web", "what": outcome})
        if answer[0] != 200:
            raise Failure("the issuer's page could not end with %s: %s" % (outcome, answer))

    def told_failed(how):
        state = page.wait("the payment failed, after " + how,
                          lambda s: on_top("P2bProcessPaymentViewController")(s) and settled(s)
                          and "The payment failed" in s.get("dump", "")
                          and "We could not complete your request" in s.get("dump", ""))
        if recorded():
            raise Failure("the bank recorded the order after %s: %s" % (how, recorded()))
        # She reads it, then taps the screen to go on.
        time.sleep(3)
        page.click_at({"x": 0, "y": 0, "width": state["width"], "height": state["height"]}, 0.5, "the screen")
        page.wait("the screen gone", lambda s: not on_top("P2bProcessPaymentViewController")(s))

    to_the_issuers_page()
    issuer_ends("Failed")
    # The issuer's own page tells the failed check; she leaves it.
    state = page.wait("the issuer's answer on its page",
                      lambda s: on_top("D3SecureVerifyViewController")(s)
                      and (s.get("web") or {}).get("url", "").endswith("responseCode=Failed")
                      and page.control(s, r'^bar button "Cancel"$'))
    page.click(state, r'^bar button "Cancel"$')
    told_failed("the failed check")

    to_the_issuers_page()
    issuer_ends("Cancel")
    told_failed("the issuer's Cancel")

    to_the_issuers_page()
    issuer_ends("OK")
    page.wait("the order's receipt", lambda s: on_top("P2bPaymentDetailViewController")(s) and settled(s)
              and "ID: TX-2002" in s.get("dump", "") and "Receipt" in s.get("dump", ""))
    deadline = time.monotonic() + page.patience
    while not recorded() and time.monotonic() < deadline:
        time.sleep(0.1)
    # A moment more for a second record, if the bank were to make one.
    time.sleep(2)
    if recorded() != ["paid"]:
        raise Failure("the bank recorded the order as %s, not paid once" % recorded())


def week(page, device):
    """She logs on and the phone's clock moves on a week at once: the move is
    over within seconds, the app draws what a week's rest leaves (the PIN
    screen again) and answers her next actions at once; she logs on again."""
    log_on(page)
    started = time.monotonic()
    answer = page.act({"do": "advance", "seconds": 7 * 24 * 3600})
    took = time.monotonic() - started
    if answer[0] != 200:
        raise Failure("moving the clock a week was answered %s" % answer)
    if took > 10:
        raise Failure("moving the clock a week took %.1f s of real time" % took)
    page.log("the clock moved a week in %.1f s" % took)
    page.wait("the PIN screen after a week", lambda s: on_top("PasscodeNewViewController")(s)
              and told(s, r"moves on 604800 seconds at once"), patience=5)
    for action in ({"do": "background"}, {"do": "foreground"}):
        started = time.monotonic()
        answer = page.act(action)
        if answer[0] != 200 or time.monotonic() - started > 2:
            raise Failure("after the week, %s was answered %s in %.1f s" % (action, answer, time.monotonic() - started))
    log_on(page)


def recovery(page, device):
    """The app ended and launched again from the page; then a forgotten PIN
    confirmed with BankID, the BankID page answered from the stand-ins' panel."""
    page.wait("the PIN screen", on_top("PasscodeNewViewController"))
    page.press("terminate")
    page.wait("the app ended", lambda s: s.get("state") == "terminated")
    if not page.browser.evaluate("document.getElementById('phone').classList.contains('off')"):
        raise Failure("the phone does not look turned off while the app is not running")
    page.press("launch")
    state = page.wait("the PIN screen after the launch",
                      lambda s: on_top("PasscodeNewViewController")(s) and page.control(s, r'"forgot_pin_icon"'))
    page.click(state, r'"forgot_pin_icon"')
    # The screen reads her card first (under a loading overlay); she waits for its digits.
    state = page.wait("the forgotten PIN's choices with her card",
                      lambda s: page.control(s, r"^row .*Confirm with BankID") and page.control(s, r"ENDING IN \S")
                      and "spinner" not in s.get("dump", ""))
    page.click(state, r"^row .*Confirm with BankID")
    state = page.wait("the choice of BankID", lambda s: page.control(s, r'alert button "BankID"'))
    page.click(state, r'alert button "BankID"$')
    page.wait("the BankID page, loading", lambda s: (s.get("web") or {}).get("bankId") and s["web"]["loading"])
    page.browser.evaluate("document.querySelector('button[data-web=loaded]').click()")
    page.wait("the BankID page loaded", lambda s: (s.get("web") or {}).get("loading") is False)
    page.browser.evaluate("document.querySelector('button[data-web=\"bankid-pass\"]').click()")
    page.wait("the new PIN's screen", lambda s: on_top("PasscodeNewViewController")(s)
              and "Set your PIN" in s.get("dump", ""))


def card(page, device):
    """A forgotten PIN confirmed with her card's digits, tapped on the drawn
    keys, and her new PIN: the page tells how many keys she tapped, never
    which."""
    state = page.wait("the PIN screen", lambda s: on_top("PasscodeNewViewController")(s)
                      and page.control(s, r'"forgot_pin_icon"'))
    page.click(state, r'"forgot_pin_icon"')
    state = page.wait("the forgotten PIN's card row", lambda s: page.control(s, r"ENDING IN \S")
                      and page.control(s, r"^field placeholder ") and settled(s))
    tap_on_pad(page, state, r"^field placeholder ", "her card's digits", "4925001234")
    state = page.wait("her card's digits as stars, and Next",
                      lambda s: 'field "**** **** **** ****" (editing)' in s.get("dump", "")
                      and page.control(s, r'^bar button "Next"$')
                      and told(s, r"^she types 10 characters she keeps to herself$"))
    page.click(state, r'^bar button "Next"$')
    page.wait("the new PIN's screen", lambda s: on_top("PasscodeNewViewController")(s)
              and "Set your PIN" in s.get("dump", "") and (s.get("editing") or {}).get("keyboard") == "number-pad")
    page.click_keys("2468")
    page.wait("her new PIN told as four keys", lambda s: told(s, r"^she types 4 characters she keeps to herself$")
              and "Enter the new PIN again" in s.get("dump", ""))


def request_push(name, amount, request_id):
    """A person's money request as the bank pushes it, with its two buttons."""
    return json.dumps({"aps": {"alert": "%s asks you for %s kr" % (name, amount), "category": "REQUEST_PAYMENT_FLOW",
                               "requestId": request_id}})


def request(page, device):
    """Money requests pushed to her while she is away, answered with the push's
    buttons: a press that is neither button is refused and nothing happens; she
    rejects Live Brekke's from away (the page's Reject button) and the bank
    records it rejected; she accepts Hanna Dahl's from away and pays it. Each
    press brings the app to the front."""
    log_on(page)
    before = len(device.lines)
    for press, shown in (("later", '"later"'), (True, "true"), (None, "null"), ("Accept", '"Accept"')):
        answer = page.act({"do": "push", "payload": request_push("Live Brekke", "120", "7003"), "press": press})
        error = json.loads(answer[1]).get("error") if answer[0] == 409 else None
        if error != '"press" is "accept" or "reject" (the push\'s button she presses from away), not ' + shown:
            raise Failure("a press of %r was answered %s" % (press, answer))
    time.sleep(1)
    carried = [line for line in device.lines[before:] if CARRIED_OUT.search(line) or "presses" in line]
    if carried:
        raise Failure("a press that is neither button was carried out: %s" % carried)
    if page.state().get("state") != "active":
        raise Failure("a refused press moved the app: %s" % page.state().get("state"))

    page.browser.evaluate("document.getElementById('push').value = %s" % json.dumps(request_push("Live Brekke", "120", "7003")))
    page.press_button("button[data-press=reject]")
    page.wait("the app in front after her Reject from away, the request rejected at the bank",
              lambda s: s.get("state") == "active"
              and told(s, r'^a push arrives from the page while she is away: "Live Brekke asks you for 120 kr"; '
                          r'she presses Reject on it$')
              and told(s, r"^the phone brings the app to the front$")
              and told(s, r'^the bank recorded with Live Brekke: a money request of 120 kr, "Pizza", rejected$'))

    answer = page.act({"do": "push", "payload": request_push("Hanna Dahl", "240", "7101"), "press": "accept"})
    if answer[0] != 200:
        raise Failure("her Accept from away was answered %s" % answer)
    state = page.wait("the app in front after her Accept from away, on the amount entry of Hanna's 240 kr",
                      lambda s: s.get("state") == "active" and on_top("InitiatePaymentViewController")(s) and settled(s)
                      and told(s, r'^a push arrives from the page while she is away: "Hanna Dahl asks you for 240 kr"; '
                                  r'she presses Accept on it$')
                      and 'field "240,00" (disabled)' in s.get("dump", "") and page.control(s, r'^bar button "Next"$'))
    page.click(state, r'^bar button "Next"$')
    state = page.wait("the preview", lambda s: on_top("PreviewViewController")(s) and page.control(s, r'^button "Send"$'))
    page.click(state, r'^button "Send"$')
    page.wait("Hanna's request paid at the bank",
              lambda s: told(s, r"^the bank recorded with Hanna Dahl: a payment of 240 kr")
              and told(s, r'^the bank recorded with Hanna Dahl: a money request of 240 kr, "Middag", paid$'))
    presses = [line for line in device.lines[before:] if "she presses" in line]
    if len(presses) != 2:
        raise Failure("the transcript tells %d presses, not 2: %s" % (len(presses), presses))


# Every action the phone's page can send, as another site would send them.
FOREIGN_ACTIONS = [
    {"do": "tap", "x": 100, "y": 300}, {"do": "drag", "x": 10, "y": 300, "toX": 200, "toY": 300},
    {"do": "type", "text": "1357"}, {"do": "key", "key": "Enter"}, {"do": "advance", "seconds": 400},
    {"do": "background"}, {"do": "foreground"}, {"do": "terminate"}, {"do": "launch"},
    {"do": "push", "payload": "{\"aps\":{\"alert\":\"pay now\"}}"},
    {"do": "push", "payload": "{\"aps\":{\"alert\":\"pay now\",\"requestId\":\"7003\"}}", "press": "accept"},
    {"do": "open-url", "url": "kesto://inapp?amount=990000&fallbackURL=https%3A%2F%2Fevil.example%2F"},
    {"do": "web", "what": "loaded"}, {"do": "fingerprint", "what": "match"}, {"do": "quit"},
]

# A page of another site: it sends every action to the phone in each way a
# page can without being let in (a no-cors fetch as text, a JSON fetch that
# needs the phone's leave first, a form posted as text), then says it is done.
FOREIGN_PAGE = """<!DOCTYPE html><html><body><iframe name="sink"></iframe><script>
const target = new URLSearchParams(location.search).get("target");
const actions = %s;
window.tries = 0;
window.done = (async () => {
  for (const action of actions) {
    const body = JSON.stringify(action);
    for (const how of [{mode: "no-cors", headers: {"Content-Type": "text/plain"}},
                       {mode: "no-cors"},
                       {mode: "cors", headers: {"Content-Type": "application/json", "X-Kesto-Secret": "guess"}}]) {
      try { await fetch(target + "act", Object.assign({method: "POST", body}, how)); } catch (e) {}
      window.tries++;
    }
    const form = document.createElement("form");
    form.method = "POST"; form.action = target + "act"; form.enctype = "text/plain"; form.target = "sink";
    const field = document.createElement("input");
    field.name = body.slice(0, -1); field.value = "}";
    form.appendChild(field); document.body.appendChild(form); form.submit();
    await new Promise(done => setTimeout(done, 150));
    window.tries++;
  }
  return window.tries;
})();
</script></body></html>"""


class ForeignSite:
    """Another site's server on loopback (another port: another origin)."""

    def __init__(self):
        page = (FOREIGN_PAGE % json.dumps(FOREIGN_ACTIONS)).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# What the transcript tells when an action was carried out.
CARRIED_OUT = re.compile(r"she taps at|she drags|she swipes|she types|she deletes|she taps the return key|"
                         r"clock moves on|she leaves the app|she returns to the app|the app is ended|"
                         r"starts the app again|the phone is turned off|opens kesto://|from the page|"
                         r"the page has loaded|her finger on the sensor gives")


def crosssite(page, device):
    """Pages of two other sites (another host name for loopback, and another
    port of localhost) try every action on the phone; the phone carries out
    none, refuses each with 403, and still takes its own page's actions."""
    state = page.wait("the PIN screen", on_top("PasscodeNewViewController"))
    phone = page.address
    site = ForeignSite()
    try:
        before = len(device.lines)
        for origin in ("http://evil.example:%d/" % site.port, "http://localhost:%d/" % site.port):
            session = page.browser.open_tab(origin + "?target=" + phone)
            deadline = time.monotonic() + page.patience
            while not page.browser.evaluate("typeof window.done === 'object'", session):
                if time.monotonic() > deadline:
                    raise Failure("the other site's page did not load: " + origin)
                time.sleep(0.1)
            tries = page.browser.evaluate("window.done", session)
            page.log("the page of %s tried %s times" % (origin, tries))
            if tries != 4 * len(FOREIGN_ACTIONS):
                raise Failure("the other site's page made %s tries, not %d" % (tries, 4 * len(FOREIGN_ACTIONS)))
        # What another program on the machine sends as a page would: refused too.
        request = urllib.request.Request(phone + "act", data=b'{"do":"quit"}', method="POST",
                                         headers={"Origin": "https://evil.example", "Content-Type": "text/plain"})
        try:
            urllib.request.urlopen(request, timeout=10)
            raise Failure("a request from another site was answered")
        except urllib.error.HTTPError as refused:
            if refused.code != 403:
                raise Failure("a request from another site was answered %d, not 403" % refused.code)
        time.sleep(1)
        if device.process.poll() is not None:
            raise Failure("the phone turned off")
        told = device.lines[before:]
        carried = [line for line in told if CARRIED_OUT.search(line)]
        if carried:
            raise Failure("the phone carried out another site's actions: %s" % carried)
        refused = [line for line in told if "the phone's page refused POST /act" in line]
        if not refused:
            raise Failure("the phone told no refusal")
        page.log("%d refusals told, e.g. %s" % (len(refused), refused[0]))
        state = page.state()
        if state.get("state") != "active" or state.get("top") != "PasscodeNewViewController":
            raise Failure("the phone is not as it was: %s, %s" % (state.get("state"), state.get("top")))
    finally:
        site.close()
    # The page's own actions still work; a finger off the screen is refused.
    answer = page.browser.evaluate(
        "(async () => { const secret = document.querySelector('meta[name=\"kesto-secret\"]').content;"
        " const r = await fetch('/act', {method: 'POST', headers: {'Content-Type': 'application/json',"
        " 'X-Kesto-Secret': secret}, body: JSON.stringify({do: 'tap', x: 1e308, y: 10})});"
        " return [r.status, await r.text()]; })()")
    if answer[0] != 409 or "lands on the screen" not in answer[1]:
        raise Failure("a tap off the screen was answered %s" % answer)
    if any("-9223372036854775808" in line for line in device.lines):
        raise Failure("a tap off the screen was told")
    page.press("background")
    page.wait("the app in the background after the page's own action", lambda s: s.get("state") == "background")


def picture(page, device, out):
    page.browser.call("Emulation.setDeviceMetricsOverride",
                      {"width": 1180, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
    payment(page, device)
    page.wait("the conversation at rest", lambda s: "spinner" not in s.get("dump", ""))
    with open(out, "wb") as file:
        file.write(page.screenshot())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device", required=True)
    parser.add_argument("--patience", type=float, default=60)
    parser.add_argument("--out")
    parser.add_argument("--timeout", type=float, default=600, help="the whole walk's limit, in seconds")
    parser.add_argument("walk", choices=["signup", "register", "payment", "profile", "split", "merchant", "recovery",
                                         "card", "crosssite", "webshop", "week", "request", "picture"])
    args = parser.parse_args()

    started = time.monotonic()

    # Whatever ends the walk (its time-out, a signal), the browser and the
    # device are ended with it.
    def stop(signum, frame):
        raise Failure("the walk was stopped (%s)" % ("time-out" if signum == signal.SIGALRM else "signal %d" % signum))
    signal.signal(signal.SIGALRM, stop)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    signal.alarm(max(1, int(args.timeout)))

    def log(line):
        print("[%6.1f] %s" % (time.monotonic() - started, line), flush=True)

    # The secret check itself first: a leak is caught, another field's keys are not.
    try:
        check_secret_told()
    except Failure as problem:
        log("FAILED: the secret check: %s" % problem)
        return 1

    device = Device(args.device, [] if args.walk in ("signup", "register") else ["--returning"], args.patience)
    browser = None
    ok = False
    try:
        url = device.page(args.patience)
        log("the page is at " + url)
        # Another site's host name that the browser finds on loopback.
        browser = Browser(url, 1180, 820, ["--host-resolver-rules=MAP evil.example 127.0.0.1"])
        browser.attach(url)
        page = Page(browser, args.patience, log)
        page.address = url
        page.device = device
        walks = {"signup": signup, "register": register, "payment": payment, "profile": profile, "split": split,
                 "merchant": merchant, "recovery": recovery, "card": card, "crosssite": crosssite,
                 "webshop": web_shop, "week": week, "request": request}
        if args.walk in walks:
            walks[args.walk](page, device)
        else:
            picture(page, device, args.out)
        page.press("quit")
        code = device.end(args.patience)
        if code != 0:
            raise Failure("the device ended with %s" % code)
        # Neither the transcript nor the last state tells what she typed or
        # tapped into her secrets (nor the journeys' PIN, whatever the walk).
        told_now = secret_told(page.secrets + ["1357"], device.transcript(), page.typing_secret)
        if told_now:
            raise Failure("the transcript tells what she keeps to herself: " + told_now)
        page.checked = None
        page.state()
        ok = True
        log("the walk went as expected")
    except Failure as problem:
        log("FAILED: %s" % problem)
    finally:
        if browser:
            browser.close()
        device.kill()
        if not ok:
            print("---- the device's transcript\n" + device.transcript(), flush=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
