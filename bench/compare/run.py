#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whole-process comparisons against the libraries people would use instead.

Runs our tools and their peers side by side, round-robin, RUNS times each, and prints a
markdown table of median wall times, peak memory and the ratios (peer / ours: above 1 is
faster than the peer). Only the ratios count: the machine is shared and drifts.

  bench/compare/run.py [--bin build/bin] [--runs 5] [--seconds 600] [--only sb,gus,dcl]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def measure(argv):
    """Wall seconds and peak resident kilobytes of one run of argv.

    The peak comes from /usr/bin/time, whose own small image is the floor (about 2 MB): a
    child forked from this interpreter would count the interpreter's pages as its own."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if proc.returncode != 0:
            sys.exit(f"run.py: {' '.join(argv)} failed: {proc.stderr.decode(errors='replace')}")
        return wall, int(report.read().split()[-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "../../build/bin"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--only", default="sb,gus,dcl")
    a = ap.parse_args()
    b = lambda name: os.path.join(os.path.abspath(a.bin), name)
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("run.py: needs /usr/bin/time (Debian package time)")
    for tool in ("mp64play", "mp64dcl", "dense_module_file", "openmpt_render", "xmp_render",
                 "dcl_stream_file", "storm_explode"):
        if not os.access(b(tool), os.X_OK):
            sys.exit(f"run.py: {b(tool)} is missing: build the release tree first")
    only = set(a.only.split(","))
    s = str(a.seconds)
    with tempfile.TemporaryDirectory(prefix="mp64-compare-") as tmp:
        module = os.path.join(tmp, "dense.s3m")
        subprocess.run([b("dense_module_file"), module], check=True)
        stream = os.path.join(tmp, "mixed.dcl")
        if "dcl" in only:
            subprocess.run([b("dcl_stream_file"), stream], check=True, stdout=subprocess.DEVNULL)
        ours_out, peer_out = os.path.join(tmp, "ours.out"), os.path.join(tmp, "peer.out")
        # (work, goal as peer/ours, ours, [(peer name, argv)])
        rows = []
        if "sb" in only:
            rows.append((f"{s} s dense 16-channel module, Sound Blaster path", 5.0,
                         [b("mp64play"), module, "--card", "sb", "--seconds", s],
                         [("libopenmpt mono 22,050 Hz, nearest",
                           [b("openmpt_render"), module, "mono", "22050", s]),
                          ("libxmp mono 22,050 Hz, nearest",
                           [b("xmp_render"), module, "mono", "22050", s])]))
        if "gus" in only:
            rows.append((f"the same, UltraSound path", 2.0,
                         [b("mp64play"), module, "--card", "gus", "--seconds", s],
                         [("libopenmpt stereo 22,050 Hz, nearest",
                           [b("openmpt_render"), module, "stereo", "22050", s]),
                          ("libxmp stereo 22,050 Hz, nearest",
                           [b("xmp_render"), module, "stereo", "22050", s])]))
        if "dcl" in only:
            size = os.path.getsize(stream)
            rows.append((f"explode of a {size / 1e6:.1f} MB mixed stream", 3.0,
                         [b("mp64dcl"), "explode", stream, ours_out],
                         [("StormLib explode, streaming C tool",
                           [b("storm_explode"), stream, peer_out])]))
        commands = []
        for _, _, ours, peers in rows:
            commands.append(ours)
            commands.extend(argv for _, argv in peers)
        results = {tuple(c): [] for c in commands}
        for _ in range(a.runs):  # round-robin, so that drift hits every command alike
            for c in commands:
                results[tuple(c)].append(measure(c))
        if "dcl" in only and open(ours_out, "rb").read() != open(peer_out, "rb").read():
            sys.exit("run.py: mp64dcl and StormLib decoded the stream differently")

    def med(c):
        r = results[tuple(c)]
        return statistics.median(w for w, _ in r), max(m for _, m in r)

    print(f"{a.runs} runs each, round-robin, medians of wall time; peak = largest resident set\n")
    print("| work | ours | peer | peer's time | ratio (peer / ours) | goal |")
    print("|---|---|---|---|---|---|")
    for work, goal, ours, peers in rows:
        ow, om = med(ours)
        for i, (name, argv) in enumerate(peers):
            pw, pm = med(argv)
            ratio = pw / ow
            first = i == 0
            goal_text = (f">= {goal:g}x" if first else "> 1x") + (" met" if ratio >= (goal if first else 1) else " not met")
            print(f"| {work if first else ''} | {f'{ow:.3f} s, {om / 1024:.1f} MB' if first else ''} "
                  f"| {name} | {pw:.3f} s, {pm / 1024:.1f} MB | {ratio:.2f}x | {goal_text} |")


if __name__ == "__main__":
    main()
