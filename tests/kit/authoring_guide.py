#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Walks docs/authoring.md's "Step by step" on a new folder, as written.

Each ```sh block is run from the source tree with HOME set to a scratch
folder (so ~/myissue and ~/out are new); each "Write `PATH`:" block is written
to PATH. Of the two routes in step 5 the first block (./build.sh issue) is
the one walked; the by-hand block is checked to name the same commands.

  authoring_guide.py check ROOT BUILD   the quick part (CTest): the copies,
        stand-ins and files, then the kit's build and mp64pack check of its
        manifest, with BUILD's tools
  authoring_guide.py walk ROOT          every step, ./build.sh issue and the
        run of the new MP#64.EXE included (minutes; not in CTest)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def steps(guide):
    text = open(guide, encoding="utf-8").read()
    start = text.index("## Step by step")
    end = text.index("Every fault stops the build", start)
    part = text[start:end]
    out = []
    pattern = re.compile(r"(Write `([^`]+)`:\s*)?\n( *)```(sh)?\n(.*?)\n\3```", re.S)
    for m in pattern.finditer(part):
        indent = len(m.group(3))
        body = "\n".join(line[indent:] for line in m.group(5).split("\n"))
        if m.group(4) == "sh":
            out.append(("sh", body))
        elif m.group(2):
            out.append(("write", m.group(2), body + "\n"))
    return out


def run(cmd, cwd, env):
    print("+ " + cmd, flush=True)
    r = subprocess.run(["bash", "-euo", "pipefail", "-c", cmd], cwd=cwd, env=env)
    if r.returncode != 0:
        sys.exit(f"authoring_guide: the step failed (exit {r.returncode}): {cmd}")


def main():
    mode, root = sys.argv[1], os.path.abspath(sys.argv[2])
    build = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else os.path.join(root, "build")
    home = tempfile.mkdtemp(prefix="mp64-guide-")
    env = dict(os.environ, HOME=home)
    env.pop("XDG_DATA_HOME", None)
    try:
        all_steps = steps(os.path.join(root, "docs", "authoring.md"))
        shell = [s[1] for s in all_steps if s[0] == "sh"]
        writes = [s for s in all_steps if s[0] == "write"]
        if len(writes) != 2 or len(shell) != 5:
            sys.exit(f"authoring_guide: expected 2 files and 5 command blocks, found {len(writes)} and {len(shell)}")
        by_hand = shell[3]
        for word in ("mp64kit build", "MP64_EXTRA_ISSUE_MANIFEST", "--target mp64_extra_issue"):
            if word not in by_hand:
                sys.exit(f"authoring_guide: the by-hand route lacks {word!r}")
        blocks = [b for b in all_steps if not (b[0] == "sh" and b[1] == by_hand)]
        for b in blocks:
            if b[0] == "write":
                path = os.path.expanduser(b[1].replace("~", home, 1))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(b[2])
                print(f"+ wrote {path}", flush=True)
                continue
            cmd = b[1]
            if mode == "check":
                if cmd.startswith("./build.sh") or "MP#64.EXE" in cmd:
                    continue  # the walk's part
                cmd = re.sub(r"(^|\s)build/", lambda m: m.group(1) + build + "/", cmd)
            run(cmd, root, env)
        if mode == "check":
            kit = os.path.join(home, "out", "kit")
            run(f'"{build}/bin/mp64kit" build ~/myissue {kit} --sources "{build}/issue-music"', root, env)
            run(f'"{build}/bin/mp64pack" check {kit}/manifest.txt', root, env)
            # The outline's masthead is drawn: the interface is not the demo's.
            demo = os.path.join(build, "issues", "demo_sources", "interface.pcx")
            with open(os.path.join(kit, "interface.pcx"), "rb") as a, open(demo, "rb") as b:
                if a.read() == b.read():
                    sys.exit("authoring_guide: the masthead line changed nothing")
            # A name without room is refused with the outline's line.
            outline = os.path.join(home, "myissue", "outline.txt")
            text = open(outline, encoding="utf-8").read()
            with open(outline, "w", encoding="utf-8") as f:
                f.write(re.sub(r'masthead "[^"]*"', 'masthead "TWELVE CHARS"', text))
            r = subprocess.run([f"{build}/bin/mp64kit", "build", os.path.join(home, "myissue"),
                                os.path.join(home, "bad")], capture_output=True, text=True, env=env)
            if r.returncode == 0 or "outline.txt:2:1: the masthead's name has room for 11" not in r.stderr:
                sys.exit(f"authoring_guide: a long masthead name: exit {r.returncode}, {r.stderr!r}")
        else:
            exe = os.path.join(home, "out", "MP#64.EXE")
            for name in ("MP#64_1.S3M", "MP#64_2.S3M"):
                if not os.path.getsize(os.path.join(home, "out", name)):
                    sys.exit(f"authoring_guide: {name} was not written")
            print(f"authoring_guide: {exe} built and ran")
        print("authoring_guide: ok")
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
