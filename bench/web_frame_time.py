"""The page's time per frame in headless Chromium: the frame, its conversion and its put on
the canvas, as the page itself clocks them (the pauses between frames left out).

    web_frame_time.py URL SECONDS WARMUP WIDTH HEIGHT

Prints "frames N busy_ms_per_frame X".
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "platform", "web"))
import cdp  # noqa: E402

url, seconds, warmup, width, height = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), \
    int(sys.argv[4]), int(sys.argv[5])
with cdp.Browser() as browser:
    page = browser.open(url, width, height, 1)
    page.wait_for("window.vornPage && window.vornPage.ready")
    time.sleep(warmup)
    first = page.evaluate("vornPage.status()")
    time.sleep(seconds)
    last = page.evaluate("vornPage.status()")
frames = int(last["frames"]) - int(first["frames"])
busy = float(last["busy_ms"]) - float(first["busy_ms"])
print("frames %d busy_ms_per_frame %.3f screen %s" % (frames, busy / max(frames, 1), last["screen"]))
