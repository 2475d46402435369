"""A small driver of headless Chromium through its DevTools protocol, over the pipe that
--remote-debugging-pipe opens (file descriptors 3 and 4), so no WebSocket library is needed.

    with Browser() as b:
        page = b.open("http://127.0.0.1:PORT/index.html", width=800, height=600, scale=1)
        page.evaluate("1 + 1")
"""
import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time


def chromium_path():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="vorn-chromium-")
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()
        args = [chromium_path(), "--headless=new", "--no-sandbox", "--disable-gpu",
                "--hide-scrollbars", "--no-first-run", "--mute-audio",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                *extra_args, "about:blank"]

        # Moved above 4 first, so that placing them on 3 and 4 in the child cannot clobber one
        # with the other; the child keeps 3 and 4 (it closes what it does not pass on after
        # child_fds has run).
        high_r = fcntl.fcntl(to_child_r, fcntl.F_DUPFD, 10)
        high_w = fcntl.fcntl(from_child_w, fcntl.F_DUPFD, 10)
        os.close(to_child_r)
        os.close(from_child_w)
        to_child_r, from_child_w = high_r, high_w

        def child_fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self.process = subprocess.Popen(args, pass_fds=(3, 4),
                                        preexec_fn=child_fds, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def open(self, url, width=800, height=600, scale=1):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
        page.send("Page.navigate", {"url": url})
        return page


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def send(self, method, params=None):
        return self.browser.send(method, params, self.session)

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise,
                                                "userGesture": False})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30.0, interval=0.05):
        """Waits until `expression` is truthy in the page; returns its value."""
        end = time.monotonic() + timeout
        while True:
            # The page may still be loading (or be about:blank): an error is "not yet".
            try:
                value = self.evaluate(expression)
            except RuntimeError as error:
                value, last_error = None, error
            else:
                last_error = None
            if value:
                return value
            if time.monotonic() > end:
                raise TimeoutError(f"waited {timeout} s for: {expression}"
                                   + (f" (last: {last_error})" if last_error else ""))
            time.sleep(interval)

    def key(self, key="a", code="KeyA", key_code=65):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": key_code})

    def mouse(self, kind, x, y, button="none"):
        params = {"type": kind, "x": x, "y": y, "button": button}
        if kind in ("mousePressed", "mouseReleased"):
            params["clickCount"] = 1
        self.send("Input.dispatchMouseEvent", params)

    def click(self, x, y):
        self.mouse("mousePressed", x, y, "left")
        self.mouse("mouseReleased", x, y, "left")

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path


def compare_pngs(browser, first, second):
    """Decodes two PNG files (bytes) in a blank page of `browser` and compares their pixels:
    {"sizes": [[w, h], [w, h]], "differ": N, "first": [x, y, rgba1, rgba2] or None,
    "lit": pixels of the first that are not black}."""
    page = browser.open("about:blank")
    script = """
      (async () => {
        const load = (b64) => new Promise((ok, fail) => {
          const img = new Image();
          img.onload = () => ok(img);
          img.onerror = fail;
          img.src = 'data:image/png;base64,' + b64;
        });
        const pixels = (img) => {
          const c = document.createElement('canvas');
          c.width = img.naturalWidth; c.height = img.naturalHeight;
          const ctx = c.getContext('2d');
          ctx.drawImage(img, 0, 0);
          return ctx.getImageData(0, 0, c.width, c.height);
        };
        const a = pixels(await load('%s')), b = pixels(await load('%s'));
        const out = {sizes: [[a.width, a.height], [b.width, b.height]], differ: 0, first: null, lit: 0};
        for (let i = 0; i < a.data.length; i += 4) {
          if (a.data[i] | a.data[i + 1] | a.data[i + 2]) out.lit++;
        }
        if (a.width !== b.width || a.height !== b.height) return out;
        for (let i = 0; i < a.data.length; i += 4) {
          if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) {
            if (!out.first) {
              const p = i / 4;
              out.first = [p %% a.width, Math.floor(p / a.width),
                           Array.from(a.data.slice(i, i + 4)), Array.from(b.data.slice(i, i + 4))];
            }
            out.differ++;
          }
        }
        return out;
      })()
    """ % (base64.b64encode(first).decode(), base64.b64encode(second).decode())
    page.wait_for("document.readyState === 'complete'")
    result = page.evaluate(script, await_promise=True)
    browser.send("Target.closeTarget", {"targetId": page.target})
    return result
