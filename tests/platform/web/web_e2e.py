"""The web page end to end, in headless Chromium: the page served from 127.0.0.1 (and the
one-file page from file://), driven in real time through the DevTools protocol.

    web_e2e.py PAGE_URL ONE_FILE_PAGE VORN_RENDER SOUND_REPLAY [ARTIFACT_DIR]

PAGE_URL is where a server on 127.0.0.1 serves the page's folder (index.html, vorn-page.js,
vorn.js, vorn.wasm), ONE_FILE_PAGE the path of vorn.html. Prints one line a check and ends
with status 1 when one failed.
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

import cdp

PAGE_URL, ONE_FILE_PAGE, VORN_RENDER, SOUND_REPLAY = sys.argv[1:5]
ARTIFACTS = sys.argv[5] if len(sys.argv) > 5 else tempfile.mkdtemp(prefix="vorn-web-")
os.makedirs(ARTIFACTS, exist_ok=True)
failures = []


def check(name, ok, detail=""):
    print(("ok     " if ok else "FAILED ") + name + (": " + detail if detail else ""))
    if not ok:
        failures.append(name)


def render(*args):
    return subprocess.run([VORN_RENDER, *args], check=True, capture_output=True, text=True).stdout


def recorder_frame(frame, seed, *options):
    """The recorder's PNG of frame `frame`, as bytes."""
    folder = tempfile.mkdtemp(dir=ARTIFACTS, prefix="render-")
    render("--seed", str(seed), "--frames", str(frame), "--from", str(frame), "--every",
           str(frame), "--out", folder, *options)
    with open(os.path.join(folder, "frame-%06d.png" % frame), "rb") as f:
        return f.read()


def open_page(browser, url, width=800, height=600, scale=1):
    page = browser.open(url, width, height, scale)
    page.wait_for("window.vornPage && window.vornPage.ready")
    return page


def hide_card(page):
    """The page's card fades after a few seconds; the comparisons need the canvas alone now."""
    page.evaluate("document.getElementById('card').style.display = 'none'")
    time.sleep(0.1)


def status(page):
    return page.evaluate("vornPage.status()")


BASE = PAGE_URL.rstrip("/") + "/index.html"
# What the recorder draws: the built-in background, seed 1. Speed 10 keeps the runs short;
# the game does not depend on its pace.
TEST_RUN = "?seed=1&background=default&speed=10&digest="

with cdp.Browser() as browser:
    # --- The same game as the recorder's, and on screen exactly its frame.
    frames = 200
    native = [line.split()[-1] for line in render("--seed", "1", "--frames", str(frames),
                                                  "--digest").splitlines()
              if line.startswith("pixels")][0]
    page = open_page(browser, BASE + TEST_RUN + str(frames))
    digest = page.wait_for("vornPage.digest", timeout=60)
    check("digest of %d frames equals vorn-render's" % frames, digest == native,
          "page %s, vorn-render %s" % (digest, native))
    hide_card(page)
    shot = page.screenshot(os.path.join(ARTIFACTS, "page-800x600.png"))
    with open(shot, "rb") as f:
        compared = cdp.compare_pngs(browser, f.read(), recorder_frame(frames, 1))
    check("screenshot shows the playfield: frame %d exactly" % frames,
          compared["differ"] == 0 and compared["sizes"][0] == [800, 600] and
          compared["lit"] > 800 * 600 // 5, json.dumps(compared))

    # The one-file page from disk plays the same game.
    one_file = "file://" + os.path.abspath(ONE_FILE_PAGE)
    page = open_page(browser, one_file + TEST_RUN + "50")
    check("one-file page from file:// gives the recorder's digest",
          page.wait_for("vornPage.digest", timeout=60) ==
          [line.split()[-1] for line in render("--seed", "1", "--frames", "50", "--digest")
           .splitlines() if line.startswith("pixels")][0])

    # The two-file page opened from disk cannot fetch its .wasm: it points to the one-file page.
    page = browser.open("file://" + os.path.join(os.path.dirname(os.path.abspath(ONE_FILE_PAGE)),
                                                 "index.html"))
    text = page.wait_for("document.getElementById('card-text').textContent.includes('cannot') &&"
                         " document.getElementById('card-text').textContent", timeout=20)
    check("index.html from file:// points to vorn.html", "vorn.html" in text, text)

    # --- Zoom at device pixel ratio 2: the canvas in device pixels, painted by our scaling.
    # Fill too, at a scale that is no whole number: the parts scaled frame by frame give what
    # the recorder's scaling of each whole frame gives.
    for zoom, css, picture in (("as-designed", (800, 600), "400,300,800x600"),
                               ("sharp", (800, 600), "0,0,1600x1200"),
                               ("fill", (1000, 700), "67,0,1866x1400")):
        device = "%dx%d" % (css[0] * 2, css[1] * 2)
        page = open_page(browser, BASE + TEST_RUN + "120&zoom=" + zoom, css[0], css[1], 2)
        page.wait_for("vornPage.digest", timeout=60)
        got = status(page)
        hide_card(page)
        shot = page.screenshot(os.path.join(ARTIFACTS, "page-dpr2-%s.png" % zoom))
        with open(shot, "rb") as f:
            compared = cdp.compare_pngs(browser, f.read(),
                                        recorder_frame(120, 1, "--screen", device,
                                                       "--zoom", zoom))
        check("zoom %s at DPR 2 is pixel-exact" % zoom,
              compared["differ"] == 0 and compared["sizes"][0] == [css[0] * 2, css[1] * 2] and
              got["picture"] == picture, json.dumps(compared) + " " + json.dumps(got))

    # --- Settings from the address; a bad value reads as its default.
    cases = [
        ("?speed=9&zoom=fill&sound=on", {"delay": "10", "zoom": "2", "sound": "1"}),
        ("?speed=0&zoom=sharp&sound=off", {"delay": "100", "zoom": "1", "sound": "0"}),
        ("?speed=fast&zoom=huge&sound=maybe", {"delay": "50", "zoom": "0", "sound": "0"}),
        ("?speed=11&zoom=3", {"delay": "50", "zoom": "0"}),
        ("?speed=-1&sound=", {"delay": "50", "sound": "0"}),
        ("?speed=$A&zoom=FILL", {"delay": "5", "zoom": "2"}),
    ]
    for query, want in cases:
        page = open_page(browser, BASE + query)
        got = status(page)
        check("address %s" % query, all(got.get(k) == v for k, v in want.items()),
              json.dumps(got))
    # A stored value is used when the address says nothing, and a bad address value wins
    # over it as the default; a bad stored value is the default too.
    page = open_page(browser, BASE)
    page.evaluate("localStorage.setItem('Screen Vorn\\\\Screen Saver\\\\Speed', '2');"
                  "localStorage.setItem('Screen Vorn\\\\Screen Saver\\\\Zoom', 'wide')")
    page.evaluate("location.reload()")
    time.sleep(0.5)
    page.wait_for("window.vornPage && window.vornPage.ready")
    got = status(page)
    check("stored speed 2 is used, stored zoom 'wide' reads as its default",
          got["delay"] == "80" and got["zoom"] == "0", json.dumps(got))
    page.send("Page.navigate", {"url": BASE + "?speed=slow"})
    time.sleep(0.5)
    page.wait_for("window.vornPage && window.vornPage.ready")
    got = status(page)
    check("a bad address speed reads as the default, not the stored one",
          got["delay"] == "50", json.dumps(got))
    page.evaluate("localStorage.clear()")

    # "Desktop": a page cannot see the screen, so the built-in picture, as the recorder has it.
    page = open_page(browser, BASE + "?seed=1&speed=10&background=desktop&digest=50")
    check("background=desktop falls back to the built-in picture",
          page.wait_for("vornPage.digest", timeout=60) ==
          [line.split()[-1] for line in render("--seed", "1", "--frames", "50", "--digest")
           .splitlines() if line.startswith("pixels")][0])

    # A picture chosen in the settings (kept in local storage): an 8 x 6 BMP of one colour,
    # stretched over the playfield. One that is no BMP keeps the built-in picture.
    def bmp(width, height, rgb):
        row = bytes([rgb[2], rgb[1], rgb[0]]) * width
        row += b"\0" * ((4 - len(row) % 4) % 4)
        pixels = row * height
        header = b"BM" + (54 + len(pixels)).to_bytes(4, "little") + b"\0" * 4 + \
            (54).to_bytes(4, "little")
        info = (40).to_bytes(4, "little") + width.to_bytes(4, "little") + \
            height.to_bytes(4, "little") + (1).to_bytes(2, "little") + \
            (24).to_bytes(2, "little") + b"\0" * 24
        return header + info + pixels
    share = ("(() => { const c = document.getElementById('game');"
             " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
             " let n = 0; for (let i = 0; i < d.length; i += 4)"
             " if (d[i] === 200 && d[i + 1] === 40 && d[i + 2] === 90) n++;"
             " return n / (d.length / 4); })()")
    for name, data, want in (("dune.bmp", bmp(8, 6, (200, 40, 90)), True),
                             ("broken.bmp", b"not a picture", False)):
        page = open_page(browser, BASE)
        page.evaluate(
            "localStorage.setItem('Screen Vorn\\\\picture', JSON.stringify({name: %s, data: %s}));"
            "localStorage.setItem('Screen Vorn\\\\Screen Saver\\\\Type_Scrren', '2');"
            "localStorage.setItem('Screen Vorn\\\\Screen Saver\\\\NameFile_Background', %s)"
            % (json.dumps(name), json.dumps(base64.b64encode(data).decode()), json.dumps(name)))
        page.evaluate("location.reload()")
        time.sleep(0.5)
        page.wait_for("window.vornPage && window.vornPage.ready && vornPage.presents > 5")
        got = page.evaluate(share)
        check("a chosen picture %s: %s" % (name, "the background" if want else
                                            "the built-in picture, still playing"),
              (got > 0.5) if want else (got == 0 and page.evaluate("vornPage.presents") > 5),
              "share of its colour %.3f" % got)
        page.evaluate("localStorage.clear()")

    # The settings panel: a picture chosen with the file picker, speed and zoom; OK stores
    # every value as the dialog does and starts a new game with them.
    picture_file = os.path.join(ARTIFACTS, "dune.bmp")
    with open(picture_file, "wb") as f:
        f.write(bmp(8, 6, (200, 40, 90)))
    page = open_page(browser, BASE)
    page.evaluate("document.getElementById('open-settings').click()")
    root = page.send("DOM.getDocument")["root"]["nodeId"]
    node = page.send("DOM.querySelector", {"nodeId": root, "selector": "#picture"})["nodeId"]
    page.send("DOM.setFileInputFiles", {"nodeId": node, "files": [picture_file]})
    page.wait_for("document.getElementById('picture-name').textContent === 'dune.bmp'")
    page.evaluate("document.getElementById('speed').value = 9;"
                  "document.getElementById('zoom').value = '2';"
                  "document.getElementById('settings-ok').click()")
    time.sleep(0.5)
    stored = page.evaluate("Object.fromEntries(Object.keys(localStorage)"
                           ".filter(k => k.startsWith('Screen Vorn\\\\Screen Saver\\\\'))"
                           ".map(k => [k.split('\\\\')[2], localStorage.getItem(k)]))")
    want = {"Speed": "9", "SB": "0", "NameFileBmp": "", "DirNameFileBmp": "",
            "DirNameFile_Background": "", "NameFile_Background": "dune.bmp",
            "Type_Scrren": "2", "Zoom": "2"}
    check("the settings panel's OK stores the eight values", stored == want, json.dumps(stored))
    page.wait_for("vornPage.presents > 3")
    got = status(page)
    check("the new game plays with them: the chosen picture, speed 9, Fill",
          got["delay"] == "10" and got["zoom"] == "2" and page.evaluate(share) > 0.5,
          json.dumps(got))
    page.evaluate("localStorage.clear()")

    # A new window size while playing: the scene draws for it, the frame in its middle.
    page = open_page(browser, BASE)
    page.wait_for("vornPage.presents > 3")
    page.send("Emulation.setDeviceMetricsOverride",
              {"width": 1000, "height": 700, "deviceScaleFactor": 1, "mobile": False})
    got = page.wait_for("vornPage.status().screen === '1000x700' && vornPage.status()")
    check("a new window size: the game drawn for it, centred", got["picture"] == "100,50,800x600",
          json.dumps(got))

    # --- The exit rules after the gesture.
    page = open_page(browser, BASE)
    page.wait_for("vornPage.presents > 3")
    for i in range(20):
        page.mouse("mouseMoved", 100 + i * 5, 100)
    time.sleep(0.2)
    got = status(page)
    check("before the gesture, movements end nothing", got["ended"] == 0 and got["armed"] == 0,
          json.dumps(got))
    page.key()
    got = page.wait_for("vornPage.status().armed && vornPage.status()")
    check("a key starts the saver, full screen", got["fullScreen"], json.dumps(got))
    page.key("b", "KeyB", 66)
    got = page.wait_for("vornPage.status().ended && vornPage.status()", timeout=5)
    check("a key ends it and leaves full screen",
          got["ended"] == 1 and page.wait_for("!document.fullscreenElement"), json.dumps(got))
    frames_then = page.evaluate("vornPage.presents")
    time.sleep(0.5)
    check("the ended game draws no more frames", page.evaluate("vornPage.presents") == frames_then)

    page = open_page(browser, BASE)
    page.wait_for("vornPage.presents > 3")
    page.key()
    page.wait_for("vornPage.status().armed")
    time.sleep(0.3)
    for i in range(6):
        page.mouse("mouseMoved", 200 + i * 7, 150 + i * 3)
    time.sleep(0.3)
    got = status(page)
    check("six movements stay within the grace", got["ended"] == 0, json.dumps(got))
    # The grace is refilled every two seconds at fixed ticks: within thirteen quick
    # movements one falls beyond it whatever the ticks.
    moved = 6
    while status(page)["ended"] == 0 and moved < 13:
        page.mouse("mouseMoved", 300 + moved * 7, 200)
        moved += 1
    check("a movement beyond the grace ends it", status(page)["ended"] == 1, "%d movements" % moved)

    page = open_page(browser, BASE)
    page.wait_for("vornPage.presents > 3")
    page.click(400, 300)
    page.wait_for("vornPage.status().armed")
    page.mouse("mousePressed", 410, 300, "left")
    got = page.wait_for("vornPage.status().ended && vornPage.status()", timeout=5)
    check("a button ends it after the click that started it", got["ended"] == 1, json.dumps(got))
    page.key()
    got = page.wait_for("vornPage.status().armed && vornPage.status()", timeout=5)
    check("the next gesture starts a new game", got["ended"] == 0)

    # --- Sound off (the default): nothing plays after the gesture either.
    page = open_page(browser, BASE)
    page.key()
    page.wait_for("vornPage.status().armed")
    time.sleep(1.0)
    got = page.evaluate("[vornPage.sound.posted, vornPage.status().sound]")
    check("sound off: nothing plays after the gesture", got == [0, "0"], json.dumps(got))

    # The page without its glue beside it says so instead of staying black.
    page = browser.open(PAGE_URL.rstrip("/") + "/vorn-page.js", 800, 600, 1)
    page.wait_for("document.readyState === 'complete'")
    page.evaluate("document.open(); document.write(%s); document.close()" % json.dumps(
        "<div id=stage><canvas id=game></canvas></div><div id=card><div id=card-text></div>"
        "<button id=open-settings></button></div><form id=settings hidden>"
        "<input id=speed><span id=speed-value></span><input id=sound><span id=picture-name>"
        "</span><input id=picture><select id=zoom></select><div id=settings-note></div>"
        "<button id=settings-cancel></button></form>"))
    page.evaluate("(() => { const s = document.createElement('script');"
                  " s.src = '/vorn-page.js'; document.body.appendChild(s); })()")
    text = page.wait_for("document.getElementById('card-text').textContent.includes('cannot') &&"
                         " document.getElementById('card-text').textContent")
    check("without vorn.js the page says it cannot run", "vorn.js" in text, text)

    # --- Sound: nothing before the gesture; then the page's mix, sample for sample the
    # native mixer's (within 1 LSB: the limiter's tanh differs between C libraries).
    page = open_page(browser, BASE + "?sound=on&soundlog=1&seed=3&speed=8")
    time.sleep(1.0)
    before = page.evaluate("[vornPage.sound.posted, typeof AudioContext]")
    check("no sound before the gesture", before[0] == 0, json.dumps(before))
    page.key()
    got = page.wait_for("vornPage.sound.posted > 44100 * 3 && vornPage.sound.peak > 0 && "
                        "[vornPage.sound.posted, vornPage.sound.peak]", timeout=30)
    check("sound plays after the gesture", True, "%d frames posted, peak %d" % tuple(got))
    # Taken together, in one turn of the page, so that no pull falls between them.
    log, samples = page.evaluate("[vornPage.sound.log, vornPage.sound.samples]")
    with open(os.path.join(ARTIFACTS, "sound-log.txt"), "w") as f:
        f.write(" ".join(map(str, log)) + "\n")
    with open(os.path.join(ARTIFACTS, "sound-samples.txt"), "w") as f:
        f.write(" ".join(map(str, samples)) + "\n")
    replay = subprocess.run([SOUND_REPLAY, os.path.join(ARTIFACTS, "sound-log.txt"),
                             os.path.join(ARTIFACTS, "sound-samples.txt")],
                            capture_output=True, text=True)
    check("the page's mix equals the native mixer's within 1 LSB", replay.returncode == 0,
          (replay.stdout + replay.stderr).strip())

print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
