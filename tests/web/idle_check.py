#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Where the idle web page's CPU goes, in headless Chromium: for each card,
the page past the first-run dialog and the titles, left alone on the contents
page for SECONDS; prints Chromium's CPU by process kind (from /proc), the
page's own counters per second (sleeps, retraces, frames presented) and, with
--trace, the busiest entries of a DevTools performance trace of the renderer.
Not part of the test suite: it runs in real time.

usage: idle_check.py --site build/web [--chromium chromium] [--seconds 30] [--trace] [--shot DIR]
                     [cards...]  (a card as sb16-off: its music turned down)
"""
import argparse
import base64
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_test import KEYS, Page, free_port, open_chromium, serve, stop, wait_for, _answers  # noqa: E402

KEYS.setdefault("n", ("n", "KeyN", 78, "n"))


def process_tree(pid):
    out = subprocess.run(["ps", "-e", "-o", "pid=,ppid="], capture_output=True, text=True).stdout
    children = {}
    for line in out.strip().splitlines():
        p, pp = map(int, line.split())
        children.setdefault(pp, []).append(p)
    todo, found = [pid], []
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def kind_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            # Chromium rewrites its processes' titles: the words may be one string.
            words = f.read().replace(b"\0", b" ").split()
    except OSError:
        return None
    for w in words:
        if w.startswith(b"--type="):
            kind = w[len("--type="):].decode()
            for w2 in words:
                if w2.startswith(b"--utility-sub-type="):
                    kind += ":" + w2.split(b"=", 1)[1].decode().split(".")[-1]
            return kind
    return "browser"


def cpu_by_kind(pid):
    """CPU seconds of Chromium's processes, summed by process kind."""
    ticks = os.sysconf("SC_CLK_TCK")
    by = collections.Counter()
    for p in process_tree(pid):
        kind = kind_of(p)
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if kind:
            by[kind] += (int(fields[11]) + int(fields[12])) / ticks
    return by


def trace(session, seconds):
    """The renderer's busiest trace entries over `seconds`, as (name, ms, count)."""
    session.call("Tracing.start", categories="devtools.timeline,v8,blink,toplevel,cc,gpu",
                 transferMode="ReportEvents")
    time.sleep(seconds)
    session.events.clear()
    session.call("Tracing.end")
    deadline = time.monotonic() + 60
    while not any(e["method"] == "Tracing.tracingComplete" for e in session.events):
        if time.monotonic() > deadline:
            raise RuntimeError("the trace did not complete")
        session.call("Runtime.evaluate", expression="0")
        time.sleep(0.2)
    took, count = collections.Counter(), collections.Counter()
    for e in session.events:
        if e["method"] != "Tracing.dataCollected":
            continue
        for ev in e["params"]["value"]:
            if ev.get("ph") == "X" and "dur" in ev:
                took[ev["name"]] += ev["dur"] / 1000
                count[ev["name"]] += 1
    return [(name, ms, count[name]) for name, ms in took.most_common(12)]


def run_card(args, card, work):
    port = free_port()
    server = serve(args.site, port)
    profile = os.path.join(work, "profile-" + card)
    browser = None
    try:
        # "sb16-off": the card, with its music turned down at the first-run dialog.
        name, _, off = card.partition("-")
        url = f"http://127.0.0.1:{port}/index.html?--card+{name}"
        wait_for("the web server", lambda: _answers(url), 20)
        browser, s = open_chromium(args.chromium, profile)
        page = Page(s)
        s.call("Page.navigate", url=url)
        wait_for("the program", lambda: (json.loads(page.stats() or "null") or {})
                 .get("retraces", 0) > 60, 120)
        # The first-run dialog (music, for a card, then VESA), then both
        # titles: the contents page, with the card's music if it has one.
        keys = (("n" if off else "i"), "1") if name != "none" else ("1",)
        for key in keys:
            time.sleep(3)
            page.key(key)
        # Each title moves (its water) until a key; the contents page stands still.
        def frames_in_2s():
            shown = json.loads(page.stats())["shown"]
            time.sleep(2)
            return json.loads(page.stats())["shown"] - shown
        for _ in range(2):
            wait_for("a title", lambda: frames_in_2s() >= 4, 30)
            page.key("Space")
            time.sleep(4)
        wait_for("the contents page", lambda: frames_in_2s() == 0, 30)
        time.sleep(args.settle)
        if args.shot:
            shot = s.evaluate("document.getElementById('screen').toDataURL()").split(",", 1)[1]
            with open(os.path.join(args.shot, f"idle-{card}.png"), "wb") as f:
                f.write(base64.b64decode(shot))
        before = json.loads(page.stats())
        cpu0, t0 = cpu_by_kind(browser.pid), time.monotonic()
        time.sleep(args.seconds)
        after = json.loads(page.stats())
        cpu1 = cpu_by_kind(browser.pid)
        span = time.monotonic() - t0
        kinds = sorted(set(cpu0) | set(cpu1))
        share = {k: 100 * (cpu1[k] - cpu0[k]) / span for k in kinds}
        rate = {k: (after.get(k, 0) - before.get(k, 0)) / span
                for k in ("sleeps", "retraces", "presented", "shown", "audioFrames", "audioSent")}
        print(f"idle_check: {card}, {span:.0f} s on the contents page: Chromium (all processes) "
              f"{sum(share.values()):.1f} % of a core; audio {after.get('audioState')}", flush=True)
        print("  by process: " + ", ".join(f"{k} {v:.1f} %" for k, v in
                                             sorted(share.items(), key=lambda kv: -kv[1])))
        print("  per second: " + ", ".join(f"{k} {v:.1f}" for k, v in rate.items()))
        if args.trace:
            print(f"  trace of {args.trace_seconds:.0f} s (ms, count):")
            for name, ms, n in trace(s, args.trace_seconds):
                print(f"    {name:40s} {ms:9.1f} {n:7d}")
    finally:
        stop(browser, server)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--chromium", default="chromium")
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--settle", type=float, default=5)
    ap.add_argument("--trace", action="store_true")
    ap.add_argument("--shot", help="a folder for the canvas, as a PNG, before the span")
    ap.add_argument("--trace-seconds", type=float, default=5)
    ap.add_argument("cards", nargs="*", default=["none", "sb16"])
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="mp64-web-idle-")
    try:
        for card in args.cards:
            run_card(args, card, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
