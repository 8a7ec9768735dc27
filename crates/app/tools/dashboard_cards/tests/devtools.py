"""Headless Chromium driven over its DevTools protocol through a pipe, for
the page's browser tests and the page benchmark: no port, no driver, only
Debian's chromium."""

import base64
import fcntl
import json
import os
import pathlib
import select
import subprocess
import tempfile


class DevTools:
    """Chromium with --remote-debugging-pipe: JSON messages ending in NUL,
    commands on the child's fd 3, answers and events on its fd 4."""

    def __init__(self, chromium, *extra_arguments):
        self.profile = tempfile.TemporaryDirectory()
        to_child_read, self.to_child = os.pipe()
        self.from_child, from_child_write = os.pipe()

        def wire_pipes():
            # Raised above the range first, so that neither lands on the other.
            high_read = fcntl.fcntl(to_child_read, fcntl.F_DUPFD, 10)
            high_write = fcntl.fcntl(from_child_write, fcntl.F_DUPFD, 10)
            os.dup2(high_read, 3)
            os.dup2(high_write, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-quic", "--disable-extensions", "--mute-audio",
             f"--user-data-dir={self.profile.name}", "--remote-debugging-pipe", *extra_arguments,
             "about:blank"],
            pass_fds=(3, 4), preexec_fn=wire_pipes,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_read)
        os.close(from_child_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.command("Browser.close")
        except (OSError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_child)
        os.close(self.from_child)
        self.profile.cleanup()

    def _read_message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_child, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def next_event(self, timeout):
        """The next event not yet handled, or None when none comes within `timeout` seconds."""
        if self.events:
            return self.events.pop(0)
        if b"\0" not in self.buffer:
            ready, _, _ = select.select([self.from_child], [], [], timeout)
            if not ready:
                return None
        return self._read_message()

    def post(self, method, params=None, session=None):
        """Sends a command without waiting for its answer."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")

    def command(self, method, params=None, session=None):
        self.post(method, params, session)
        while True:
            answer = self._read_message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def wait_for_event(self, method, session):
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method and event.get("sessionId") == session:
                    return self.events.pop(i)
            self.events.append(self._read_message())

    def events_of(self, method, session):
        return [e["params"] for e in self.events
                if e.get("method") == method and e.get("sessionId") == session]


class LoadedPage:
    """One page loaded in its own tab, at 1280x800 unless `size` says, with
    what it requested."""

    def __init__(self, browser, path, scheme="light", fragment="", before_navigating=None,
                 size=(1280, 800)):
        self.browser = browser
        target = browser.command("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.target = target
        self.session = browser.command("Target.attachToTarget",
                                       {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page.enable", "Network.enable", "Runtime.enable"):
            browser.command(domain, session=self.session)
        browser.command("Emulation.setDeviceMetricsOverride",
                        {"width": size[0], "height": size[1], "deviceScaleFactor": 1,
                         "mobile": False}, session=self.session)
        browser.command("Emulation.setEmulatedMedia",
                        {"features": [{"name": "prefers-color-scheme", "value": scheme}]},
                        session=self.session)
        self.url = pathlib.Path(path).resolve().as_uri()
        if before_navigating:
            before_navigating(self)
        browser.command("Page.navigate", {"url": self.url + fragment}, session=self.session)
        browser.wait_for_event("Page.loadEventFired", self.session)

    def evaluate(self, expression):
        result = self.browser.command("Runtime.evaluate",
                                      {"expression": expression, "returnByValue": True},
                                      session=self.session)
        if "exceptionDetails" in result:
            raise RuntimeError(result["exceptionDetails"])
        return result["result"].get("value")

    def requested_urls(self):
        return [e["request"]["url"] for e in
                self.browser.events_of("Network.requestWillBeSent", self.session)]

    def dialogs(self):
        return self.browser.events_of("Page.javascriptDialogOpening", self.session)

    def screenshot(self):
        data = self.browser.command("Page.captureScreenshot", {"format": "png"},
                                    session=self.session)["data"]
        return base64.b64decode(data)

    def close(self):
        self.browser.command("Target.closeTarget", {"targetId": self.target})
