#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The reader in a web page, end to end: serves the page on 127.0.0.1, drives
Debian's headless Chromium through the DevTools protocol from the first-run
dialog to the contents page and on with keys and a click, and checks that the
canvas shows, pixel for pixel, what the headless reader shows after the same
input; that the card's music reaches Web Audio; and that the configuration
outlives a reload (IndexedDB). Prints the figures of the run.

usage: web_test.py --site build/web --reader build/bin/MP#64.EXE [--chromium chromium]
"""
import argparse
import array
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Session  # noqa: E402
from png_pixels import fnv1a, read_rgb  # noqa: E402

# Each step: the screen to wait for (a shot of the headless run), then the
# input that follows it. Keys are (key, code, virtual key code, text).
KEYS = {
    "i": ("i", "KeyI", 73, "i"), "1": ("1", "Digit1", 49, "1"),
    "Space": (" ", "Space", 32, " "), "Enter": ("Enter", "Enter", 13, "\r"),
    "Esc": ("Escape", "Escape", 27, ""),
}
STEPS = [
    ("setup", [("key", "i"), ("wait", 10), ("key", "1")]),
    ("title1", [("key", "Space")]),
    ("title2", [("key", "Space")]),
    ("contents", [("key", "Enter")]),
    ("article", [("key", "Esc")]),
    ("back", [("click", 228, 447)]),
    ("page2", []),
]


def reference_script():
    """The same input for the headless reader, with a shot where the page waits."""
    lines = ["wait 30", "shot setup.png", "key i", "wait 10", "key 1", "wait 90",
             "shot title1.png", "key Space", "wait 90", "shot title2.png", "key Space",
             "wait 120", "shot contents.png", "key Enter", "wait 60", "shot article.png",
             "key Esc", "wait 30", "shot back.png", "click left 228 447", "wait 60",
             "shot page2.png", "wait 1"]
    return "\n".join(lines) + "\n"


def run_reference(reader, work):
    folder = os.path.join(work, "native")
    os.makedirs(folder)
    shutil.copy(reader, os.path.join(folder, "MP#64.EXE"))
    with open(os.path.join(folder, "steps.script"), "w") as f:
        f.write(reference_script())
    wav = os.path.join(folder, "steps.wav")
    subprocess.run([os.path.join(folder, "MP#64.EXE"), "--dos-dir", folder, "--script",
                    os.path.join(folder, "steps.script"), "--out-dir", folder, "--wav", wav], check=True,
                   stdout=subprocess.DEVNULL)
    shots = {}
    for name, _ in STEPS:
        w, h, rgb = read_rgb(os.path.join(folder, name + ".png"))
        shots[name] = (w, h, fnv1a(rgb))
    return shots, wav_audible(wav)


def wav_audible(path):
    """True when the WAV holds a sample other than silence."""
    with wave.open(path) as w:
        data = w.readframes(w.getnframes())
        silence = 0x80 if w.getsampwidth() == 1 else 0
        if w.getsampwidth() == 1:
            return any(b != silence for b in data)
        return any(v != 0 for v in array.array("h", data))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, test, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out after {timeout} s waiting for {what}")


def serve(site, port):
    """A static web server for the site folder on 127.0.0.1:port."""
    return subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind",
                             "127.0.0.1", "--directory", site],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def open_chromium(chromium, profile, autoplay=True):
    """Headless Chromium on a new profile: its process and a DevTools session
    on its page, with the runtime's events on."""
    flags = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--remote-debugging-port=0", f"--user-data-dir={profile}", "--window-size=1000,850"]
    if autoplay:
        flags.append("--autoplay-policy=no-user-gesture-required")
    browser = subprocess.Popen([chromium] + flags + ["about:blank"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    active = os.path.join(profile, "DevToolsActivePort")
    wait_for("Chromium's DevTools port", lambda: os.path.exists(active) and
             open(active).read().count("\n") >= 1, 60)
    devtools = int(open(active).read().split()[0])
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{devtools}/json/list"))
    s = Session(next(t for t in targets if t["type"] == "page")["webSocketDebuggerUrl"])
    s.call("Runtime.enable")
    return browser, s


def page_errors(s):
    """Exceptions thrown by the page's own scripts (a probe sent before the
    page exists throws without a url)."""
    return [e for e in s.events if e.get("method") == "Runtime.exceptionThrown"
            and e["params"]["exceptionDetails"].get("url")]


def stop(*processes):
    for p in processes:
        if p:
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()


CANVAS_DIGEST = """(() => {
  const c = document.getElementById('screen');
  if (!c) return [0, 0, 0];  // a page still loading (after a navigation or reload)
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 0x811C9DC5;
  for (let i = 0; i < d.length; i += 4)
    for (let k = 0; k < 3; ++k) h = Math.imul(h ^ d[i + k], 0x01000193) >>> 0;
  return [c.width, c.height, h];
})()"""


class Page:
    def __init__(self, session):
        self.s = session

    def stats(self):
        return self.s.evaluate("JSON.stringify(window.mp64Stats || null)")

    def digest(self):
        return tuple(self.s.evaluate(CANVAS_DIGEST))

    def key(self, name):
        key, code, vk, text = KEYS[name]
        self.s.call("Input.dispatchKeyEvent", type="keyDown", key=key, code=code,
                    windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, text=text)
        self.s.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                    windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def click(self, fx, fy):
        # The page point over the centre of frame pixel (fx, fy) of 640 x 480.
        box = self.s.evaluate("""(() => { const r = document.getElementById('screen')
            .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()""")
        x = box[0] + (fx + 0.5) * box[2] / 640
        y = box[1] + (fy + 0.5) * box[3] / 480
        self.s.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.s.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                    clickCount=1, buttons=1)
        time.sleep(0.05)
        self.s.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                    clickCount=1, buttons=0)

    def wait_screen(self, name, want, timeout=30):
        last = [None]

        def same():
            last[0] = self.digest()
            return last[0] == want
        try:
            wait_for(f"the canvas to show '{name}'", same, timeout)
        except AssertionError:
            raise AssertionError(f"the canvas never showed '{name}' {want}; last {last[0]}; "
                                 f"stats {self.stats()}")


def cpu_seconds(pid):
    """CPU time of a process and all its descendants."""
    total, ticks = 0.0, os.sysconf("SC_CLK_TCK")
    out = subprocess.run(["ps", "-e", "-o", "pid=,ppid="], capture_output=True, text=True).stdout
    children = {}
    pairs = [tuple(map(int, l.split())) for l in out.strip().splitlines()]
    for p, pp in pairs:
        children.setdefault(pp, []).append(p)
    todo = [pid]
    while todo:
        p = todo.pop()
        todo.extend(children.get(p, []))
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / ticks
        except OSError:
            pass
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--reader", required=True)
    ap.add_argument("--chromium", default="chromium")
    args = ap.parse_args()
    for f in ("index.html", "mp64.js", "mp64.wasm", "MP#64.EXE"):
        if not os.path.exists(os.path.join(args.site, f)):
            print(f"web_test: {args.site}/{f} is missing (./build.sh web)", file=sys.stderr)
            return 1

    work = tempfile.mkdtemp(prefix="mp64-web-")
    server = browser = None
    try:
        shots, native_audible = run_reference(args.reader, work)
        port = free_port()
        server = serve(args.site, port)
        url = f"http://127.0.0.1:{port}/index.html"
        wait_for("the web server", lambda: _answers(url), 20)

        profile = os.path.join(work, "profile")
        browser, s = open_chromium(args.chromium, profile)
        s.call("Performance.enable")
        page = Page(s)

        started = time.monotonic()
        s.call("Page.navigate", url=url)
        for name, actions in STEPS:
            page.wait_screen(name, shots[name])
            if name == "contents":
                to_contents = time.monotonic() - started
            for a in actions:
                if a[0] == "key":
                    page.key(a[1])
                elif a[0] == "wait":
                    time.sleep(a[1] / 60)
                elif a[0] == "click":
                    page.click(a[1], a[2])
        print(f"web_test: every screen matched the headless run ({len(STEPS)} screens)", flush=True)

        # Sound: the card's samples reach the output, and they are audible
        # whenever the headless run's were.
        try:
            stats = json.loads(wait_for("sound frames", lambda: _sounding(page, native_audible), 20))
        except AssertionError as e:
            raise AssertionError(f"{e} (audible headless: {native_audible}); stats {page.stats()}")
        print(f"web_test: sound (headless run audible: {native_audible}): "
              f"{stats['audioFrames']:.0f} frames from the card, "
              f"{stats['audioPlayed']} played, {stats['audioAudible']} audible, "
              f"{stats['audioUnderruns']} underruns")

        # Idle on a static page: frame rate and CPU.
        def metrics():
            m = {x["name"]: x["value"] for x in s.call("Performance.getMetrics")["metrics"]}
            return m["TaskDuration"]
        before = json.loads(page.stats())
        task0, cpu0, t0 = metrics(), cpu_seconds(browser.pid), time.monotonic()
        time.sleep(5)
        after = json.loads(page.stats())
        task1, cpu1, t1 = metrics(), cpu_seconds(browser.pid), time.monotonic()
        span = t1 - t0
        print(f"web_test: idle on a contents page: {(after['retraces'] - before['retraces']) / span:.1f} "
              f"retraces/s, {(after['presented'] - before['presented']) / span:.1f} new frames/s, "
              f"page main thread {100 * (task1 - task0) / span:.1f} % busy, "
              f"Chromium (all processes) {100 * (cpu1 - cpu0) / span:.1f} % of a core")
        print(f"web_test: page load to contents (titles skipped with keys): {to_contents:.2f} s")

        # The configuration is kept: a second visit skips the first-run dialog.
        wait_for("MP#64.CFG in the browser's storage", lambda: s.evaluate(
            "Module.mp64Files.list().includes('MP#64.CFG')"), 10)
        time.sleep(1)  # the storage writes in the background
        s.call("Page.reload")
        page.wait_screen("title1", shots["title1"])
        print("web_test: after a reload the stored MP#64.CFG skipped the first-run dialog")

        # The page's own controls: a favicon, mute and volume (kept in the
        # browser), and in a 1100 x 900 window the picture, the hint and the
        # export list all in view without scrolling.
        if not s.evaluate("!!document.querySelector('link[rel~=icon]')"):
            raise AssertionError("the page has no favicon")
        sound = s.evaluate("""(() => { document.getElementById('mute').click();
            const muted = [mp64Stats.muted, localStorage.getItem('mp64.muted')];
            const v = document.getElementById('volume'); v.value = '40';
            v.dispatchEvent(new Event('input'));
            return muted.concat([mp64Stats.muted, mp64Stats.volume,
                                 localStorage.getItem('mp64.volume')]); })()""")
        if sound != [True, "1", False, 40, "40"]:
            raise AssertionError(f"mute, then volume 40 gave {sound}")
        s.call("Emulation.setDeviceMetricsOverride", width=1100, height=900, deviceScaleFactor=1,
               mobile=False)
        layout = s.evaluate("""(() => { document.getElementById('exports').hidden = false;
            const r = id => document.getElementById(id).getBoundingClientRect();
            return [r('screen').width, r('screen').bottom, r('exports').bottom, innerHeight,
                    document.documentElement.scrollWidth, innerWidth]; })()""")
        if layout[2] > layout[3] or layout[4] > layout[5] or layout[0] < 800:
            raise AssertionError(f"1100 x 900: picture width, bottom, exports' bottom, height, "
                                 f"page width, width = {layout}")
        print(f"web_test: at 1100 x 900 the picture is {layout[0]:.0f} px wide and the export "
              f"list ends at {layout[2]:.0f} px")
        s.call("Emulation.clearDeviceMetricsOverride")

        # Quitting: the text screen the program leaves, and a button to start again.
        page.key("Space")
        page.wait_screen("title2", shots["title2"])
        page.key("Space")
        page.wait_screen("contents", shots["contents"])
        page.key("Esc")
        wait_for("the reader's end", lambda: json.loads(page.stats()).get("ended") is not None, 20)
        width, height, _ = page.digest()
        if (width, height) == (640, 480):
            raise AssertionError("after quitting the canvas still shows the graphics screen")
        if s.evaluate("document.getElementById('restart').hidden"):
            raise AssertionError("no restart button after the end")
        s.evaluate("document.getElementById('restart').click()")
        page.wait_screen("title1", shots["title1"])
        print(f"web_test: after quitting the canvas shows the {width} x {height} text screen; "
              f"'Start again' started the reader anew")
        # A malformed query ("?%") is said on the page; the reader starts without options.
        s.call("Page.navigate", url=url + "?%")
        page.wait_screen("title1", shots["title1"])
        said = s.evaluate("document.getElementById('status').textContent")
        if "not valid" not in (said or ""):
            raise AssertionError(f"a malformed query is not said on the page: {said!r}")
        print("web_test: a malformed query is said on the page and the reader starts without it")
        errors = page_errors(s)
        if errors:
            raise AssertionError(f"the page threw: {errors[0]['params']}")
        print("web_test: passed")
        return 0
    except AssertionError as e:
        print(f"web_test: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        stop(browser, server)
        shutil.rmtree(work, ignore_errors=True)


def _answers(url):
    try:
        urllib.request.urlopen(url, timeout=2).read()
        return True
    except OSError:
        return False


def _sounding(page, audible):
    text = page.stats()
    stats = json.loads(text) or {}
    ok = stats.get("audioFrames", 0) > 0 and stats.get("audioPlayed", 0) > 0
    if audible:
        ok = ok and stats.get("audioAudible", 0) > 0
    return text if ok else None


if __name__ == "__main__":
    sys.exit(main())
