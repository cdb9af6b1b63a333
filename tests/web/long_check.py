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
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_test import Page, cpu_seconds, free_port, open_chromium, serve, stop, wait_for, _answers  # noqa: E402


def run_card(args, card, work):
    port = free_port()
    server = serve(args.site, port)
    profile = os.path.join(work, "profile-" + card)
    browser = None
    try:
        url = f"http://127.0.0.1:{port}/index.html?--card+{card}"
        wait_for("the web server", lambda: _answers(url), 20)
        browser, s = open_chromium(args.chromium, profile)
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
        stop(browser, server)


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
