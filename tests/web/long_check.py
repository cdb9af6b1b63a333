#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The web page's sound and idle cost over a long run in headless Chromium:
for each card, the page with that card, past the first-run dialog and the
titles, module 1 playing for SECONDS; prints the page's underruns and the
CPU that Chromium's processes used. Not part of the test suite: it runs in
real time.

usage: long_check.py --site build/web [--chromium chromium] [--seconds 300] [cards...]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Session  # noqa: E402
from web_test import Page, cpu_seconds, free_port, wait_for, _answers  # noqa: E402
import urllib.request  # noqa: E402


def run_card(args, card, work):
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind",
                               "127.0.0.1", "--directory", args.site],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    profile = os.path.join(work, "profile-" + card)
    browser = None
    try:
        url = f"http://127.0.0.1:{port}/index.html?--card+{card}"
        wait_for("the web server", lambda: _answers(url), 20)
        browser = subprocess.Popen([args.chromium, "--headless", "--no-sandbox", "--disable-gpu",
                                    "--no-first-run", "--remote-debugging-port=0",
                                    f"--user-data-dir={profile}", "--window-size=1000,850",
                                    "--autoplay-policy=no-user-gesture-required", "about:blank"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        active = os.path.join(profile, "DevToolsActivePort")
        wait_for("Chromium's DevTools port", lambda: os.path.exists(active) and
                 open(active).read().count("\n") >= 1, 60)
        devtools = int(open(active).read().split()[0])
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{devtools}/json/list"))
        s = Session(next(t for t in targets if t["type"] == "page")["webSocketDebuggerUrl"])
        s.call("Runtime.enable")
        page = Page(s)
        s.call("Page.navigate", url=url)
        wait_for("the program", lambda: (json.loads(page.stats() or "null") or {})
                 .get("retraces", 0) > 60, 120)
        # The first-run dialog (interface, then VESA with music), then both titles.
        for key, pause in (("i", 3), ("1", 3), ("Space", 4), ("Space", 4)):
            time.sleep(pause)
            page.key(key)
        if card != "none":
            wait_for("the card's sound", lambda: json.loads(page.stats()).get("audioFrames", 0) > 0,
                     60)
        time.sleep(2)
        before = json.loads(page.stats())
        cpu0, t0 = cpu_seconds(browser.pid), time.monotonic()
        time.sleep(args.seconds)
        after = json.loads(page.stats())
        span = time.monotonic() - t0
        cpu = 100 * (cpu_seconds(browser.pid) - cpu0) / span
        print(f"long_check: {card}, {span:.0f} s: "
              f"{after['audioUnderruns'] - before['audioUnderruns']} underruns, "
              f"{(after['audioFrames'] - before['audioFrames']) / span:.0f} card frames/s, "
              f"Chromium (all processes) {cpu:.1f} % of a core", flush=True)
    finally:
        if browser:
            browser.kill()
            browser.wait()
        server.kill()
        server.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--chromium", default="chromium")
    ap.add_argument("--seconds", type=float, default=300)
    ap.add_argument("cards", nargs="*", default=["none", "sb", "sbpro", "sb16", "gus"])
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="mp64-web-long-")
    try:
        for card in args.cards:
            run_card(args, card, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
